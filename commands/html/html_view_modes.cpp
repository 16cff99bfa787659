/*
 * Puts the HtmlView operations behind plain functions whose signatures match the entries of
 * HtmlWindowHooks. html_of finds the view by dynamic_cast, which also gives null for a null
 * window, so that case ends the same way as a window of another kind.
 */
#include "commands/html/html_view_modes.h"

#include "views/html/html_view.h"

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

void html_view_refresh_applet_boxes(RulesCheckedView* window, bool asIcons) {
  // The view's flag runs opposite to the hook's, hence the negation.
  if (HtmlView* html = html_of(window)) html->refreshAppletBoxes(!asIcons);
}

void html_view_apply_view_mode(RulesCheckedView* window) {
  if (HtmlView* html = html_of(window)) html->applyViewMode();
}
