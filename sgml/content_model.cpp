// The stack of open elements and the walk through their automata: next
// states, AND groups, inclusions and exclusions, text, end tags and
// content errors.
#include "sgml/content_model.h"

#include <algorithm>
#include <cstdio>

#include "libnvlocal/format_message.h"
#include "sgml/parser_rules.h"
#include "sgml/sgml_messages.h"
#include "sgml/sgml_parser.h"

bool ContentModel::checking() const { return parser().options().contentCheckLevel != 0; }

// An element without a record counts as ANY, so its content is never matched against MIXED or
// ELEMENT rules.
int ContentModel::contentOf(int element) const {
  const ElementRecord* r = rules().element(element);
  return r ? r->declaredContent : declared::kAny;
}

int ContentModel::modelStartOf(int element) const {
  const ElementRecord* r = rules().element(element);
  return r ? r->modelStart : -1;
}

// The name comes from the elementName hook; a null answer becomes an empty string so that it can
// go straight into messages.
std::string ContentModel::nameOf(int element) const {
  const char* name = parser().callHook(parser_hooks().elements.elementName, static_cast<ElementIndex>(element));
  return name ? name : "";
}

void ContentModel::reset() {
  stack_.clear();
  inclusionLevels_ = 0;
  exclusionSet_.clear();
  contentType_ = declared::kAny;
  textNeedsCheck_ = false;
  taglvlArmed_ = true;
  lastClosed_ = -1;
  lastClosedByTransition_ = false;
  lastByTransition_ = true;
  lastEventImpliedStart = false;
  pendingEndTag = -1;
  matchDepth_ = 0;
  // The new version and the element -2 both make rememberedMatch fail, so no answer from the
  // previous parse survives.
  ++stackVersion_;
  known_.element = -2;
}

// ---------------------------------------------------------------------------
// Automata.

bool ContentModel::isExcluded(int element) const {
  return std::find(exclusionSet_.begin(), exclusionSet_.end(), element) != exclusionSet_.end();
}

bool ContentModel::hasInclusions(int element) const {
  const ElementRecord* r = rules().element(element);
  return r && r->inclusions != -1;
}

// Recounts from the open levels and notes the table version the count belongs to. It is const
// because isIncluded calls it on demand; the two fields are mutable for that.
void ContentModel::countInclusionLevels() const {
  inclusionLevels_ = 0;
  for (const OpenLevel& level : stack_)
    if (hasInclusions(level.element)) ++inclusionLevels_;
  inclusionTables_ = rules().tablesVersion();
}

// An inclusion of any open element counts, not just one of the innermost. The level count lets the
// usual case, no inclusions open, answer without walking the stack.
bool ContentModel::isIncluded(int element) const {
  // Elements can gain inclusions when the tables change, so a count made under another version is
  // not used.
  if (inclusionTables_ != rules().tablesVersion()) countInclusionLevels();
  if (inclusionLevels_ == 0) return false;
  for (const OpenLevel& level : stack_) {
    const ElementRecord* r = rules().element(level.element);
    if (r && r->inclusions != -1 && rules().listHolds(rules().inclusions, r->inclusions, element)) return true;
  }
  return false;
}

// The order sets the precedence: an exclusion beats both a transition and an inclusion, and a
// transition beats an inclusion. A negative state has no transitions to look up: -4 stays -4 for a
// tag that is not excluded, while -1 fails even for an included element.
int ContentModel::nextStateOtherwise(int state, int tag) {
  if (state < 0) return state == kFragmentState && !isExcluded(tag) ? kFragmentState : -1;
  if (!exclusionSet_.empty() && isExcluded(tag)) return -1;
  int target = -1;
  if (rules().transitionTarget(state, tag, target)) return target;
  return stateByInclusion(state, tag);
}

// No transition: an inclusion keeps the state.
int ContentModel::stateByInclusion(int state, int tag) {
  // nextState set this to true beforehand; openElement reads it to record on the new level whether
  // the element came in through the model or through an inclusion.
  lastByTransition_ = false;
  return isIncluded(tag) ? state : -1;
}

