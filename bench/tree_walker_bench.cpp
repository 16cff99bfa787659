// Script tree walks over generated pages of 100 KB and 1 MB:
//   Walk/<KB>  a tree-walker from the start of the document to its end,
//              every callback sent to the walker's twin and answered by the
//              class's default method.
// Prints the time per node of each and the ratio of the larger's to the
// smaller's (goal: under 2, so that nothing the walk keeps, such as the
// watch list or the callback selection, grows with the document).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "app/headless/tool_setup.h"
#include "bench/time_keeping_reporter.h"
#include "document/model/document.h"
#include "document/tree/doc_root_node.h"
#include "libpsi/cell.h"
#include "libpsi/cons.h"
#include "libpsi/gcprot.h"
#include "libpsi/init.h"
#include "libpsi/util.h"
#include "platform/qt/app_start.h"
#include "scripting/script_registration.h"
#include "scripting/script_tree_walker.h"
#include "tests/support/html_page_generator.h"

namespace {

using Clock = std::chrono::steady_clock;

// The number of nodes of each size's page, for the ratio main prints.
std::map<size_t, size_t> g_nodes;

bool started() {
  static const bool done = [] {
    if (!configure_product_tool("bench_tree_walker", "/dev/null")) return false;
    psi_init();
    register_app_script_modules();
    return true;
  }();
  return done;
}

size_t node_count(DocNode* root) {
  size_t n = 0;
  for (DocNode* node = root; node; node = node->nextInTree()) ++n;
  return n;
}

void BM_Walk(benchmark::State& state, size_t kilobytes) {
  if (!started()) return state.SkipWithError("no product rules");
  std::unique_ptr<Document> document = import_page_bytes(generate_html_page(kilobytes * 1024));
  if (!document) return state.SkipWithError("import failed");
  DocRootNode* root = document->root();
  const size_t nodes = node_count(root);
  g_nodes[kilobytes] = nodes;
  for (auto _ : state) {
    auto* walker = new ScriptTreeWalker(DocLocation(root, 0, 0));
    Cell* name = intern("bench-walker");
    set_symbol_value(name, walker->makeMeSelf());
    auto t0 = Clock::now();
    walker->walk(false, false);
    auto t1 = Clock::now();
    set_symbol_value(name, Pfalse);
    collect_garbage();
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
  }
  state.counters["nodes"] = static_cast<double>(nodes);
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  benchmark::Initialize(&argc, argv);
  win::start(argc, argv);
  for (size_t kilobytes : {100, 1000})
    benchmark::RegisterBenchmark(("BM_Walk/" + std::to_string(kilobytes)).c_str(), BM_Walk, kilobytes)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
  TimeKeepingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // Milliseconds per walk, as nanoseconds per node.
  double small = g_nodes[100] ? reporter.times["BM_Walk/100/manual_time"] * 1e6 / g_nodes[100] : 0;
  double large = g_nodes[1000] ? reporter.times["BM_Walk/1000/manual_time"] * 1e6 / g_nodes[1000] : 0;
  if (small > 0 && large > 0)
    std::printf("Time per node: %.1f ns (100 KB), %.1f ns (1 MB); 1 MB / 100 KB: %.2f (goal < 2.00)\n", small,
                large, large / small);
  win::stop();
  return 0;
}
