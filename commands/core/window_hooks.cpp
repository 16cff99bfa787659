/*
 * Passes requests from the editing commands to the hooks of the window layer, doing nothing where
 * a hook is null. Only the hook is tested: views, nodes and messages go through unchecked, even
 * when null.
 */
#include "commands/core/window_hooks.h"

// False means either that comments are shown or that no hook is installed; callers cannot tell the
// two apart.
bool view_comments_hidden(RulesCheckedView* view) {
  auto f = window_hooks().commentsHidden;
  return f && f(view);
}

void set_view_comments_shown(RulesCheckedView* view, bool shown) {
  if (auto f = window_hooks().setCommentsShown) f(view, shown);
}

void hide_view_node(RulesCheckedView* view, DocNode* node) {
  if (auto f = window_hooks().hideNode) f(view, node);
}

void reselect_view(RulesCheckedView* view) {
  if (auto f = window_hooks().reselect) f(view);
}

void set_ancestry_entry_node(RulesCheckedView* view, DocNode* node) {
  if (auto f = window_hooks().setEntryNode) f(view, node);
}

void report_replacement_not_allowed() {
  if (auto f = window_hooks().reportReplacementNotAllowed) f();
}

void report_replace_error(const char* message, long offset) {
  if (auto f = window_hooks().reportReplaceError) f(message, offset);
}

void refresh_entity_dialog() {
  if (auto f = window_hooks().refreshEntityDialog) f();
}

void rebind_text_entity_dialog(RulesCheckedView* view) {
  if (auto f = window_hooks().rebindTextEntityDialog) f(view);
}
