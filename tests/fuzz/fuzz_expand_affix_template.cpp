// Fuzzes the affix template expansion of the document window over a fixed
// element with attributes (an ordered list with START="3") and a fixed
// marked section with two status parameters, in a page imported with the
// product's HTML rules (qvapp4.qvr and extid.map from the fuzzer's folder,
// else the main build's bin folder, else $QV_RULES_DIR).  Templates come
// from display-options files anyone may write.  Whatever the bytes: the
// expansion ends, reads nothing past the template, and a template without
// any "%" comes back unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "document/tree/doc_location.h"
#include "document/tree/doc_node.h"
#include "document/tree/doc_root_node.h"
#include "document/model/document.h"
#include "document/build/document_builder_target.h"
#include "document/build/html_loader.h"
#include "document/build/html_loader_unknown_markup.h"
#include "document/tree/marked_section_node.h"
#include "libnvlocal/catch_frame.h"
#include "libnvlocal/memory_stream.h"
#include "sgml/compiled_rules.h"
#include "sgml/editable_rules.h"
#include "tests/fuzz/product_rules_host.h"
#include "views/docwindow/doc_view.h"

namespace {

struct Fixture {
  std::unique_ptr<DocView> view;
  DocNode* list = nullptr;
  DocNode* section = nullptr;
};

Fixture* makeFixture() {
  if (!fuzz_host::startWithProductRules()) return nullptr;
  const std::string page =
      "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\n"
      "<HTML><HEAD><TITLE>t</TITLE></HEAD><BODY><OL START=\"3\" CLASS=\"x\"><LI>one</OL></BODY></HTML>\n";
  auto* doc = new Document();
  bool ok = false;
  {
    DocumentTarget target(*doc);
    HtmlLoader loader(&batch_loader_application());
    MemoryStream stream(static_cast<std::uint32_t>(page.size() + 1));
    stream.putArray(page.data(), static_cast<std::uint32_t>(page.size()));
    stream.rewind();
    catch_frame([&] { ok = loader.parseStream(target, stream); }, [] { set_pending_failure(nullptr); });
  }
  if (!ok || !doc->rules()) {
    delete doc;
    return nullptr;
  }
  auto* fixture = new Fixture;
  fixture->view = std::make_unique<DocView>(doc, nullptr);
  int ol = doc->rules()->elementRules().elementIndexByName("OL");
  DocNode* root = doc->root();
  for (DocNode* n = root; n && !fixture->list; n = n->nextInTreeWithin(root))
    if (n->elementId() == ol) fixture->list = n;
  doc->defineParameterEntity("draft", "IGNORE");
  doc->defineParameterEntity("final", "INCLUDE");
  auto* section = new MarkedSectionNode();
  section->setParameterCount(2);
  section->setParameterAt(0, doc->parameterEntities().indexOf("draft"));
  section->setParameterAt(1, doc->parameterEntities().indexOf("final"));
  DocLocation end(root, root->length(), root->length());
  doc->insertNodeAt(end, section);
  fixture->section = section;
  return fixture;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Fixture* fixture = makeFixture();
  if (!fixture || !fixture->list || size == 0) return 0;
  // The first byte chooses the node; the rest is the template.  A copy of
  // exactly the template's bytes, so that any read past it is caught.
  DocNode* node = (data[0] & 1) ? fixture->section : fixture->list;
  std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  text = text.substr(0, std::strlen(text.c_str()));
  auto bytes = std::make_unique<char[]>(text.size() + 1);
  std::memcpy(bytes.get(), text.c_str(), text.size() + 1);
  std::string out = fixture->view->expandAffixTemplate(node, bytes.get());
  if (text.find('%') == std::string::npos && out != text) std::abort();
  return 0;
}
