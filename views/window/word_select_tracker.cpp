/*
 * Selects the word under the pointer, then extends the selection by whole words during a drag.
 * startAt stores the clicked word's node and bounds, and extendTo measures each later hit against
 * them. With no stored word, both fall back to the base tracker.
 */
#include "views/window/word_select_tracker.h"

#include "document/command/command_shell_hooks.h"
#include "document/tree/doc_node.h"
#include "document/tree/text_node.h"

namespace {
// Hits on tag and reference markers (the layout's codes 1 to 10).
bool in_tag(const CanvasHit& hit) { return hit.kind >= 1 && hit.kind <= 10; }
}  // namespace

WordSelectTracker::WordSelectTracker(ViewWindow* view, RulesCheckedView* window, int16_t clicks)
    : SelectionTracker(view, window, clicks), breaks_(word_break_table()) {}

void WordSelectTracker::wordAround(const DocNode* node, uint32_t offset, const uint8_t* breaks, uint32_t* start,
                                   uint32_t* end) {
  *start = *end = offset;
  if (!node || !node->hasText()) return;
  const auto& text = static_cast<const TextNode*>(node)->text();
  const char* t = text.data();
  uint32_t n = node->length();
  // A zero byte ends a word whatever the table says.
  auto ends_word = [&](uint32_t i) {
    unsigned char c = static_cast<unsigned char>(t[i]);
    return c == 0 || breaks[c] != 0;
  };
  // With "ab cd" and the space marked, offset 2 gives [0, 2) and offset 3 gives [3, 5).
  uint32_t s = offset;
  while (s > 0 && !ends_word(s - 1)) --s;
  uint32_t e = offset;
  while (e < n && !ends_word(e)) ++e;
  *start = s;
  *end = e;
}

void WordSelectTracker::startAt(const CanvasHit& hit, const win::POINT& point) {
  if (in_tag(hit) || !hit.node->hasText()) {
    // Clearing this keeps extendTo from using an earlier word.
    wordNode_ = nullptr;
    SelectionTracker::startAt(hit, point);
    return;
  }
  wordNode_ = hit.node;
  wordAround(hit.node, hit.offset, breaks_, &wordStart_, &wordEnd_);
  setAnchor(wordNode_, wordStart_);
  show(anchoredTo(wordNode_, wordEnd_));
}

void WordSelectTracker::extendTo(const CanvasHit& hit, const win::POINT& point) {
  if (!wordNode_) {
    SelectionTracker::extendTo(hit, point);
    return;
  }
  // A tag hit keeps this bare offset at both ends.
  uint32_t s = hit.offset;
  uint32_t e = hit.offset;
  if (!in_tag(hit)) wordAround(hit.node, hit.offset, breaks_, &s, &e);
  bool before = DocNode::comparePositions(hit.node, hit.offset, wordNode_, wordStart_) < 0;
  if (before) {
    // Anchoring at the far end keeps the clicked word selected when dragging backwards.
    setAnchor(wordNode_, wordEnd_);
    show(anchoredTo(hit.node, s));
    return;
  }
  setAnchor(wordNode_, wordStart_);
  show(anchoredTo(hit.node, e));
}
