/*
 * Works out, for a selection in the document tree, the symbol lists that content rules are tested
 * against: the ancestors, the selected content, what stands before and after it, what stands
 * around its container, and the inclusions and exclusions in force. setSelection builds the
 * ancestor chain at once and drops older results; the other lists are computed on demand through
 * lazily, each guarded by a valid flag. The surrounding lists rest on two nodes found in the
 * chain, effective_ and modelParent_. Transparent sections are walked through, so their content
 * counts as the container's own.
 */
#include "document/rules/rules_checker.h"

#include <string>

#include "document/rules/element_without_end_tag.h"
#include "document/tree/doc_location.h"
#include "document/tree/doc_node.h"
#include "document/tree/marked_section_node.h"
#include "document/tree/text_node.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/app_services.h"
#include "libnvlocal/catch_frame.h"
#include "libnvlocal/format_message.h"
#include "libnvlocal/rc_trace.h"
#include "sgml/editable_rules.h"
#include "sgml/element_section.h"

namespace {

void trace_to_rc(const char* text) { rc_trace_event({"Rules checker:", text}); }
RulesCheckTraceSink trace_sink = trace_to_rc;

bool is_blank(char c) { return c == '\t' || c == '\n' || c == '\r' || c == ' '; }

// An INCLUDE bit alone is not enough: a section that also has an IGNORE, CDATA or RCDATA bit is
// not walked through.
bool is_transparent_section(const DocNode* node) {
  if (node->nodeKind() != NodeKind::MarkedSection) return false;
  std::uint16_t status = static_cast<const MarkedSectionNode*>(node)->effectiveStatus();
  return (status & ms_status::kInclude) != 0 &&
         (status & (ms_status::kIgnore | ms_status::kCdata | ms_status::kRcdata)) == 0;
}

}  // namespace

RulesCheckTraceSink set_rules_check_trace_sink(RulesCheckTraceSink sink) {
  RulesCheckTraceSink previous = trace_sink;
  // A null sink brings back the default, so trace_sink can be called without a test.
  trace_sink = sink ? sink : trace_to_rc;
  return previous;
}

void rules_check_trace(const char* text) { trace_sink(text); }

int node_symbol(const DocNode* node) {
  switch (node->nodeKind()) {
    case NodeKind::EntityRef: return check_symbol::kEntityReference;
    case NodeKind::CharRef: return check_symbol::kCharacterReference;
    case NodeKind::Comment: return check_symbol::kText;
    case NodeKind::ProcessingInstruction: return check_symbol::kProcessingInstruction;
    case NodeKind::PlainElement:
    case NodeKind::Element:
    case NodeKind::TablePart: {
      // Symbols are 16-bit signed: an id beyond them is no element the
      // rules can know, and must not read as a pseudo symbol.
      int id = node->elementId();
      return id >= 0 && id <= 0x7fff ? id : check_symbol::kOther;
    }
    case NodeKind::MarkedSection: {
      // Several status bits may be set together, so the order of the tests is the precedence:
      // IGNORE, then CDATA, then RCDATA.
      std::uint16_t status = static_cast<const MarkedSectionNode*>(node)->effectiveStatus();
      if (status & ms_status::kIgnore) return check_symbol::kIgnoredSection;
      if (status & ms_status::kCdata) return check_symbol::kCdataSection;
      if (status & ms_status::kRcdata) return check_symbol::kRcdataSection;
      return check_symbol::kOtherSection;
    }
    case NodeKind::Root: return check_symbol::kRoot;
    default: return check_symbol::kOther;
  }
}

// ---- life ----

RulesChecker::RulesChecker() = default;

// node_ and the valid flags are not taken over, so a copy needs its own setSelection before its
// lists can be computed.
RulesChecker::RulesChecker(const RulesChecker& other)
    : PersistentObject(other),
      rules_(other.rules_),
      mode_(other.mode_),
      ancestors_(other.ancestors_),
      beforeContainer_(other.beforeContainer_),
      afterContainer_(other.afterContainer_),
      beforeSelection_(other.beforeSelection_),
      insideSelection_(other.insideSelection_),
      afterSelection_(other.afterSelection_),
      inclusions_(other.inclusions_),
      exclusions_(other.exclusions_),
      quiet_(other.quiet_),
      view_(other.view_),
      groups_(other.groups_) {}

