/*
 * Turns a paste request into a new command after testing number, window, document and rules in
 * that order, so each test can rely on the one before it; a null result means no command was made.
 */
#include "commands/html/html_paste_requests.h"

#include "commands/html/paste_clipboard_command.h"
#include "document/command/command_request.h"
#include "document/model/document.h"
#include "views/docwindow/doc_view.h"

bool is_html_paste_request(int number) {
  switch (number) {
    case 48:
    case 76:
    case 304:
    case 306:
    case 307:
    case 336:
    case 337:
    case 338:
      return true;
    default:
      return false;
  }
}

EditCommand* html_paste_command_for_request(CommandRequest& request, DocView* window) {
  int16_t number = request.commandNumber();
  if (!window || !is_html_paste_request(number)) return nullptr;
  Document* doc = window->document();
  if (!doc || !doc->rules()) return nullptr;
  return new PasteClipboardCommand(number, window);
}
