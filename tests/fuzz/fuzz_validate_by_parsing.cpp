// Fuzzes validation by parsing with the product's rules (found as the
// loader fuzzer finds them).  The first byte chooses: bit 0, the page is
// the text of a document without rules (its rules come from its document
// type declaration); otherwise it is read into a document by the lenient
// HTML loader and its tree validated, the whole or, with bit 1, a range of
// the root chosen by the second and third bytes; bit 2 turns on the
// no-ampersand option.  Whatever the page, validation ends, and an error
// it places is a caret inside the tree.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>

#include "document/tree/doc_root_node.h"
#include "document/writer/doc_writer.h"
#include "document/model/document.h"
#include "document/build/document_builder_target.h"
#include "document/build/html_loader.h"
#include "document/editing/validate_by_parsing.h"
#include "libnvlocal/catch_frame.h"
#include "tests/fuzz/product_rules_host.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool ready = fuzz_host::startWithProductRules();
  if (!ready || size < 3) return 0;
  std::uint8_t flags = data[0];
  std::string page(reinterpret_cast<const char*>(data + 3), size - 3);
  Document document;
  if (flags & 1) {
    document.root()->insertText(0, CountedString(page.c_str()));
  } else {
    DocumentTarget target(document);
    HtmlLoader loader(nullptr);
    loader.setQuiet(true);
    bool built = false;
    catch_frame([&] { built = loader.parseText(target, page.data(), static_cast<std::int32_t>(page.size())); },
                [] { set_pending_failure(nullptr); });
    if (!built || !document.rules()) return 0;
    DocRootNode* root = document.root();
    std::uint32_t length = root->length();
    std::uint32_t a = length ? data[1] % (length + 1) : 0;
    std::uint32_t b = length ? data[2] % (length + 1) : 0;
    if (a > b) std::swap(a, b);
    if (flags & 2) document.rulesChecker().setSelection(root, a, b);
  }
  bool success = false;
  ValidationRun run;
  run.noAmpersand = (flags & 4) != 0;
  std::unique_ptr<DocWriter> error;
  catch_frame([&] { error = validate_by_parsing(document, success, run); }, [] { set_pending_failure(nullptr); });
  if (error) {
    DocNode* node = error->node();
    if (success || !node || !error->isCaret() || error->start() > node->length()) std::abort();
    if (DocLocation::rootOf(node) != document.root()) std::abort();
  }
  return 0;
}
