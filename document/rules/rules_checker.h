// RulesChecker: answers whether an edit at a selection keeps the document
// in the order its rules demand, and builds the insert, surround and
// change lists and the required element.
//
// The checker tests prefix validity only: an edit is allowed when every
// symbol of the resulting content is accepted in order by the content
// model; an element may stay incomplete.
//
// Invariants:
//  - setSelection takes the selection (node, start, end), rebuilds the
//    ancestor set at once and invalidates every other set; the other sets
//    are caches, each computed on first use under its validity flag.  A
//    failure while computing one leaves it empty and its flag clear.
//  - The exception sets are recomputed by every test that needs them (from
//    the container, the content-model parent or a new element), so no test
//    relies on another's.
//  - The AND-group stack is cleared before a model is run from a start
//    state; every exploration of alternatives saves and restores it.
//    Stepping through nested AND groups is bounded in depth
//    (kMaxGroupDepth) and in work (kWorkBudget groups and members tried
//    per step or enumeration), so damaged rules (an AND group inside
//    itself) cannot make a step recurse or search without end.
//  - Mode is 0 (off), 1 (on) or 2 (validating).  2 is set only while a
//    validation walk runs; a stored mode is restored through
//    restoreStoredMode, which takes 2 as 1.
//  - A failure raised inside a public test never blocks the edit: the test
//    answers allowed and the failure is logged through the trace sink.
//  - Prompts and messages appear only while the quiet counter is 0 or
//    more, and prompts only with an owning view.
//
// Copying copies the rules, mode, quiet counter, owning view, the sets and
// the AND-group stack, not the list look-ups or the selection: setRules and
// setSelection must be called on a copy before it answers a test.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "document/rules/rules_check_state.h"
#include "libnvlocal/persistent_object.h"

class DocLocation;
class DocNode;
class EditableRules;
class RulesCheckedView;

// Where failures inside rules tests are logged; the default sends them to
// the configuration trace (rc_trace_event).  Answers the previous sink.
using RulesCheckTraceSink = void (*)(const char* text);
RulesCheckTraceSink set_rules_check_trace_sink(RulesCheckTraceSink sink);
void rules_check_trace(const char* text);

// The symbol of a node: element id, or a check_symbol pseudo symbol.
int node_symbol(const DocNode* node);

class RulesChecker : public PersistentObject {
 public:
  enum Mode : int { kOff = 0, kOn = 1, kValidating = 2 };
  enum ListKind : int { kInsertList = 1, kRequiredElement = 2, kSurroundList = 3, kChangeList = 4 };
  enum SelectionKind : int { kCaret = 0, kTextOnly = 1, kReferencesOnly = 2, kOtherNodes = 3 };
  // Answers of canTypeText.
  enum TypeAnswer : int { kTypeRefused = 0, kTypeAllowed = 1, kTypeBlank = 2 };
  static constexpr int kMaxGroupDepth = 64;
  static constexpr int kWorkBudget = 100000;
  static constexpr int kAnyState = -4;

  // Offer callback: (offered state, symbol, fromInclusion, required);
  // answers whether the enumeration goes on.
  using Offer = std::function<bool(int state, int symbol, bool fromInclusion, bool required)>;

  RulesChecker();
  RulesChecker(const RulesChecker& other);
  RulesChecker& operator=(const RulesChecker& other);
  ~RulesChecker() override;
  ObjectBase* clone() override { return new RulesChecker(*this); }

