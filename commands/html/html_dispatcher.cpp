/*
 * Finds the command for a request to a document window by trying the HTML window's own sources in
 * a fixed order: select-all and view modes, then paste, then elements. A null from one source
 * means it does not take the request, so the next one is tried, and the document window's
 * dispatcher comes last. The remaining functions cast a RulesCheckedView to HtmlView and forward a
 * single call, so callers need not know the window's type.
 */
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
      // The menus are marked for a new setup only once a command has been made here; a request
      // that falls through leaves the mark alone.
      view.setMenuNeedsSetup(true);
      return command;
    }
  }
  // This step does not ask for a document, unlike the two around it, so the paste helper can be
  // reached while document() is null.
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

}  // namespace

DocNode* html_view_body_element(RulesCheckedView* window) {
  HtmlView* html = html_of(window);
  return html ? html->bodyElement() : nullptr;
}

bool html_view_tags_view(RulesCheckedView* window) {
  HtmlView* html = html_of(window);
  return html && html->isTagViewMode();
}

void html_view_set_tags_view(RulesCheckedView* window, bool on) {
  if (HtmlView* html = html_of(window)) html->setTagsView(on);
}

void html_view_hide_scripts(RulesCheckedView* window, bool hide) {
  if (HtmlView* html = html_of(window)) html->hideScripts(hide);
}

// The view's parameter has the opposite sense: asIcons true reaches refreshAppletBoxes as false.
void html_view_refresh_applet_boxes(RulesCheckedView* window, bool asIcons) {
  if (HtmlView* html = html_of(window)) html->refreshAppletBoxes(!asIcons);
}

void html_view_apply_view_mode(RulesCheckedView* window) {
  if (HtmlView* html = html_of(window)) html->applyViewMode();
}
