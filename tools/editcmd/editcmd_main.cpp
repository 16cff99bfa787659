// editcmd [-c CONFIG] FILE [SCRIPT]: imports FILE as the product imports it
// (rules through the extid.map beside the program, as roundtrip does),
// opens it in a rules-checked view (an HTML page in an HTML window with its
// own dispatcher) with recording shell services and runs
// SCRIPT (or the standard input) line by line:
//
//   caret TEXT, caret-after TEXT, find TEXT   the caret before or after, or
//                                             the selection over, TEXT
//   select PATH START END                     a node by child-index path
//   node                                      the selection's node selected
//   (NAME ARG ...)                            a request as a script makes it
//   try (NAME ARG ...)                        the same, then "FORM -> PATH START
//                                             END ACTIVE" (the selection) or
//                                             "FORM refused" (no command ran)
//   menu NAME [TEXT]                          a request as a menu makes it
//   key [shift|ctrl] TEXT                     one typing request per character
//                                             ("\n" Enter, "\t" Tab, "\b"
//                                             backspace); any other line
//                                             ends the typing run first
//   drop TEXT                                 the selection dropped before TEXT
//   source FILE                               a second page imported (FILE
//                                             beside the first unless absolute)
//   copy-from PATH START END                  that range of the second page
//                                             pasted over the selection
//   display                                   what the window shows of comments
//                                             and ignored marked sections
//   wysiwyg                                   the page shown without tags, as
//                                             the HTML window's WYSIWYG view
//   answer N                                  the button questions choose
//   mark NAME                                 a mark at the selection, set as
//                                             a script's document object sets
//                                             it (no undo entry)
//   set NAME VALUE                            a setting for what follows
//                                             ("{folder}" in VALUE: the page's
//                                             folder, with its "/")
//   table-parts                               table elements as table parts
//                                             (before view)
//   view [W H]                                the page laid out in an editing
//                                             canvas (400 x 300) on the offscreen
//                                             windowing layer: caret moves step
//                                             by the layout
//   replaced NAME                             NAME's nodes shown as replaced boxes
//   clipboard                                 the clipboard document as markup
//                                             ("none" without one)
//   clipboard-text TEXT                       another program puts TEXT on the
//                                             system clipboard ("\n" LF, "\r" CR)
//   write, selected, dump                     the document, the selection,
//                                             the canonical dump (with the
//                                             clipboard document's node stream)
//   where                                     the selection's node path, start,
//                                             end and active end
//   log                                       the events since the last log
//   state NAME                                the command's state after the
//                                             window's menu set-up (1 enabled)
//   menu-item NAME                            the command's menu item after the
//                                             set-up: "TEXT" [checked] enabled or
//                                             grayed, or absent
//   buttons                                   the pressed toolbar buttons after
//                                             the set-up
//   macro start|stop|print                    macro recording
//   style NAME, global                        a style's kind and properties,
//                                             the global properties, each
//                                             with the options' modification
//                                             count
//   clock                                     the time spent typing so far
//                                             (key lines and the ends of
//                                             their runs), for timing
//
// Output is deterministic but for clock lines.  Exit status 0; 1 when FILE cannot be imported;
// 2 for a bad command line or a line that is not understood.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "app/headless/export_settings_reader.h"
#include "app/headless/tool_setup.h"
#include "libnvlocal/catch_frame.h"
#include "libnvlocal/rc_lookup.h"
#include "libnvlocal/rc_save.h"
#include "libpsi/init.h"
#include "proofing/spelling_setup.h"
#include "styles/styleprims.h"
#include "tools/editcmd/edit_session.h"

namespace {

int usage() {
  std::fputs("usage: editcmd [-c CONFIG] FILE [SCRIPT]\n", stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  const char* config = nullptr;
  std::vector<const char*> files;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "-c") == 0 && i + 1 < argc)
      config = argv[++i];
    else if (argv[i][0] == '-' && argv[i][1] != '\0')
      return usage();
    else
      files.push_back(argv[i]);
  }
  if (files.empty() || files.size() > 2) return usage();
  if (!configure_product_tool("editcmd", config)) return 2;
  // The display options are read beside the program unless told otherwise.
  if (!getrc_string("styles_path", nullptr)) {
    char exe[4096] = {};
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    std::string folder(exe, n > 0 ? static_cast<size_t>(n) : 0);
    setrc("styles_path", folder.substr(0, folder.rfind('/')).c_str());
  }
  psi_init();
  // The style commands read their lists with the "Styles" module's words.
  register_styleprims();
  EditSession session;
  // The engine as the editor starts it, closed whichever way the run ends.
  read_spelling_settings();
  setUpSpelling();
  struct SpellingShutDown {
    ~SpellingShutDown() { catch_frame([] { shutDownSpelling(); }, [] { set_pending_failure(nullptr); }); }
  } spelling_shut_down;
  if (!session.open(files[0])) return 1;
  std::ifstream file;
  if (files.size() == 2) {
    file.open(files[1], std::ios::binary);
    if (!file) {
      std::fprintf(stderr, "editcmd: cannot read \"%s\"\n", files[1]);
      return 2;
    }
  }
  std::istream& in = files.size() == 2 ? static_cast<std::istream&>(file) : std::cin;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!session.runLine(line)) {
      std::fprintf(stderr, "editcmd: not understood: %s\n", line.c_str());
      std::fflush(stdout);
      return 2;
    }
  }
  std::fflush(stdout);
  return 0;
}
