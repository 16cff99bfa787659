// The node a command makes for a new element of the document's rules: an
// element node (which can hold attributes) when the element has attribute
// definitions, else a plain element node.  The new node carries no
// attributes.
#pragma once

class DocNode;
class Document;

DocNode* new_element_node(const Document& document, int element);
