// Structure tests: surround, change, unwrap, split, join and move, and the
// surround and change lists.
#include "document/tree/doc_location.h"
#include "document/tree/doc_node.h"
#include "document/tree/marked_section_node.h"
#include "document/rules/rules_checker.h"
#include "document/rules/rules_checker_stack.h"
#include "document/tree/text_node.h"
#include "sgml/editable_rules.h"
#include "sgml/element_section.h"

namespace {

// Decides whether a node or range may be surrounded, changed, unwrapped, split, joined or moved,
// and builds the surround and change lists. The edit is simulated, not performed: the content it
// would produce is run, symbol list by symbol list, through the models of the elements concerned,
// with one state carried from list to list. groups_ and the exceptions belong to the element whose
// content is being run, so they are switched before its run and put back when more candidates
// follow. The move tests shift the selection for a while and then restore it.
constexpr int kCdata = static_cast<int>(DeclaredContent::Cdata);
constexpr int kRcdata = static_cast<int>(DeclaredContent::Rcdata);
constexpr int kEmptyContent = static_cast<int>(DeclaredContent::Empty);

bool is_blank(char c) { return c == '\t' || c == '\n' || c == '\r' || c == ' '; }

// Checks the characters strictly between two siblings: with indexes 3 and 7 it looks at 4, 5 and
// 6, and with 3 and 4 at none. A parent without text has nothing to check and gives true.
bool blank_between(const DocNode* before, const DocNode* after) {
  const DocNode* parent = after->parent();
  if (!parent || !parent->hasText()) return true;
  const CountedString& text = static_cast<const TextNode*>(parent)->text();
  for (std::uint32_t i = before->index() + 1; i < after->index() && i < text.length(); ++i)
    if (!is_blank(text.at(i))) return false;
  return true;
}

// Whether `node` lies inside the children [start, end) of `range`.
bool lies_inside(const DocNode* node, const DocNode* range, std::uint32_t start, std::uint32_t end) {
  if (node == range) return false;
  const DocNode* c = node;
  while (c && c->parent() != range) c = c->parent();
  return c && c->index() >= start && c->index() < end;
}

// A node without children gives true.
bool only_typing_children(const DocNode* node) {
  for (const DocNode* c = node->firstChild(); c; c = c->next())
    if (c->nodeKind() != NodeKind::Typing) return false;
  return true;
}

// The cast is unchecked, so the node must be a marked section. canJoin makes sure of that for both
// nodes before it calls this.
std::uint16_t status_of(const DocNode* node) {
  return static_cast<const MarkedSectionNode*>(node)->effectiveStatus();
}

}  // namespace

// ---- surround ----

bool RulesChecker::selectionFitsElement(int state, int element) {
  GroupStackSave<GroupStack> save(groups_);
  if (effectiveClass() != 4 && runFrom(state, afterSelection_) == -1) return false;
  if (insideSelection_.empty()) return true;
  // The selected content would now sit inside the new element, so that element's exceptions join
  // those in force and its model starts with no open AND group.
  addExceptionsOf(element);
  groups_.clear();
  int s = startState(element);
  bool fits = runSymbols(s, insideSelection_) != -1;
  // The exceptions go back to those of node_ before the next candidate is tried; the group stack
  // is restored by `save`.
  computeExceptions(node_);
  return fits;
}

