// DocView: the per-node format values made from the display options, their
// refresh when nodes or styles change, and the two format stacks.
#include "views/docwindow/doc_view.h"

#include <memory>

#include "document/tree/doc_location.h"
#include "document/tree/doc_node.h"
#include "document/tree/doc_root_node.h"
#include "document/model/document.h"
#include "document/tree/element_node.h"
#include "libnvlocal/catch_frame.h"
#include "libnvlocal/rc_readers.h"
#include "styles/display_options.h"
#include "styles/format_stack.h"
#include "styles/format_value.h"
#include "styles/make_format_value.h"
#include "styles/replaced_box.h"
#include "styles/style_record.h"
#include "styles/style_rule_match.h"
#include "views/docwindow/doc_view_table_hooks.h"
#include "views/window/view_shell_hooks.h"
#include "views/window/view_window.h"

namespace {

// Gives document nodes the format values that match their styles and renews them when nodes,
// styles or display options change. matchStyle picks a style id, createFormatValue makes the value
// and replace_value attaches it; the refresh walks repeat this over parts of the tree. Where
// rebuildAffixes is called it comes after the value is set, because it reads the style from it.
// Affix nodes are passed over, since rebuildAffix sets their values. The format stacks carry the
// root width and colours, which resetFormatStacks sets again after a reset.
bool is_affix(const DocNode* node) { return node->nodeKind() == NodeKind::Affix; }

int table_role(const DocNode* node) {
  if (node->nodeKind() != NodeKind::TablePart) return 0;
  return static_cast<const TablePartNode*>(node)->role();
}

// Style scripts ask for the active document, so while a window's nodes are
// matched that window is it.  The one active before (the window in front)
// is put back afterwards: styling a background window must not leave the
// menus, the command chain and the scripts pointing at it.  Nested scopes
// of the same window switch nothing.
class ActiveWhileStyling {
 public:
  explicit ActiveWhileStyling(RulesCheckedView* window) {
    RulesCheckedView* active = view_active_document();
    // previous_ stays null on this path, so the destructor of a nested scope leaves the active
    // window alone.
    if (active == window) return;
    view_set_active_document(window);
    previous_ = active;
  }
  ~ActiveWhileStyling() {
    if (previous_) view_set_active_document(previous_);
  }
  ActiveWhileStyling(const ActiveWhileStyling&) = delete;
  ActiveWhileStyling& operator=(const ActiveWhileStyling&) = delete;

 private:
  RulesCheckedView* previous_ = nullptr;
};

// The children of the location's node that lie inside its range.
template <class Visit>
void for_children_in(const DocLocation& location, Visit&& visit) {
  DocNode* node = location.node();
  if (!node) return;
  for (DocNode* c = node->firstChild(); c;) {
    // The next sibling is fetched first, so the visit may delete the child it is given.
    DocNode* next = c->next();
    // The end is exclusive: a location from 2 to 4 visits the children at 2 and 3.
    if (c->index() >= location.start() && c->index() < location.end()) visit(c);
    c = next;
  }
}

}  // namespace

// Attaches the value, deleting the node's old one when the node owned it
// and it is not the window's placeholder.
static void replace_value(DocNode* node, FormatValue* value, const FormatValue* placeholder) {
  PersistentObject* old = node->setFormatValue(value);
  // The flag still describes the old value here, so it must be tested before the next line sets it
  // for the new one.
  if (old && old != placeholder && node->hasFlag(node_flag::kOwnsFormat)) delete old;
  node->setFlags(static_cast<uint16_t>(node->flags() | node_flag::kOwnsFormat));
}

void DocView::switchReplacedKind(FormatValue* value, bool block) {
  if (value && value->isReplacedBox()) static_cast<ReplacedBox*>(value)->setKindForStyle(block);
}

// ---- display options and the format stacks ----

void DocView::setDisplayOptions(DisplayOptions* options) {
  options_ = options;
  // Without options there are no stacks, which is why the loops over stacks_ test each one for
  // null.
  for (auto& stack : stacks_) stack = options ? std::make_unique<FormatStack>(*options) : nullptr;
}