  // ---- rules, mode, prompts (rules_checker.cpp) ----
  void setRules(const EditableRules* rules);
  const EditableRules* rules() const { return rules_; }
  int mode() const { return mode_; }
  void setMode(int mode) { mode_ = mode; }
  bool checking() const { return mode_ != kOff; }
  void toggle() { mode_ = mode_ == kOff ? kOn : kOff; }
  // A mode read back from a saved document: 0 turns checking off, anything
  // else on (a saved "validating" must not leave the document validating).
  void restoreStoredMode(int stored);
  int quietCounter() const { return quiet_; }
  void setQuietCounter(int counter) { quiet_ = counter; }
  void beginQuiet() { --quiet_; }
  void endQuiet() { ++quiet_; }
  bool isQuiet() const { return quiet_ < 0; }
  // A run of questions that change nothing (the command states of a
  // window): within it, setting the selection it already has keeps what
  // was worked out for that selection, which is as long as the selection's
  // container is wide.  The first selection set in the run starts afresh.
  void beginQueries() {
    if (queries_++ == 0) queriedOnce_ = false;
  }
  void endQueries() { --queries_; }
  class QueryRun {
   public:
    explicit QueryRun(RulesChecker* checker) : checker_(checker) {
      if (checker_) checker_->beginQueries();
    }
    ~QueryRun() {
      if (checker_) checker_->endQueries();
    }
    QueryRun(const QueryRun&) = delete;
    QueryRun& operator=(const QueryRun&) = delete;

   private:
    RulesChecker* checker_;
  };
  RulesCheckedView* owningView() const { return view_; }
  void setOwningView(RulesCheckedView* view) { view_ = view; }
  // The refusal prompt; true when the user turned rules checking off.
  bool refuse(const char* name, const char* alternative = nullptr);

  // ---- selection and its sets (rules_checker.cpp) ----
  void setSelection(DocNode* node, std::uint32_t start, std::uint32_t end);
  void setSelection(const DocLocation& location);
  DocNode* selectionNode() const { return node_; }
  std::uint32_t selectionStart() const { return start_; }
  std::uint32_t selectionEnd() const { return end_; }
  int selectionKind() const { return selectionKind_; }
  DocNode* container() const { return node_; }
  DocNode* effectiveContainer() const { return effective_; }
  DocNode* contentModelParent() const { return modelParent_; }
  int effectiveIndex() const { return effectiveIndex_; }
  int parentIndex() const { return parentIndex_; }
  const RulesCheckState& ancestors() const { return ancestors_; }
  const RulesCheckState& beforeContainer() const { return beforeContainer_; }
  const RulesCheckState& afterContainer() const { return afterContainer_; }
  const RulesCheckState& beforeSelection() const { return beforeSelection_; }
  const RulesCheckState& insideSelection() const { return insideSelection_; }
  const RulesCheckState& afterSelection() const { return afterSelection_; }
  const RulesCheckState& inclusions() const { return inclusions_; }
  const RulesCheckState& exclusions() const { return exclusions_; }
  void analyseSelection();
  void computeSurroundings();
  void computeParentContext();
  void computeExceptions(const DocNode* node);
  void addExceptionsOf(int element);
  // Class of an entry: 0 mixed, 1 element-only, 2 character data, 3
  // replaceable character data, 4 anything, 5 nothing (or a declared code).
  int symbolClass(const RulesCheckState::Entry& entry) const;
  int ancestorClass(int index) const;
  bool isEmptyElement(const DocNode* node) const;
  bool inIgnoredContent() const;
  static bool isCheckable(const DocNode* node);

  // ---- content-model engine (rules_checker_engine.cpp) ----
  int declaredContent(int element) const;
  int startState(int element) const;
  int directTransition(int s, int x) const;
  // The transition the rules give for x from s, without exceptions.
  int tableTransition(int s, int x) const;
  int step(int s, int x) {
    work_ = kWorkBudget;
    return stepFrom(s, x, false);
  }
  int stepFrom(int s, int x, bool inGroup);
  int stepIntoGroup(int x, bool inGroup);
  // Runs a set in order: -1 on refusal (stack restored), -4 in ANY, else
  // the kind of the final state.
  int runSymbols(int& state, const RulesCheckState& set);
  int stateAtSelection(int& state);
  // Offers every symbol acceptable after s; false when the callback stopped.
  bool offerNext(int s, const Offer& offer, const RulesCheckState* skip, bool expandGroups);
  bool offerAllElements(const Offer& offer, const RulesCheckState* skip);
  void clearGroupStack() { groups_.clear(); }
  int groupStackDepth() const { return static_cast<int>(groups_.size()); }

