// qvapp4: the editor.  Looks at the arguments before the platform starts:
// -v ends the program at once (the version prints nothing), -q (either
// case) runs it in batch mode on Qt's offscreen platform, so that a batch
// run needs no display.  Then the desktop shell joins the spine, the
// document windows get their dispatcher (the HTML window's in front of
// it), the save and export commands join them, and the application main
// function runs.
#include <cstdlib>

#include "app/application_main.h"
#include "app/command_line.h"
#include "app/save/save_support.h"
#include "app/save/validate_command.h"
#include "app/windows/desktop_shell.h"
#include "commands/doc_view_dispatcher.h"
#include "commands/html/html_dispatcher.h"
#include "platform/qt/app_start.h"

int main(int argc, char** argv) {
  PreScan scan = prescan_command_line(argc, argv);
  if (scan.version) return 0;
  if (scan.batch) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  win::start(argc, argv);
  install_desktop_shell();
  install_command_dispatchers();
  install_html_dispatcher();
  install_validate_command();
  install_save_commands();
  int result = application_main(argc, argv);
  win::stop();
  return result;
}
