// The HTML window's view modes behind the HTML commands: its BODY, its
// tags-view flag, the SCRIPT elements hidden or shown, the APPLET and
// EMBED boxes rebuilt, the display brought in line with the flag.  The
// program's installer puts them in html_window_hooks(); each does nothing
// (or answers none) for a window that is no HTML window.
#pragma once

class DocNode;
class RulesCheckedView;

DocNode* html_view_body_element(RulesCheckedView* window);
bool html_view_tags_view(RulesCheckedView* window);
void html_view_set_tags_view(RulesCheckedView* window, bool on);
void html_view_hide_scripts(RulesCheckedView* window, bool hide);
void html_view_refresh_applet_boxes(RulesCheckedView* window, bool asIcons);
void html_view_apply_view_mode(RulesCheckedView* window);
