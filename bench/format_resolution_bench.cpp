// Format resolution over a large page: the page the round-trip benchmark
// generates (15,000 sections of headings, paragraphs with inline markup,
// lists, tables and preformatted text, more than 5 MB), imported with the
// product's rules and given format values from display options made for
// them (the product's own qvapp4.stl beside the program when it is there);
// each iteration resets the format stack and resolves every node in
// document order, as layout does.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "app/headless/tool_setup.h"
#include "document/tree/doc_root_node.h"
#include "document/build/document_builder_target.h"
#include "document/build/html_loader.h"
#include "document/build/html_loader_unknown_markup.h"
#include "libnvlocal/app_services.h"
#include "libnvlocal/catch_frame.h"
#include "libnvlocal/memory_stream.h"
#include "sgml/compiled_rules.h"
#include "styles/color_map.h"
#include "styles/display_options.h"
#include "styles/format_listing.h"
#include "styles/format_stack.h"
#include "styles/style_fonts.h"
#include "tests/support/html_page_generator.h"

namespace {

constexpr int kSections = 15000;

int answer_first(const char* const*, const char*, const char*) { return 0; }

struct Page {
  FixedStyleFonts fonts;
  std::unique_ptr<ColorMap> colors;
  std::unique_ptr<StandaloneTarget> target;
  std::unique_ptr<DisplayOptions> options;
  size_t nodes = 0;

  Page() {
    setenv("NVDIR", QV_INSTALL_DIR, 1);
    app_services().ask_want_to_cancel = answer_first;
    if (!configure_product_tool("bench_format_resolution", nullptr)) return;
    set_style_fonts(&fonts);
    colors = std::make_unique<ColorMap>();
    std::string text = generate_html_sections(kSections);
    MemoryStream stream(static_cast<uint32_t>(text.size() + 1));
    stream.putArray(text.data(), static_cast<uint32_t>(text.size()));
    stream.rewind();
    target = std::make_unique<StandaloneTarget>();
    bool ok = false;
    catch_frame(
        [&] {
          HtmlLoader loader(&batch_loader_application());
          ok = loader.parseStream(*target, stream);
        },
        [] { set_pending_failure(nullptr); });
    CompiledRules* rules = target->compiledRules();
    if (!ok || !rules) return;
    options = std::make_unique<DisplayOptions>(&rules->elementRules());
    std::string product = std::string(QV_INSTALL_DIR) + "/qvapp4.stl";
    bool read = catch_frame([&] { options->readBinaryFile(product.c_str(), true); },
                            [] { set_pending_failure(nullptr); });
    if (!read || options->styles().liveCount() < 2) {
      options = std::make_unique<DisplayOptions>(nullptr);
      add_pseudo_styles(*options, *rules);
    }
    DocNode* root = target->rootNode();
    apply_format_values(root, *options);
    for (DocNode* n = root; n; n = n->nextInTree()) ++nodes;
  }
};

void BM_ResolveEveryNode(benchmark::State& state) {
  static Page page;
  if (!page.options) {
    state.SkipWithError("the page could not be imported (are the rules built?)");
    return;
  }
  FormatStack stack(*page.options);
  DocNode* root = page.target->rootNode();
  int64_t width = 0;
  for (auto _ : state) {
    stack.reset();
    for (DocNode* n = root; n; n = n->nextInTree()) width += stack.rebuild(n)->textWidth(false);
  }
  benchmark::DoNotOptimize(width);
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(page.nodes));
  state.counters["nodes"] = static_cast<double>(page.nodes);
}
BENCHMARK(BM_ResolveEveryNode)->Unit(benchmark::kMillisecond);

}  // namespace
