// The editing canvas on generated HTML pages of about 100 KB and 1 MB,
// imported with the product's rules and display options:
//  - Import/...: the page parsed into a document (the yardstick);
//  - FirstPaint/...: after import, the document window made, the layout
//    window built and the visible area painted into the window's
//    offscreen picture;
//  - Keystroke/...: a character inserted into a visible paragraph through
//    the document window's text primitive and the damaged area repainted.
// Goals, printed at the end: a keystroke under 16 ms (one frame) on the
// 1 MB page and within 1.5 times the 100 KB one; first paint at most the
// import time of the same page.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include "bench/bench_frame.h"
#include "tests/support/html_page_generator.h"
#include "app/headless/tool_setup.h"
#include "bench/time_keeping_reporter.h"
#include "document/tree/doc_root_node.h"
#include "document/model/document.h"
#include "document/tree/text_node.h"
#include "libnvlocal/app_services.h"
#include "libnvlocal/catch_frame.h"
#include "libnvlocal/rc_save.h"
#include "styles/color_map.h"
#include "styles/display_options.h"
#include "styles/display_options_files.h"
#include "styles/font_cache.h"
// After the styles headers: Qt's keyword macros would spoil their names.
#include "platform/qt/app_start.h"
#include "platform/qt/dc_target.h"
#include "platform/qt/def_window_proc.h"
#include "platform/qt/messages.h"
#include "platform/qt/system_values.h"
#include "platform/qt/update_area.h"
#include "platform/qt/window.h"
#include "platform/qt/window_class.h"
#include "platform/qt/window_geometry.h"
#include "views/docwindow/doc_view.h"
#include "views/docwindow/edit_canvas.h"
#include "views/window/view_frame.h"

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;

const std::string& page_of(size_t bytes) {
  static std::map<size_t, std::string> pages;
  std::string& page = pages[bytes];
  if (page.empty()) page = generate_html_page(bytes);
  return page;
}

// "kind/size" without operator+ on a literal (GCC 12 warns falsely there).
std::string bench_name(const char* kind, const char* size) {
  std::string name(kind);
  name.append("/");
  name.append(size);
  return name;
}

int answer_first(const char* const*, const char*, const char*) { return 0; }
int cancel(const char* const*, const char*, const char*) { return 1; }

Document* import_page(const std::string& bytes) {
  std::unique_ptr<Document> document = import_page_bytes(bytes);
  return document && document->rules() ? document.release() : nullptr;
}

// What every benchmark shares: the configuration, fonts, colours and the
// display options of the product's rules (read once from a first import).
struct Setup {
  std::unique_ptr<ColorMap> colors;
  std::unique_ptr<FontCache> fonts;
  std::unique_ptr<DisplayOptions> options;
  BenchFrame* frame = nullptr;

  Setup() {
    setenv("NVDIR", QV_INSTALL_DIR, 1);
    app_services().ask_want_to_cancel = answer_first;
    if (!configure_product_tool("bench_views_canvas", nullptr)) return;
    colors = std::make_unique<ColorMap>();
    fonts = std::make_unique<FontCache>(win::HDC());
    std::unique_ptr<Document> first(import_page(page_of(1000)));
    if (!first) return;
    setrc("styles_path", QV_INSTALL_DIR);
    app_services().ask_want_to_cancel = cancel;
    catch_frame([&] { options = open_display_options(*first->rules()); }, [] { set_pending_failure(nullptr); });
    app_services().ask_want_to_cancel = answer_first;
    frame = new BenchFrame(kWidth + 40, kHeight + 60);
  }
};

Setup& setup() {
  static Setup s;
  return s;
}

// A document window with its canvas laid out and painted.
struct Window {
  std::unique_ptr<DocView> view;
  std::unique_ptr<EditCanvas> canvas;

  explicit Window(Document* document) {
    Setup& s = setup();
    view = std::make_unique<DocView>(document, s.options.get());
    view->rebuildFormatValues();
    canvas.reset(static_cast<EditCanvas*>(view->createMainView(s.frame)));
    view->addView(canvas.get());
    canvas->createWindow();
    const int bar = canvas->scrollBarHeight();
    win::move_window(canvas->handle(), 0, 0, kWidth + bar, kHeight + bar, true);
    if (!canvas->hasLayout()) canvas->relayout(false);
    canvas->invalidateDocRect(nullptr);
    win::update_window(canvas->drawWindow());
  }
  ~Window() {
    canvas.reset();
    view.reset();
  }
};