bool RulesChecker::canSurround(int element) {
  return guarded(1, [&]() -> int {
    if (!node_ || inIgnoredContent()) return 1;
    // With nothing selected there is no content to wrap, so surrounding is the same as inserting.
    if (start_ == end_) return canInsert(element == -10 ? -1 : element);
    // An element declared empty cannot hold the selection, which is not empty at this point.
    if (element >= 0 && declaredContent(element) == kEmptyContent) return 0;
    analyseSelection();
    int symbol = effectiveSymbol();
    if (symbol < 0 && symbol != check_symbol::kRoot && symbol != check_symbol::kIgnoredSection) return 0;
    int cls = effectiveClass();
    if (cls != 0 && cls != 1 && cls != 4) return 0;
    if (!checking()) return 1;
    computeSurroundings();
    computeExceptions(node_);
    bool found = false;
    Offer offer = [&](int state, int x, bool, bool) {
      if ((element >= 0 && x != element) || x == check_symbol::kText) return true;
      // Elements with character data content have no model to run, so the kind of nodes selected
      // decides: CDATA takes text at most, RCDATA also takes references. Other elements are tested
      // through their model.
      int content = declaredContent(x);
      bool fits = false;
      if (content == kCdata)
        fits = selectionKind_ <= kTextOnly;
      else if (content == kRcdata)
        fits = selectionKind_ != kOtherNodes;
      else if (content == kEmptyContent)
        return element < 0;
      else
        fits = selectionFitsElement(state, x);
      if (!fits) return true;
      found = true;
      return false;
    };
    if (cls == 4) {
      offerAllElements(offer, nullptr);
    } else {
      int s = 0;
      if (stateAtSelection(s) == -1) return 0;
      offerNext(s, offer, nullptr, true);
    }
    if (found) return 1;
    // Only a question about a named element leads to a refusal; the general question whether any
    // element fits is answered with a plain no.
    return element >= 0 ? refuse("surround") : 0;
  }) != 0;
}

void RulesChecker::buildSurroundList(RulesCheckState& out, const RulesCheckState* skip) {
  out.setRules(rules_);
  out.clear();
  if (!node_) return;
  guarded(1, [&]() -> int {
    analyseSelection();
    computeSurroundings();
    // With checking off the models are not consulted, but declared content still counts: an empty
    // element can hold nothing, and character data elements cannot hold nodes of the wrong kind.
    if (!checking()) {
      int n = rules_ ? rules_->elementCount() : 0;
      for (int x = 0; x < n; ++x) {
        if (isAndGroup(x) || (skip && skip->contains(x))) continue;
        int content = declaredContent(x);
        if (content == kEmptyContent) continue;
        if (content == kCdata && selectionKind_ >= kReferencesOnly) continue;
        if (content == kRcdata && selectionKind_ >= kOtherNodes) continue;
        out.append(x, false, false);
      }
      return 1;
    }
    int symbol = effectiveSymbol();
    if (symbol < 0 && symbol != check_symbol::kRoot && symbol != check_symbol::kIgnoredSection) return 1;
    int cls = effectiveClass();
    // Content that takes no element can be surrounded by none.
    if (cls != 0 && cls != 1 && cls != 4) return 1;
    computeExceptions(node_);
    Offer offer = [&](int state, int x, bool fromInclusion, bool required) {
      if (x == check_symbol::kText) return true;
      int content = declaredContent(x);
      bool fits = false;
      if (content == kCdata)
        fits = selectionKind_ < kReferencesOnly;
      else if (content == kRcdata)
        fits = selectionKind_ != kOtherNodes;
      else if (content != kEmptyContent)
        fits = selectionFitsElement(state, x);
      // Here the search does not stop at the first fit, since the list needs all of them;
      // addUnique keeps an element offered twice from appearing twice.
      if (fits) out.addUnique(x, fromInclusion, required);
      return true;
    };
    if (cls == 4) {
      offerAllElements(offer, skip);
    } else {
      int s = 0;
      if (stateAtSelection(s) == -1) return 1;
      offerNext(s, offer, skip, true);
    }
    out.sortAndFindRequired();
    return 1;
  });
}

bool RulesChecker::canSurroundWithMarkedSection(int status) {
  if (!containerTakesElements()) return false;
  // Ignored content no longer counts for the model, so surrounding with an ignored section is
  // tested like a delete. This status is looked at first and outweighs the others.
  if (status & ms_status::kIgnore) return canDelete(222);
  return guarded(1, [&]() -> int {
    if (!node_) return 1;
    if (status & ms_status::kCdata) {
      // Character data cannot contain nodes, so a single child in the range is enough to refuse.
      // This holds whether or not rules are checked.
      if (!node_->childRangeBetween(start_, end_).any) return 1;
      const char* lines[] = {"Cannot surround this selection by a marked section with character data content.",
                             nullptr};
      reportError(lines);
      return 0;
    }
    if ((status & ms_status::kRcdata) && !onlyReferences(node_, start_, end_)) {
      const char* lines[] = {
          "Cannot surround this selection by a marked section with replaceable character data content.", nullptr};
      reportError(lines);
      return 0;
    }
    return 1;
  }) != 0;
}

