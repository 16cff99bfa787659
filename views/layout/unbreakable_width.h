// The least width a table column can have without the layout cutting
// what a node of one of its cells shows: the widest word of a text node
// (with the space after it, which the fill walker keeps on the word's
// line) or a picture's box, as wide as the fill walker needs its line to
// be to keep it whole, plus the space the node's indents leave inside the
// cell's text column.  The column itself adds the inset after its text
// column.
//
// The measure rebuilds the format stack for the node, so it is never
// taken during a layout walk over the same stack.
#pragma once

#include <cstdint>

class DocNode;
class FormatStack;

// 0 for a node that is not inside a table cell or shows nothing that
// cannot wrap, and without the program's fonts.
int32_t unbreakable_width(FormatStack& formats, const DocNode* node);

// The width a cell's content needs to stand without wrapping: its widest
// line when every text keeps its words on one line (white space counted
// as one space) and only elements whose style breaks the line (a
// paragraph, BR) start another; pictures count their box.  Measured as
// the fill walker needs the line, plus the indents inside the cell's text
// column, as `unbreakable_width` is.  0 for a node that is no cell or
// shows nothing, and without the program's fonts.
int32_t natural_width(FormatStack& formats, const DocNode* cell);