void BM_Import(benchmark::State& state, size_t bytes) {
  if (!setup().options) return state.SkipWithError("the product's rules or display options are missing");
  const std::string& page = page_of(bytes);
  for (auto _ : state) {
    std::unique_ptr<Document> document(import_page(page));
    benchmark::DoNotOptimize(document.get());
  }
}

void BM_FirstPaint(benchmark::State& state, size_t bytes) {
  if (!setup().options) return state.SkipWithError("the product's rules or display options are missing");
  const std::string& page = page_of(bytes);
  for (auto _ : state) {
    state.PauseTiming();
    Document* document = import_page(page);
    state.ResumeTiming();
    auto window = std::make_unique<Window>(document);
    state.PauseTiming();
    window.reset();
    state.ResumeTiming();
  }
}

// The text of the first paragraph in view, and an offset inside it: a
// hit on characters of the node's own text.  (A hit beside the blocks
// lands in the body, whose text is the placeholders of its children: a
// character typed there shifts every child after it, as many as the page
// has sections.)
TextNode* visible_text(EditCanvas& canvas, uint32_t& offset) {
  for (int y = 10; y < kHeight; y += 10) {
    DocNode* node = nullptr;
    int32_t at = 0;
    bool atLineStart = false;
    canvas.hitTestAt(60, y, node, at, atLineStart);
    if (!node || !node->hasText() || node->length() <= 10 || at < 0) continue;
    const CountedString& text = static_cast<TextNode*>(node)->text();
    if (static_cast<uint32_t>(at) < node->length() && text.at(static_cast<uint32_t>(at)) != '\0') {
      offset = static_cast<uint32_t>(at);
      return static_cast<TextNode*>(node);
    }
  }
  return nullptr;
}

void BM_Keystroke(benchmark::State& state, size_t bytes) {
  if (!setup().options) return state.SkipWithError("the product's rules or display options are missing");
  Window window(import_page(page_of(bytes)));
  uint32_t offset = 0;
  TextNode* text = visible_text(*window.canvas, offset);
  if (!text) return state.SkipWithError("no paragraph in view");
  win::HWND draw = window.canvas->drawWindow();
  for (auto _ : state) {
    window.view->insertCharAt('x', text, offset);
    win::update_window(draw);
    state.PauseTiming();
    window.view->deleteCharAt(text, offset);
    win::update_window(draw);
    state.ResumeTiming();
  }
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  benchmark::Initialize(&argc, argv);
  win::start(argc, argv);
  win::detail::install_pinned_fonts();
  const std::pair<const char*, size_t> sizes[] = {{"100KB", 100 * 1024}, {"1MB", 1024 * 1024}};
  for (const auto& [name, bytes] : sizes) {
    benchmark::RegisterBenchmark(bench_name("Import", name).c_str(), BM_Import, bytes)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(bench_name("FirstPaint", name).c_str(), BM_FirstPaint, bytes)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(bench_name("Keystroke", name).c_str(), BM_Keystroke, bytes)
        ->Unit(benchmark::kMillisecond);
  }
  TimeKeepingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  auto& t = reporter.times;
  for (const auto& [name, bytes] : sizes) {
    double paint = t[bench_name("FirstPaint", name)];
    double import = t[bench_name("Import", name)];
    if (paint > 0 && import > 0)
      std::printf("FirstPaint/%s / Import/%s: %.2f (goal <= 1.00)\n", name, name, paint / import);
  }
  double small = t["Keystroke/100KB"];
  double large = t["Keystroke/1MB"];
  if (large > 0) std::printf("Keystroke/1MB: %.3f ms (goal < 16 ms)\n", large);
  if (small > 0 && large > 0) std::printf("Keystroke/1MB / Keystroke/100KB: %.2f (goal <= 1.50)\n", large / small);
  delete setup().frame;
  win::stop();
  return 0;
}