// A width of 0 asks for the main view's client width. Either way 10 is taken off: 810 gives 800,
// and 0 without a main view gives -10.
int32_t DocView::formatWidth(int32_t width) const {
  if (width != 0) return width - 10;
  ViewWindow* main = mainView();
  if (!main) return -10;
  win::RECT r = main->clientDocRect();
  return (r.right - r.left) - 10;
}

void DocView::fitFormatWidth() {
  if (getrc_bool("size_text_to_window", true) && mainView()) setFormatWidth(formatWidth(0));
}

void DocView::setFormatWidth(int32_t width) {
  for (auto& stack : stacks_)
    if (stack) stack->setRootRight(width);
}

void DocView::setRootColors(uint16_t foreground, uint16_t background) {
  rootForeground_ = foreground;
  rootBackground_ = background;
}

void DocView::resetFormatting() {
  resetFormatStacks();
  if (ViewWindow* main = mainView()) main->relayoutFromTop();
}

void DocView::resetFormatStacks() {
  for (auto& stack : stacks_)
    if (stack) stack->reset();
  // This sets the width only when text is sized to the window; otherwise the caller has to set it
  // after the reset, as updateWrapWidth does.
  fitFormatWidth();
  for (auto& stack : stacks_) {
    if (!stack) continue;
    stack->setRootForeground(rootForeground_);
    stack->setRootBackground(rootBackground_);
  }
}

// ---- making values ----

uint16_t DocView::matchStyle(DocNode* node) {
  if (!options_ || !node) return 0;
  uint16_t style = 0;
  ActiveWhileStyling styling(this);
  // A failure while matching is cleared and counts as style 0, so one bad match does not stop a
  // walk over the whole document. The test below then replaces 0 by the default style if 0 is not
  // a valid id.
  catch_frame([&] { style = match_style_rule(*options_, *node); },
              [&] {
                set_pending_failure(nullptr);
                style = 0;
              });
  // An element the display options do not name (one the user added to
  // the rules) is shown with the default style.
  if (!options_->isValidStyleId(style) && options_->isValidStyleId(options_->defaultStyleId()))
    style = options_->defaultStyleId();
  return style;
}

FormatValue* DocView::createFormatValue(DocNode* node) { return formatValueForStyle(node, matchStyle(node)); }

FormatValue* DocView::formatValueForStyle(DocNode* node, uint16_t style) {
  int role = table_role(node);
  // Table parts from Body to Cell hand their node to the maker; other nodes get a value made from
  // the style alone. options_ is dereferenced on both ways, so callers check it first.
  if (role >= TablePartNode::Body && role <= TablePartNode::Cell)
    return make_format_value_for_style(node, *options_, style);
  return plainFormatValue(node, style);
}

FormatValue* DocView::plainFormatValue(DocNode* /*node*/, uint16_t styleId, bool /*allowReplaced*/) {
  return make_format_value_for_style(nullptr, *options_, styleId);
}

bool DocView::nodeFormatIsCurrent(DocNode* node) {
  FormatValue* value = FormatValue::of(node);
  // Matches the style rules again for the comparison, so this costs as much as finding the style
  // anew.
  return value && value->styleId() == matchStyle(node);
}

void DocView::updateNodeFormat(DocNode* node, bool notify) {
  if (!options_ || is_affix(node) || node->formatValue() == placeholder_.get()) return;
  FormatValue* value = FormatValue::of(node);
  // A new value is made only when there is none or the matched style differs. A style whose
  // contents changed under the same id therefore needs notifyStyleChanged, as showStyleChange
  // does.
  if (!value || value->styleId() != matchStyle(node)) {
    replace_value(node, createFormatValue(node), placeholder_.get());
    if (notify) notifyFormatReplaced(node);
  }
  // Table parts are laid out again even when their value was kept.
  if (node->nodeKind() == NodeKind::TablePart) relayoutTablePart(node);
}

void DocView::refreshNodeFormat(DocNode* node) {
  if (!node || is_affix(node) || node->formatValue() == placeholder_.get()) return;
  updateNodeFormat(node, true);
  rebuildAffixes(node);
}

