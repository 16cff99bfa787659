// Permissions of the selection: delete, insert, type, insert a reference,
// paste; the insert list and the required element.
#include "document/tree/doc_location.h"
#include "document/tree/doc_node.h"
#include "document/rules/rules_checker.h"
#include "document/rules/rules_checker_stack.h"
#include "document/tree/text_node.h"
#include "h/command_numbers.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "sgml/editable_rules.h"
#include "sgml/element_section.h"

namespace {

// Decides whether the selection may be deleted, typed over, pasted over or replaced by an element
// or reference, and lists the elements that may go there. With rules checking on, delete, insert,
// type and paste share one path: stateAtSelection gives the content model state in front of the
// selection, the new content is stepped over, and afterSelection_ is run from the state reached.
// computeSurroundings and computeExceptions prepare that run and so must come before it. The
// selected content itself stays out of the run, because these edits replace it.
bool is_blank(int c) { return c == '\t' || c == '\n' || c == '\r' || c == ' '; }

}  // namespace

// A failure inside body ends the test but not the program: the pending failure is cleared and the
// caller gets its fallback. Callers choose it to suit the question: canDelete passes 1, so a
// broken test does not block the edit, while elementEmptiedByDelete passes 0.
int RulesChecker::guarded(int fallback, const std::function<int()>& body) {
  int answer = fallback;
  catch_frame([&] { answer = body(); },
              [&] {
                rules_check_trace("a rules test failed; the edit is allowed");
                set_pending_failure(nullptr);
                answer = fallback;
              });
  return answer;
}

int RulesChecker::effectiveSymbol() const {
  return effectiveIndex_ >= 0 ? ancestors_.symbol(effectiveIndex_) : check_symbol::kOther;
}

// refuse runs only when the edit is not allowed, and what it returns becomes the answer.
bool RulesChecker::promptOrRefuse(bool allowed, const char* name, const char* alternative) {
  return allowed || refuse(name, alternative);
}

// Tells whether the content after the selection still runs once `symbol` has led to `state`. Class
// 4 keeps no order, so it passes at once. Text is turned down because the callers look for
// elements.
bool RulesChecker::restFitsAfter(int containerClass, int state, int symbol) {
  if (containerClass == 4) return true;
  if (symbol == check_symbol::kText) return false;
  if (afterSelection_.empty()) return true;
  // The state alone settles the run only while no AND group is open. With open groups the same
  // state can give different answers, so the cache is neither read nor filled.
  bool cacheable = groups_.empty();
  if (cacheable)
    for (const auto& [known, fits] : fitCache_)
      if (known == state) return fits;
  // The trial run may change the group stack, while the caller still has candidates to try from
  // the old one, so the stack is put back on return.
  GroupStackSave<GroupStack> save(groups_);
  bool fits = runFrom(state, afterSelection_) != -1;
  if (cacheable) fitCache_.push_back({state, fits});
  return fits;
}

// The range is half open: with children at 2 and 5, a range from 2 to 5 tests only the first. A
// range without children gives true.
bool RulesChecker::onlyReferences(const DocNode* node, std::uint32_t start, std::uint32_t end) const {
  for (const DocNode* c = node->childAtOrAfter(start); c && c->index() < end; c = c->next()) {
    int k = c->kind();
    if (k != 4 && k != 5 && k != 13) return false;
  }
  return true;
}

// ---- delete ----

bool RulesChecker::canDelete(int command) {
  return guarded(1, [&]() -> int {
    if (!node_) return 1;
    analyseSelection();
    if (!effective_ || !effective_->isElement() || !checking() || selectionKind_ != kOtherNodes) return 1;
    if (inIgnoredContent()) return 1;
    computeSurroundings();
    computeExceptions(node_);
    int cls = effectiveClass();
    if (cls == 5) return 0;
    if (cls != 0 && cls != 1) return 1;
    int s = 0;
    if (stateAtSelection(s) == -1) return 0;
    // s is the state in front of the selection, so running the following content from it acts as
    // if the selection were gone. The command changes only the wording of a refusal, not this
    // test.
    if (runSymbols(s, afterSelection_) != -1) return 1;
    if (command == cmd::kCut) return refuse("cut");
    if (command == cmd::kInsertMarkedSection) return refuse("surround with an ignored marked section", "surround");
    return refuse("clear");
  }) != 0;
}

// Returns the effective element if the delete would leave it without content symbols although its
// model cannot end at the start state, otherwise null. The node travels through a captured
// variable because guarded hands back only an int.
DocNode* RulesChecker::elementEmptiedByDelete() {
  DocNode* emptied = nullptr;
  guarded(0, [&]() -> int {
    if (!node_) return 0;
    analyseSelection();
    if (!effective_ || !effective_->isElement() || !checking() || selectionKind_ != kOtherNodes) return 0;
    if (inIgnoredContent()) return 0;
    computeSurroundings();
    if (!beforeSelection_.empty() || !afterSelection_.empty()) return 0;
    int cls = effectiveClass();
    if (cls != 0 && cls != 1) return 0;
    // A content model of AND groups only starts its state in the group
    // stack: such an element is left as the delete test leaves it.
    if (isAndGroup(effective_->elementId())) return 0;
    int s = startState(effective_->elementId());
    if (s < 0 || canEnd(s)) return 0;
    emptied = effective_;
    return 1;
  });
  return emptied;
}

