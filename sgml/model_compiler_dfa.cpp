// Subset construction: from a model group's NFA to the states,
// transitions and tag groups of its automaton; the ambiguity checks.
#include <algorithm>
#include <map>
#include <unordered_map>

#include "libnvlocal/format_message.h"
#include "sgml/model_compiler.h"
#include "sgml/parser_rules.h"
#include "sgml/sgml_messages.h"
#include "sgml/sgml_parser.h"

namespace {

constexpr std::size_t kIndexLimit = 0x7FFF;  // 16-bit state and transition indexes
constexpr int kMaxAndExpansion = 32;

struct SetKeyHash {
  std::size_t operator()(const std::vector<int>& key) const {
    std::size_t h = key.size();
    for (int v : key) h = h * 1000003u ^ static_cast<std::size_t>(v);
    return h;
  }
};

}  // namespace

bool ModelCompiler::tooManyStates() {
  const char* name = rules().declaredElements.empty() ? "" : rules().elementName(rules().declaredElements[0]);
  parser().sgmlError(sgml_err::kOutOfMemory,
                     format_message_string("Too many states in content model of element \"%1$s\".", {name}));
  failed_ = true;
  return true;
}

// Nodes reachable from the head.
void ModelCompiler::listGraph(Nfa nfa, std::vector<int>& graph) const {
  std::vector<char> seen(nodes_.size(), 0);
  std::vector<int> stack{nfa.head};
  seen[static_cast<std::size_t>(nfa.head)] = 1;
  while (!stack.empty()) {
    int n = stack.back();
    stack.pop_back();
    graph.push_back(n);
    for (int out : {nodes_[static_cast<std::size_t>(n)].out1, nodes_[static_cast<std::size_t>(n)].out2})
      if (out >= 0 && !seen[static_cast<std::size_t>(out)]) {
        seen[static_cast<std::size_t>(out)] = 1;
        stack.push_back(out);
      }
  }
}

// The epsilon closure of `seed`: the nodes with a labelled first edge or
// no edge at all that epsilon edges reach, each marked required when only
// keep edges lead to it.
ModelCompiler::StateSet ModelCompiler::closure(StateSet set) {
  ++epoch_;
  std::vector<int> members;
  for (const SetEntry& e : set) {
    inSet_[static_cast<std::size_t>(e.node)] = epoch_;
    requiredMark_[static_cast<std::size_t>(e.node)] = e.required;
    members.push_back(e.node);
  }
  struct Step {
    int node;
    bool flag;
  };
  std::vector<Step> walk;
  std::size_t seeds = set.size();
  for (std::size_t i = 0; i < seeds; ++i) {
    walk.push_back(Step{set[i].node, true});
    while (!walk.empty()) {
      Step step = walk.back();
      walk.pop_back();
      if (visited_[static_cast<std::size_t>(step.node)] == epoch_) continue;
      visited_[static_cast<std::size_t>(step.node)] = epoch_;
      const Node& n = nodes_[static_cast<std::size_t>(step.node)];
      bool epsilonFirst = n.out1 >= 0 && n.label1 == -1;
      if (!epsilonFirst && inSet_[static_cast<std::size_t>(step.node)] != epoch_) {
        inSet_[static_cast<std::size_t>(step.node)] = epoch_;
        requiredMark_[static_cast<std::size_t>(step.node)] = step.flag;
        members.push_back(step.node);
      }
      if (n.out2 >= 0) walk.push_back(Step{n.out2, step.flag && n.keep2});
      if (epsilonFirst) walk.push_back(Step{n.out1, step.flag && n.keep1});
    }
  }
  // Members added on the way have no epsilon edges to follow: the walks
  // from the seeds found them all.  The set leaves in node order, without
  // the nodes whose first edge is epsilon.
  // Large sets are ordered by a scan of the ordered graph, small ones by
  // sorting them.
  if (members.size() * 8 > sortedGraph_.size()) {
    members.clear();
    for (int node : sortedGraph_)
      if (inSet_[static_cast<std::size_t>(node)] == epoch_) members.push_back(node);
  } else {
    std::sort(members.begin(), members.end());
  }
  set.clear();
  for (int node : members) {
    const Node& n = nodes_[static_cast<std::size_t>(node)];
    if (n.out1 >= 0 && n.label1 == -1) continue;
    set.push_back(SetEntry{node, requiredMark_[static_cast<std::size_t>(node)] != 0});
  }
  if (ambiguityCheck) checkSetAmbiguity(set);
  return set;
}

int ModelCompiler::requiredOf(const StateSet& set) const {
  int found = -1;
  int count = 0;
  for (const SetEntry& e : set) {
    const Node& n = nodes_[static_cast<std::size_t>(e.node)];
    if (!e.required || n.out1 < 0 || n.label1 == -1) continue;
    found = n.label1;
    ++count;
  }
  return count == 1 ? found : -1;
}

