// The source layout as text: every line of the whole text, each of its
// runs as its colour and its characters, `#RRGGBB "text"`, runs separated
// by a space.  Inside the quotes a double quote and a backslash are
// escaped with a backslash and any other byte outside the printable ASCII
// range is written \xHH.
#pragma once

#include <ostream>

class SourceView;

// Lays out the whole text from its first line (the window then holds every
// line) and prints it.
void dump_source_layout(SourceView& view, std::ostream& out);
