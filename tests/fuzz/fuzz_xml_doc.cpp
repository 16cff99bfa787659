// Markup parse and print of the XML helper classes, with a walk over the
// tree and a print into a bounded buffer.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "libnvlocal/xml_doc.h"
#include "libnvlocal/xml_node_iterator.h"
#include "libnvlocal/xml_util.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  XMLDoc doc;
  doc.parse(text.c_str());
  std::FILE* sink = std::fopen("/dev/null", "w");
  if (sink) {
    doc.printChildren(sink);
    std::fclose(sink);
  }
  char buffer[256];
  for (XMLNode* n = doc.firstChild(); n; n = n->next()) n->printTo(buffer, sizeof buffer);
  doc.digest();
  XMLNodeIterator it(&doc);
  for (XMLNode* n = it.next(); n; n = it.next()) {
    if (n->isElement()) xml_element_label(*static_cast<XMLElement*>(n));
  }
  return 0;
}
