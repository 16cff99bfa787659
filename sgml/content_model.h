// ContentModel: the stack of open elements and their positions in their
// content-model automata; AND groups, inclusions and exclusions; tag
// omission; content errors.
//
// Invariants:
//  - Each open level holds the current state of its automaton (negative:
//    no automaton; -4, the start of ANY content and of the fragment level,
//    accepts every element that is not excluded).  A level with element -1
//    is a pseudo-level: the fragment level, an AND-group level (its
//    `andMembers` list the start states of members still to come) or an
//    AND member level (`andMember`: one member's automaton being walked).
//    An AND member level always sits right above its AND-group level.
//  - The exclusion set is the union, without duplicates, of the exclusions
//    of every open element; it is rebuilt whenever an element with
//    exclusions is popped or the stack is restored.
//  - The current content type is the declared content of the top element
//    (ANY with an empty stack, ELEMENT in an AND level); `textNeedsCheck`
//    is off unless checking is on and that content is MIXED or ELEMENT.
//  - After the first content error the parse is lenient (`strictMode`
//    off) and, without OMITTAG, untracked (`contentCheckLevel` 0).
//  - Matching through nested AND groups is bounded (kMaxAndDepth levels,
//    no AND group entered inside itself, kMatchBudget groups and members
//    tried per match) and so is the search for implied start tags, so
//    corrupt rules cannot make a match recurse or search without end.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "sgml/parser_rules.h"

class SgmlParser;

struct OpenLevel {
  std::int32_t state = -1;
  std::int16_t element = -1;
  std::int16_t lastChild = 0;
  bool netEnabled = false;
  bool byTransition = false;
  bool andMember = false;
  bool andGroup = false;                 // `andMembers` is in use
  std::int16_t andElement = -1;          // the AND element of an AND-group level
  std::vector<std::int32_t> andMembers;  // member start states still to come
};

class ContentModel {
 public:
  // The parser that owns this model and its rule tables.
  ContentModel(SgmlParser& parser, ParserRules& rules) : parser_(parser), rules_(rules) {}
  ContentModel(const ContentModel&) = delete;
  ContentModel& operator=(const ContentModel&) = delete;

  static constexpr std::int32_t kFragmentState = -4;
  static constexpr int kMaxAndDepth = 64;
  static constexpr int kMatchBudget = 4096;

  // ---- state (content_model.cpp) ----
  void reset();
  const std::vector<OpenLevel>& stack() const { return stack_; }
  int top() const { return static_cast<int>(stack_.size()) - 1; }
  int contentType() const { return contentType_; }
  void setContentType(int type) { contentType_ = type; }
  bool textNeedsCheck() const { return textNeedsCheck_; }
  const std::vector<std::int16_t>& exclusionSet() const { return exclusionSet_; }
  int lastClosedElement() const { return lastClosed_; }
  bool lastClosedByTransition() const { return lastClosedByTransition_; }
  bool lastByTransition() const { return lastByTransition_; }
  // Set by the instance parser: the last event was an implied start tag
  // (not an explicit start tag or delivered data).
  bool lastEventImpliedStart = false;
  // An end tag that still has to close elements below the current one.
  std::int16_t pendingEndTag = -1;

  // ---- automata ----
  int nextState(int state, int tag) {
    lastByTransition_ = true;
    int target = -1;
    if (state >= 0 && exclusionSet_.empty() && rules_.transitionTarget(state, tag, target)) return target;
    return nextStateOtherwise(state, tag);
  }
  // Calls `visit(target, tag)` for each transition (groups expanded) until
  // it answers false.
  void forEachTransition(int state, const std::function<bool(int target, int tag)>& visit) const;
  void enterContentModel(int element);
  void recomputeExclusions();
  bool isExcluded(int element) const;
  bool isIncluded(int element) const;

