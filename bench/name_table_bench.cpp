// Name-table lookups and inserts over 10,000 names.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "libnvlocal/name_hash_table.h"
#include "libnvlocal/name_table.h"

namespace {

constexpr int kNames = 10000;

// Names in a scattered order, so that inserts land all over the table.
const std::vector<std::string>& names() {
  static const std::vector<std::string> list = [] {
    std::vector<std::string> out;
    out.reserve(kNames);
    for (int i = 0; i < kNames; ++i) {
      char name[32];
      // 7919 shares no factor with 10,000, so each number from 0 to 9999 appears exactly once: i =
      // 1 gives 07919 and i = 2 gives 05838. The largest product, about 79 million, fits an int.
      std::snprintf(name, sizeof name, "name-%05d", (i * 7919) % kNames);
      out.emplace_back(name);
    }
    return out;
  }();
  return list;
}

void BM_NameTableInsert(benchmark::State& state) {
  const bool case_sensitive = state.range(0) != 0;
  for (auto _ : state) {
    // A new table per iteration makes every add a first insert; the time therefore includes
    // building, growing and destroying the table.
    NameTable table(4, 16);
    table.setCaseSensitive(case_sensitive);
    for (const std::string& name : names()) benchmark::DoNotOptimize(table.add(name.c_str()));
  }
  state.SetItemsProcessed(state.iterations() * kNames);
}
// The argument is the case-sensitive flag: 1 runs with it on, 0 with it off.
BENCHMARK(BM_NameTableInsert)->Arg(1)->Arg(0);

void BM_NameTableLookup(benchmark::State& state) {
  NameTable table(4, 16);
  table.setCaseSensitive(state.range(0) != 0);
  // Filling happens before the timed loop, and the loop asks for the same names, so only
  // successful lookups are measured.
  for (const std::string& name : names()) table.add(name.c_str());
  for (auto _ : state)
    for (const std::string& name : names()) benchmark::DoNotOptimize(table.indexOf(name.c_str()));
  // Counts names rather than passes, so the reported rate is per name.
  state.SetItemsProcessed(state.iterations() * kNames);
}
BENCHMARK(BM_NameTableLookup)->Arg(1)->Arg(0);

void BM_NameHashTableInsert(benchmark::State& state) {
  for (auto _ : state) {
    NameHashTable table(4, 4, 16);
    for (const std::string& name : names()) benchmark::DoNotOptimize(table.insert(name.c_str()));
  }
  state.SetItemsProcessed(state.iterations() * kNames);
}
BENCHMARK(BM_NameHashTableInsert);

void BM_NameHashTableLookup(benchmark::State& state) {
  NameHashTable table(4, 4, 16);
  for (const std::string& name : names()) table.insert(name.c_str());
  for (auto _ : state)
    for (const std::string& name : names()) benchmark::DoNotOptimize(table.find(name.c_str()));
  state.SetItemsProcessed(state.iterations() * kNames);
}
BENCHMARK(BM_NameHashTableLookup);

}  // namespace