// ---- change ----

void RulesChecker::prepareChange() {
  groups_.clear();
  computeParentContext();
  computeSurroundings();
  analyseSelection();
  computeExceptions(modelParent_);
  change_ = ChangeContext();
  change_.element = node_->isElement() ? node_->elementId() : -1;
  change_.containerClass = effectiveClass();
  change_.parentClass = ancestorClass(parentIndex_);
  if (!checking()) {
    // Treating model classes as class 4 while checking is off makes offerForChange propose all
    // elements instead of following the parent's model.
    if (change_.containerClass == 0 || change_.containerClass == 1) change_.containerClass = 4;
    if (change_.parentClass == 0 || change_.parentClass == 1) change_.parentClass = 4;
  }
  change_.noMarkupChildren = node_->hasNoMarkupChildren();
  change_.onlyText = node_->hasOnlyText();
  change_.noContent = !node_->hasContent();
  // This is true only if the node has no content symbols at all, before, inside or after the
  // selection, because a change of element affects the whole content.
  change_.selectionEmpty = beforeSelection_.empty() && insideSelection_.empty() && afterSelection_.empty();
}

// A quick test by declared content alone, without running a model. The present element is turned
// down, since changing to it would change nothing.
bool RulesChecker::changeCandidateFits(int symbol) const {
  if (symbol == change_.element || symbol == check_symbol::kText) return false;
  int content = declaredContent(symbol);
  if (content == kCdata) return change_.onlyText;
  if (content == kRcdata) return change_.noMarkupChildren;
  if (content == kEmptyContent) return change_.noContent;
  return true;
}

// Runs the parent's model up to the node and keeps the outcome, so later calls skip the run. The
// caller must have set the parent's exceptions beforehand, as the run happens under those in
// force.
bool RulesChecker::runParentPrefix(int& state) {
  computeParentContext();
  if (!parentPrefix_) {
    groups_.clear();
    int s = modelParent_ && modelParent_->isElement() ? startState(modelParent_->elementId()) : -1;
    bool runs = runSymbols(s, beforeContainer_) != -1;
    // The group stack is kept along with the state, because a state reached inside an AND group
    // means little without its open groups.
    parentPrefix_ = ParentPrefix{s, runs, groups_};
  }
  state = parentPrefix_->state;
  groups_ = parentPrefix_->groups;
  return parentPrefix_->runs;
}

bool RulesChecker::restOfParentFits(int state) {
  // An open AND group makes the run depend on more than the state.
  if (!groups_.empty()) return runFrom(state, afterContainer_) != -1;
  for (const auto& [known, fits] : parentRestFits_)
    if (known == state) return fits;
  bool fits = runFrom(state, afterContainer_) != -1;
  parentRestFits_.push_back({state, fits});
  return fits;
}

// The counterpart of selectionFitsElement for a change: the parent must go on after the new
// element, and the element must accept the node's whole content, not just the selected part.
bool RulesChecker::contentFitsElement(int state, int element) {
  if (element == change_.element) return false;
  GroupStackSave<GroupStack> save(groups_);
  if ((change_.parentClass == 0 || change_.parentClass == 1) && !restOfParentFits(state)) return false;
  // With no content symbols there is nothing to run, so the parent's answer is enough.
  if (change_.selectionEmpty) return true;
  int content = declaredContent(element);
  if (content == kCdata || content == kRcdata || content == kEmptyContent) return false;
  addExceptionsOf(element);
  groups_.clear();
  int s = startState(element);
  bool fits = runSymbols(s, beforeSelection_) != -1 && runSymbols(s, insideSelection_) != -1 &&
              runSymbols(s, afterSelection_) != -1;
  // Later candidates are again judged as children of the parent, so its exceptions must be back in
  // force.
  computeExceptions(modelParent_);
  return fits;
}

