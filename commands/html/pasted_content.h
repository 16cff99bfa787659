// What the HTML paste commands ask of the document they paste: whether
// its whole content could stand inside an element, and the wrapping of
// that content in a new element.
#pragma once

class DocNode;
class Document;

// Whether the element could surround the document's whole content, asked
// of the document's own rules checker without a prompt (with checking on
// for the question).
bool content_fits_inside(Document& pasted, int element);
// Wraps the document's whole content in a new element of that number (an
// element with attributes when its element declares any); false when the
// document has no rules.
bool wrap_content(Document& pasted, int element);
