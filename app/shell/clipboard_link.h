// The application's link to the system clipboard, over the platform's
// clipboard calls, for the clipboard store (commands/clipboard/clipboard_store.h):
// text is announced without data and rendered when the system asks for it
// (WM_RENDERFORMAT to the main window), and another program's text is
// read as the platform delivers it (code page 1252 with CR LF).
#pragma once

#include <string>

#include "commands/clipboard/clipboard_store.h"
#include "platform/qt/win_types.h"

// Opens the clipboard for the main window, empties it, announces CF_MARKUP
// (the markup, text/html) and CF_TEXT (the plain text) without data and
// closes it; false when the clipboard could not be opened.
bool announce_clipboard();

// Gives the text to the system clipboard as the format in a movable global
// block (a NUL after it): the answer to the system's request for announced
// text.  False when the block could not be made or was refused.
bool render_clipboard_format(win::UINT format, const std::string& text);
// The same for CF_TEXT.
bool render_clipboard_text(const std::string& text);

class PlatformClipboard : public SystemClipboard {
 public:
  bool announce() override { return announce_clipboard(); }
  // The main window owns the clipboard.
  bool ownedHere() override;
  bool takeText(std::string& text) override;
};
