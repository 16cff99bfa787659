// Tag omission: the parser's own answers to the implied-start-tag,
// omitted-end-tag and implied-container questions.
#include <algorithm>

#include "sgml/content_model.h"
#include "sgml/parser_rules.h"
#include "sgml/sgml_parser.h"

namespace {
// Implied start tags may chain (a required first child whose own first
// child is required ...); corrupt rules could make the chain circular.
constexpr int kMaxImplyDepth = 16;
}  // namespace

bool ContentModel::hasRequiredAttributes(int element) const {
  const ElementRecord* r = rules().element(element);
  if (!r || r->attributeCount <= 0) return false;
  const AttributeDefinition* first = rules().attribute(r->firstAttribute);
  return first && (first->flags & 1);
}

// The required element of the members still to come, when exactly one
// member requires one.
int ContentModel::andRequiredCandidate(const OpenLevel& level) const {
  int candidate = -1;
  int count = 0;
  for (std::int32_t member : level.andMembers) {
    int required = rules().state(member).required;
    if (required == -1) continue;
    candidate = required;
    ++count;
  }
  return count == 1 ? candidate : -1;
}

int ContentModel::defaultImpliedStartTag(int element) { return impliedFrom(element, 0); }

int ContentModel::impliedFrom(int element, int depth) {
  SgmlParser& p = parser();
  if (!p.omittag() || depth > kMaxImplyDepth) return -1;
  int candidate = -1;
  if (atDocumentLevel()) {
    candidate = rules().documentTypeElement();
  } else {
    const OpenLevel& level = stack_.back();
    if (level.state >= 0)
      candidate = rules().state(level.state).required;
    else if (!p.strictMode() && level.andGroup)
      candidate = andRequiredCandidate(level);
  }
  for (int step = 0; step < kMaxAndDepth && candidate >= 0; ++step) {
    const ElementRecord* r = rules().element(candidate);
    if (!r) return -1;
    bool container = r->declaredContent == declared::kMixed || r->declaredContent == declared::kElement || r->declaredContent == declared::kAny;
    if ((r->minimisation & 1) && !hasRequiredAttributes(candidate) && container) {
      if (p.strictMode()) return candidate;
      return wouldAcceptAt(candidate, element, true, depth + 1) ? candidate : -1;
    }
    if (r->declaredContent != declared::kAndGroup) return -1;
    candidate = rules().state(r->modelStart).required;
  }
  return -1;
}

bool ContentModel::wouldAccept(int container, int element, bool tryImplied) {
  return wouldAcceptAt(container, element, tryImplied, 0);
}

// Tried on the stack itself, which is put back as it was.
bool ContentModel::wouldAcceptAt(int container, int element, bool tryImplied, int depth) {
  Saved saved = saveStateStack();
  pushLevel(container, modelStartOf(container), false, true);
  bool accepted = matchElement(element, true) != -1;
  if (!accepted && tryImplied) accepted = impliedFrom(element, depth) != -1;
  restoreStateStack(saved);
  return accepted;
}

// AND levels on top of an element are complete when each member level is
// at a final state and each group's remaining members are optional; the
// end tag then closes them with the element, without a content error.
const OpenLevel* ContentModel::belowCompleteAndLevels() const {
  for (auto level = stack_.rbegin(); level != stack_.rend(); ++level) {
    if (!isPseudo(*level)) return &*level;
    if (level->andMember && !rules().stateIsFinal(level->state)) return nullptr;
    if (level->andGroup && !andSatisfied(*level)) return nullptr;
  }
  return nullptr;
}

// A strict parse omits the end tag of the innermost real element, also
// when a complete AND group is still open inside it (HEAD's TITLE & BASE?
// before BODY).
bool ContentModel::defaultCanOmitEndTag(int element) {
  SgmlParser& p = parser();
  if (!p.strictMode()) return canOmitLenient(element);
  if (!p.omittag() || stack_.empty() || lastEventImpliedStart) return false;
  const OpenLevel* level = belowCompleteAndLevels();
  const ElementRecord* r = level ? rules().element(level->element) : nullptr;
  if (!r) return false;
  return rules().stateIsFinal(level->state) && (r->minimisation & 2);
}

// Looks below the innermost element by popping levels, then puts them
// back as they were: copying the whole stack for each end tag costs more
// than the look.
bool ContentModel::canOmitLenient(int element) {
  // The usual answer needs no popping: the level below the innermost
  // element takes `element`, and popping that element would have changed
  // neither inclusions nor exclusions.
  if (stack_.size() >= 3 && !isPseudo(stack_.back())) {
    const ElementRecord* r = rules().element(stack_.back().element);
    bool plain = !r || (r->inclusions == -1 && r->exclusions == -1);
    if (plain && nextState(stack_[stack_.size() - 2].state, element) != -1) return true;
  }
  const int contentType = contentType_;
  const bool textNeedsCheck = textNeedsCheck_;
  const int lastClosed = lastClosed_;
  const int inclusionLevels = inclusionLevels_;
  const std::uint32_t inclusionTables = inclusionTables_;
  bool exclusionsChanged = false;
  std::vector<OpenLevel>& popped = lookedPast_;
  popped.clear();
  auto pop = [&] {
    const ElementRecord* r = rules().element(stack_.back().element);
    exclusionsChanged = exclusionsChanged || (r && r->exclusions != -1);
    popped.push_back(std::move(stack_.back()));
    popOpenElement(false);
  };
  while (!stack_.empty() && isPseudo(stack_.back())) pop();
  bool answer = false;
  if (!stack_.empty()) {
    pop();
    if (stack_.size() == 1) {
      answer = stack_[0].element != rules().documentTypeElement();
    } else {
      while (!stack_.empty()) {
        const OpenLevel& level = stack_.back();
        if (nextState(level.state, element) != -1 || impliedFrom(element, 1) != -1 ||
            rules().stateIsFinal(level.state)) {
          answer = true;
          break;
        }
        pop();
      }
    }
  }
  for (auto level = popped.rbegin(); level != popped.rend(); ++level) stack_.push_back(std::move(*level));
  ++stackVersion_;
  contentType_ = contentType;
  textNeedsCheck_ = textNeedsCheck;
  lastClosed_ = lastClosed;
  inclusionLevels_ = inclusionLevels;
  inclusionTables_ = inclusionTables;
  if (exclusionsChanged) recomputeExclusions();
  return answer;
}

int ContentModel::defaultImpliedContainer(int element) {
  if (stack_.empty() || stack_.back().state < 0) return -1;
  std::vector<int> tags;
  forEachTransition(stack_.back().state, [&](int, int tag) {
    if (tag >= 0 && std::find(tags.begin(), tags.end(), tag) == tags.end()) tags.push_back(tag);
    return true;
  });
  for (int tag : tags)
    if (wouldAccept(tag, element, false)) return tag;
  return -1;
}
