// select_up_to_node: moves one end of a location to a place in another node
// of the same tree, widening the location to whole nodes on the way.
//
// The active end of the location is the end that moves; the other end is
// the anchor.  Afterwards the location lies in the target node and its
// active end stands at the target offset, unless a node the location would
// have to enter or climb to cannot hold the caret: the operation then stops
// there and leaves the location as far as it got.  It never fails; the
// caller sets the selection from the location afterwards.
#pragma once

#include <cstdint>

class DocLocation;
class DocNode;

void select_up_to_node(DocLocation& location, DocNode* target, uint32_t offset);