// The state sets found so far, by content, and the closures of the seeds
// met so far (equal seeds give equal closures: each seed is closed once).
struct ModelCompiler::Subsets {
  ModelCompiler& compiler;
  std::size_t base;        // the first state's index in the table
  std::size_t nodeCount;   // states may not outnumber the NFA's nodes
  std::vector<StateSet> sets;
  std::unordered_map<std::vector<int>, int, SetKeyHash> index;
  std::map<std::vector<int>, StateSet> closures;

  static std::vector<int> keyOf(const StateSet& set) {
    std::vector<int> key;
    key.reserve(set.size());
    for (const SetEntry& e : set) key.push_back(e.node);
    return key;
  }

  const StateSet& closed(StateSet seed) {
    std::vector<int> key = keyOf(seed);
    auto found = closures.find(key);
    if (found != closures.end()) return found->second;
    return closures.emplace(std::move(key), compiler.closure(std::move(seed))).first->second;
  }

  // The state of `set`, made when new; -1 past the limits.
  int stateFor(StateSet set) {
    std::vector<int> key = keyOf(set);
    auto found = index.find(key);
    if (found != index.end()) return found->second;
    if (sets.size() + 1 > nodeCount || base + sets.size() + 2 > kIndexLimit) return -1;
    sets.push_back(std::move(set));
    index.emplace(std::move(key), static_cast<int>(sets.size()) - 1);
    return static_cast<int>(sets.size()) - 1;
  }
};

int ModelCompiler::buildContentDfa(Nfa nfa) {
  if (nfa.empty() || failed_) return -1;
  ParserRules& r = rules();
  std::vector<int> graph;
  listGraph(nfa, graph);
  visited_.assign(nodes_.size(), 0);
  inSet_.assign(nodes_.size(), 0);
  requiredMark_.assign(nodes_.size(), 0);
  epoch_ = 0;
  sortedGraph_ = graph;
  std::sort(sortedGraph_.begin(), sortedGraph_.end());
  Subsets subsets{*this, r.states.size(), graph.size(), {}, {}, {}};
  bool ok = subsets.stateFor(closure(StateSet{SetEntry{nfa.head, true}})) >= 0;
  for (std::size_t i = 0; ok && i < subsets.sets.size(); ++i) ok = emitState(subsets, i);
  if (!ok) {
    r.states.resize(subsets.base);
    r.tablesChanged();
    tooManyStates();
    return -1;
  }
  r.states.push_back(DfaState{});
  return static_cast<int>(subsets.base);
}

// One state: its record, then a transition per symbol its nodes move on.
bool ModelCompiler::emitState(Subsets& subsets, std::size_t state) {
  ParserRules& r = rules();
  int firstOfState = static_cast<int>(r.transitions.size());
  bool final = false;
  std::vector<std::pair<int, int>> moves;  // (label, target node)
  for (const SetEntry& e : subsets.sets[state]) {
    const Node& n = nodes_[static_cast<std::size_t>(e.node)];
    if (n.out1 < 0) final = true;
    else moves.emplace_back(n.label1, n.out1);
  }
  r.states.push_back(DfaState{static_cast<std::int16_t>(firstOfState), static_cast<std::int16_t>(final ? 3 : 0),
                              static_cast<std::int16_t>(requiredOf(subsets.sets[state]))});
  std::sort(moves.begin(), moves.end());
  moves.erase(std::unique(moves.begin(), moves.end()), moves.end());
  groupOpen_ = false;
  for (std::size_t m = 0; m < moves.size();) {
    int symbol = moves[m].first;
    StateSet seed;
    for (; m < moves.size() && moves[m].first == symbol; ++m) seed.push_back(SetEntry{moves[m].second, true});
    int target = subsets.stateFor(subsets.closed(std::move(seed)));
    if (target < 0 || !emitTransition(firstOfState, symbol, static_cast<int>(subsets.base) + target)) return false;
  }
  if (groupOpen_) closeTagGroup();
  r.transitions.push_back(DfaTransition{});
  return true;
}