// Walks the state's transitions up to the entry with tag -1. A tag at or below kFirstTagGroupTag
// stands for a group of tags that share one target, and visit is called once for each of them.
void ContentModel::forEachTransition(int state, const std::function<bool(int target, int tag)>& visit) const {
  if (state < 0) return;
  const ParserRules& r = rules();
  for (int i = r.state(state).firstTransition;; ++i) {
    DfaTransition t = r.transition(i);
    if (t.tag == -1) return;
    if (t.tag > kFirstTagGroupTag) {
      if (!visit(t.target, t.tag)) return;
      continue;
    }
    // The distance below kFirstTagGroupTag is the index of the group's first entry: a tag equal to
    // it starts at entry 0, a tag 5 lower at entry 5. The group runs to its own -1.
    for (int g = kFirstTagGroupTag - t.tag; r.tagGroupEntry(g) != -1; ++g)
      if (!visit(t.target, r.tagGroupEntry(g))) return;
  }
}

// Adds the element's exclusions to those already in force, skipping duplicates. The list ends at
// -1, or at the end of the table if no -1 follows.
void ContentModel::enterContentModel(int element) {
  const ElementRecord* r = rules().element(element);
  if (!r || r->exclusions == -1) return;
  const std::vector<std::int16_t>& list = rules().exclusions;
  for (std::size_t i = static_cast<std::size_t>(r->exclusions); i < list.size() && list[i] != -1; ++i)
    if (!isExcluded(list[i])) exclusionSet_.push_back(list[i]);
}

void ContentModel::recomputeExclusions() {
  exclusionSet_.clear();
  for (const OpenLevel& level : stack_) enterContentModel(level.element);
}

// ---------------------------------------------------------------------------
// Open elements.

void ContentModel::pushLevel(int element, int startState, bool netEnabled, bool byTransition) {
  // The AND matching also pushes levels with element -1, but sets the content type to ELEMENT
  // right after the push.
  contentType_ = element >= 0 ? contentOf(element)
                 : parser().options().fragmentModeCopy ? declared::kAny
                                                       : declared::kMixed;
  OpenLevel& level = stack_.emplace_back();
  level.state = startState;
  level.element = static_cast<std::int16_t>(element);
  level.netEnabled = netEnabled;
  level.byTransition = byTransition;
  ++stackVersion_;
  const ElementRecord* r = rules().element(element);
  if (!r) return;
  if (r->inclusions != -1) ++inclusionLevels_;
  if (r->exclusions != -1) enterContentModel(element);
}

// Adds the TAGLVL check to pushLevel. The warning does not stop the push and comes once until the
// stack has been empty again.
void ContentModel::pushOpenElement(int element, int startState, bool netEnabled, bool byTransition) {
  if (stack_.empty()) taglvlArmed_ = true;
  SgmlParser& p = parser();
  // In fragment mode the fragment level takes one place, so the limit grows by one. With a TAGLVL
  // of 24 the warning comes at the 25th level, or at the 26th in fragment mode.
  int limit = p.quantity(Quantity::TAGLVL) + (p.options().fragmentMode ? 1 : 0);
  if (static_cast<int>(stack_.size()) + 1 > limit && taglvlArmed_) {
    taglvlArmed_ = false;
    p.sgmlWarning(sgml_warn::kOpenElementsExceedTaglvl);
  }
  pushLevel(element, startState, netEnabled, byTransition);
}

// Recomputes the content type and the text check from the level that is now on top. The fragment
// level and an empty stack both end as ANY with no text check.
void ContentModel::updateContentAfterPop() {
  contentType_ = declared::kAny;
  textNeedsCheck_ = false;
  if (stack_.empty()) return;
  const OpenLevel& below = stack_.back();
  if (isPseudo(below)) {
    contentType_ = declared::kElement;
    textNeedsCheck_ = checking();
  } else if (below.element >= 0) {
    contentType_ = contentOf(below.element);
    textNeedsCheck_ = checking() && (contentType_ == declared::kMixed || contentType_ == declared::kElement);
  }
}

