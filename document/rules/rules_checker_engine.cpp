// The content-model engine: stepping compiled automata over symbols, with
// AND groups kept on the checker's group stack, inclusions and exclusions,
// and the enumeration of the symbols acceptable next.
#include "document/tree/doc_node.h"
#include "document/rules/rules_checker.h"
#include "document/rules/rules_checker_stack.h"
#include "sgml/editable_rules.h"
#include "sgml/element_section.h"

namespace {

// AND groups are numbered like elements, and this declared content is what tells them from real
// ones.
constexpr int kAnd = static_cast<int>(DeclaredContent::AndGroup);

}  // namespace

int RulesChecker::declaredContent(int element) const { return rules_ ? rules_->contentType(element) : -1; }

int RulesChecker::startState(int element) const { return rules_ ? rules_->contentModelStart(element) : -1; }

bool RulesChecker::isAndGroup(int element) const { return element >= 0 && declaredContent(element) == kAnd; }

// The state records from the group's start index are not an automaton. Each one's firstTransition
// holds the start state of one member, and a record holding -1 ends the run. A group without a
// start state yields an empty list.
std::vector<std::int32_t> RulesChecker::groupMembers(int element) const {
  std::vector<std::int32_t> members;
  int start = startState(element);
  if (start < 0) return members;
  const std::vector<DfaState>& states = rules_->tables().states;
  for (std::size_t i = static_cast<std::size_t>(start); i < states.size() && states[i].firstTransition != -1; ++i)
    members.push_back(states[i].firstTransition);
  return members;
}

int RulesChecker::stateKind(int state) const { return rules_ ? rules_->stateKind(state) : 3; }

// Bit 0 of the kind marks a state where content may end, so kinds 1 and 3 pass and 0 and 2 do not.
// Without rules the kind is 3, which lets everything end.
bool RulesChecker::canEnd(int state) const { return (stateKind(state) & 1) != 0; }

int RulesChecker::requiredTag(int state) const { return rules_ ? rules_->stateRequiredTransitions(state) : -1; }

// Exclusions are tested before anything else, so they win over both the model and the inclusions.
// In ANY content a symbol that is not excluded leaves the state at kAnyState.
int RulesChecker::directTransition(int s, int x) const {
  if (s < 0) return s == kAnyState && !isExcluded(x) ? kAnyState : -1;
  if (isExcluded(x) || !rules_) return -1;
  // A wide parent steps through the same few (state, symbol) pairs many
  // times: each is looked up in the tables once per selection.
  const std::uint64_t key = (static_cast<std::uint64_t>(static_cast<std::uint32_t>(s)) << 32) |
                            static_cast<std::uint32_t>(x);
  // Only the rules' own answer is cached, with -1 kept for "no transition" so that refusals are
  // not searched for again. Exceptions stay outside the cache because they change from one test to
  // the next.
  auto [known, fresh] = transitions_.try_emplace(key, -1);
  if (fresh) known->second = tableTransition(s, x);
  if (known->second != -1) return known->second;
  // An included symbol is accepted without advancing the model, and only after the model itself
  // has no transition for it.
  return inclusions_.contains(x) ? s : -1;
}

// Needs rules to be set, which directTransition checks before it calls.
int RulesChecker::tableTransition(int s, int x) const {
  for (int t = rules_->stateFirstTransition(s); t >= 0; ++t) {
    int tag = rules_->transitionTag(t);
    if (tag == -1) break;
    if (tag <= kFirstTagGroupTag) {
      // A tag equal to kFirstTagGroupTag maps to entry 0, one lower to entry 1, and so on. The
      // group's members run from there to a -1.
      for (int g = -tag + kFirstTagGroupTag; ; ++g) {
        int member = rules_->tagGroupEntry(g);
        if (member == -1) break;
        if (member == x) return rules_->transitionTarget(t);
      }
      continue;
    }
    if (tag == x) return rules_->transitionTarget(t);
  }
  return -1;
}

// ---- the AND-group stack ----

RulesChecker::GroupEntry* RulesChecker::topGroup() { return groups_.empty() ? nullptr : &groups_.back(); }

// The continuation is the state the enclosing model reaches once the group is complete. It waits
// in the group entry while members are tried.
void RulesChecker::pushGroup(int element, int continuation) {
  GroupEntry e;
  e.group = true;
  e.members = groupMembers(element);
  e.state = continuation;
  groups_.push_back(std::move(e));
}

