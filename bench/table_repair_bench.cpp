// Table repair on generated pages: one table of 10 columns and 500 or
// 2,000 rows, every third row a cell short, every seventh starting with a
// cell two rows high and every eleventh with a span that overlaps it:
//   Repair/<rows>  the whole-page repair, then the table made graphical
//                  and its column widths computed for 600 pixels.
// Prints the ratio of the 2,000-row time to the 500-row time (goal: under
// 5, the time growing about linearly).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/headless/tool_setup.h"
#include "bench/time_keeping_reporter.h"
#include "document/model/document.h"
#include "document/tree/doc_root_node.h"
#include "features/tables/graphical_table.h"
#include "features/tables/install_table_editor.h"
#include "features/tables/table_repair.h"
#include "libnvlocal/app_services.h"
#include "libnvlocal/catch_frame.h"
#include "platform/qt/app_start.h"
#include "views/docwindow/doc_view.h"

namespace {

using Clock = std::chrono::steady_clock;

int answer_first(const char* const*, const char*, const char*) { return 0; }

bool configured() {
  static const bool done = [] {
    app_services().ask_want_to_cancel = answer_first;
    install_table_conversion();
    return configure_product_tool("bench_table_repair", "/dev/null");
  }();
  return done;
}

std::string ragged_page(int rows) {
  std::string page = "<HTML><BODY><TABLE><TBODY>";
  for (int r = 0; r < rows; ++r) {
    page += "<TR>";
    int cells = r % 3 == 0 ? 9 : 10;
    for (int c = 0; c < cells; ++c) {
      if (c == 0 && r % 7 == 0)
        page += "<TD ROWSPAN=2>x";
      else if (c == 1 && r % 11 == 1)
        page += "<TD COLSPAN=3>x";
      else
        page += "<TD>x";
    }
  }
  return page + "</TBODY></TABLE></BODY></HTML>";
}

void BM_Repair(benchmark::State& state, int rows) {
  if (!configured()) return state.SkipWithError("no product rules");
  const std::string text = ragged_page(rows);
  for (auto _ : state) {
    std::unique_ptr<Document> document = import_page_bytes(text);
    if (!document) return state.SkipWithError("import failed");
    DocView view(document.release(), nullptr);
    auto t0 = Clock::now();
    Clock::time_point repaired;
    catch_frame([&] {
      repairDocumentTables(view);
      repaired = Clock::now();
      for (DocNode* n = view.document()->root(); n; n = n->nextInTree())
        if (view.isTableElement(n)) {
          // The graphical copy takes the old table's place.
          if (DocNode* first = view.formatTableAtSelection(n, nullptr, true))
            GraphicalTable(&view, first->parent()).computeColumnWidths(600);
          break;
        }
    });
    auto t1 = Clock::now();
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    state.counters["repair_ms"] = std::chrono::duration<double, std::milli>(repaired - t0).count();
  }
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  benchmark::Initialize(&argc, argv);
  win::start(argc, argv);
  for (int rows : {500, 2000})
    benchmark::RegisterBenchmark(("BM_Repair/" + std::to_string(rows)).c_str(), BM_Repair, rows)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
  TimeKeepingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  double small = reporter.times["BM_Repair/500/manual_time"];
  double large = reporter.times["BM_Repair/2000/manual_time"];
  if (small > 0 && large > 0) std::printf("Repair 2000 rows / 500 rows: %.2f (goal < 5.00)\n", large / small);
  win::stop();
  return 0;
}
