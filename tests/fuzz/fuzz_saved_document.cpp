// libFuzzer target: whole saved-document files read through the open
// command (header, rules identifier, display options header, document,
// window part, nothing after it), with the product's rules; and, for input
// without the versioned header, the document record alone read into a
// document without rules.  A read must be refused with a failure and leave
// no window, or give a window whose tree passes the integrity check;
// either way everything is freed again (LeakSanitizer).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <unistd.h>

#include "app/shell/app_state.h"
#include "app/files/open_command.h"
#include "document/command/command_request.h"
#include "document/tree/doc_root_node.h"
#include "document/model/document.h"
#include "document/tree/tree_check.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "libnvlocal/file_stream.h"
#include "libnvlocal/rc_save.h"
#include "libpsi/init.h"
#include "product_rules_host.h"
#include "views/docwindow/doc_view.h"

namespace {

bool started_with_rules = false;
std::string input_path;

void start() {
  psi_init();  // stored script values are read back as data
  // Nobody answers: questions take their first button, no box is shown.
  set_batch_mode(true);
  started_with_rules = fuzz_host::startWithProductRules();
  // The display options beside the rules: read, never made anew.
  if (started_with_rules) setrc("styles_path", fuzz_host::rulesFolder().c_str());
  input_path = "/tmp/fuzz_saved_document_" + std::to_string(getpid()) + ".kw";
}

void open_whole_file(const uint8_t* data, size_t size) {
  std::FILE* file = std::fopen(input_path.c_str(), "wb");
  if (!file) return;
  if (size > 0) std::fwrite(data, 1, size, file);
  std::fclose(file);
  HtmlOpenCommand command(297, nullptr);
  CommandRequest request(297);
  request.setStringArg(input_path.c_str());
  AppFail* failed = nullptr;
  catch_frame(
      [&] {
        command.readArguments(request);
        command.doIt();
      },
      [&] { failed = detach_pending_failure(); });
  if (failed && command.window()) std::abort();
  if (failed && !failed->isStatic()) delete failed;
  if (DocView* window = command.window()) {
    if (!check_tree(window->document()->root()).empty()) std::abort();
    delete window;
    forget_window_display_options(window);
  }
  std::remove(input_path.c_str());
}

void read_document_record(const uint8_t* data, size_t size) {
  std::FILE* file = std::tmpfile();
  if (!file) return;
  if (size > 0) std::fwrite(data, 1, size, file);
  std::rewind(file);
  FileStream stream(file, "fuzz", ObjectStream::ReadBinary);
  Document doc;
  bool ok = catch_frame([&] { doc.read(stream); }, [] { set_pending_failure(nullptr); });
  if (ok && !check_tree(doc.root()).empty()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool started = false;
  if (!started) {
    start();
    started = true;
  }
  if (size >= 4 && std::memcmp(data, "<!NV", 4) == 0) {
    if (started_with_rules) open_whole_file(data, size);
  } else {
    read_document_record(data, size);
  }
  if (failure_pending()) std::abort();
  return 0;
}