RulesChecker& RulesChecker::operator=(const RulesChecker& other) {
  if (this == &other) return *this;
  RulesChecker copy(other);
  rules_ = copy.rules_;
  mode_ = copy.mode_;
  ancestors_ = copy.ancestors_;
  beforeContainer_ = copy.beforeContainer_;
  afterContainer_ = copy.afterContainer_;
  beforeSelection_ = copy.beforeSelection_;
  insideSelection_ = copy.insideSelection_;
  afterSelection_ = copy.afterSelection_;
  inclusions_ = copy.inclusions_;
  exclusions_ = copy.exclusions_;
  quiet_ = copy.quiet_;
  view_ = copy.view_;
  groups_ = copy.groups_;
  // With no node, lazily computes nothing until the next setSelection.
  node_ = nullptr;
  invalidate();
  return *this;
}

RulesChecker::~RulesChecker() = default;

// Every set gets the rules as well, because entryName looks element names up through the set's own
// pointer. Cached transitions belong to the old rules and are dropped.
void RulesChecker::setRules(const EditableRules* rules) {
  rules_ = rules;
  transitions_.clear();
  for (RulesCheckState* s : {&ancestors_, &beforeContainer_, &afterContainer_, &beforeSelection_, &insideSelection_,
                             &afterSelection_, &inclusions_, &exclusions_})
    s->setRules(rules);
}

// Only whether the stored mode is off matters. A validating state does not outlast this call; it
// becomes kOn.
void RulesChecker::restoreStoredMode(int stored) {
  if ((stored == kOff) != (mode_ == kOff)) toggle();
  if (mode_ == kValidating) mode_ = kOn;
}

// Answers true only when the user chose to turn the rules off, which is then already done, so the
// caller may go ahead. Without a view, or while quiet, it refuses without asking.
bool RulesChecker::refuse(const char* name, const char* alternative) {
  if (!view_ || isQuiet()) return false;
  std::string question = format_message_string("Cannot %1$s here when rules checking is on.", {name});
  std::string first = format_message_string("Turn rules off, then %1$s", {alternative ? alternative : name});
  const char* lines[] = {question.c_str(), nullptr};
  if (ask_want_to_cancel(lines, first.c_str(), "Cancel") != 0) return false;
  mode_ = kOff;
  return true;
}

void RulesChecker::reportError(const char* const* lines) const {
  if (!isQuiet()) show_error_alert(lines);
}

// ---- the selection ----

void RulesChecker::invalidate() {
  // ancestors_, effective_ and modelParent_ are not touched here; setSelection rebuilds them right
  // afterwards.
  analysed_ = surroundings_ = parentContext_ = exceptions_ = false;
  parentPrefix_.reset();
  parentRestFits_.clear();
  transitions_.clear();
}

void RulesChecker::setSelection(DocNode* node, std::uint32_t start, std::uint32_t end) {
  // A reversed range collapses to a caret at start.
  if (end < start) end = start;
  // Results are reused only while queries_ is positive and the same selection has been set before
  // in that state. Otherwise even an identical selection drops everything.
  if (queries_ > 0 && queriedOnce_ && node == node_ && start == start_ && end == end_) {
    // The selection's own analysis is short and sets the exceptions as
    // each question expects: only the wide sets and runs are kept.
    selectionKind_ = start_ == end_ ? kCaret : kOtherNodes;
    analysed_ = false;
    return;
  }
  queriedOnce_ = queries_ > 0;
  node_ = node;
  start_ = start;
  end_ = end;
  // A provisional value: analyseSelection later tells text, references and other nodes apart.
  selectionKind_ = start_ == end_ ? kCaret : kOtherNodes;
  invalidate();
  buildAncestorStates();
}

