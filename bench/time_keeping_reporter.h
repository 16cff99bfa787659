// The console reporter that also keeps each benchmark's adjusted real time
// per iteration, so that a benchmark's main can print its goals (ratios of
// one size to another) after the runs.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

class TimeKeepingReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs)
      if (r.run_type == Run::RT_Iteration && !r.error_occurred) times[r.benchmark_name()] = r.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  // The time of a benchmark in seconds (`unit` seconds per reported unit),
  // 0 when it did not run.
  double seconds(const std::string& name, double unit) const {
    auto it = times.find(name);
    return it == times.end() ? 0 : it->second * unit;
  }
  std::map<std::string, double> times;
};
