// A macro run by run-macro in a batch run of the real program replays its
// forms as one step of the page's undo history: one undo takes back every
// change it made, and nothing older is left to undo.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app_test_support.h"
#include "qv_test_paths.h"

namespace {

namespace fs = std::filesystem;

size_t rules_in(const fs::path& page) {
  std::string text = app_test::read_file(page);
  size_t n = 0;
  for (size_t at = text.find("<HR>"); at != std::string::npos; at = text.find("<HR>", at + 1)) ++n;
  return n;
}

TEST(MacroReplayRun, AMacroIsUndoneByOneUndo) {
  fs::path folder = app_test::make_test_folder("macro_replay_run");
  app_test::write_file(folder / "qvapp4.ini",
                       std::string("scmlib_dir = ") + QV_SOURCE_DIR + "/data/scripts\nextid_map = " + QV_SOURCE_DIR +
                           "/data/rules/extid.map\nrules_path = " + QV_BINARY_DIR + "/bin\nstyles_path = " +
                           QV_BINARY_DIR + "/bin\n");
  app_test::write_file(folder / "page.htm", "<HTML><HEAD><TITLE>T</TITLE></HEAD><BODY><P>x</P></BODY></HTML>\n");
  app_test::write_file(folder / "run.scm",
                       "(define (*event-loop-startup-hook*)\n"
                       "  (set! *macros* (list (list \"rules\" \"\" '(insert-horizontal-rule)"
                       " '(insert-horizontal-rule))))\n"
                       "  (do-command 'run-macro \"rules\")\n"
                       "  (do-command 'export \"ran.htm\")\n"
                       "  (display (list (do-command 'undo)))\n"
                       "  (do-command 'export \"undone.htm\")\n"
                       "  (display (list (do-command 'undo))))\n");
  app_test::ProgramRun run = app_test::run_qvapp4(
      folder, {"-q", "-nvconfig", (folder / "qvapp4.ini").string(), "-s", "run.scm", "page.htm"});
  EXPECT_EQ(rules_in(folder / "ran.htm"), 2u) << run.err;
  EXPECT_EQ(rules_in(folder / "undone.htm"), 0u) << run.err;
  EXPECT_EQ(run.out, "(#t)(#f)") << run.err;
  fs::remove_all(folder);
}

}  // namespace
