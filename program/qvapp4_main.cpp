// qvapp4: the editor.  Looks at the arguments before the platform starts:
// -v ends the program at once (the version prints nothing), -q (either
// case) runs it in batch mode on Qt's offscreen platform, so that a batch
// run needs no display.  Then the program is wired (the windows, then
// everything else: install_editor_parts.h) and the application main
// function runs.
#include <malloc.h>

#include <cstdlib>

#include "app/program/application_main.h"
#include "app/shell/command_line.h"
#include "app/windows/desktop_shell.h"
#include "platform/qt/app_start.h"
#include "scripting/install_editor_parts.h"

namespace {

// Large blocks (window pictures, a page read into memory, growing tables)
// come from the heap and go back to it, not to the system: a resized
// window's new picture then reuses pages already in use instead of fresh
// pages the system must clear, which the start of the program, with its
// windows resized again and again, pays for many times over.
void keep_freed_memory() {
  mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
  mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
}

}  // namespace

int main(int argc, char** argv) {
  keep_freed_memory();
  PreScan scan = prescan_command_line(argc, argv);
  if (scan.version) return 0;
  if (scan.batch) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  win::start(argc, argv);
  install_desktop_shell();
  install_editor_parts();
  int result = application_main(argc, argv);
  win::stop();
  return result;
}