  // ---- open elements ----
  void pushOpenElement(int element, int startState, bool netEnabled, bool byTransition);
  int popOpenElement(bool notify);
  // `conrefGiven`: the attribute list gave a CONREF attribute a value.
  void openElement(int element, void* attributes, bool netEnabled, bool conrefGiven);
  int matchElement(int element, bool noImply);
  void textTransition(int c);
  bool doTextTrans();
  // `next`, what matchInPlace answered for #PCDATA, keeps the top level's
  // state: data changes nothing there, so no data needs the check until
  // the stack changes (which sets it again).
  void noteTextTransition(int next) {
    if (!stack_.empty() && next == stack_.back().state) textNeedsCheck_ = false;
  }
  bool isAcceptingState() const;
  bool isAllowedHere(int element);
  // matchElement(element, false) when it can be answered without changing
  // the stack: true with the next state, or false (-1) for a plain level
  // whose state leads into no AND group.  Otherwise (AND levels) the full
  // match is needed and `known` is false.
  // (What matchLevels does first: a transition of the top level; without
  // one, a level that is no AND level and whose state enters no AND group
  // fails there.  Neither changes a level.  Inline: asked for every tag
  // and for data.)
  int matchInPlace(int element, bool& known) {
    known = false;
    if (stack_.empty()) return -1;
    const OpenLevel& level = stack_.back();
    int next = nextState(level.state, element);
    if (next != -1 || (!isPseudo(level) && !rules_.stateEntersAndGroup(level.state))) known = true;
    if (known) known_ = KnownMatch{stackVersion_, rules_.tablesVersion(), level.state, element, next, lastByTransition_};
    return next;
  }
  // matchElement(element, false) != -1, on a copy of the stack (AND
  // levels, where the match may change levels).
  bool matchesLeavingStack(int element);
  int closeElementsForEndTag(int element);
  [[gnu::cold]] void reportContentError(int error, int element);
  // The innermost open level that holds an element, or -1.
  int innermostElement() const;

  // ---- tag omission defaults (content_model_omission.cpp) ----
  int defaultImpliedStartTag(int element);
  bool defaultCanOmitEndTag(int element);
  int defaultImpliedContainer(int element);
  bool wouldAccept(int container, int element, bool tryImplied);

  // ---- copies ----
  struct Saved {
    std::vector<OpenLevel> stack;
    int contentType;
    bool textNeedsCheck;
    int lastClosed;
  };
  Saved saveStateStack() const { return Saved{stack_, contentType_, textNeedsCheck_, lastClosed_}; }
  void restoreStateStack(const Saved& saved);

 private:
  SgmlParser& parser() const { return parser_; }
  ParserRules& rules() const { return rules_; }
  bool checking() const;
  int contentOf(int element) const;
  int modelStartOf(int element) const;
  static bool isPseudo(const OpenLevel& level) { return level.andGroup || level.andMember; }
  static bool isFragmentLevel(const OpenLevel& level) {
    return level.element == -1 && !isPseudo(level) && level.state == kFragmentState;
  }
  bool atDocumentLevel() const;
  void pushLevel(int element, int startState, bool netEnabled, bool byTransition);
  void popPseudoLevelsAbove(int index);
  std::vector<std::int32_t> andMembersOf(int andElement) const;
  bool hasRequiredAttributes(int element) const;
  bool andSatisfied(const OpenLevel& level) const;
  // The top real element when every AND level above it is complete, else null.
  const OpenLevel* belowCompleteAndLevels() const;
  int andDepth() const;
  bool isOpenAndGroup(int andElement) const;
  int matchLevels(int element, bool noImply);
  int matchAndMembers(int element, bool noImply, bool& stop);
  int enterAndGroups(int element);
  void closeAndGroup();
  void closeAndLevelsForEnd(int element);
  void updateContentAfterPop();
  int impliedFrom(int element, int depth);
  int andRequiredCandidate(const OpenLevel& level) const;
  bool wouldAcceptAt(int container, int element, bool tryImplied, int depth);
  bool canOmitLenient(int element);
  // nextState where the quick answer (a remembered transition, nothing
  // excluded) does not do.
  int nextStateOtherwise(int state, int tag);
  bool isOpenBelow(int element) const;
  bool rememberedMatch(int element, int& next);
  std::string nameOf(int element) const;

  SgmlParser& parser_;
  ParserRules& rules_;
  std::vector<OpenLevel> stack_;
  std::vector<std::int16_t> exclusionSet_;
  // The levels canOmitLenient has popped to look below them (kept for its room).
  std::vector<OpenLevel> lookedPast_;
  int contentType_ = 4;
  bool textNeedsCheck_ = false;
  bool taglvlArmed_ = true;
  int lastClosed_ = -1;
  bool lastClosedByTransition_ = false;
  bool lastByTransition_ = true;
  int matchDepth_ = 0;
  int matchBudget_ = 0;
  // Changes with every push, pop and restore of the stack.
  std::uint32_t stackVersion_ = 0;
  // How many open levels have inclusions, counted under the rules'
  // tablesVersion `inclusionTables_` (another version: count again).
  mutable int inclusionLevels_ = 0;
  mutable std::uint32_t inclusionTables_ = ~0u;
  bool hasInclusions(int element) const;
  int stateByInclusion(int state, int tag);
  void countInclusionLevels() const;
  // The last known answer of matchInPlace and what it was asked for.
  struct KnownMatch {
    std::uint32_t version = 0;
    std::uint32_t tables = 0;  // the rules' tablesVersion
    std::int32_t state = 0;
    int element = -2;  // -2: none
    int next = -1;
    bool byTransition = true;
  } known_;
};
