// What the HTML window's selection and view-mode commands ask of the HTML
// window: the document's BODY and the view modes (the tags-view flag, the
// SCRIPT elements hidden or shown, the APPLET and EMBED boxes rebuilt, the
// display brought in line with the flag).
//
// The program's installer (install_html_command_dispatcher) fills
// html_window_hooks() with the HTML
// window's operations; tests install doubles.  Every entry may stay null:
// BODY is then looked up by name under the root and its HTML element,
// SCRIPT elements are hidden and shown node by node, the tags-view flag is
// the document window's tags flag, and the boxes are left as they are.
#pragma once

class DocNode;
class RulesCheckedView;

struct HtmlWindowHooks {
  DocNode* (*bodyElement)(RulesCheckedView* window) = nullptr;
  bool (*tagsView)(RulesCheckedView* window) = nullptr;
  void (*setTagsView)(RulesCheckedView* window, bool on) = nullptr;
  void (*hideScripts)(RulesCheckedView* window, bool hide) = nullptr;
  void (*refreshAppletBoxes)(RulesCheckedView* window, bool asIcons) = nullptr;
  void (*applyViewMode)(RulesCheckedView* window) = nullptr;
};

HtmlWindowHooks& html_window_hooks();

DocNode* html_body_element(RulesCheckedView* window);
bool html_tags_view(RulesCheckedView* window);
void html_set_tags_view(RulesCheckedView* window, bool on);
void html_hide_scripts(RulesCheckedView* window, bool hide);
void html_refresh_applet_boxes(RulesCheckedView* window, bool asIcons);
void html_apply_view_mode(RulesCheckedView* window);
