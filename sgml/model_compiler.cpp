// NFA construction for model groups, and AND groups.
#include "sgml/model_compiler.h"

#include "libnvlocal/format_message.h"
#include "sgml/parser_rules.h"
#include "sgml/sgml_messages.h"
#include "sgml/sgml_parser.h"

SgmlParser& ModelCompiler::parser() const { return sgml_parser(); }
ParserRules& ModelCompiler::rules() const { return sgml_parser().rules(); }

void ModelCompiler::reset() {
  nodes_.clear();
  current_ = Nfa{};
  connector_ = ',';
  groups_.clear();
  andStack_.clear();
  andGroupCompiled = false;
  usedAndGroup_ = false;
  groupIndex_.clear();
  groupOpen_ = false;
}

void ModelCompiler::trimAutomatonTables() {
  rules().states.shrink_to_fit();
  rules().transitions.shrink_to_fit();
}

void ModelCompiler::freeAutomatonTables() {
  // Swapping with an empty temporary gives the memory back; clear would keep the capacity.
  std::vector<DfaState>().swap(rules().states);
  std::vector<DfaTransition>().swap(rules().transitions);
  std::vector<std::int16_t>().swap(rules().tagGroups);
  // The index holds offsets into tagGroups, which mean nothing once that table is emptied.
  groupIndex_.clear();
  std::vector<Node>().swap(nodes_);
  std::vector<unsigned>().swap(visited_);
  std::vector<unsigned>().swap(inSet_);
}

// ---------------------------------------------------------------------------
// NFA construction.

int ModelCompiler::newNode() {
  // Growing the arena may move it, so a Node reference must not be held across this call; NFAs
  // keep node indexes instead.
  nodes_.emplace_back();
  return static_cast<int>(nodes_.size()) - 1;
}

// head --label--> tail, a path every walk through the token takes.
ModelCompiler::Nfa ModelCompiler::tokenNfa(int label) {
  Nfa nfa{newNode(), newNode()};
  Node& head = nodes_[static_cast<std::size_t>(nfa.head)];
  head.out1 = nfa.tail;
  head.label1 = static_cast<std::int16_t>(label);
  head.keep1 = true;
  return nfa;
}

// Wraps an NFA in epsilon edges, whose keep flags decide whether its first element still counts as
// required. Entering is a keep edge only for '+', since '?' and '*' also let a walk pass the token
// by.
ModelCompiler::Nfa ModelCompiler::applyOccurrence(Nfa nfa, int occurrence) {
  auto edges = [&](int node, int out1, bool keep1, int out2, bool keep2) {
    Node& n = nodes_[static_cast<std::size_t>(node)];
    n.out1 = out1;
    n.label1 = -1;
    n.keep1 = keep1;
    n.out2 = out2;
    n.keep2 = keep2;
  };
  switch (occurrence) {
    case '?': {
      int head = newNode();
      edges(head, nfa.head, false, nfa.tail, true);
      return Nfa{head, nfa.tail};
    }
    case '*': {
      int head = newNode();
      // The old tail gets an edge back to the old head, so a fresh head without incoming edges and
      // a fresh tail without outgoing ones are needed.
      int tail = newNode();
      edges(head, nfa.head, false, tail, true);
      edges(nfa.tail, nfa.head, false, tail, true);
      return Nfa{head, tail};
    }
    case '+': {
      int head = newNode();
      int tail = newNode();
      // One pass is compulsory, so in a+ the start state still requires a; the edge back is not
      // kept, as a further pass is optional.
      edges(head, nfa.head, true, -1, false);
      edges(nfa.tail, nfa.head, false, tail, true);
      return Nfa{head, tail};
    }
    default:
      return nfa;
  }
}

bool ModelCompiler::nfaCat(Nfa& a, Nfa b, int connector) {
  if (a.empty()) {
    a = b;
    return true;
  }
  switch (connector) {
    case ',': {
      // A's tail takes B's head's place; nothing points at a head.
      nodes_[static_cast<std::size_t>(a.tail)] = nodes_[static_cast<std::size_t>(b.head)];
      // For a,b with nodes 0-1 and 2-3, node 1 takes over the edge to 3, node 2 is left
      // unreachable and the result is {0, 3}.
      nodes_[static_cast<std::size_t>(b.head)] = Node{};
      a.tail = b.tail;
      return true;
    }
    case '|': {
      int head = newNode();
      int tail = newNode();
      Node& h = nodes_[static_cast<std::size_t>(head)];
      // Both keep flags stay false, because a walk may take either branch and so neither is
      // required.
      h.out1 = b.head;
      h.out2 = a.head;
      nodes_[static_cast<std::size_t>(a.tail)].out1 = tail;
      nodes_[static_cast<std::size_t>(b.tail)].out1 = tail;
      a = Nfa{head, tail};
      return true;
    }
    default:
      parser().sgmlError(sgml_err::kGeneralError, "AND connector in NFAcat: Should never happen.");
      return false;
  }
}

