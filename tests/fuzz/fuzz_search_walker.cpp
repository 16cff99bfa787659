// Fuzzes the search walkers' readers of typed input over a page imported
// with the product's HTML rules: the first byte chooses the kind (structure
// example, old-style or text), pattern matching, case and whole words;
// the rest is split at the first NUL into a Find In text and a Find text.
// Each is set up (setFindInText, setPattern through setFindText) and one
// findNext runs from the page's start, with wrap.  Whatever the texts: a
// refusal has a message or at least no match, a match lies inside its
// node, a replacement expands, and the page's text is left as it was.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "document/build/document_builder_target.h"
#include "document/build/html_loader.h"
#include "document/build/html_loader_unknown_markup.h"
#include "document/model/document.h"
#include "document/search/old_style_search_walker.h"
#include "document/search/structured_search_walker.h"
#include "document/search/text_search_walker.h"
#include "document/tree/doc_root_node.h"
#include "document/tree/text_node.h"
#include "libnvlocal/catch_frame.h"
#include "libnvlocal/memory_stream.h"
#include "tests/fuzz/product_rules_host.h"

namespace {

Document* loadPage() {
  if (!fuzz_host::startWithProductRules()) return nullptr;
  const std::string page =
      "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\" [\n<!ENTITY e \"row\">\n]>\n"
      "<HTML><HEAD><TITLE>t</TITLE></HEAD><BODY><P CLASS=\"a\">one <B>two</B> th&e;ee ca&#116;</P>"
      "<UL><LI>x<UL><LI>y</LI></UL></LI></UL><!-- c --><P>^last$</P></BODY></HTML>\n";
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
  return doc;
}

std::string snapshot(const Document& doc) {
  std::string all;
  for (const DocNode* n = doc.root(); n; n = n->nextInTree()) {
    if (n->hasText()) {
      const CountedString& text = static_cast<const TextNode*>(n)->text();
      all.append(text.data(), text.length());
    }
    all.push_back('|');
  }
  return all;
}

std::unique_ptr<SearchWalker> makeWalker(Document* doc, std::uint8_t flags) {
  const bool patterns = (flags & 4) != 0;
  switch (flags & 3) {
    case 0:
    case 1: {
      auto walker = std::make_unique<StructuredSearchWalker>(doc);
      walker->setPatternMatching(patterns);
      return walker;
    }
    case 2: return std::make_unique<OldStyleSearchWalker>(doc, patterns);
    default: return std::make_unique<TextSearchWalker>(doc);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Document* doc = loadPage();
  static const std::string before = doc ? snapshot(*doc) : std::string();
  if (!doc || size == 0) return 0;
  const std::uint8_t flags = data[0];
  const std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::size_t nul = rest.find('\0');
  const std::string findIn = nul == std::string::npos ? std::string() : rest.substr(0, nul);
  const std::string find = nul == std::string::npos ? rest : rest.substr(nul + 1);
  std::unique_ptr<SearchWalker> walker = makeWalker(doc, flags);
  walker->setCaseSensitive((flags & 8) != 0);
  walker->setWholeWords((flags & 16) != 0);
  walker->setForward((flags & 32) == 0);
  catch_frame(
      [&] {
        if (!walker->setFindInText(findIn.c_str())) {
          if (!walker->errorMessage()) std::abort();
          return;
        }
        if (!walker->setFindText(find.c_str())) return;
        walker->set(0, 0, doc->root());
        if (!walker->findNext()) return;
        if (!walker->node() || walker->start() > walker->end() || walker->end() > walker->node()->length())
          std::abort();
        (void)walker->expandReplacement("[&|\\1]");
      },
      [] { set_pending_failure(nullptr); });
  walker.reset();
  if (snapshot(*doc) != before) std::abort();
  return 0;
}
