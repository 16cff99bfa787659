// Fuzzes the import of another program's clipboard text into the
// clipboard document with the product's rules (as fuzz_html_loader finds
// them).  The first byte chooses a page with rules or a rules-less one and
// whether white space is kept; the rest is the text, as the platform hands
// it over (code page 1252, CR LF).  Whatever the text, the import ends with
// a document whose tree passes its check, or none; converting it to no
// rules and back, and writing it as clipboard text, end as well.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/files/pasted_text_parsing.h"
#include "commands/clipboard/clipboard_store.h"
#include "document/tree/doc_root_node.h"
#include "document/model/document.h"
#include "document/build/document_builder_target.h"
#include "document/build/html_loader.h"
#include "document/tree/tree_check.h"
#include "libnvlocal/catch_frame.h"
#include "tests/fuzz/product_rules_host.h"

namespace {

class FuzzClipboard : public SystemClipboard {
 public:
  bool announce() override { return true; }
  bool ownedHere() override { return false; }
  bool takeText(std::string& out) override {
    out = text;
    return true;
  }
  std::string text;
};

class HtmlParsing : public ClipboardParsing {
 public:
  bool parseTextInto(Document& document, const char* text, int32_t length, bool keep, bool quiet) override {
    return parse_text_into(document, text, length, keep, true, quiet);
  }
  bool reparseDocumentInto(Document& target, Document& source) override {
    return reparse_document_into(target, source, true);
  }
  bool droppedLinkText(const char* text, std::string& markup) override {
    markup = text;
    return true;
  }
};

// The product's HTML rules, from a page that names them.
CompiledRules* html_rules() {
  static Document* page = [] {
    auto* document = new Document();
    const char text[] = "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\"><P>x</P>";
    catch_frame(
        [&] {
          DocumentTarget target(*document);
          HtmlLoader loader;
          loader.setQuiet(true);
          loader.parseText(target, text, static_cast<int32_t>(sizeof text - 1));
        },
        [] { set_pending_failure(nullptr); });
    return document;
  }();
  return page->rules();
}

void check(Document* document) {
  if (document && !check_tree(document->root()).empty()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool ready = fuzz_host::startWithProductRules() && html_rules();
  if (!ready || size == 0) return 0;
  const std::uint8_t flags = data[0];
  FuzzClipboard system;
  system.text.assign(reinterpret_cast<const char*>(data + 1), size - 1);
  HtmlParsing parsing;
  ClipboardStore store(system, parsing);
  CompiledRules* rules = (flags & 1) ? html_rules() : nullptr;
  Document* imported = store.documentFor(rules, (flags & 2) != 0);
  check(imported);
  if (!imported) return 0;
  store.text();
  if (rules) {
    if (store.convertToRules(nullptr)) check(store.document());
    if (store.convertToRules(rules)) check(store.document());
  }
  return 0;
}