// Returns the element of the removed level, which is -1 for a pseudo-level as well as for an empty
// stack. The AND code passes notify as false, since the application is not told of pseudo-levels.
int ContentModel::popOpenElement(bool notify) {
  if (stack_.empty()) return -1;
  int element = stack_.back().element;
  lastClosedByTransition_ = stack_.back().byTransition;
  stack_.pop_back();
  ++stackVersion_;
  const ElementRecord* r = rules().element(element);
  if (r && r->inclusions != -1) --inclusionLevels_;
  if (element >= 0) lastClosed_ = element;
  updateContentAfterPop();
  // Two open elements may exclude the same element while the set holds it once, so the popped
  // element's exclusions cannot just be erased; the set is rebuilt from the levels still open.
  if (r && r->exclusions != -1) recomputeExclusions();
  // The hook runs last, so it finds the stack, content type and exclusions as they are after the
  // close.
  if (notify && element >= 0)
    parser().callHook(parser_hooks().application.endElement, static_cast<ElementIndex>(element));
  return element;
}

// Undoes a failed trial: the level at index stays, everything above it goes without notice to the
// application.
void ContentModel::popPseudoLevelsAbove(int index) {
  while (top() > index) popOpenElement(false);
}

// Matches the element against the parent's content, reports an error if it does not fit, tells the
// application, advances the parent and pushes the new level. An element that does not fit is
// opened all the same. Element -1 opens the fragment level, with no match and no hook.
void ContentModel::openElement(int element, void* attributes, bool netEnabled, bool conrefGiven) {
  SgmlParser& p = parser();
  if (element == -1) {
    pushOpenElement(-1, kFragmentState, netEnabled, true);
    return;
  }
  if (stack_.empty() && !p.options().fragmentMode && element != rules().documentTypeElement()) {
    std::string detail = format_message_string("The first element, \"%1$s\", must match the document type \"%2$s\".",
                                               {nameOf(element), rules().documentTypeName});
    p.sgmlWarning(sgml_warn::kBadDocumentTypeName,
                  detail + "\nIf you continue, the file will be treated as a partial document.");
    // Set before the push below, so the TAGLVL limit there already counts one more level.
    p.parseOptions().fragmentMode = true;
  }
  bool matched = false;
  int next = -1;
  bool byTransition = true;
  if (!stack_.empty() && checking()) {
    // For MIXED and ELEMENT the match may open or close AND levels, so the top of the stack
    // afterwards need not be the level that was there before. ANY content has no AND groups to
    // enter and needs just the one step.
    if (contentType_ == declared::kMixed || contentType_ == declared::kElement)
      next = matchElement(element, false);
    else if (contentType_ == declared::kAny)
      next = nextState(stack_.back().state, element);
    if (contentType_ <= declared::kElement || contentType_ == declared::kAny) {
      byTransition = lastByTransition_;
      matched = next != -1;
      // Reporting can turn checking off, which is why the result is kept in matched and not worked
      // out again below.
      if (!matched) reportContentError(sgml_err::kInvalidElement, element);
    }
  }
  // Called before the push, so during the hook the parent side is still on top of the stack.
  p.callHook(parser_hooks().application.startElement, static_cast<ElementIndex>(element),
             static_cast<AttributeSpecList*>(attributes));
  if (!stack_.empty()) {
    // The state belongs to whichever level the match left on top, possibly an AND member level.
    // After an error it stays where it was, so the next child is matched from the same position.
    if (matched) stack_.back().state = next;
    stack_.back().lastChild = static_cast<std::int16_t>(element);
  }
  pushOpenElement(element, modelStartOf(element), netEnabled, byTransition);
  // Overrides the type pushLevel has just derived from the element's record, so it must come after
  // the push. It also keeps the text check off in the next line.
  if (conrefGiven) contentType_ = declared::kEmpty;
  textNeedsCheck_ = checking() && (contentType_ == declared::kMixed || contentType_ == declared::kElement);
}

// ---------------------------------------------------------------------------
// Matching with AND groups.

