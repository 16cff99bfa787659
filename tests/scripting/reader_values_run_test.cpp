// The reader's program-wide values a start-up script sets before the first
// import, each in a fresh run of the real program on one page: the entity
// reference open character, and the rules-file key text (which never
// shows in a message).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app_test_support.h"
#include "qv_test_paths.h"

namespace {

namespace fs = std::filesystem;

std::string settings() {
  return std::string("scmlib_dir = ") + QV_SOURCE_DIR + "/data/scripts\nextid_map = " + QV_SOURCE_DIR +
         "/data/rules/extid.map\nrules_path = " + QV_BINARY_DIR + "/bin\nstyles_path = " + QV_BINARY_DIR +
         "/bin\n";
}

struct ReaderRun {
  const char* name;
  const char* setting;  // the script's top-level form before the import
  int exit_code;
  const char* saved_paragraph;  // null: the page was not imported (not checked)
  const char* error_text;       // in the error output; null: none written
};

TEST(ReaderValuesRun, ScriptSettingsTakeEffectAtTheFirstImport) {
  const ReaderRun runs[] = {
      {"defaults", "", 0, "<P>a $amp; b &amp; c</P>", nullptr},
      {"dollar_ero", "(set-ERO! #\\$)", 0, "<P>a &amp; b &amp;amp; c</P>", nullptr},
      {"other_key", "(*set-bformat* \"other key\")", 2, nullptr, "is not valid."},
  };
  for (const ReaderRun& r : runs) {
    SCOPED_TRACE(r.name);
    fs::path folder = app_test::make_test_folder((std::string("reader_values_") + r.name).c_str());
    app_test::write_file(folder / "qvapp4.ini", settings());
    app_test::write_file(folder / "page.htm",
                         "<HTML><HEAD><TITLE>T</TITLE></HEAD><BODY><P>a $amp; b &amp; c</P></BODY></HTML>\n");
    app_test::write_file(folder / "run.scm", std::string(r.setting) +
                                                 "\n(define (*event-loop-startup-hook*)\n"
                                                 "  (if (document?) (do-command 'save-as \"saved.htm\")))\n");
    app_test::ProgramRun run = app_test::run_qvapp4(
        folder, {"-q", "-nvconfig", (folder / "qvapp4.ini").string(), "-s", "run.scm", "page.htm"});
    EXPECT_EQ(run.exit_code, r.exit_code) << run.err;
    if (r.saved_paragraph) {
      std::string saved = app_test::read_file(folder / "saved.htm");
      EXPECT_NE(saved.find(r.saved_paragraph), std::string::npos) << saved;
    }
    if (r.error_text) {
      EXPECT_NE(run.err.find(r.error_text), std::string::npos) << run.err;
      EXPECT_NE(run.err.find("qvapp4.qvr"), std::string::npos) << run.err;
      EXPECT_EQ(run.err.find("other key"), std::string::npos) << run.err;
    }
    fs::remove_all(folder);
  }
}

}  // namespace