void RulesChecker::setSelection(const DocLocation& location) {
  setSelection(location.node(), location.start(), location.end());
}

// Entry 0 is node_ itself and the last entry the top of the tree. effective_ is the innermost node
// that counts as a container, modelParent_ the next one out. For a caret in an INCLUDE section
// inside element 12 inside element 5, the symbols are -7, 12, 5, -1, with effectiveIndex_ 1 and
// parentIndex_ 2.
void RulesChecker::buildAncestorStates() {
  ancestors_.clear();
  effective_ = modelParent_ = nullptr;
  effectiveIndex_ = parentIndex_ = -1;
  for (const DocNode* n = node_; n; n = n->parent()) {
    int symbol = node_symbol(n);
    ancestors_.append(symbol, false, false);
    RulesCheckState::Entry& e = ancestors_.entry(ancestors_.count() - 1);
    // The three bits make up the whole default of 0x38, so a table part starts with no flags and
    // is never offered for splitting, joining or unwrapping.
    if (n->nodeKind() == NodeKind::TablePart) e.flags &= static_cast<std::uint8_t>(~(check_flag::kSplittable | check_flag::kJoinable |
                                                                 check_flag::kUnwrappable));
    // Symbols -7 to -10 (INCLUDE or TEMP sections, references, other nodes) stay in the chain but
    // cannot be effective_ or modelParent_.
    if (symbol < check_symbol::kRcdataSection) continue;
    if (!effective_) {
      effective_ = const_cast<DocNode*>(n);
      effectiveIndex_ = ancestors_.count() - 1;
      if (n->isElement() && isEmptyElement(n)) e.flags |= check_flag::kEmpty;
    } else if (!modelParent_) {
      modelParent_ = const_cast<DocNode*>(n);
      parentIndex_ = ancestors_.count() - 1;
    }
  }
  if (ancestors_.empty()) return;
  RulesCheckState::Entry& first = ancestors_.entry(0);
  // The empty flag of entry 0 always describes node_ itself, even an element that the loop passed
  // over because its id is above 0x7fff.
  first.flags &= static_cast<std::uint8_t>(~check_flag::kEmpty);
  if (node_->isElement() && isEmptyElement(node_)) first.flags |= check_flag::kEmpty;
}

bool RulesChecker::isEmptyElement(const DocNode* node) const {
  // The -1 for a node that is no element matches no declared content, so only a content reference
  // can make it empty.
  return has_no_end_tag(node, node->isElement() ? declaredContent(node->elementId()) : -1);
}

bool RulesChecker::inIgnoredContent() const {
  for (const DocNode* n = node_; n; n = n->parent())
    if (n->hasFlag(node_flag::kIgnoreContent)) return true;
  return false;
}

bool RulesChecker::isCheckable(const DocNode* node) {
  if (node->hasFlag(node_flag::kIgnoreContent)) return false;
  if (node->isElement()) return true;
  return node->nodeKind() == NodeKind::MarkedSection && !node->isIgnoredSection();
}

// Maps a symbol to the numbering of the declared content codes, with fixed classes for the pseudo
// symbols. 5 also stands for whatever has no usable declaration: an element flagged empty or one
// with a negative content code.
int RulesChecker::symbolClass(const RulesCheckState::Entry& entry) const {
  switch (entry.symbol) {
    case check_symbol::kOther:
    case check_symbol::kCharacterReference:
    case check_symbol::kEntityReference: return 5;
    case check_symbol::kOtherSection:
    case check_symbol::kIgnoredSection:
    case check_symbol::kRoot: return 4;
    case check_symbol::kRcdataSection: return 3;
    case check_symbol::kCdataSection:
    case check_symbol::kProcessingInstruction:
    case check_symbol::kText: return 2;
    default: break;
  }
  if (entry.flags & check_flag::kEmpty) return 5;
  int content = declaredContent(entry.symbol);
  return content < 0 ? 5 : content;
}

int RulesChecker::ancestorClass(int index) const {
  // The index may be -1, as effectiveIndex_ and parentIndex_ are when no such ancestor exists.
  if (index < 0 || index >= ancestors_.count()) return 5;
  return symbolClass(ancestors_.entry(index));
}

