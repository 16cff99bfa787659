// Plain caret-position steps in document order, as the window's placing of
// the caret where text may be typed walks: one position on (back) at a
// time, into a visible child standing at the place, over a hidden child
// or a character, and out of a node at its end (start).  Each answers
// false, leaving the place, at the end (start) of the tree.
#pragma once

#include <cstdint>

class DocNode;

bool step_caret_forward(DocNode*& node, uint32_t& offset);
bool step_caret_backward(DocNode*& node, uint32_t& offset);
