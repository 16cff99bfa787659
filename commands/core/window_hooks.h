// What the element and attribute commands ask of the document window, its
// panes and its dialogs beyond the rules-checked view: comment display,
// hiding a node, reselecting, the ancestry pane's entry node, the find
// dialog's reports and the refresh of the entity dialogs.
//
// The window layer fills window_hooks() when it starts; every entry may
// stay null, and the wrappers then do what a window without that part
// does (comments shown, nothing hidden, no pane, no dialog).
#pragma once

#include <cstdint>

class DocNode;
class RulesCheckedView;

struct WindowHooks {
  // Whether the view hides comments; showing or hiding them (the comment
  // type's hidden flag and the view's comment display together).
  bool (*commentsHidden)(RulesCheckedView* view) = nullptr;
  void (*setCommentsShown)(RulesCheckedView* view, bool shown) = nullptr;
  // Hides one node in the view (an ignored marked section).
  void (*hideNode)(RulesCheckedView* view, DocNode* node) = nullptr;
  // The view takes its selection again (caret shown, panes told).
  void (*reselect)(RulesCheckedView* view) = nullptr;
  // The ancestry pane starts its chain at the node.
  void (*setEntryNode)(RulesCheckedView* view, DocNode* node) = nullptr;
  // Dialog 7 reports that the replacement may not be inserted here, or
  // that the replacement text does not parse.
  void (*reportReplacementNotAllowed)() = nullptr;
  void (*reportReplaceError)(const char* message, long offset) = nullptr;
  // The Insert Entity dialog (12) refreshes its list when it is open; the
  // Edit Text Entity dialog (19) binds to the view again.
  void (*refreshEntityDialog)() = nullptr;
  void (*rebindTextEntityDialog)(RulesCheckedView* view) = nullptr;
};

WindowHooks& window_hooks();

bool view_comments_hidden(RulesCheckedView* view);
void set_view_comments_shown(RulesCheckedView* view, bool shown);
void hide_view_node(RulesCheckedView* view, DocNode* node);
void reselect_view(RulesCheckedView* view);
void set_ancestry_entry_node(RulesCheckedView* view, DocNode* node);
void report_replacement_not_allowed();
void report_replace_error(const char* message, long offset);
void refresh_entity_dialog();
void rebind_text_entity_dialog(RulesCheckedView* view);