int RulesChecker::entryClassOfNode(const DocNode* node) const {
  RulesCheckState::Entry e;
  // The narrowing loses nothing, since node_symbol keeps element ids within 0x7fff.
  e.symbol = static_cast<std::int16_t>(node_symbol(node));
  e.flags = isEmptyElement(node) ? check_flag::kEmpty : 0;
  return symbolClass(e);
}

// ---- the sets ----

template <class Body>
void RulesChecker::lazily(bool& valid, RulesCheckState* a, RulesCheckState* b, Body&& body) {
  // Runs body once per selection. If it fails, the failure is traced and cleared and the given
  // sets are emptied, so callers see an empty set instead of a half-filled one; valid stays false
  // and the next call tries again.
  if (valid || !node_) return;
  bool done = catch_frame([&] { body(); },
                          [&] {
                            rules_check_trace("a symbol set could not be computed");
                            set_pending_failure(nullptr);
                          });
  if (done) {
    valid = true;
    return;
  }
  if (a) a->clear();
  if (b) b->clear();
}

void RulesChecker::addTextSymbol(RulesCheckState& set, const DocNode* node, std::uint32_t from,
                                 std::uint32_t to) const {
  // Adds at most one kText for the run, however long, and none if it is blank. For two spaces
  // followed by "ab", the range 0 to 2 adds nothing and 0 to 3 adds one symbol. A NUL ends the run
  // early.
  if (!node->hasText()) return;
  const CountedString& text = static_cast<const TextNode*>(node)->text();
  if (to > text.length()) to = text.length();
  for (std::uint32_t i = from; i < to; ++i) {
    char c = text.at(i);
    if (c == '\0') return;
    if (!is_blank(c)) {
      set.append(check_symbol::kText, false, false);
      return;
    }
  }
}

// Appends the symbols from one position to another in document order, without recursion. p and off
// are the current place, c the next child. A child takes one position: with "ab", element 7 and
// "cd" the child has index 2, text resumes at 3, and the result is -2, 7, -2.
void RulesChecker::addContentSymbols(RulesCheckState& set, const DocNode* top, const DocNode* from,
                                     std::uint32_t fromOffset, const DocNode* stop, std::uint32_t stopOffset) const {
  const DocNode* p = from;
  std::uint32_t off = fromOffset;
  const DocNode* c = p->childAtOrAfter(off);
  for (;;) {
    std::uint32_t textEnd = c ? c->index() : p->length();
    bool atStop = p == stop;
    // Text behind the stop position must not count, even when it belongs to the same run.
    if (atStop && textEnd > stopOffset) textEnd = stopOffset;
    addTextSymbol(set, p, off, textEnd);
    if (atStop && (!c || c->index() >= stopOffset)) return;
    if (!c) {
      if (p == top || !p->parent()) return;
      // Leaving a transparent section: its index and next sibling have to be read before p moves
      // to the parent.
      off = p->index() + 1;
      c = p->next();
      p = p->parent();
      continue;
    }
    if (is_transparent_section(c)) {
      p = c;
      off = 0;
      c = c->firstChild();
      continue;
    }
    // Other children, such as comments and references, add no symbol but still end a text run, so
    // text on both sides of one gives two kText entries.
    if (c->isElement()) set.append(c->elementId(), false, false);
    off = c->index() + 1;
    c = c->next();
  }
}