void DocView::rebuildFormatValues() {
  if (!options_ || !document()) return;
  firstTableBody_ = nullptr;
  ActiveWhileStyling styling(this);  // once for the walk, not per node
  DocNode* root = document()->root();
  for (DocNode* n = root; n; n = n->nextInTreeWithin(root)) {
    if (is_affix(n)) continue;
    FormatValue* value = FormatValue::of(n);
    // A replaced box is kept and only switched between block and other kinds, while other values
    // are made afresh.
    if (value && value->isReplacedBox()) {
      switchReplacedKind(value, options_->styleKind(matchStyle(n)) == 1);
    } else {
      replace_value(n, createFormatValue(n), placeholder_.get());
    }
    // The walk runs in document order, so the first Body met is the first table body; the field
    // was cleared above to allow this test.
    if (!firstTableBody_ && table_role(n) == TablePartNode::Body) firstTableBody_ = n;
    rebuildAffixes(n);
  }
}

void DocView::dropFormatValues() {
  if (!document()) return;
  DocNode* root = document()->root();
  for (DocNode* n = root; n; n = n->nextInTreeWithin(root)) {
    // Table parts keep their values here, unlike in rebuildFormatValues, which renews them too.
    if (is_affix(n) || n->nodeKind() == NodeKind::TablePart) continue;
    replace_value(n, nullptr, placeholder_.get());
  }
}

// ---- refresh walks ----

namespace {

// The window whose refresh walk runs (one thread owns the trees), how
// deep its walks nest through the refreshes they cause, and what the table
// editor keeps for them.  A walk of another window nested in it keeps
// nothing.
struct RunningWalk {
  const DocView* view = nullptr;
  int depth = 0;
  std::unique_ptr<TablePartWalk> kept;
} running_walk;

class RefreshWalk {
 public:
  // A walk counts when no walk runs or the running one is of the same view. Otherwise mine_ is
  // false and the destructor leaves the other view's state untouched.
  explicit RefreshWalk(const DocView& view) : mine_(!running_walk.view || running_walk.view == &view) {
    if (!mine_) return;
    running_walk.view = &view;
    ++running_walk.depth;
  }
  ~RefreshWalk() {
    // Only the outermost walk brings the depth to 0 and frees what was kept; nested ones just
    // count down.
    if (!mine_ || --running_walk.depth > 0) return;
    running_walk.view = nullptr;
    running_walk.kept.reset();
  }
  RefreshWalk(const RefreshWalk&) = delete;
  RefreshWalk& operator=(const RefreshWalk&) = delete;

 private:
  const bool mine_;
};

}  // namespace

// Null tells the caller that no walk of this view is running, so nothing can be kept between table
// parts.
std::unique_ptr<TablePartWalk>* table_part_walk(const DocView& view) {
  return running_walk.view == &view ? &running_walk.kept : nullptr;
}

void DocView::refreshFormatsBetween(DocNode* first, DocNode* stop) {
  ActiveWhileStyling styling(this);
  RefreshWalk walk(*this);
  for (DocNode* n = first; n && n != stop;) {
    // Fetched before the body, since an affix node without a format value is deleted below.
    DocNode* next = n->next();
    if (is_affix(n) && !n->formatValue()) {
      deleteNode(n);  // a stale affix
    } else {
      updateNodeFormat(n, false);
      refreshChildFormats(n);
    }
    n = next;
  }
}

void DocView::refreshChildFormats(DocNode* node) { refreshFormatsBetween(node->firstChild(), nullptr); }

void DocView::refreshFormatsInLocation(const DocLocation& location) {
  DocNode* node = location.node();
  if (!node) return;
  DocNode* first = node->childAtOrAfter(location.start());
  // stop becomes the first child at or past the end, or null at the last child. For a location
  // from 2 to 4 the walk starts at child 2 and stops before child 4.
  DocNode* stop = first;
  while (stop && stop->index() < location.end()) stop = stop->next();
  if (first && first->index() < location.end()) refreshFormatsBetween(first, stop);
}

void DocView::refreshRangeRecursively(const DocLocation& location) {
  if (!options_) return;
  RefreshWalk walk(*this);
  for_children_in(location, [&](DocNode* child) {
    refreshNodeFormat(child);
    // The span is taken after refreshNodeFormat, which may have added or removed affixes in this
    // child.
    refreshRangeRecursively(DocLocation(child, 0, content_span(child)));
  });
}

