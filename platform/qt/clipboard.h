// The clipboard, for plain text, over Qt's clipboard.
//
// A window opens the clipboard, empties it (becoming its owner) and sets
// CF_TEXT either with a global block, which the clipboard then owns, or
// with none, announcing text it renders later: when the text is read (by
// get_clipboard_data or by another program through Qt) the owner gets
// WM_RENDERFORMAT and answers with set_clipboard_data, once.  The owner is
// the layer's own record, cleared (with WM_DESTROYCLIPBOARD to the old
// owner) when the desktop's clipboard changes under it.
#pragma once

#include "platform/qt/win_types.h"

namespace win {

constexpr UINT CF_TEXT = 1;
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
// asked for, or a format other than CF_TEXT).
HGLOBAL set_clipboard_data(UINT format, HGLOBAL block);
// The clipboard's own block of CF_TEXT, NUL-terminated, valid until the
// clipboard changes; none when it holds no text.
HGLOBAL get_clipboard_data(UINT format);
bool is_clipboard_format_available(UINT format);
HWND get_clipboard_owner();

}  // namespace win
