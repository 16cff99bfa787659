// Search over a 1 MB text for a few typical patterns, in both forms.  The
// match sits at the end of the text, so each search scans all of it.
#include <benchmark/benchmark.h>

#include <string>

#include "libnvlocal/reg_exp.h"
#include "libnvlocal/regexp.h"

namespace {

const std::string& sample_text() {
  static const std::string text = [] {
    const char* words[] = {"the ", "quick ", "brown ", "fox ", "jumps ", "over ", "lazy ",
                           "dogs ", "<p class=x>", "</p>\r", "2026 ", "markup "};
    std::string t;
    for (unsigned i = 1; t.size() < (1u << 20);) {
      i = i * 1103515245u + 12345u;
      t += words[(i >> 16) % 12];
    }
    t += "<TABLE border=1> needle@example.com\r";
    return t;
  }();
  return text;
}

const char* const kPatterns[] = {
    "needle",                   // literal: first-character scan
    "[a-z]+@[a-z]+\\.com",      // set closure: every position tried
    "<TABLE[^>]*>",             // tag with a negated set
    "(ne|xy)edle",              // alternation
    "z*needle",                 // leading closure: must-contain text
};

void BM_ProceduralSearch(benchmark::State& state) {
  auto program = regexp_compile(kPatterns[state.range(0)]);
  const char* text = sample_text().c_str();
  for (auto _ : state) benchmark::DoNotOptimize(regexp_execute(program.get(), text));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * sample_text().size());
  state.SetLabel(kPatterns[state.range(0)]);
}
BENCHMARK(BM_ProceduralSearch)->DenseRange(0, 4);

void BM_ObjectSearchIgnoringCase(benchmark::State& state) {
  RegExp re(kPatterns[state.range(0)]);
  const char* text = sample_text().c_str();
  long start, end;
  for (auto _ : state) benchmark::DoNotOptimize(re.match(text, &start, &end, true, true));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * sample_text().size());
  state.SetLabel(kPatterns[state.range(0)]);
}
BENCHMARK(BM_ObjectSearchIgnoringCase)->DenseRange(0, 4);

void BM_ObjectBackwardSearch(benchmark::State& state) {
  RegExp re("fox");  // occurs all over the text: the last one wins
  re.backward = true;
  const char* text = sample_text().c_str();
  long start, end;
  for (auto _ : state) benchmark::DoNotOptimize(re.match(text, &start, &end, true, true));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * sample_text().size());
}
BENCHMARK(BM_ObjectBackwardSearch);

}  // namespace