// Consecutive symbols of one state that lead to the same target share one
// transition whose tag names a tag group.
bool ModelCompiler::emitTransition(int firstOfState, int symbol, int target) {
  ParserRules& r = rules();
  if (r.transitions.size() + 2 > kIndexLimit) return false;
  auto single = [&] {
    r.transitions.push_back(DfaTransition{static_cast<std::int16_t>(symbol), static_cast<std::int16_t>(target)});
    return true;
  };
  if (static_cast<int>(r.transitions.size()) == firstOfState) return single();
  DfaTransition& previous = r.transitions.back();
  bool previousIsGroup = previous.tag <= kFirstTagGroupTag;
  if (previous.target == target && !previousIsGroup) {
    std::size_t start = r.tagGroups.size();
    if (start > static_cast<std::size_t>(32768 + kFirstTagGroupTag)) return false;
    r.tagGroups.push_back(previous.tag);
    r.tagGroups.push_back(static_cast<std::int16_t>(symbol));
    previous.tag = static_cast<std::int16_t>(kFirstTagGroupTag - static_cast<int>(start));
    groupOpen_ = true;
    return true;
  }
  if (previous.target == target && previousIsGroup) {
    r.tagGroups.push_back(static_cast<std::int16_t>(symbol));
    return true;
  }
  if (groupOpen_) closeTagGroup();
  return single();
}

// Ends the open group; an identical earlier group is used instead.
void ModelCompiler::closeTagGroup() {
  groupOpen_ = false;
  ParserRules& r = rules();
  DfaTransition& last = r.transitions.back();
  std::size_t start = static_cast<std::size_t>(kFirstTagGroupTag - last.tag);
  r.tagGroups.push_back(-1);
  std::vector<std::int16_t> key(r.tagGroups.begin() + static_cast<std::ptrdiff_t>(start), r.tagGroups.end());
  auto found = groupIndex_.find(key);
  if (found != groupIndex_.end()) {
    std::size_t earlier = static_cast<std::size_t>(found->second);
    bool same = earlier + key.size() <= start &&
                std::equal(key.begin(), key.end(), r.tagGroups.begin() + static_cast<std::ptrdiff_t>(earlier));
    if (same) {
      r.tagGroups.resize(start);
      last.tag = static_cast<std::int16_t>(kFirstTagGroupTag - static_cast<int>(earlier));
      return;
    }
  }
  groupIndex_[key] = static_cast<int>(start);
}

// ---------------------------------------------------------------------------
// Ambiguity (error 91).

void ModelCompiler::reportAmbiguous(int element) {
  parser().sgmlError(rules_err::kAmbiguousModel,
                     format_message_string("An instance of element %1$s could simultaneously match two or more "
                                           "tokens in the content model.",
                                           {rules().elementName(element)}));
}

void ModelCompiler::checkSetAmbiguity(const StateSet& set) {
  std::vector<int> labels;
  for (const SetEntry& e : set) {
    const Node& n = nodes_[static_cast<std::size_t>(e.node)];
    if (n.out1 >= 0) labels.push_back(n.label1);
  }
  std::sort(labels.begin(), labels.end());
  auto repeat = std::adjacent_find(labels.begin(), labels.end());
  if (repeat != labels.end()) reportAmbiguous(*repeat);
}

// The elements a state's transitions accept, AND elements expanded into
// the first elements of their members.
void ModelCompiler::firstElements(int state, std::vector<int>& out, int depth) const {
  const ParserRules& r = rules();
  if (state < 0 || depth > kMaxAndExpansion) return;
  for (int i = r.state(state).firstTransition;; ++i) {
    DfaTransition t = r.transition(i);
    if (t.tag == -1) return;
    std::vector<int> tags;
    if (t.tag > kFirstTagGroupTag) tags.push_back(t.tag);
    else
      for (int g = kFirstTagGroupTag - t.tag; r.tagGroupEntry(g) != -1; ++g) tags.push_back(r.tagGroupEntry(g));
    for (int tag : tags) {
      const ElementRecord* e = r.element(tag);
      if (!e || e->declaredContent != declared::kAndGroup) {
        out.push_back(tag);
        continue;
      }
      for (int m = e->modelStart; m >= 0 && r.state(m).firstTransition != -1; ++m)
        firstElements(r.state(m).firstTransition, out, depth + 1);
    }
  }
}

void ModelCompiler::checkAndAmbiguity(int andElement) {
  const ParserRules& r = rules();
  std::vector<int> collected;
  collected.reserve(64);
  for (int m = r.element(andElement)->modelStart; r.state(m).firstTransition != -1; ++m)
    firstElements(r.state(m).firstTransition, collected, 0);
  std::sort(collected.begin(), collected.end());
  auto repeat = std::adjacent_find(collected.begin(), collected.end());
  if (repeat != collected.end()) reportAmbiguous(*repeat);
}

void ModelCompiler::checkStateAmbiguity(int start) {
  const ParserRules& r = rules();
  for (int s = start; s >= 0 && r.state(s).firstTransition != -1; ++s) {
    std::vector<int> collected;
    firstElements(s, collected, 0);
    std::sort(collected.begin(), collected.end());
    auto repeat = std::adjacent_find(collected.begin(), collected.end());
    if (repeat != collected.end()) {
      reportAmbiguous(*repeat);
      return;
    }
  }
}