std::vector<std::int32_t> ContentModel::andMembersOf(int andElement) const {
  // For an AND element the model start is not an automaton but the first of a run of state
  // records, each giving one member's start state in firstTransition. If records 40 and 41 hold 7
  // and 12 and record 42 holds -1, the members are 7 and 12.
  std::vector<std::int32_t> members;
  int start = modelStartOf(andElement);
  if (start < 0) return members;
  const ParserRules& r = rules();
  for (int i = start; r.state(i).firstTransition != -1; ++i) members.push_back(r.state(i).firstTransition);
  return members;
}

// A member still to come may be left out when its start state is already final. With no members
// left the group is satisfied.
bool ContentModel::andSatisfied(const OpenLevel& level) const {
  for (std::int32_t m : level.andMembers)
    if (!rules().stateIsFinal(m)) return false;
  return true;
}

// An AND group cannot hold itself: within one element's content, compiled
// rules never enter a group that is already open.  The levels of the
// elements around it do not count: a FRAMESET inside a FRAMESET opens the
// same group again, legitimately.
bool ContentModel::isOpenAndGroup(int andElement) const {
  for (auto level = stack_.rbegin(); level != stack_.rend(); ++level) {
    if (level->andGroup && level->andElement == andElement) return true;
    if (level->element >= 0) return false;  // the element whose content this is
  }
  return false;
}

int ContentModel::andDepth() const {
  return static_cast<int>(std::count_if(stack_.begin(), stack_.end(), [](const OpenLevel& l) { return l.andGroup; }));
}

// Tries each member still to come of the AND level on top.  `stop`: give
// up (nothing matched and the group cannot be left here).
int ContentModel::matchAndMembers(int element, bool noImply, bool& stop) {
  // Levels are addressed by index because every push may move the vector's storage and leave
  // references dangling.
  int group = top();
  for (std::size_t i = 0; i < stack_[static_cast<std::size_t>(group)].andMembers.size(); ++i) {
    // With the budget spent, the remaining members count as not matching and the group is judged
    // below as usual.
    if (--matchBudget_ < 0) break;
    std::int32_t member = stack_[static_cast<std::size_t>(group)].andMembers[i];
    pushLevel(-1, member, false, true);  // pseudo-levels give no TAGLVL warning
    stack_.back().andMember = true;
    contentType_ = declared::kElement;
    // With noImply set, the trial does not close the member level it starts from, so after a
    // failure only levels above the group have to be removed.
    int next = matchElement(element, true);
    if (next != -1) {
      std::vector<std::int32_t>& members = stack_[static_cast<std::size_t>(group)].andMembers;
      // The matched member is used up. The order of the rest does not matter, so the last one
      // fills its place: taking 7 from 7, 12, 20 leaves 20, 12. The member's level stays on top
      // for the caller to store the returned state in.
      members[i] = members.back();
      members.pop_back();
      return next;
    }
    popPseudoLevelsAbove(group);
  }
  if (noImply || !andSatisfied(stack_[static_cast<std::size_t>(group)])) {
    stop = true;
    return -1;
  }
  // The rest of the group is optional, so the group is closed. With stop still false, matchLevels
  // goes on with the level below, whose state was already moved past the group when it was
  // entered.
  popOpenElement(false);
  return -1;
}

