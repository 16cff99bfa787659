// Frame models for the tests, written and read in a compact form.
//
// Building: tokens separated by blanks, in document order: "R:list@d" a
// frameset with ROWS, "C:list@d" one with COLS, "F@d" a frame, d its
// depth.  Frames are named "a", "b", ... in order; each node's source is
// the address of its token's number in `sources`.
//
// Reading: a frameset as R(...), C(...) or A(...) by the placement of its
// first child (A: alone), a frame by its name ("+" for none), its children inside as "name=size" or a nested
// frameset "=size" after it; the selected node marked with "!".
#pragma once

#include <string>

#include "features/frames/frame_tree.h"

namespace frames_test {

// Fills the one model (cleared first) and normalizes it at that size.
FrameTree& build(const std::string& outline, int width = 208, int height = 108);
std::string dump(const FrameTree& tree);
// The name of a frame ("" for a frameset or none).
std::string name_of(const FrameNode* node);
// The frame of that name, or null.
FrameNode* frame_named(const FrameTree& tree, const std::string& name);
// The source reference that build() gave token n (from 0).
const void* source_of(int token);

}  // namespace frames_test