// Taking a member strikes it from the group entry on top, so it cannot be used twice. Only the
// first match goes, so two members sharing a start state count separately.
void RulesChecker::enterMember(int memberStart) {
  if (!groups_.empty() && groups_.back().group) {
    std::vector<std::int32_t>& members = groups_.back().members;
    for (std::size_t i = 0; i < members.size(); ++i)
      if (members[i] == memberStart) {
        members.erase(members.begin() + static_cast<std::ptrdiff_t>(i));
        break;
      }
  }
  GroupEntry e;
  e.state = memberStart;
  groups_.push_back(std::move(e));
}

int RulesChecker::popGroup() {
  if (groups_.empty()) return -1;
  int state = groups_.back().state;
  groups_.pop_back();
  return state;
}

// ---- stepping ----

int RulesChecker::stepFrom(int s, int x, bool inGroup) {
  // A spent work budget counts as a refusal. Only step() refills it, so all the recursion for one
  // symbol draws on the same budget.
  if (isExcluded(x) || --work_ < 0) return -1;
  int direct = directTransition(s, x);
  if (direct != -1) return direct;
  // Each nesting level puts two entries on the stack, a group and a member, hence twice the depth
  // limit.
  if (groupStackDepth() >= 2 * kMaxGroupDepth) return -1;
  if (GroupEntry* top = topGroup(); top && top->group) {
    int r = stepIntoGroup(x, inGroup);
    if (r != -1) return r;
  }
  if (s >= 0 && rules_) {
    for (int t = rules_->stateFirstTransition(s); t >= 0; ++t) {
      int tag = rules_->transitionTag(t);
      if (tag == -1) break;
      if (!isAndGroup(tag)) continue;
      GroupStackSave<GroupStack> save(groups_);
      pushGroup(tag, rules_->transitionTarget(t));
      // With inGroup true, a newly opened group must take x in one of its members. It may not be
      // passed over as empty.
      int r = stepIntoGroup(x, true);
      if (r != -1) {
        save.keep();
        return r;
      }
    }
  }
  if (!inGroup) {
    if (GroupEntry* top = topGroup(); top && !top->group) {
      popGroup();
      return stepIntoGroup(x, false);
    }
  }
  return -1;
}

int RulesChecker::stepIntoGroup(int x, bool inGroup) {
  GroupEntry* top = topGroup();
  if (!top || !top->group) return -1;
  // A copy is needed, since entering a member edits this list and may reallocate the stack that
  // top points into.
  std::vector<std::int32_t> members = top->members;
  for (std::int32_t m : members) {
    GroupStackSave<GroupStack> save(groups_);
    enterMember(m);
    int r = stepFrom(m, x, true);
    if (r != -1) {
      save.keep();
      return r;
    }
  }
  if (inGroup) return -1;
  // The group can be closed only if every member still unused may be empty, that is, if its start
  // state can end.
  for (std::int32_t m : members)
    if (!canEnd(m)) return -1;
  int continuation = popGroup();
  // The symbol is tried again after the group, with inGroup false so that enclosing groups can be
  // closed in turn.
  return stepFrom(continuation, x, false);
}

// The caller's state is untouched, but a successful run still leaves its changes on the group
// stack.
int RulesChecker::runFrom(int state, const RulesCheckState& set) {
  int s = state;
  return runSymbols(s, set);
}

int RulesChecker::runSymbols(int& state, const RulesCheckState& set) {
  // State -1 means there is no model to run, so the set is accepted unread.
  if (state == -1) return 3;
  GroupStackSave<GroupStack> save(groups_);
  int s = state;
  for (int i = 0; i < set.count(); ++i) {
    s = step(s, set.symbol(i));
    if (s == -1) return -1;
  }
  save.keep();
  state = s;
  return s == kAnyState ? kAnyState : stateKind(s);
}

// The return value must be checked before the state is used: a refused run returns -1 but sets
// state to 0. Content without an automaton returns 3 with state -1, and ANY returns 3 with state
// kAnyState.
int RulesChecker::stateAtSelection(int& state) {
  groups_.clear();
  computeSurroundings();
  state = -1;
  if (!effective_ || !effective_->isElement()) return 3;
  int content = declaredContent(effective_->elementId());
  if (content == static_cast<int>(DeclaredContent::Cdata) || content == static_cast<int>(DeclaredContent::Rcdata) ||
      content == static_cast<int>(DeclaredContent::Empty))
    return 3;
  state = startState(effective_->elementId());
  if (runSymbols(state, beforeSelection_) == -1) {
    state = 0;
    return -1;
  }
  return state < 0 ? 3 : stateKind(state);
}

// ---- offering ----

