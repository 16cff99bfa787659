// Fuzzes the typed start-tag parser over a page imported with the
// product's HTML rules (qvapp4.qvr and extid.map from the fuzzer's folder,
// else the main build's bin folder, else $QV_RULES_DIR).  The first byte
// chooses only-elements, trailing text, pattern matching and case
// sensitivity; the rest is the text, parsed twice into the same list.
// Whatever the text: an error has a message and an offset inside the
// text, a success reads no more than the text, the list stays linked both
// ways, and the chain matching over every node of the page ends.
#include <unistd.h>

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "document/tree/doc_node.h"
#include "document/tree/doc_root_node.h"
#include "document/model/document.h"
#include "document/build/document_builder_target.h"
#include "document/build/html_loader.h"
#include "document/build/html_loader_unknown_markup.h"
#include "document/editing/tag_string_parser.h"
#include "libnvlocal/app_services.h"
#include "libnvlocal/catch_frame.h"
#include "libnvlocal/memory_stream.h"
#include "libnvlocal/rc_init.h"
#include "libnvlocal/rc_save.h"
#include "sgml/user_extensions.h"
#include "tests/fuzz/product_rules_host.h"

namespace {

Document* loadPage() {
  if (!fuzz_host::startWithProductRules()) return nullptr;
  const std::string page =
      "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\n"
      "<HTML><HEAD><TITLE>t</TITLE></HEAD><BODY><DIV CLASS=\"a\"><P ALIGN=\"center\">x&nbsp;<B>y</B><!-- c -->"
      "</P></DIV></BODY></HTML>\n";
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

void check(TagStringParser& parser, const std::string& text, bool onlyElements, bool trailing) {
  int answer = parser.parse(text.c_str(), onlyElements, trailing);
  // The parser reads the text as a C string.
  long length = static_cast<long>(std::strlen(text.c_str()));
  if (answer == -1) {
    if (!parser.errorMessage() || parser.errorOffset() < 0 || parser.errorOffset() > length) std::abort();
  } else if (answer < 0 || answer > length || parser.errorMessage()) {
    std::abort();
  }
  for (TagStringItem* i = parser.newestItem(); i; i = i->older()) {
    if (i->older() && i->older()->newer() != i) std::abort();
    if (i->isEntity() && i->entity().origin == DeclRef::None) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Document* doc = loadPage();
  if (!doc || size == 0) return 0;
  std::uint8_t flags = data[0];
  std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  TagStringParser parser(doc);
  parser.optionA = (flags & 4) ? 1 : 0;
  parser.optionB = (flags & 8) ? 1 : 0;
  catch_frame(
      [&] {
        check(parser, text, (flags & 1) != 0, (flags & 2) != 0);
        check(parser, text, (flags & 0x10) != 0, (flags & 0x20) != 0);
        for (DocNode* n = doc->root(); n; n = n->nextInTree()) {
          parser.applyToAncestors(n);
          parser.unwind(n);
          parser.applyNext(n);
        }
      },
      [] { set_pending_failure(nullptr); });
  parser.freeItems();
  if (parser.newestItem() || !parser.atEnd()) std::abort();
  return 0;
}
