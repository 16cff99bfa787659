// A parsed markup text: an element named "DUMMY" whose children are the
// top-level nodes of the text.  Also the digest walk over a tree.
#pragma once

#include <cstdint>
#include <utility>

#include "libnvlocal/xml_element.h"

class XMLText;
class XMLMarkup;

// What a walk calls; every operation but end() may stop the walk.
class XMLWalkVisitor {
 public:
  virtual ~XMLWalkVisitor() = default;
  // False stops at once (end() is still called).
  virtual bool begin(XMLNode* /*start*/, int /*index*/) { return true; }
  // The result of the walk.
  virtual long end() { return 0; }
  enum ElementAnswer { kEnter = 0, kStop = 1, kSkip = 2 };
  virtual int element(XMLElement* /*element*/) { return kEnter; }
  // The children of a non-root element are done; 1 stops.
  virtual int leave(XMLElement* /*element*/) { return 0; }
  virtual int text(XMLText* /*text*/) { return 0; }
  virtual int markup(XMLMarkup* /*markup*/) { return 0; }
};

class XMLDoc : public XMLElement {
 public:
  XMLDoc();
  ~XMLDoc() override;

  // Replaces the document's content with the nodes of the text; true.
  bool parse(const char* text);
  // Reads the whole file and parses it; false when it cannot be read.
  bool parseFile(const char* file_name);
  void printChildren(std::FILE* out) const;

  // Walks from the start node's child at `index` (or from the node after a
  // start node that is not an element) to the end of the tree in document
  // order; answers visitor.end().
  static long walk(XMLWalkVisitor& visitor, XMLNode* start, int index);

  // Two sums over the elements with an ordinal: the upper-cased name bytes
  // times the ordinal (added to both), and the non-blank bytes of their
  // texts times the ordinal (added to the first).
  std::pair<std::uint64_t, std::uint64_t> digest();

 private:
  using XMLElement::parse;
};