void RulesChecker::analyseSelection() {
  lazily(analysed_, &insideSelection_, nullptr, [&] {
    // Room for the selected children: counted among them only, as a wide
    // container's other children may be many.
    int selected = 0;
    for (const DocNode* c = node_->childAtOrAfter(start_); c && c->index() < end_; c = c->next()) ++selected;
    insideSelection_.clearReserve(selected);
    addContentSymbols(insideSelection_, node_, node_, start_, node_, end_);
    // Rebuilds the exceptions from the selection's own node, dropping whatever addExceptionsOf
    // added for an earlier question.
    computeExceptions(node_);
    selectionKind_ = kCaret;
    if (start_ == end_) return;
    // Leading typing and affix nodes do not count. If nothing else is selected the kind is
    // kTextOnly; if only references and typing nodes follow it is kReferencesOnly; an element
    // after them makes it kOtherNodes.
    const DocNode* c = node_->childAtOrAfter(start_);
    while (c && (c->nodeKind() == NodeKind::Typing || c->nodeKind() == NodeKind::Affix)) c = c->next();
    if (!c || c->index() >= end_) {
      selectionKind_ = kTextOnly;
      return;
    }
    while (c && c->index() < end_ && (c->nodeKind() == NodeKind::EntityRef || c->nodeKind() == NodeKind::CharRef || c->nodeKind() == NodeKind::Typing)) c = c->next();
    selectionKind_ = c && c->index() < end_ ? kOtherNodes : kReferencesOnly;
  });
}

void RulesChecker::computeSurroundings() {
  lazily(surroundings_, &beforeSelection_, &afterSelection_, [&] {
    beforeSelection_.clear();
    afterSelection_.clear();
    if (!effective_) return;
    // A selection inside a node the content walk does not enter (a
    // reference, a typing node) stands at that node's place.
    const DocNode* at = node_;
    std::uint32_t from = start_;
    std::uint32_t to = end_;
    // A caret inside a reference at index 4 becomes the range 4 to 5 in its parent, so the
    // reference falls in neither list. The climb stops at a transparent section because the walk
    // enters those itself.
    while (at != effective_ && !is_transparent_section(at) && at->parent()) {
      from = at->index();
      to = from + 1;
      at = at->parent();
    }
    addContentSymbols(beforeSelection_, effective_, effective_, 0, at, from);
    addContentSymbols(afterSelection_, effective_, at, to, effective_, effective_->length());
  });
}

void RulesChecker::computeParentContext() {
  lazily(parentContext_, &beforeContainer_, &afterContainer_, [&] {
    beforeContainer_.clear();
    afterContainer_.clear();
    if (!modelParent_ || !effective_ || !effective_->parent()) return;
    // The direct parent may be a transparent section inside modelParent_, so the walks stop and
    // start there, while modelParent_ bounds them.
    const DocNode* place = effective_->parent();
    addContentSymbols(beforeContainer_, modelParent_, modelParent_, 0, place, effective_->index());
    // Starting one past the container's index leaves the container itself out of both lists.
    addContentSymbols(afterContainer_, modelParent_, place, effective_->index() + 1, modelParent_,
                      modelParent_->length());
  });
}

void RulesChecker::computeExceptions(const DocNode* node) {
  inclusions_.clear();
  exclusions_.clear();
  // Exceptions are inherited, so the lists of all enclosing elements are merged, with node itself
  // included.
  for (const DocNode* n = node; n; n = n->parent())
    if (n->isElement()) addExceptionLists(n->elementId());
  exceptions_ = true;
}

// Adds to the current lists without clearing them; the addition lasts until computeExceptions next
// runs.
void RulesChecker::addExceptionsOf(int element) { addExceptionLists(element); }

void RulesChecker::addExceptionLists(int element) {
  if (!rules_) return;
  const ElementSection& t = rules_->tables();
  // The index points into an array shared by all elements, where a negative value ends each run; a
  // negative index means no list. With 4, 9, -1, 6, -1, index 0 gives 4 and 9, index 3 gives 6.
  // addUnique drops repeats from outer elements.
  int in = rules_->inclusionsIndex(element);
  for (std::size_t i = static_cast<std::size_t>(in); in >= 0 && i < t.inclusions.size() && t.inclusions[i] >= 0; ++i)
    inclusions_.addUnique(t.inclusions[i], true, false);
  int ex = rules_->exclusionsIndex(element);
  for (std::size_t i = static_cast<std::size_t>(ex); ex >= 0 && i < t.exclusions.size() && t.exclusions[i] >= 0; ++i)
    exclusions_.addUnique(t.exclusions[i], false, false);
}
