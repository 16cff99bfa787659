// Visible positions: counting the caret positions a user can see between
// two places of a tree.
//
// A program-wide stack holds one state per ancestor of the node being
// walked: bit 0x01 the node is visible (it and every ancestor carry the
// visible flag), bit 0x02 its content counts (no ancestor's format hides
// its content).  Text counts where both bits are set; entering and leaving
// a visible markup node whose parent counts are one position each; any
// other visible child of a counting node is one position; a pair of typing
// nodes is passed over as a unit.  One thread only.
#pragma once

#include <cstdint>

class DocNode;

namespace position_state_bit {
constexpr uint8_t kVisible = 0x01;
constexpr uint8_t kCounts = 0x02;
}  // namespace position_state_bit

// Whether a node's format shows its content; installed by the styles
// layer (null: every content is shown).
using ContentShownTest = bool (*)(const DocNode* node);
ContentShownTest& content_shown_test();

void position_state_reset();
void position_state_push(const DocNode* node);
void position_state_pop();
uint8_t position_state_top();
// Reset, then push every ancestor from the root down to the node.
void position_state_build(const DocNode* node);

// 0 when the two positions are the same place; otherwise the number of
// visible positions between them, positive when the first comes first.
int64_t comparePositions(const DocNode* a, uint32_t offset_a, const DocNode* b, uint32_t offset_b);

struct DocPosition {
  DocNode* node;
  uint32_t offset;
};

// Moves the position by n visible positions (back for n < 0), first
// climbing out of hidden nodes; answers the positions that could not be
// moved (0 when the move completed).  A move off the document stops at
// the end (or start) of the root.
int64_t move_position(DocPosition& position, int64_t n);