bool RulesChecker::offerForChange(const Offer& offer, const RulesCheckState* skip) {
  // A parent without a model to follow allows any order, so all elements are proposed; otherwise
  // only those that can follow the content in front of the node.
  if (change_.parentClass != 0 && change_.parentClass != 1) return offerAllElements(offer, skip);
  int s = -1;
  if (!runParentPrefix(s)) return false;
  offerNext(s, offer, skip, true);
  return true;
}

bool RulesChecker::canReplace(int element) {
  return guarded(1, [&]() -> int {
    if (!node_ || inIgnoredContent()) return 1;
    // A change needs an element or section that is its own effective container, and the root
    // cannot be changed.
    if (node_ != effective_ || ancestors_.symbol(0) == check_symbol::kRoot) return 0;
    if (element >= 0 && element == node_->elementId()) return 0;
    prepareChange();
    bool found = false;
    Offer offer = [&](int state, int x, bool, bool) {
      if (element >= 0 && x != element) return true;
      if (!changeCandidateFits(x)) return true;
      if (checking() && !contentFitsElement(state, x)) return true;
      found = true;
      return false;
    };
    offerForChange(offer, nullptr);
    if (found) return 1;
    return element >= 0 ? refuse("replace") : 0;
  }) != 0;
}

void RulesChecker::buildChangeList(RulesCheckState& out, const RulesCheckState* skip) {
  out.setRules(rules_);
  out.clear();
  if (!node_) return;
  guarded(1, [&]() -> int {
    if (node_ != effective_ || ancestors_.symbol(0) == check_symbol::kRoot) return 1;
    prepareChange();
    Offer offer = [&](int state, int x, bool fromInclusion, bool required) {
      if (x == change_.element || x == check_symbol::kText) return true;
      if (checking() && (!changeCandidateFits(x) || !contentFitsElement(state, x))) return true;
      out.addUnique(x, fromInclusion, required);
      return true;
    };
    offerForChange(offer, skip);
    out.sortAndFindRequired();
    return 1;
  });
}

// ---- unwrap, split, join ----

bool RulesChecker::canRemoveTags() {
  return guarded(1, [&]() -> int {
    if (!node_ || inIgnoredContent()) return 1;
    if (ancestors_.symbol(0) == check_symbol::kRoot || !(ancestors_.flags(0) & check_flag::kUnwrappable)) return 0;
    if (!checking()) return 1;
    if (ancestors_.count() > 1 && (ancestors_.symbol(1) == check_symbol::kOtherSection || ancestorClass(1) == 4))
      return 1;
    // A node that is not its own effective container adds no level to the model: its content
    // already counts for effective_, so that element is tested instead of the parent.
    bool transparent = node_ != effective_;
    const DocNode* target = transparent ? effective_ : modelParent_;
    if (!target || ancestorClass(transparent ? effectiveIndex_ : parentIndex_) == 4) return 1;
    computeSurroundings();
    analyseSelection();
    computeParentContext();
    groups_.clear();
    int s = target->isElement() ? startState(target->elementId()) : -1;
    if (transparent) {
      computeExceptions(node_);
      return runSymbols(s, beforeSelection_) != -1 && runSymbols(s, insideSelection_) != -1 &&
             runSymbols(s, afterSelection_) != -1;
    }
    computeExceptions(modelParent_);
    // The parent's model is run in three steps with one state: up to the node, through the node's
    // content in place of the node, and on through the rest. The exceptions are switched to match
    // each step.
    if (!runParentPrefix(s)) return 0;
    computeExceptions(node_);
    if (runSymbols(s, beforeSelection_) == -1 || runSymbols(s, insideSelection_) == -1 ||
        runSymbols(s, afterSelection_) == -1)
      return 0;
    computeExceptions(modelParent_);
    return restOfParentFits(s);
  }) != 0;
}

