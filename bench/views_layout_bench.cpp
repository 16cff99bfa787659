// The structured layout on generated pages of about 100 KB and 1 MB,
// imported with the product's rules and display options and laid out at
// 600 by 800 pixels on the offscreen platform with the pinned fonts:
//   Import/<page>       the page parsed into a document;
//   Rebuild/<page>      `rebuild` and the first `extendDown` by two window
//                       heights;
//   JumpToMiddle/<page> the window moved to the middle of the page and
//                       extended down by two window heights;
//   CharInserted/<page> a character inserted into a visible paragraph in
//                       the middle of the page through the document's
//                       editing operation, and `charInserted` told of it
//                       (the character is taken out again untimed).
// Prints the ratios of the goals: CharInserted on 1 MB at most 1.5 times
// CharInserted on 100 KB; Rebuild on 1 MB at most Import on 1 MB.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/headless/tool_setup.h"
#include "bench/bench_frame.h"
#include "tests/support/html_page_generator.h"
#include "bench/time_keeping_reporter.h"
#include "document/tree/doc_location.h"
#include "document/tree/doc_node.h"
#include "document/tree/doc_root_node.h"
#include "document/model/document.h"
#include "document/tree/text_node.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/app_services.h"
#include "libnvlocal/catch_frame.h"
#include "libnvlocal/rc_lookup.h"
#include "libnvlocal/rc_save.h"
#include "styles/color_map.h"
#include "styles/display_options.h"
#include "styles/display_options_files.h"
#include "styles/font_cache.h"
// After the styles headers: Qt's keyword macros would spoil their names.
#include "platform/qt/app_start.h"
#include "platform/qt/def_window_proc.h"
#include "platform/qt/messages.h"
#include "platform/qt/system_values.h"
#include "platform/qt/window.h"
#include "platform/qt/window_class.h"
#include "platform/qt/window_geometry.h"
#include "views/docwindow/doc_pane_window.h"
#include "views/docwindow/doc_view.h"
#include "views/layout/layout_context.h"
#include "views/layout/structured_layout.h"
#include "views/window/view_frame.h"

namespace {

constexpr int32_t kWidth = 600;
constexpr int32_t kHeight = 800;

using Clock = std::chrono::steady_clock;

// The hidden top-level window the pane lives in.
// The pane the page is laid out for.
class BenchPane : public DocPaneWindow {
 public:
  BenchPane(ViewFrame* frame, RulesCheckedView* document) : DocPaneWindow(frame, document) {}
  int32_t contentHeight() override { return kHeight; }
  int32_t contentWidth() override { return kWidth; }
};

int answer_first(const char* const*, const char*, const char*) { return 0; }
int cancel(const char* const*, const char*, const char*) { return 1; }

std::unique_ptr<Document> import_page(const std::string& text) {
  std::unique_ptr<Document> document = import_page_bytes(text);
  if (!document || !document->rules()) return nullptr;
  return document;
}

bool configured() {
  static const bool done = [] {
    app_services().ask_want_to_cancel = answer_first;
    return configure_product_tool("bench_views_layout", "/dev/null");
  }();
  return done;
}

// A page imported and shown in a document window on a pane of its own,
// with the layout context the window fills.
struct LaidOutPage {
  std::string text;
  ColorMap colors;
  FontCache fonts{win::HDC()};
  std::unique_ptr<DisplayOptions> options;
  std::unique_ptr<DocView> view;
  std::unique_ptr<BenchFrame> frame;
  std::unique_ptr<BenchPane> pane;
  LayoutContext context;

  explicit LaidOutPage(size_t bytes) : text(generate_html_page(bytes)) {
    std::unique_ptr<Document> document = import_page(text);
    if (!document) return;
    if (!getrc_string("styles_path", nullptr)) setrc("styles_path", program_folder().c_str());
    app_services().ask_want_to_cancel = cancel;
    catch_frame([&] { options = open_display_options(*document->rules()); }, [] { set_pending_failure(nullptr); });
    app_services().ask_want_to_cancel = answer_first;
    if (!options) return;
    view = std::make_unique<DocView>(document.release(), options.get());
    frame = std::make_unique<BenchFrame>(kWidth, kHeight);
    pane = std::make_unique<BenchPane>(frame.get(), view.get());
    pane->createWindow();
    win::move_window(pane->handle(), 0, 0, kWidth, kHeight, true);
    view->rebuildFormatValues();
    view->setFormatWidth(view->formatWidth(kWidth));
    view->fillLayoutContext(context, pane.get());
    context.showTags = false;
  }
  ~LaidOutPage() {
    pane.reset();
    frame.reset();
    view.reset();
  }
  LaidOutPage(const LaidOutPage&) = delete;
  LaidOutPage& operator=(const LaidOutPage&) = delete;
  bool ready() const { return view != nullptr; }
  DocNode* root() const { return view->document()->root(); }
};

// The pages, made once each.
enum class Size { k100KB, k1MB };

std::unique_ptr<LaidOutPage>& page_slot(Size size) {
  static std::unique_ptr<LaidOutPage> pages[2];
  switch (size) {
    case Size::k100KB:
      return pages[0];
    case Size::k1MB:
      return pages[1];
  }
  return pages[0];
}

LaidOutPage* page_or_skip(benchmark::State& state, Size size) {
  std::unique_ptr<LaidOutPage>& slot = page_slot(size);
  if (!slot && configured()) slot = std::make_unique<LaidOutPage>(size == Size::k1MB ? 1024 * 1024 : 100 * 1024);
  if (slot && slot->ready()) return slot.get();
  state.SkipWithError("the page could not be laid out (are the rules and display options built?)");
  return nullptr;
}

void BM_Import(benchmark::State& state, Size size) {
  LaidOutPage* p = page_or_skip(state, size);
  if (!p) return;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    std::unique_ptr<Document> document = import_page(p->text);
    const auto t1 = Clock::now();
    benchmark::DoNotOptimize(document.get());
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(p->text.size()));
}