// Tries the transitions of the top state whose tags are AND groups.
int ContentModel::enterAndGroups(int element) {
  int container = top();
  std::int32_t state = stack_.back().state;
  if (!rules().stateEntersAndGroup(state)) return -1;
  // Collected before any trial, because the trials change the container's state and the stack.
  std::vector<std::pair<int, int>> groups;
  forEachTransition(state, [&](int target, int tag) {
    if (tag >= 0 && contentOf(tag) == declared::kAndGroup && !isOpenAndGroup(tag)) groups.emplace_back(target, tag);
    return true;
  });
  if (groups.empty() || andDepth() >= kMaxAndDepth) return -1;
  std::int16_t savedChild = stack_.back().lastChild;
  for (auto [target, andElement] : groups) {
    if (--matchBudget_ < 0) break;
    // The container moves past the group in advance, so that leaving the group later needs no
    // further step. A failed trial puts the state and last child back.
    stack_[static_cast<std::size_t>(container)].state = target;
    stack_[static_cast<std::size_t>(container)].lastChild = -1;
    // State -1 accepts nothing by itself, so a group level can only match through its members.
    pushLevel(-1, -1, false, true);
    stack_.back().andGroup = true;
    stack_.back().andMembers = andMembersOf(andElement);
    stack_.back().andElement = static_cast<std::int16_t>(andElement);
    contentType_ = declared::kElement;
    int next = matchElement(element, true);
    if (next != -1) return next;
    popPseudoLevelsAbove(container);
    stack_[static_cast<std::size_t>(container)].state = state;
    stack_[static_cast<std::size_t>(container)].lastChild = savedChild;
  }
  return -1;
}

int ContentModel::matchElement(int element, bool noImply) {
  // Only the outermost call looks up a remembered answer and refills the budget; the nested calls
  // made for groups and members share what is left. Remembered answers stand for noImply false, so
  // they are not used otherwise.
  if (matchDepth_ == 0) {
    int next = -1;
    if (!noImply && rememberedMatch(element, next)) return next;
    matchBudget_ = kMatchBudget;
  }
  // Counts the nesting down again on every way out, exceptions included; a depth left above 0
  // would keep the budget from being refilled.
  struct Depth {
    int& depth;
    explicit Depth(int& d) : depth(d) { ++depth; }
    ~Depth() { --depth; }
  } depth(matchDepth_);
  return matchLevels(element, noImply);
}

int ContentModel::matchLevels(int element, bool noImply) {
  // Each pass tries the top level and, if it is complete, closes it and tries the one below. For
  // (a & b), c with a and b seen, tag c closes the finished member b, then the group with no
  // members left, and then follows the container's transition. These closes are real and remain
  // even when the match fails in the end.
  while (!stack_.empty()) {
    int next = nextState(stack_.back().state, element);
    if (next != -1) return next;
    if (stack_.back().andGroup) {
      bool stop = false;
      next = matchAndMembers(element, noImply, stop);
      if (next != -1) return next;
      if (stop) return -1;
      continue;
    }
    next = enterAndGroups(element);
    if (next != -1) return next;
    // Taken only now, because the failed trials in enterAndGroups may have moved the stack's
    // storage.
    const OpenLevel& level = stack_.back();
    if (!level.andMember || noImply || !rules().stateIsFinal(level.state)) return -1;
    popOpenElement(false);
  }
  return -1;
}

// ---------------------------------------------------------------------------
// Text.

void ContentModel::textTransition(int c) {
  // Moves the top level over one piece of character data, then delivers it. Text that is not
  // allowed is reported but still delivered.
  if (textNeedsCheck_ && !stack_.empty()) {
    int next = matchElement(kPcdataTag, false);
    if (next == -1) {
      reportContentError(sgml_err::kTextNotAllowed, kPcdataTag);
    } else {
      // The state leads back to itself on text, so more text cannot change anything until the
      // stack does.
      if (next == stack_.back().state) textNeedsCheck_ = false;
      stack_.back().state = next;
    }
  }
  // Character 127 goes through the content check but is not passed to the application.
  if (c == 127) return;
  // The hook gets the address of a local with length 1: there is no terminating null, and the
  // pointer is valid only during the call.
  char one = static_cast<char>(c);
  parser().callHook(parser_hooks().application.characterData, static_cast<const char*>(&one), 1);
}

// Makes the text transition without delivering data or reporting a content error. True means that
// text needs no further transition here; false means that the match failed or that the state
// moved.
bool ContentModel::doTextTrans() {
  if (!parser().strictMode() || !textNeedsCheck_ || stack_.empty()) return true;
  int next = matchElement(kPcdataTag, false);
  if (next == -1) {
    std::fputs("Can't do text transition in doTextTrans()\n", stderr);
    return false;
  }
  bool same = next == stack_.back().state;
  stack_.back().state = next;
  if (same) textNeedsCheck_ = false;
  return same;
}