// Runs the parent's content with the symbols of `middle` in place of the node. For content a, p, b
// and a middle of p, q this tests a, p, q, b; an empty middle tests a, b.
bool RulesChecker::runParentWith(const RulesCheckState& middle) {
  computeExceptions(modelParent_);
  int s = -1;
  return runParentPrefix(s) && runSymbols(s, middle) != -1 && restOfParentFits(s);
}

bool RulesChecker::canSplitInto(int element) {
  return guarded(1, [&]() -> int {
    if (!node_ || inIgnoredContent()) return 1;
    if (ancestors_.symbol(0) == check_symbol::kRoot || !(ancestors_.flags(0) & check_flag::kSplittable)) return 0;
    int second = element;
    // -1 means that the second half gets the same element as the effective one.
    if (second == -1) {
      if (!effective_ || !effective_->isElement()) return 0;
      second = effective_->elementId();
    }
    if (!checking()) {
      int content = declaredContent(second);
      if (content == kCdata) return node_->hasOnlyText();
      if (content == kRcdata) return node_->hasNoMarkupChildren();
      if (content == kEmptyContent) return !node_->hasContent();
      return 1;
    }
    if (!node_->isElement()) return 1;
    analyseSelection();
    computeSurroundings();
    computeParentContext();
    int cls = ancestorClass(0);
    if (cls == 0 || cls == 1) {
      computeExceptions(node_);
      int s = 0;
      // The first half keeps what stands before the selection, so that part has to run in the
      // present element.
      if (stateAtSelection(s) == -1) return 0;
      // The second half becomes a sibling of the node, not its child, so the exceptions are built
      // from the parent and the new element. The selected content and what follows it move there.
      computeExceptions(node_->parent());
      addExceptionsOf(second);
      groups_.clear();
      s = startState(second);
      if (runSymbols(s, insideSelection_) == -1 || runSymbols(s, afterSelection_) == -1) return 0;
    }
    int parentClass = ancestorClass(parentIndex_);
    if (!modelParent_ || (parentClass != 0 && parentClass != 1 && parentClass != 5)) return 1;
    RulesCheckState middle(9, rules_);
    middle.append(node_->elementId(), false, false);
    middle.append(second, false, false);
    return runParentWith(middle);
  }) != 0;
}

bool RulesChecker::canJoin(bool sameElement) {
  return guarded(1, [&]() -> int {
    if (!node_) return 1;
    const DocNode* prev = node_->previous();
    // Only neighbours of the same sort can be joined: two elements, or two other nodes of equal
    // kind.
    if (!prev || prev->isElement() != node_->isElement()) return 0;
    if (!prev->isElement() && prev->kind() != node_->kind()) return 0;
    if (!blank_between(prev, node_) || !(ancestors_.flags(0) & check_flag::kJoinable)) return 0;
    if (!node_->isElement()) {
      if (node_->nodeKind() != NodeKind::MarkedSection) return 1;
      std::uint16_t before = status_of(prev);
      std::uint16_t mine = status_of(node_);
      // The previous section keeps its status, so that status decides what it can absorb: an
      // ignored one takes anything, a CDATA or RCDATA one only what such content can hold, and any
      // other takes whatever is not ignored.
      if (before & ms_status::kIgnore) return 1;
      if (before & ms_status::kCdata) return (mine & ms_status::kCdata) || only_typing_children(node_);
      if (before & ms_status::kRcdata) return (mine & ms_status::kRcdata) || node_->hasNoMarkupChildren();
      return (mine & ms_status::kIgnore) == 0;
    }
    if (sameElement && prev->elementId() != node_->elementId()) return 0;
    if (!checking()) return 1;
    analyseSelection();
    computeSurroundings();
    computeParentContext();
    int parentClass = ancestorClass(parentIndex_);
    if (modelParent_ && (parentClass == 0 || parentClass == 1)) {
      // After the join the node is gone and its predecessor remains, so the parent is run with
      // nothing in the node's place.
      RulesCheckState none(9, rules_);
      if (!runParentWith(none)) return 0;
    }
    int cls = ancestorClass(0);
    if (cls != 0 && cls != 1) return 1;
    RulesCheckState content(9, rules_);
    addContentSymbols(content, prev, prev, 0, prev, prev->hasText() ? prev->length() : prev->length() + 1);
    computeExceptions(prev);
    groups_.clear();
    int s = startState(prev->elementId());
    // s is carried on from the predecessor's content into the node's, because the joined element
    // has to accept both in a row.
    if (runSymbols(s, content) == -1) return 0;
    computeExceptions(node_);
    return runSymbols(s, beforeSelection_) != -1 && runSymbols(s, insideSelection_) != -1 &&
           runSymbols(s, afterSelection_) != -1;
  }) != 0;
}

