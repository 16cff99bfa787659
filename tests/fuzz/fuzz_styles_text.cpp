// Text styles files from arbitrary bytes: the bytes are written to a file
// and loaded with load-styles into new display options, as buildstyles and
// the load command do.  Whatever the file holds, the load must end in an
// answer, a script error or a failure, never a crash or a leak, and must
// evaluate nothing.  The standard library is found through PSILIB, else
// QV_SOURCE_DIR.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "libnvlocal/app_services.h"
#include "libnvlocal/catch_frame.h"
#include "libnvlocal/rc_init.h"
#include "libpsi/gcprot.h"
#include "sgml/compiled_rules.h"
#include "styles/color_map.h"
#include "styles/display_options.h"
#include "styles/styles_script.h"
#include "tests/fuzz/quiet_configuration.h"

namespace {

int drop_message(const char*) { return 0; }

std::string library_path() {
  if (const char* library = std::getenv("PSILIB")) return library;
  const char* source = std::getenv("QV_SOURCE_DIR");
  return std::string(source ? source : ".") + "/data/scripts/psilib.scm";
}

CompiledRules* set_up() {
  if (!fuzz_host::startQuietConfiguration()) return nullptr;
  app_services().show_interpreter_message = drop_message;
  new ColorMap;  // kept for the run
  start_styles_interpreter(library_path().c_str());
  auto* rules = new CompiledRules;  // kept for the run
  EditableRules& e = rules->elementRules();
  int p = e.addElement("P", 1, 0, nullptr);
  e.addElement("UL", 1, 0, nullptr);
  e.addAttribute(p, "CLASS", 0, nullptr, 0, 0, nullptr, false, nullptr);
  return rules;
}

std::string input_path() {
  char path[] = "/tmp/fuzz_styles_text_XXXXXX";
  int fd = ::mkstemp(path);
  if (fd >= 0) ::close(fd);
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static CompiledRules* rules = set_up();
  static const std::string path = input_path();
  if (!rules) return 0;
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return 0;
  std::fwrite(data, 1, size, file);
  std::fclose(file);
  reset_failure_state();
  DisplayOptions options(nullptr);
  catch_frame(
      [&] {
        add_pseudo_styles(options, *rules);
        load_styles_file(options, path.c_str());
      },
      [] { set_pending_failure(nullptr); });
  gc_prot_reset();
  return 0;
}
