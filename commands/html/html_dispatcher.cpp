#include "commands/html/html_dispatcher.h"

#include "commands/doc_view_dispatcher.h"
#include "commands/html/html_selection_rows.h"
#include "document/command_request.h"
#include "views/html_view.h"

namespace {

constexpr int16_t kSelectAll = 349;

bool answered_by_html_window(int number) { return number == kSelectAll; }

}  // namespace

EditCommand* html_window_command_for_request(DocView& view, CommandRequest& request) {
  auto* html = dynamic_cast<HtmlView*>(&view);
  if (html && html->document() && answered_by_html_window(request.commandNumber())) {
    if (EditCommand* command = html_selection_command_for_request(request, html)) {
      view.setMenuNeedsSetup(true);
      return command;
    }
  }
  return doc_view_command_for_request(view, request);
}

void install_html_dispatcher() { DocView::setCommandDispatcher(html_window_command_for_request); }