void BM_Rebuild(benchmark::State& state, Size size) {
  LaidOutPage* p = page_or_skip(state, size);
  if (!p) return;
  for (auto _ : state) {
    StructuredLayout layout(&p->context, p->root());
    const auto t0 = Clock::now();
    layout.rebuild();
    layout.extendDown(2 * kHeight);
    const auto t1 = Clock::now();
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
  }
}

void BM_JumpToMiddle(benchmark::State& state, Size size) {
  LaidOutPage* p = page_or_skip(state, size);
  if (!p) return;
  StructuredLayout layout(&p->context, p->root());
  layout.rebuild();
  for (auto _ : state) {
    layout.moveToIndex(0);
    layout.extendDown(2 * kHeight);
    const auto t0 = Clock::now();
    layout.moveToIndex(layout.extent() / 2);
    layout.extendDown(2 * kHeight);
    const auto t1 = Clock::now();
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
  }
}

// The first generated paragraph ("Paragraph N with ...") of the window.
DocNode* visible_paragraph(StructuredLayout& layout) {
  static const std::string kStart = "Paragraph ";
  const DocPosition from = layout.start();
  DocNode* first = from.node->childAtOrAfter(from.offset);
  for (DocNode* n = first ? first : from.node; n; n = n->nextInTree()) {
    const int where = layout.compareWithWindow(n, 0, true);
    if (where > 0) break;
    if (where < 0 || n == layout.root() || !n->hasText()) continue;
    const CountedString& text = static_cast<TextNode*>(n)->text();
    if (n->length() > kStart.size() && std::string(text.data(), kStart.size()) == kStart) return n;
  }
  return nullptr;
}

void BM_CharInserted(benchmark::State& state, Size size) {
  LaidOutPage* p = page_or_skip(state, size);
  if (!p) return;
  StructuredLayout layout(&p->context, p->root());
  layout.rebuild();
  layout.moveToIndex(layout.extent() / 2);
  layout.extendDown(2 * kHeight);
  DocNode* paragraph = visible_paragraph(layout);
  if (!paragraph) {
    state.SkipWithError("no paragraph in the window");
    return;
  }
  const uint32_t at = 3;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    DocLocation(paragraph, at, at).insertText("x", 1);
    const bool taller = layout.charInserted(paragraph, static_cast<int32_t>(at), 'x');
    const auto t1 = Clock::now();
    benchmark::DoNotOptimize(taller);
    // Taken out again untimed, so that every iteration types into the
    // same paragraph.
    DocLocation(paragraph, at, at + 1).deleteRange();
    layout.charDeleted(paragraph, static_cast<int32_t>(at), 'x');
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
  }
}

void print_ratio(const char* what, double a, double b, double goal) {
  if (a > 0 && b > 0) std::printf("%s: %.2f (goal <= %.2f)\n", what, a / b, goal);
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  benchmark::Initialize(&argc, argv);
  win::start(argc, argv);
  struct Page {
    Size size;
    const char* name;
  } const pages[] = {{Size::k100KB, "/100KB"}, {Size::k1MB, "/1MB"}};
  for (const Page& p : pages) {
    const std::string name = p.name;
    const Size size = p.size;
    benchmark::RegisterBenchmark(("BM_Import" + name).c_str(), BM_Import, size)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("BM_Rebuild" + name).c_str(), BM_Rebuild, size)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("BM_JumpToMiddle" + name).c_str(), BM_JumpToMiddle, size)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("BM_CharInserted" + name).c_str(), BM_CharInserted, size)
        ->UseManualTime()
        ->Unit(benchmark::kMicrosecond);
  }
  TimeKeepingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double ms = 1e-3, us = 1e-6;
  print_ratio("CharInserted 1MB / 100KB", reporter.seconds("BM_CharInserted/1MB/manual_time", us),
              reporter.seconds("BM_CharInserted/100KB/manual_time", us), 1.5);
  print_ratio("Rebuild 1MB / Import 1MB", reporter.seconds("BM_Rebuild/1MB/manual_time", ms),
              reporter.seconds("BM_Import/1MB/manual_time", ms), 1.0);
  print_ratio("Rebuild 100KB / Import 100KB", reporter.seconds("BM_Rebuild/100KB/manual_time", ms),
              reporter.seconds("BM_Import/100KB/manual_time", ms), 1.0);
  for (Size size : {Size::k100KB, Size::k1MB}) page_slot(size).reset();
  win::stop();
  return 0;
}