// Looks at the top level only. A lenient parse and an empty stack always accept.
bool ContentModel::isAcceptingState() const {
  if (!parser().strictMode() || stack_.empty()) return true;
  const OpenLevel& level = stack_.back();
  if (level.andGroup) return andSatisfied(level);
  return rules().stateIsFinal(level.state);
}

bool ContentModel::atDocumentLevel() const {
  return stack_.empty() || (stack_.size() == 1 && isFragmentLevel(stack_[0]));
}

bool ContentModel::isAllowedHere(int element) {
  SgmlParser& p = parser();
  // With OMITTAG every level is checked, the document level included (so
  // that an omitted document element can be implied); without it only a
  // strict parse checks, inside open elements whose content is not ANY.
  bool checked = p.omittag() || (p.strictMode() && checking() && contentType_ != declared::kAny && !stack_.empty());
  if (!checked) return true;
  // No automaton applies here: a copied fragment may begin with any element, otherwise only the
  // document type element fits.
  if (atDocumentLevel()) return p.options().fragmentModeCopy || element == rules().documentTypeElement();
  switch (contentType_) {
    case declared::kMixed:
    case declared::kElement: {
      bool known = false;
      // The cheap question comes first; the stack is copied only when AND levels could be changed
      // by the full match.
      int next = matchInPlace(element, known);
      if (known) return next != -1;
      return matchesLeavingStack(element);
    }
    case declared::kAny:
      return nextState(stack_.back().state, element) != -1;
    default:
      return false;
  }
}

// Restores the stack after a success as well, since this only asks. lastByTransition_ is not part
// of the copy and keeps what the trial left in it.
bool ContentModel::matchesLeavingStack(int element) {
  Saved saved = saveStateStack();
  bool found = matchElement(element, false) != -1;
  restoreStateStack(saved);
  return found;
}

// What matchInPlace found for `element` with the stack as it is now:
// matchLevels would find the same without changing a level.
bool ContentModel::rememberedMatch(int element, int& next) {
  // The state is compared as well as the version, because openElement and the text functions
  // change the top state without raising the version.
  if (known_.element != element || known_.version != stackVersion_ || stack_.empty() ||
      stack_.back().state != known_.state || known_.tables != rules().tablesVersion())
    return false;
  next = known_.next;
  // A remembered answer has to leave the same trace as a real match, since openElement reads this
  // flag next.
  lastByTransition_ = known_.byTransition;
  return true;
}

void ContentModel::restoreStateStack(const Saved& saved) {
  stack_ = saved.stack;
  ++stackVersion_;
  // The inclusion count belongs to the replaced stack; a version that does not fit makes
  // isIncluded count again.
  inclusionTables_ = ~0u;
  contentType_ = saved.contentType;
  textNeedsCheck_ = saved.textNeedsCheck;
  lastClosed_ = saved.lastClosed;
  recomputeExclusions();
}

// ---------------------------------------------------------------------------
// End tags and content errors.

int ContentModel::innermostElement() const {
  for (auto level = stack_.rbegin(); level != stack_.rend(); ++level)
    if (level->element >= 0) return level->element;
  return -1;
}

// Starts below the top, since the caller has already compared the current element.
bool ContentModel::isOpenBelow(int element) const {
  for (int i = top() - 1; i >= 0; --i)
    if (stack_[static_cast<std::size_t>(i)].element == element) return true;
  return false;
}

// Tells the application first, then makes the parse lenient. Without OMITTAG checking stops
// altogether; with it the levels are still tracked, because implied tags depend on them.
void ContentModel::reportContentError(int error, int element) {
  SgmlParser& p = parser();
  p.callHook(parser_hooks().import.contentError, error, static_cast<ElementIndex>(element));
  if (!p.omittag()) p.parseOptions().contentCheckLevel = 0;
  p.parseOptions().strictMode = false;
  if (!checking()) textNeedsCheck_ = false;
}

