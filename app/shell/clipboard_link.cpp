/*
 * Connects the program's clipboard store to the system clipboard. Copying takes two steps: the
 * formats are announced without data, and the text is handed over when the system asks for it.
 * Reading opens the clipboard, copies the block's text out and closes it again before answering.
 */
#include "app/shell/clipboard_link.h"

#include <cstring>

#include "app/shell/shell_hooks.h"
#include "platform/qt/clipboard.h"
#include "platform/qt/global_memory.h"

namespace {

win::HWND main_window() { return shell_hooks().mainWindow ? shell_hooks().mainWindow() : win::HWND(); }

}  // namespace

bool announce_clipboard() {
  if (!win::open_clipboard(main_window())) return false;
  win::empty_clipboard();
  // A null handle promises the format without its data. The request for it goes to the clipboard's
  // owner, hence the main window at opening.
  win::set_clipboard_data(win::CF_MARKUP, win::HGLOBAL());
  win::set_clipboard_data(win::CF_TEXT, win::HGLOBAL());
  win::close_clipboard();
  return true;
}

bool render_clipboard_text(const std::string& text) { return render_clipboard_format(win::CF_TEXT, text); }

bool render_clipboard_format(win::UINT format, const std::string& text) {
  win::HGLOBAL block = win::global_alloc(win::GMEM_MOVEABLE, text.size() + 1);
  if (!block) return false;
  auto* bytes = static_cast<char*>(win::global_lock(block));
  if (bytes) {
    std::memcpy(bytes, text.data(), text.size());
    bytes[text.size()] = '\0';
  }
  win::global_unlock(block);
  if (win::set_clipboard_data(format, block)) return true;
  // An accepted block belongs to the system; it is freed here just when it was refused.
  win::global_free(block);
  return false;
}

bool PlatformClipboard::ownedHere() {
  win::HWND main = main_window();
  // Without the null test, a missing main window would equal a missing owner.
  return main && win::get_clipboard_owner() == main;
}

bool PlatformClipboard::takeText(std::string& text) {
  if (!win::open_clipboard(main_window())) return false;
  bool taken = false;
  // Plain text as it comes; markup when a program offers nothing else.
  win::UINT format = win::is_clipboard_format_available(win::CF_TEXT) ? win::CF_TEXT : win::CF_MARKUP;
  if (win::is_clipboard_format_available(format)) {
    if (win::HGLOBAL block = win::get_clipboard_data(format)) {
      const char* bytes = static_cast<const char*>(win::global_lock(block));
      if (bytes) {
        // The block may be larger than its text or lack a NUL, so its size bounds the search.
        text.assign(bytes, strnlen(bytes, win::global_size(block)));
        taken = true;
      }
      win::global_unlock(block);
    }
  }
  win::close_clipboard();
  return taken;
}
