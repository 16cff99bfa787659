// Fuzzes the import of HTML through the HTML loader with the product's
// rules: qvapp4.qvr and extid.map from the fuzzer's folder, else from the
// main build's bin folder (build/bin of the source tree, which `make test`
// builds before the fuzzers run), else from $QV_RULES_DIR.  The first byte chooses stream or
// text input, fragment mode, the answer to unknown markup (parser error,
// discard, discard all, or declare as an extension), white-space keeping
// and a non-SGML comment region; the rest is the page.  Whatever the page,
// the import ends (built or cancelled) and the tree passes its check.
#include <unistd.h>

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "document/build/document_builder_target.h"
#include "document/build/html_loader.h"
#include "document/build/html_loader_regions.h"
#include "document/build/html_loader_unknown_markup.h"
#include "document/tree/tree_check.h"
#include "libnvlocal/app_services.h"
#include "libnvlocal/catch_frame.h"
#include "libnvlocal/memory_stream.h"
#include "libnvlocal/rc_init.h"
#include "libnvlocal/rc_save.h"
#include "sgml/rules_registry.h"
#include "sgml/user_extensions.h"
#include "tests/fuzz/product_rules_host.h"

namespace {

class FuzzApplication : public LoaderApplication {
 public:
  int answer = unknown_markup_answer::kParserError;
  int askUnknownElement(UnknownElementRecord& record, bool (*)(const char*, void*), void*) override {
    record.declaredContent = 4;
    return answer;
  }
  int askUnknownAttribute(UnknownAttributeRecord&) override { return answer; }
};

const int kAnswers[] = {unknown_markup_answer::kParserError, unknown_markup_answer::kDiscardName,
                        unknown_markup_answer::kDiscardAll, unknown_markup_answer::kUseName};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool ready = fuzz_host::startWithProductRules();
  if (!ready || size == 0) return 0;
  std::uint8_t flags = data[0];
  std::string page(reinterpret_cast<const char*>(data + 1), size - 1);
  non_sgml_comment_table().clear();
  setrc("non_SGML_start_comment_1", (flags & 0x40) ? "begin" : "");
  setrc("non_SGML_end_comment_1", "end");
  setrc("non_SGML_tag_1", "REGION");

  FuzzApplication application;
  application.answer = kAnswers[(flags >> 2) & 3];
  StandaloneTarget target;
  HtmlLoader loader((flags & 0x10) ? &application : nullptr);
  loader.setFragment((flags & 2) != 0);
  loader.setKeepWhiteSpace((flags & 0x20) != 0);
  loader.setQuiet(true);
  catch_frame(
      [&] {
        if (flags & 1) {
          loader.parseText(target, page.data(), static_cast<std::int32_t>(page.size()));
          return;
        }
        MemoryStream stream(static_cast<std::uint32_t>(page.size() + 1));
        if (!page.empty()) stream.putArray(page.data(), static_cast<std::uint32_t>(page.size()));
        stream.rewind();
        loader.parseStream(target, stream);
      },
      [] { set_pending_failure(nullptr); });
  if (!check_tree(target.rootNode()).empty()) std::abort();
  return 0;
}
