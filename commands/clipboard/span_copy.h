// A copy of what lies between the two places of a selection dragged across
// elements (views/window/selection_span.h).
//
// The window's selection then covers whole nodes; the copy takes that
// covering range and cuts away, in the copy, the content before the first
// place and after the last, at every level down to the places.  The
// elements that held the places stay around what is left of them, so the
// copy of a drag from the middle of one paragraph into the next is two
// paragraphs holding the dragged text.
#pragma once

class DocLocation;
class Document;
struct SpanEnds;

// Null when the copy could not be made (a failure is then pending).
Document* copy_span(Document& document, const DocLocation& covering, const SpanEnds& ends);
