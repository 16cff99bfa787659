// The user element extension file reader, applied to a small set of rules
// (an HTML element with a body and a paragraph).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "libnvlocal/app_services.h"
#include "sgml/compiled_rules.h"
#include "sgml/user_extensions.h"

namespace {

// Drops the alert's strings, so an error alert raised through this hook shows nothing.
void quiet(const char* const*) {}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  app_services().show_error_alert = quiet;
  // The process id keeps fuzzers running in parallel from overwriting each other's file.
  static const std::string path = "/tmp/fuzz_ux_file." + std::to_string(getpid()) + ".ux";
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return 0;
  std::fwrite(data, 1, size, file);
  std::fclose(file);
  // Fresh for each input, so one input's declarations do not carry into the next.
  CompiledRules rules;
  EditableRules& r = rules.elementRules();
  int html = r.addElement("HTML", 1, 0, nullptr);
  r.addElement("BODY", 4, 0, nullptr);
  int p = r.addElement("P", 0, 0, nullptr);
  const char* values[] = {"LEFT", "RIGHT"};
  r.addAttribute(p, "ALIGN", 15, values, 2, 4, "LEFT", false, nullptr);
  (void)html;
  read_extension_file(path.c_str(), rules);
  // The second pass meets rules the first has already been applied to, so repeated declarations
  // are exercised too.
  read_extension_file(path.c_str(), rules);
  std::string out = path + ".out";
  write_extension_file(out.c_str(), rules);
  std::remove(out.c_str());
  std::remove(path.c_str());
  // Called while the local rules still exist; the next input's may occupy the same address.
  forget_user_extension_base(&rules);
  return 0;
}
