#include "commands/html/html_dispatcher.h"

#include "commands/doc_view_dispatcher.h"
#include "commands/html/html_element_rows.h"
#include "commands/html/html_paste_requests.h"
#include "commands/html/html_selection_rows.h"
#include "commands/html/html_window_hooks.h"
#include "document/command/command_request.h"
#include "h/command_numbers.h"
#include "views/html/html_view.h"

namespace {

bool answered_by_html_window(int number) {
  return number == cmd::kSelectAll || number == cmd::kShowTagView || number == cmd::kShowWysiwygView;
}

}  // namespace

EditCommand* html_window_command_for_request(DocView& view, CommandRequest& request) {
  auto* html = dynamic_cast<HtmlView*>(&view);
  if (html && html->document() && answered_by_html_window(request.commandNumber())) {
    if (EditCommand* command = html_selection_command_for_request(request, html)) {
      view.setMenuNeedsSetup(true);
      return command;
    }
  }
  if (html && is_html_paste_request(request.commandNumber())) {
    if (EditCommand* command = html_paste_command_for_request(request, html)) {
      view.setMenuNeedsSetup(true);
      return command;
    }
  }
  if (html && html->document()) {
    if (EditCommand* command = html_element_command_for_request(view, request)) {
      view.setMenuNeedsSetup(true);
      return command;
    }
  }
  return doc_view_command_for_request(view, request);
}

namespace {

HtmlView* html_of(RulesCheckedView* window) { return dynamic_cast<HtmlView*>(window); }

// The HTML window's view modes behind the HTML commands.
void fill_html_window_hooks() {
  HtmlWindowHooks& hooks = html_window_hooks();
  hooks.bodyElement = [](RulesCheckedView* w) -> DocNode* {
    HtmlView* html = html_of(w);
    return html ? html->bodyElement() : nullptr;
  };
  hooks.tagsView = [](RulesCheckedView* w) {
    HtmlView* html = html_of(w);
    return html && html->isTagViewMode();
  };
  hooks.setTagsView = [](RulesCheckedView* w, bool on) {
    if (HtmlView* html = html_of(w)) html->setTagsView(on);
  };
  hooks.hideScripts = [](RulesCheckedView* w, bool hide) {
    if (HtmlView* html = html_of(w)) html->hideScripts(hide);
  };
  hooks.refreshAppletBoxes = [](RulesCheckedView* w, bool asIcons) {
    if (HtmlView* html = html_of(w)) html->refreshAppletBoxes(!asIcons);
  };
  hooks.applyViewMode = [](RulesCheckedView* w) {
    if (HtmlView* html = html_of(w)) html->applyViewMode();
  };
}

}  // namespace

void install_html_dispatcher() {
  DocView::setCommandDispatcher(html_window_command_for_request);
  fill_html_window_hooks();
}