// ---- insert and type ----

bool RulesChecker::containerTakesElements() {
  return guarded(1, [&]() -> int {
    if (!node_) return 1;
    int cls = effectiveClass();
    return cls == 0 || cls == 1 || cls == 4;
  }) != 0;
}

bool RulesChecker::canInsertReference() {
  return guarded(1, [&]() -> int {
    if (!node_ || inIgnoredContent()) return 1;
    int cls = effectiveClass();
    // Inside a CDATA section a reference would be read as plain characters, so none can be
    // inserted there.
    if (cls == 0 || cls == 1) return !node_->isCdataSection();
    return cls == 3 || cls == 4;
  }) != 0;
}

// A negative element asks whether any element at all could be inserted; otherwise only that
// element counts.
bool RulesChecker::canInsert(int element) {
  return guarded(1, [&]() -> int {
    if (!node_ || inIgnoredContent()) return 1;
    analyseSelection();
    int symbol = effectiveSymbol();
    if (symbol < 0 && symbol != check_symbol::kRoot && symbol != check_symbol::kIgnoredSection) return 0;
    int cls = effectiveClass();
    if (cls == 2 || cls == 3 || cls == 5) return 0;
    if (!checking()) return 1;
    computeSurroundings();
    computeExceptions(node_);
    int s = 0;
    if (stateAtSelection(s) == -1) return 0;
    fitCache_.clear();
    bool found = false;
    // Returning true asks for the next candidate and false ends the search, so the first one that
    // fits settles the answer.
    Offer offer = [&](int state, int x, bool, bool) {
      if (element >= 0 && x != element) return true;
      if (!restFitsAfter(cls, state, x)) return true;
      found = true;
      return false;
    };
    if (cls == 4)
      offerAllElements(offer, nullptr);
    else
      offerNext(s, offer, nullptr, true);
    return promptOrRefuse(found, "insert");
  }) != 0;
}

int RulesChecker::typeAnswer(int character) {
  if (inIgnoredContent() || ancestors_.empty() || ancestors_.symbol(0) < 0) return kTypeAllowed;
  switch (ancestorClass(0)) {
    // Class 1 takes blanks but no other characters: a space gives kTypeBlank, while 'a' or 0 gives
    // kTypeRefused.
    case 1: return is_blank(character) ? kTypeBlank : kTypeRefused;
    case 2:
    case 3:
    case 4: return kTypeAllowed;
    case 5: return kTypeRefused;
    default: break;
  }
  if (!checking()) return kTypeAllowed;
  computeSurroundings();
  computeExceptions(node_);
  int s = 0;
  if (stateAtSelection(s) == -1) return kTypeRefused;
  bool found = false;
  offerNext(
      s,
      [&](int state, int x, bool, bool) {
        if (x != check_symbol::kText) return true;
        // Text being possible here is not enough: the content after the selection must also run
        // from the state that text leads to.
        if (!afterSelection_.empty()) {
          GroupStackSave<GroupStack> save(groups_);
          if (runFrom(state, afterSelection_) == -1) return true;
        }
        found = true;
        return false;
      },
      nullptr, true);
  return found ? kTypeAllowed : kTypeRefused;
}

int RulesChecker::canTypeText(int character) {
  return guarded(kTypeAllowed, [&]() -> int { return node_ ? typeAnswer(character) : kTypeAllowed; });
}

// ---- paste ----

bool RulesChecker::pasteImpossible() {
  const char* lines[] = {"The paste operation cannot be completed even with", "rules checking turned off.", nullptr};
  reportError(lines);
  return false;
}