namespace {
void lowerCheckLevel(SgmlParser& p) {
  std::int32_t& level = p.parseOptions().contentCheckLevel;
  // Level 2 drops to 1, which ends the check for missing content at end tags; 0 and 1 stay as they
  // are.
  level = std::min<std::int32_t>(level, 1);
}
}  // namespace

// AND levels on top are closed before an end tag: an unfinished member or
// an unsatisfied group is error 12; a satisfied group closes silently.
void ContentModel::closeAndLevelsForEnd(int element) {
  while (!stack_.empty() && isPseudo(stack_.back())) {
    OpenLevel& level = stack_.back();
    if (level.andMember && rules().stateIsFinal(level.state)) {
      popOpenElement(false);
      continue;
    }
    if (level.andMember) {
      reportContentError(rules_err::kMissingRequiredElements, element);
      lowerCheckLevel(parser());
      popOpenElement(false);
      // The group goes together with its unfinished member, so the same gap is not reported a
      // second time for the group.
      if (!stack_.empty() && stack_.back().andGroup) popOpenElement(false);
      continue;
    }
    if (!andSatisfied(level)) {
      int levelIndex = top();
      int container = -1;
      // Finds the nearest level below that holds a real element, skipping outer AND levels, so the
      // error names the element whose content is incomplete.
      for (int i = levelIndex - 1; i >= 0 && container < 0; --i) container = stack_[static_cast<std::size_t>(i)].element;
      reportContentError(rules_err::kMissingRequiredElements, container);
      lowerCheckLevel(parser());
    }
    popOpenElement(false);
  }
}

// Closes at most one real element per call and returns it. For an end tag DIV with P open inside
// DIV, the first call notes DIV in pendingEndTag and closes P; a second call for DIV closes it and
// clears the note. Element -1 means whichever element is current.
int ContentModel::closeElementsForEndTag(int element) {
  SgmlParser& p = parser();
  if (!stack_.empty() && isPseudo(stack_.back())) closeAndLevelsForEnd(element);
  if (stack_.empty()) {
    p.sgmlError(sgml_err::kInvalidElement,
                element >= 0 ? format_message_string("The end tag \"%1$s\" is missing a matching start tag.",
                                                     {nameOf(element)})
                             : std::string());
    return -1;
  }
  int current = stack_.back().element;
  if (element == -1) element = current;
  if (element != current && contentType_ != declared::kEmpty) {
    const ElementRecord* r = rules().element(current);
    bool closeDown = !p.strictMode() || (p.omittag() && r && (r->minimisation & 2));
    // Closing down is tried only if the named element really is open further down; otherwise a
    // stray end tag would close every level.
    if (closeDown && isOpenBelow(element)) {
      pendingEndTag = static_cast<std::int16_t>(element);
      element = current;
    }
    // Still different here means that closing down was not possible. The error is reported, and
    // the current level is closed below all the same.
    if (element != current) {
      if (current >= 0)
        p.sgmlError(sgml_err::kInvalidElement,
                    format_message_string("The end tag \"%1$s\" does not match the last opened tag \"%2$s\".",
                                          {nameOf(element), nameOf(current)}));
      else
        p.sgmlError(sgml_err::kInvalidElement,
                    format_message_string("The end tag \"%1$s\" is missing a matching start tag.", {nameOf(element)}));
    }
  }
  // Only check level 2 asks whether the content is complete at the end tag. The state must be read
  // before the pop removes it.
  if (p.options().contentCheckLevel == 2 && current >= 0 && !stack_.empty()) {
    bool modelled = contentType_ == declared::kMixed || contentType_ == declared::kElement;
    if (modelled && !rules().stateIsFinal(stack_.back().state)) {
      reportContentError(rules_err::kMissingRequiredElements, element);
      lowerCheckLevel(p);
    }
  }
  int closed = popOpenElement(true);
  // The pending end tag is done once its own element closes; closing an element above it leaves it
  // pending.
  if (closed >= 0 && closed == pendingEndTag && element == closed) pendingEndTag = -1;
  return closed;
}