bool RulesChecker::offerTag(int tag, int target, bool required, const Offer& offer, const RulesCheckState* skip,
                            bool expandGroups, bool mayRequire, int depth) {
  if (expandGroups && isAndGroup(tag)) {
    // Answering true at the depth limit skips this group but lets the enumeration go on.
    if (depth >= kMaxGroupDepth) return true;
    GroupStackSave<GroupStack> save(groups_);
    pushGroup(tag, target);
    std::vector<std::int32_t> members = groups_.back().members;
    for (std::int32_t m : members) {
      GroupStackSave<GroupStack> member(groups_);
      enterMember(m);
      // A member's symbol is marked required only if the group itself is required where it stands.
      if (!offerState(m, offer, skip, expandGroups, mayRequire && required, depth + 1)) {
        // When the callback stops, both saves are kept, so the stack still matches the state just
        // offered and the caller can run on from it.
        member.keep();
        save.keep();
        return false;
      }
    }
    return true;
  }
  if (isExcluded(tag) || (skip && skip->contains(tag))) return true;
  GroupStackSave<GroupStack> save(groups_);
  if (offer(target, tag, false, mayRequire && required)) return true;
  save.keep();
  return false;
}

bool RulesChecker::offerState(int s, const Offer& offer, const RulesCheckState* skip, bool expandGroups,
                              bool mayRequire, int depth) {
  // Negative states offer nothing, and a spent budget shortens the list without reporting a stop.
  if (s < 0 || !rules_ || --offerWork_ < 0) return true;
  int wanted = requiredTag(s);
  for (int t = rules_->stateFirstTransition(s); t >= 0; ++t) {
    int tag = rules_->transitionTag(t);
    if (tag == -1) break;
    int target = rules_->transitionTarget(t);
    if (tag > kFirstTagGroupTag) {
      if (!offerTag(tag, target, tag == wanted, offer, skip, expandGroups, mayRequire, depth)) return false;
      continue;
    }
    for (int g = -tag + kFirstTagGroupTag;; ++g) {
      int member = rules_->tagGroupEntry(g);
      if (member == -1) break;
      if (!offerTag(member, target, member == wanted, offer, skip, expandGroups, mayRequire, depth)) return false;
    }
  }
  return true;
}

bool RulesChecker::offerFromGroups(int s, const Offer& offer, const RulesCheckState* skip, bool expandGroups,
                                   int depth) {
  GroupEntry* top = topGroup();
  // Going on past the current member needs a member entry on top with its group beneath it, and a
  // state whose kind is not 0.
  if (!top || top->group || groups_.size() < 2 || stateKind(s) == 0 || depth >= kMaxGroupDepth) return true;
  GroupStackSave<GroupStack> save(groups_);
  popGroup();
  if (!topGroup() || !topGroup()->group) return true;
  std::vector<std::int32_t> members = topGroup()->members;
  for (std::int32_t m : members) {
    GroupStackSave<GroupStack> member(groups_);
    enterMember(m);
    if (!offerState(m, offer, skip, expandGroups, true, depth + 1)) {
      member.keep();
      save.keep();
      return false;
    }
  }
  for (std::int32_t m : members)
    if (!canEnd(m)) return true;
  int continuation = popGroup();
  // After the continuation's own symbols, the recursion looks past the next enclosing group, if
  // the continuation may end there.
  if (!offerState(continuation, offer, skip, expandGroups, true, depth + 1) ||
      !offerFromGroups(continuation, offer, skip, expandGroups, depth + 1)) {
    save.keep();
    return false;
  }
  return true;
}

// An included symbol is offered with s itself as its state and is never required. Duplicates are
// not removed, so a symbol in both the model and the inclusions can be offered twice.
bool RulesChecker::offerNext(int s, const Offer& offer, const RulesCheckState* skip, bool expandGroups) {
  offerWork_ = kWorkBudget;
  if (!offerState(s, offer, skip, expandGroups, true, 0)) return false;
  for (int i = 0; i < inclusions_.count(); ++i) {
    int x = inclusions_.symbol(i);
    if (isExcluded(x) || (skip && skip->contains(x))) continue;
    if (!offer(s, x, true, false)) return false;
  }
  return offerFromGroups(s, offer, skip, expandGroups, 0);
}

bool RulesChecker::offerAllElements(const Offer& offer, const RulesCheckState* skip) {
  int n = rules_ ? rules_->elementCount() : 0;
  for (int x = 0; x < n; ++x) {
    if (isAndGroup(x) || isExcluded(x) || (skip && skip->contains(x))) continue;
    // These offers carry state -1 because no automaton position follows from them.
    if (!offer(-1, x, false, false)) return false;
  }
  return true;
}