bool RulesChecker::canPaste(const DocNode* fragment, std::uint32_t start, std::uint32_t end) {
  return guarded(1, [&]() -> int {
    if (!node_ || inIgnoredContent()) return 1;
    analyseSelection();
    int symbol = effectiveSymbol();
    if (symbol == check_symbol::kRoot || symbol == check_symbol::kIgnoredSection) return 1;
    bool children = fragment && fragment->childRangeBetween(start, end).any;
    if (children && effective_ && effective_->isElement()) {
      int cls = effectiveClass();
      if (cls == 2 || cls == 5) return pasteImpossible();
      if (cls == 3) return onlyReferences(fragment, start, end) ? 1 : pasteImpossible();
      if (!checking()) return 1;
      computeSurroundings();
      computeExceptions(node_);
      int s = 0;
      if (stateAtSelection(s) == -1) return refuse("paste");
      RulesCheckState pasted(9, rules_);
      addContentSymbols(pasted, fragment, fragment, start, fragment, end);
      // s moves on through the pasted symbols first, so the second run starts where the pasted
      // content ends.
      bool fits = runSymbols(s, pasted) != -1 && runSymbols(s, afterSelection_) != -1;
      return promptOrRefuse(fits, "paste");
    }
    if (children) {
      if (symbol == check_symbol::kRcdataSection && onlyReferences(fragment, start, end)) return 1;
      return pasteImpossible();
    }
    bool white = fragment && fragment->hasText() && end > start;
    if (white) {
      const CountedString& text = static_cast<const TextNode*>(fragment)->text();
      for (std::uint32_t i = start; i < end && i < text.length() && white; ++i) white = is_blank(text.at(i));
    }
    // One probe character stands for the whole text: a space if the range is not empty and holds
    // only blanks, otherwise 0. Blanks can therefore be pasted into class 1 content, while "a b"
    // is probed with 0 and refused.
    int probe = white ? ' ' : 0;
    if (typeAnswer(probe) != kTypeRefused) return 1;
    // The test is repeated with checking off to choose the message: if typing would then pass,
    // only the rules stand in the way; if not, the paste is impossible. The mode must be put back
    // before refuse is called.
    int saved = mode_;
    mode_ = kOff;
    int withoutRules = typeAnswer(0);
    mode_ = saved;
    if (withoutRules != kTypeRefused) return refuse("paste");
    return pasteImpossible();
  }) != 0;
}

bool RulesChecker::canPasteDocument(const DocNode* fragmentRoot) {
  if (!fragmentRoot) return canPaste(nullptr, 0, 0);
  // The end is exclusive, so a node without text needs length() + 1 to take in a child at index
  // length().
  std::uint32_t end = fragmentRoot->hasText() ? fragmentRoot->length() : fragmentRoot->length() + 1;
  return canPaste(fragmentRoot, 0, end);
}

bool RulesChecker::canPaste(const DocLocation* fragment) {
  if (!fragment || !fragment->node()) return canPaste(nullptr, 0, 0);
  return canPaste(fragment->node(), fragment->start(), fragment->end());
}

// ---- lists ----

void RulesChecker::elementList(int kind, RulesCheckState& out, const RulesCheckState* skip) {
  switch (static_cast<ListKind>(kind)) {
    case kInsertList: buildInsertList(out, skip); return;
    case kRequiredElement: requiredElement(out); return;
    case kSurroundList: buildSurroundList(out, skip); return;
    case kChangeList: buildChangeList(out, skip); return;
  }
  out.clear();
}

void RulesChecker::allElements(RulesCheckState& out, const RulesCheckState* skip) const {
  int n = rules_ ? rules_->elementCount() : 0;
  // AND groups share the number range of the elements but are not elements, so they are left out.
  for (int x = 0; x < n; ++x)
    if (!isAndGroup(x) && !(skip && skip->contains(x))) out.append(x, false, false);
}

void RulesChecker::buildInsertList(RulesCheckState& out, const RulesCheckState* skip) {
  out.setRules(rules_);
  out.clear();
  if (!node_) return;
  guarded(1, [&]() -> int {
    analyseSelection();
    int cls = effectiveClass();
    // Character data content takes no element, whatever the mode.
    if (cls == 2 || cls == 3 || cls == 5) return 1;
    if (!checking()) {
      allElements(out, skip);
      return 1;
    }
    computeSurroundings();
    computeExceptions(node_);
    int s = 0;
    if (stateAtSelection(s) == -1) return 1;
    // Cached answers hold only for the afterSelection_ they were computed with, so each search
    // starts with an empty cache.
    fitCache_.clear();
    Offer offer = [&](int state, int x, bool fromInclusion, bool required) {
      if (restFitsAfter(cls, state, x)) out.addUnique(x, fromInclusion, required);
      return true;
    };
    if (cls == 4)
      offerAllElements(offer, skip);
    else
      offerNext(s, offer, skip, true);
    out.sortAndFindRequired();
    return 1;
  });
}

// Gives a result only if exactly one entry of the insert list is required. With none, or with two
// or more, `out` stays empty because there is no single choice.
void RulesChecker::requiredElement(RulesCheckState& out) {
  RulesCheckState all(9, rules_);
  buildInsertList(all, nullptr);
  out.setRules(rules_);
  out.clear();
  int found = -1;
  for (int i = 0; i < all.count(); ++i) {
    if (!(all.flags(i) & check_flag::kRequired)) continue;
    if (found != -1) return;
    found = i;
  }
  if (found == -1) return;
  out.append(all.symbol(found), (all.flags(found) & check_flag::kFromInclusion) != 0, true);
  out.sortAndFindRequired();
}