// ---- move ----

bool RulesChecker::runRange(int& state, DocNode* node, std::uint32_t start, std::uint32_t end) {
  // Moves `state` on through the children or text in [start, end), so successive calls put pieces
  // together in their order after the move.
  RulesCheckState piece(9, rules_);
  addContentSymbols(piece, node, node, start, node, end);
  return runSymbols(state, piece) != -1;
}

bool RulesChecker::moveInOneNode(DocNode* node, std::uint32_t start, std::uint32_t end) {
  std::uint32_t from = start_;
  std::uint32_t to = end_;
  // The destination touches the selection. If it is a mere point, the move would change nothing
  // and is refused. Otherwise the only effect is that the destination's content disappears: moving
  // 5 to 8 onto 8 to 10 is tested as deleting 8 to 10.
  if (from == end || start == to) {
    if (start == end) return false;
    setSelection(node, start, end);
    bool allowed = canDelete(32);
    setSelection(node, from, to);
    return allowed;
  }
  std::uint32_t length = node->hasText() ? node->length() : node->length() + 1;
  bool before = end <= from;
  // The state is taken at the start of whichever range comes first, since the content before it
  // stays the same.
  setSelection(node, before ? start : from, before ? start : from);
  computeExceptions(node);
  int s = 0;
  bool fits = stateAtSelection(s) != -1;
  // The pieces are run in their new order. With destination 2 to 4, selection 6 to 9 and length
  // 12, the run goes from the state at 2 through 6 to 9, 4 to 6 and 9 to 12; 2 to 4 is replaced
  // and left out.
  if (before)
    fits = fits && runRange(s, node, from, to) && runRange(s, node, end, from) && runRange(s, node, to, length);
  else
    fits = fits && runRange(s, node, to, start) && runRange(s, node, from, to) && runRange(s, node, end, length);
  setSelection(node, from, to);
  return fits;
}

bool RulesChecker::moveBetweenNodes(DocNode* node, std::uint32_t start, std::uint32_t end) {
  // setSelection changes the current node and range, so the source is noted first; it is needed
  // both as the paste fragment and to restore the selection.
  DocNode* source = node_;
  std::uint32_t from = start_;
  std::uint32_t to = end_;
  if (!canDelete(32)) return false;
  setSelection(node, start, end);
  bool allowed = canPaste(source, from, to);
  setSelection(source, from, to);
  return allowed;
}

bool RulesChecker::canMove(DocNode* node, std::uint32_t start, std::uint32_t end) {
  return guarded(1, [&]() -> int {
    if (!node_ || !node) return 1;
    if (node == node_ && start == start_ && end == end_) return 1;
    // Ranges that merely touch do not overlap: 3 to 6 and 6 to 8 pass on to moveInOneNode, while 3
    // to 6 and 5 to 8 are refused.
    if (node == node_ && start < end_ && start_ < end) return 0;
    if (start_ == end_) return 0;
    // Content cannot be moved into itself, nor replace a range that contains it.
    if (lies_inside(node, node_, start_, end_) || lies_inside(node_, node, start, end)) return 0;
    if (node == node_) return moveInOneNode(node, start, end);
    return moveBetweenNodes(node, start, end);
  }) != 0;
}

bool RulesChecker::canMove(const DocLocation& destination) {
  return canMove(destination.node(), destination.start(), destination.end());
}