bool ModelCompiler::openModelGroup() {
  SgmlParser& p = parser();
  // Checked before the push: with a GRPLVL of 16, the 17th open group is refused.
  if (static_cast<int>(groups_.size()) >= p.quantity(Quantity::GRPLVL)) {
    p.sgmlError(rules_err::kGroupsTooDeep,
                format_message_string("Maximum depth of model groups is %1$d (GRPLVL).",
                                      {p.quantity(Quantity::GRPLVL)}));
    return false;
  }
  groups_.push_back(Group{current_, connector_});
  current_ = Nfa{};
  connector_ = ',';
  return true;
}

bool ModelCompiler::closeModelGroup(int occurrence) {
  if (current_.empty()) {
    parser().sgmlError(rules_err::kEmptyModelGroup);
    return false;
  }
  // The indicator applies to the whole group, so it is added before the enclosing model and its
  // connector are restored.
  Nfa group = applyOccurrence(current_, occurrence);
  Group outer = groups_.back();
  groups_.pop_back();
  current_ = outer.saved;
  connector_ = outer.savedConnector;
  // An inner group joins the enclosing model like a single token; only the outermost one, which
  // leaves the stack empty, is turned into a DFA.
  if (!groups_.empty()) return nfaCat(current_, group, connector_);
  int start = buildContentDfa(group);
  current_ = Nfa{};
  if (start < 0) return false;
  // Elements declared together share one automaton, and on a failed build their modelStart is not
  // touched.
  for (std::int16_t e : rules().declaredElements)
    rules().elements[static_cast<std::size_t>(e)].modelStart = static_cast<std::int16_t>(start);
  return true;
}

bool ModelCompiler::appendToken(int label, int occurrence) {
  // The occurrence is applied before joining, so in a,b* only b repeats.
  return nfaCat(current_, applyOccurrence(tokenNfa(label), occurrence), connector_);
}

bool ModelCompiler::addModelToken(const std::string& name, int occurrence) {
  int element = rules().lookupOrCreateElement(name);
  if (element < 0) return false;
  return appendToken(element, occurrence);
}

bool ModelCompiler::addPcdataToken() {
  for (std::int16_t e : rules().declaredElements)
    rules().elements[static_cast<std::size_t>(e)].declaredContent = declared::kMixed;
  rules().tablesChanged();
  // With '*' character data may be absent or repeated, and is never recorded as a required token.
  return appendToken(kPcdataTag, '*');
}

// ---------------------------------------------------------------------------
// AND groups.

bool ModelCompiler::beginAndGroup() {
  andGroupCompiled = true;
  usedAndGroup_ = true;
  if (static_cast<int>(andStack_.size()) >= kMaxAndNesting) {
    parser().sgmlError(sgml_err::kGeneralError,
                       format_message_string("Nested AND groups excedes %1$d.", {kMaxAndNesting + 1}));
    return false;
  }
  andStack_.emplace_back();
  andStack_.back().reserve(10);
  return true;
}

bool ModelCompiler::addAndMember() {
  // buildContentDfa puts a model's start state at the end of the table, so the size before the
  // call is this member's start: with 40 states present, it is 40.
  andStack_.back().push_back(static_cast<std::int32_t>(rules().states.size()));
  int start = buildContentDfa(current_);
  current_ = Nfa{};
  return start >= 0;
}

// The group becomes an anonymous element whose states list its members.
// It is optional in the enclosing model only when every member may be
// empty (each member's start state accepts).
bool ModelCompiler::finishAndGroup() {
  std::vector<std::int32_t> members = std::move(andStack_.back());
  andStack_.pop_back();
  ParserRules& r = rules();
  int andElement = r.createElement("");
  if (andElement < 0) return false;
  andElements_.push_back(static_cast<std::int16_t>(andElement));
  // Room is needed for one state per member and the closing one, while indexes must fit 16 bits:
  // 32760 states and 6 members just fit, a seventh does not.
  if (r.states.size() + members.size() + 1 > 0x7FFF) return !tooManyStates();
  std::size_t first = r.states.size();
  r.elements[static_cast<std::size_t>(andElement)].modelStart = static_cast<std::int16_t>(first);
  r.elements[static_cast<std::size_t>(andElement)].declaredContent = declared::kAndGroup;
  r.tablesChanged();
  int required = -1;
  int requiring = 0;
  bool optional = true;
  for (std::int32_t m : members) {
    // Taken as a copy, since the push_back below may move the table.
    DfaState start = r.state(m);
    // In these states the first field holds the member's start state, not a transition index.
    r.states.push_back(DfaState{static_cast<std::int16_t>(m), 0, start.required});
    if (start.required != -1) {
      required = start.required;
      ++requiring;
    }
    // emitState gives accepting states a nonzero kind, so one member that cannot be empty makes
    // the whole group compulsory.
    optional = optional && start.kind != 0;
  }
  // The default state ends the member list; readers stop at its firstTransition of -1.
  r.states.push_back(DfaState{});
  // A single requiring member gives the group its required element, as in a & b?, where it is a.
  // With a & b either may come first, so none is recorded.
  r.states[first].required = static_cast<std::int16_t>(requiring == 1 ? required : -1);
  // The members' builds left current_ empty, so the anonymous element becomes the sole token here
  // until the enclosing group is closed around it.
  if (!appendToken(andElement, optional ? '?' : 0)) return false;
  if (ambiguityCheck) checkAndAmbiguity(andElement);
  return true;
}
