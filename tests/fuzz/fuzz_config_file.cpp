// Fuzzes the configuration-file reader: line parsing, qualifiers, "+=" and
// "=+", installation, and the expansion of every value read.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "libnvlocal/app_services.h"
#include "libnvlocal/rc_entries.h"
#include "libnvlocal/rc_file.h"
#include "libnvlocal/rc_init.h"
#include "libnvlocal/rc_lookup.h"
#include "libnvlocal/rc_readers.h"
#include "libnvlocal/rc_trace.h"

namespace {

// Limits the lookups one input can cause, however many entries its text defines.
constexpr size_t kMaxLookups = 64;

void quiet_error(int, const char*) {}
void quiet_lines(const char* const*) {}

// Entries would otherwise carry over from one input to the next, and a failure could not be
// repeated from its input alone. The argument strings are copied into a vector because argv needs
// writable, null-terminated storage.
void start() {
  reset_configuration();
  set_rc_trace_sink(quiet_lines);
  std::vector<std::string> args = {"qvapp4", "-nvdir", "/", "-nvconfig",
                                   "/nonexistent/qvapp4-fuzz.ini"};
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  int argc = static_cast<int>(args.size());
  init_configuration("qvapp4", argc, argv.data());
}

}  // namespace

// libFuzzer calls this once before the first input, so the silent handlers are in place for all of
// them.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  app_services().report_error = quiet_error;
  app_services().show_error_alert = quiet_lines;
  app_services().show_warning_lines = quiet_lines;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  start();
  std::string text(reinterpret_cast<const char*>(data), size);
  read_config_text(text, "fuzz", kRcLevelFile);
  // Names are collected first, so the lookups do not run inside the loop over the entries.
  // Qualifier "a" with name "b" is asked for as "a.b".
  std::vector<std::string> names;
  for (const RcEntry& entry : rc_state().entries) {
    if (names.size() >= kMaxLookups) break;
    std::string name = entry.qualifier.empty() ? entry.name : entry.qualifier + "." + entry.name;
    names.push_back(name);
  }
  for (const std::string& name : names) {
    getrc_string(name.c_str(), "${NVDIR}/default", 0);
    getrc_string(name.c_str(), nullptr, kRcStarInFirstPass);
    getrc_int_bounded(name.c_str(), 5, -10, 10);
    getrc_bool(name.c_str(), true);
  }
  // Expansion also gets the raw input, at most 256 bytes, whether or not it parsed as entries.
  rc_expand_text_string(text.substr(0, 256));
  return 0;
}