void DocView::refreshFormatsInRange(const DocLocation& location) {
  DocNode* node = location.node();
  if (!node || !options_ || tableFormatsDeferred_) return;
  for (DocNode* c = node->firstChild(); c;) {
    DocNode* next = c->next();
    // The range does not limit the walk: children outside it are refreshed too. It only tells
    // which affix nodes to leave alone.
    bool skip = c->formatValue() == placeholder_.get() ||
                (is_affix(c) && c->index() >= location.start() && c->index() < location.end());
    if (!skip) refreshFormatsBetween(c, next);
    c = next;
  }
}

// ---- setting values and styles ----

FormatValue* DocView::setFormatValue(DocNode* node, FormatValue* value) {
  FormatValue* old = nullptr;
  beginUpdate();
  AppFail* failed = nullptr;
  catch_frame(
      [&] {
        // Unlike replace_value this does not delete the old value but returns it, so the caller
        // has to deal with it.
        old = static_cast<FormatValue*>(node->setFormatValue(value));
        node->setFlags(static_cast<uint16_t>(node->flags() | node_flag::kOwnsFormat));
        notifyFormatReplaced(node);
        rebuildAffixes(node);
        DocNode* parent = node->parent();
        // A child at index 3 is reported as 3 to 4 in its parent. The root has no parent, so its
        // own content is reported instead.
        rangeChanged(parent ? DocLocation(parent, node->index(), node->index() + 1)
                            : DocLocation(node, 0, content_span(node)),
                     false);
      },
      [&] { failed = detach_pending_failure(); });
  // The update is closed before the failure is raised again, so that beginUpdate keeps its partner
  // on both ways.
  endUpdate(true);
  if (failed) raise_failure(failed);
  return old;
}

std::unique_ptr<StyleRecord> DocView::styleChanged(uint16_t styleId, std::unique_ptr<StyleRecord> record) {
  if (!options_) return nullptr;
  std::unique_ptr<StyleRecord> replaced = options_->replaceStyle(styleId, std::move(record));
  // During a batch the record is replaced but nothing is redrawn; the nodes still have to be shown
  // through showStyleChange.
  if (styleBatch_ > 0) return replaced;
  showStyleChange(styleId);
  return replaced;
}

void DocView::showStyleChange(uint16_t styleId) {
  if (!options_ || !document()) return;
  auto& hooks = doc_view_table_hooks();
  // The table hook is told of the start here and of the end after the walk, ahead of the early
  // return, so the two calls stay paired.
  if (hooks.styleUpdate) hooks.styleUpdate(true);
  bool block = options_->styleKind(styleId) == 1;
  bool any = false;
  DocNode* root = document()->root();
  for (DocNode* n = root; n; n = n->nextInTreeWithin(root)) {
    FormatValue* value = FormatValue::of(n);
    if (is_affix(n) || !value || value == placeholder_.get() || value->styleId() != styleId) continue;
    any = true;
    if (value->isReplacedBox())
      switchReplacedKind(value, block);
    else
      updateNodeFormat(n, true);
    // Sent even if updateNodeFormat kept the value, because the style behind an unchanged id has
    // new contents.
    notifyStyleChanged(n);
    rebuildAffixes(n);
  }
  if (hooks.styleUpdate) hooks.styleUpdate(false);
  if (!any) return;
  resetFormatting();
  beginUpdate();
  endUpdate(false);
}

void DocView::stylesChangedForElement(uint16_t styleId, bool update) {
  if (!document()) return;
  DocNode* root = document()->root();
  for (DocNode* n = root; n; n = n->nextInTreeWithin(root)) {
    FormatValue* value = FormatValue::of(n);
    // Only affixes are renewed here; the nodes keep their format values.
    if (!is_affix(n) && value && value->styleId() == styleId) rebuildAffixes(n);
  }
  resetFormatting();
  if (!update || displaySuspended()) return;
  beginUpdate();
  endUpdate(false);
}

void DocView::displayOptionsChanged() {
  // hold_ is 0 only while the main view is laid out from the top, and then gets its former value
  // back before the views reread their options.
  int16_t held = hold_;
  hold_ = 0;
  if (ViewWindow* main = mainView()) main->relayoutFromTop();
  hold_ = held;
  for (ViewWindow* v : views_) {
    v->rereadOptions();
    v->invalidateDocRect(nullptr);
  }
}
