// Compiles the content models of DocBook 4.5 (read where the docbook
// package installs it) and reports models per second.  The model groups
// come from a naive reader of the DTD's declarations (parameter entities
// expanded, marked sections honoured); markup declarations themselves are
// not parsed here.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "libnvlocal/app_services.h"
#include "sgml/sgml_parser.h"
#include "tests/sgml/dtd_model_reader.h"

namespace {

const char* const kDocBook = "/usr/share/sgml/docbook/dtd/4.5/docbook.dtd";

int errorCount = 0;
int countErrors(int) {
  ++errorCount;
  return 0;  // neither shown nor abandoned
}

// A reset parser whose quantities allow the DTD's names and groups.
void resetParser() {
  SgmlParser& p = sgml_parser();
  p.sgmlReset();
  parser_hooks().import.filterError = countErrors;
  SgmlDeclRecord record = SgmlDeclRecord::makeDefault(true);
  record.quantity(Quantity::NAMELEN) = 44;
  record.quantity(Quantity::GRPLVL) = 100;
  record.quantity(Quantity::GRPGTCNT) = 10000;
  record.quantity(Quantity::GRPCNT) = 10000;
  p.installSgmlDeclaration(record, StringSpace());
  p.applySgmlDeclaration();
  p.allocateParserBuffers();
  p.rules().initElementTable();
}

void BM_CompileDocBookModels(benchmark::State& state) {
  std::vector<DtdElementModel> models = readDtdElementModels(kDocBook);
  if (models.empty()) {
    state.SkipWithError("DocBook 4.5 is not installed (Debian package docbook)");
    return;
  }
  std::size_t compiled = 0;
  std::size_t states = 0;
  for (auto _ : state) {
    resetParser();
    compiled += static_cast<std::size_t>(compileDtdModels(models));
    states = sgml_parser().rules().states.size();
    sgml_parser().sgmlEndParse();
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(compiled));
  state.counters["models/s"] = benchmark::Counter(static_cast<double>(compiled), benchmark::Counter::kIsRate);
  state.counters["models"] = static_cast<double>(models.size());
  state.counters["states"] = static_cast<double>(states);
  state.counters["errors"] = errorCount;
}
BENCHMARK(BM_CompileDocBookModels)->Unit(benchmark::kMillisecond);

void BM_ReadDocBookDtd(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(readDtdElementModels(kDocBook));
}
BENCHMARK(BM_ReadDocBookDtd)->Unit(benchmark::kMillisecond);

}  // namespace
