// The clipboard, for text, over Qt's clipboard.
//
// Two formats: CF_TEXT, plain text (text/plain on the desktop), and
// CF_MARKUP, the program's markup (text/html).  A window opens the
// clipboard, empties it (becoming its owner) and sets each format either
// with a global block, which the clipboard then owns, or with none,
// announcing text it renders later: when a format announced is read (by
// get_clipboard_data or by another program through Qt) the owner gets
// WM_RENDERFORMAT with it and answers with set_clipboard_data for the
// formats it announced, once.  The owner is
// the layer's own record, cleared (with WM_DESTROYCLIPBOARD to the old
// owner) when the desktop's clipboard changes under it.
#pragma once

#include <string>

#include "platform/qt/win_types.h"

namespace win {

constexpr UINT CF_TEXT = 1;
// A format of the registered range: the program's markup, text/html on the
// desktop.
constexpr UINT CF_MARKUP = 0xC101;
constexpr UINT WM_RENDERFORMAT = 0x0305;
constexpr UINT WM_RENDERALLFORMATS = 0x0306;
constexpr UINT WM_DESTROYCLIPBOARD = 0x0307;

// Fails while another window holds the clipboard open.
bool open_clipboard(HWND hwnd);
bool close_clipboard();
// Drops the current contents (WM_DESTROYCLIPBOARD to the old owner) and
// makes the opening window the owner.
bool empty_clipboard();
// Answers the block (none when refused: no open clipboard and no render
// asked for, or a format other than CF_TEXT and CF_MARKUP).
HGLOBAL set_clipboard_data(UINT format, HGLOBAL block);
// The clipboard's own block of the format, NUL-terminated, valid until the
// clipboard changes; none when it holds no text of that format.
HGLOBAL get_clipboard_data(UINT format);
bool is_clipboard_format_available(UINT format);
HWND get_clipboard_owner();

// X's primary selection: the text a person selected last, which a middle
// click pastes in any program.  Program text (code page 1252, CR LF) both
// ways; nothing (and "") where the desktop has no primary selection.
void set_primary_selection(const std::string& text);
std::string primary_selection_text();

}  // namespace win