  // ---- lists (rules_checker_lists.cpp) ----
  void elementList(int kind, RulesCheckState& out, const RulesCheckState* skip);
  void buildInsertList(RulesCheckState& out, const RulesCheckState* skip);
  void requiredElement(RulesCheckState& out);
  void buildSurroundList(RulesCheckState& out, const RulesCheckState* skip);
  void buildChangeList(RulesCheckState& out, const RulesCheckState* skip);
  void allElements(RulesCheckState& out, const RulesCheckState* skip) const;

  // ---- permissions (rules_checker_permissions.cpp) ----
  bool canDelete(int command);
  // The element a clear of the selection would leave without content when
  // its model needs some (the selection covers all of its content), else
  // null.  Only with rules checking on and for a selection of nodes.
  DocNode* elementEmptiedByDelete();
  bool canInsert(int element);
  bool canInsertText() { return canInsert(-1); }
  bool canInsertReference();
  bool containerTakesElements();
  int canTypeText(int character);
  // A fragment range (node, start, end); a null node is plain text.
  bool canPaste(const DocNode* fragment, std::uint32_t start, std::uint32_t end);
  // The fragment document's root (its whole content); null is plain text.
  bool canPasteDocument(const DocNode* fragmentRoot);
  // A fragment location; null is plain text.
  bool canPaste(const DocLocation* fragment);

  // ---- structure tests (rules_checker_structure.cpp) ----
  bool canSurround(int element);
  bool canSurroundWithMarkedSection(int status);
  bool canReplace(int element);
  bool canRemoveTags();
  bool canSplitInto(int element);
  bool canJoin(bool sameElement);
  // The destination (node, start, end); the selection is the source.
  bool canMove(DocNode* node, std::uint32_t start, std::uint32_t end);
  bool canMove(const DocLocation& destination);

  // ---- validation walk (rules_checker_validation.cpp) ----
  // Null when the tree of the selection is valid, else the first offending
  // node (reported unless quiet).
  DocNode* validate(bool turningOn);
  // The last validation message ("" when none).
  const char* lastValidationMessage() const { return message_.c_str(); }

 private:
  struct GroupEntry {
    bool group = false;                // a group entry (else a member entry)
    std::vector<std::int32_t> members;  // remaining member start states
    std::int32_t state = -1;           // continuation, or the member's start
  };
  using GroupStack = std::vector<GroupEntry>;

  // Module values of the change tests.
  struct ChangeContext {
    int element = -1;
    int containerClass = 0;
    int parentClass = 0;
    bool noMarkupChildren = false;
    bool onlyText = false;
    bool noContent = false;
    bool selectionEmpty = false;
  };

  // The run of the parent's content before the container.
  struct ParentPrefix {
    int state = -1;
    bool runs = false;
    GroupStack groups;
  };

  // selection and sets
  void invalidate();
  void buildAncestorStates();
  // The symbols of the content from (from, fromOffset) up to (stop,
  // stopOffset) in document order, not leaving `top`: elements, and -2 for
  // each stretch of non-blank text; INCLUDE sections are transparent.
  void addContentSymbols(RulesCheckState& set, const DocNode* top, const DocNode* from, std::uint32_t fromOffset,
                         const DocNode* stop, std::uint32_t stopOffset) const;
  void addTextSymbol(RulesCheckState& set, const DocNode* node, std::uint32_t from, std::uint32_t to) const;
  void addExceptionLists(int element);
  void restoreExceptions(const DocNode* node) { computeExceptions(node); }
  int entryClassOfNode(const DocNode* node) const;
  template <class Body>
  void lazily(bool& valid, RulesCheckState* a, RulesCheckState* b, Body&& body);

