/*
 * Holds a parsed text as a root element and walks a tree in document order without recursion.
 * parse() empties the tree, then hands one cursor and one counter to XMLElement::parse, which adds
 * the children and their ordinals. walk() drives a visitor: it goes down to the first child, or
 * lets leave_upwards climb to the next sibling. digest() is such a walk and sums over the ordinals
 * set in parsing.
 */
#include "libnvlocal/xml_doc.h"

#include <fstream>
#include <iterator>
#include <string>

#include "libnvlocal/xml_chars.h"
#include "libnvlocal/xml_markup.h"
#include "libnvlocal/xml_text.h"

XMLDoc::XMLDoc() : XMLElement("DUMMY") {}

XMLDoc::~XMLDoc() = default;

bool XMLDoc::parse(const char* text) {
  deleteChildren();
  setClosed(false);
  // Numbering restarts here, so the first non-structural element of every parse gets 1.
  int counter = 0;
  const char* cursor = text ? text : "";
  XMLElement::parse(cursor, counter);
  return true;
}

bool XMLDoc::parseFile(const char* file_name) {
  std::ifstream in(file_name, std::ios::binary);
  if (!in) return false;
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return false;
  // A NUL byte ends the text, as it would end a C text read the same way.
  parse(text.c_str());
  return true;
}

void XMLDoc::printChildren(std::FILE* out) const {
  for (XMLNode* child = firstChild(); child; child = child->next()) child->print(out);
}

namespace {

// The next node in document order after `node`'s subtree, calling leave()
// for each non-root element left on the way; null at the end or on stop.
XMLNode* leave_upwards(XMLWalkVisitor& visitor, XMLNode* node, bool* stopped) {
  while (node && !node->next()) {
    XMLElement* parent = node->parent();
    // An element without a parent is the root: it is not reported to leave(), and the climb ends
    // there.
    if (!parent || !parent->parent()) return nullptr;
    if (visitor.leave(parent) == 1) {
      *stopped = true;
      return nullptr;
    }
    node = parent;
  }
  return node ? node->next() : nullptr;
}

}  // namespace

long XMLDoc::walk(XMLWalkVisitor& visitor, XMLNode* start, int index) {
  if (!visitor.begin(start, index) || !start) return visitor.end();
  XMLNode* node = start->isElement() ? static_cast<XMLElement*>(start)->childAt(index) : start->next();
  bool stopped = false;
  while (node && !stopped) {
    if (node->isElement()) {
      auto* element = static_cast<XMLElement*>(node);
      int answer = visitor.element(element);
      if (answer == XMLWalkVisitor::kStop) break;
      if (answer == XMLWalkVisitor::kEnter && element->firstChild()) {
        node = element->firstChild();
        continue;
      }
      // An entered element without children is left here, since leave_upwards reports only the
      // parents of the node it is given. A skipped element gets no leave().
      if (answer == XMLWalkVisitor::kEnter && element->parent() && visitor.leave(element) == 1) break;
    } else if (node->isText()) {
      if (visitor.text(static_cast<XMLText*>(node)) == 1) break;
    } else if (visitor.markup(static_cast<XMLMarkup*>(node)) == 1) {
      break;
    }
    node = leave_upwards(visitor, node, &stopped);
  }
  return visitor.end();
}

namespace {

class DigestVisitor : public XMLWalkVisitor {
 public:
  int element(XMLElement* element) override {
    std::uint64_t ordinal = static_cast<std::uint64_t>(element->ordinal());
    // Structural elements add nothing, but their children are still visited.
    if (ordinal == 0) return kEnter;
    std::uint64_t sum = 0;
    for (const char* p = element->name(); *p; ++p)
      sum += xml_detail::to_upper(static_cast<unsigned char>(*p));
    // An element P with ordinal 3 adds 80 * 3 = 240 to both sums.
    first += sum * ordinal;
    second += sum * ordinal;
    return kEnter;
  }
  int text(XMLText* text) override {
    XMLElement* parent = text->parent();
    std::uint64_t ordinal = parent ? static_cast<std::uint64_t>(parent->ordinal()) : 0;
    if (ordinal == 0) return 0;
    std::uint64_t sum = 0;
    for (const char* p = text->text(); *p; ++p) {
      unsigned char c = static_cast<unsigned char>(*p);
      if (c != 9 && c != 10 && c != 13 && c != 32) sum += c;
    }
    // The text "a b" in an element with ordinal 2 adds (97 + 98) * 2 = 390.
    first += sum * ordinal;
    return 0;
  }
  std::uint64_t first = 0;
  std::uint64_t second = 0;
};

}  // namespace

std::pair<std::uint64_t, std::uint64_t> XMLDoc::digest() {
  DigestVisitor visitor;
  walk(visitor, this, 0);
  return {visitor.first, visitor.second};
}