  // engine
  bool isExcluded(int x) const { return exclusions_.contains(x); }
  bool isAndGroup(int element) const;
  std::vector<std::int32_t> groupMembers(int element) const;
  bool canEnd(int state) const;
  int stateKind(int state) const;
  int requiredTag(int state) const;
  GroupEntry* topGroup();
  void pushGroup(int element, int continuation);
  void enterMember(int memberStart);
  int popGroup();
  bool offerState(int s, const Offer& offer, const RulesCheckState* skip, bool expandGroups, bool mayRequire,
                  int depth);
  bool offerFromGroups(int s, const Offer& offer, const RulesCheckState* skip, bool expandGroups, int depth);
  bool offerTag(int tag, int target, bool required, const Offer& offer, const RulesCheckState* skip,
                bool expandGroups, bool mayRequire, int depth);
  int runFrom(int state, const RulesCheckState& set);
  bool restFitsAfter(int containerClass, int state, int symbol);

  // permissions and structure helpers
  // Runs a test; a failure inside answers `fallback` (allowed) and is
  // logged through the trace sink.
  int guarded(int fallback, const std::function<int()>& body);
  int typeAnswer(int character);
  bool onlyReferences(const DocNode* node, std::uint32_t start, std::uint32_t end) const;
  bool promptOrRefuse(bool allowed, const char* name, const char* alternative = nullptr);
  int effectiveSymbol() const;
  int effectiveClass() const { return ancestorClass(effectiveIndex_); }
  bool pasteImpossible();
  bool selectionFitsElement(int state, int element);
  void prepareChange();
  bool contentFitsElement(int state, int element);
  // The parent's content before the container, run from the parent's
  // start with the parent's exceptions: its state (and AND groups) in
  // `state` and `groups_`; false when it does not run.  The parent's
  // content after the container runs from `state`.  Both are kept for the
  // selection: the tests of one command-state update share them, and each
  // run is as long as the parent is wide.
  bool runParentPrefix(int& state);
  bool restOfParentFits(int state);
  bool changeCandidateFits(int symbol) const;
  bool offerForChange(const Offer& offer, const RulesCheckState* skip);
  bool runRange(int& state, DocNode* node, std::uint32_t start, std::uint32_t end);
  bool moveInOneNode(DocNode* node, std::uint32_t start, std::uint32_t end);
  bool moveBetweenNodes(DocNode* node, std::uint32_t start, std::uint32_t end);
  bool runParentWith(const RulesCheckState& middle);
  void reportError(const char* const* lines) const;

  const EditableRules* rules_ = nullptr;
  int mode_ = kOn;
  DocNode* node_ = nullptr;
  std::uint32_t start_ = 0;
  std::uint32_t end_ = 0;
  int selectionKind_ = kCaret;
  DocNode* effective_ = nullptr;
  DocNode* modelParent_ = nullptr;
  int effectiveIndex_ = -1;
  int parentIndex_ = -1;
  RulesCheckState ancestors_;
  RulesCheckState beforeContainer_;
  RulesCheckState afterContainer_;
  RulesCheckState beforeSelection_;
  RulesCheckState insideSelection_;
  RulesCheckState afterSelection_;
  RulesCheckState inclusions_;
  RulesCheckState exclusions_;
  bool analysed_ = false;
  bool surroundings_ = false;
  bool parentContext_ = false;
  bool exceptions_ = false;
  int quiet_ = 0;
  int queries_ = 0;
  bool queriedOnce_ = false;
  RulesCheckedView* view_ = nullptr;
  GroupStack groups_;
  ChangeContext change_;
  std::string message_;
  // Within one insert test or list: whether the after-selection set runs
  // from a state (kept only for states reached with no AND group open).
  std::vector<std::pair<int, bool>> fitCache_;
  std::optional<ParentPrefix> parentPrefix_;
  // The rules' own transitions by (state << 32 | symbol), -1 for none.
  mutable std::unordered_map<std::uint64_t, int> transitions_;
  std::vector<std::pair<int, bool>> parentRestFits_;
  int work_ = kWorkBudget;       // left for the current step
  int offerWork_ = kWorkBudget;  // left for the current enumeration

  friend class ValidationWalk;
};

// The validation walk over the tree of the checker's selection: null when
// valid, else the first offending node.
DocNode* validate_document(RulesChecker& checker, bool turningOn);
