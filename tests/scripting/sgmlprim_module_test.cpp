// The "SGMLPrim" module: its descriptor, the entity-kind and
// marked-section keyword tables scripts name kinds by, the table element
// sets it gives the application, and its primitives at their edges in a
// batch run of the real program compared with the checked-in expected text.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>

#include "app/shell/table_definitions.h"
#include "app_test_support.h"
#include "commands/entities/entity_kinds.h"
#include "commands/entities/marked_section_status.h"
#include "libpsi/cell.h"
#include "libpsi/module.h"
#include "libpsi/util.h"
#include "qv_test_paths.h"
#include "scripting/sgmlprim_module.h"
#include "scripting_fixture.h"

namespace {

namespace fs = std::filesystem;

// Walks the module's table in step with the expected rows, so a primitive that is added, removed,
// moved or given another count needs the same change here.
TEST(SgmlPrimModule, DescriptorNamesItsEntriesInOrderWithTheirCounts) {
  struct Entry {
    const char* name;
    // A count of -1 goes with primitives such as exit, which the exit test below calls both with
    // one argument and with none.
    int count;
  };
  const Entry expected[] = {
      {"sl-dispatcher", -1},
      {"queued-apply", 1},
      {"find-whole-words?", 0},
      {"find-case-sensitive?", 0},
      {"find-backward?", 0},
      {"find-all-text?", 0},
      {"set-find-whole-words!", 1},
      {"set-find-case-sensitive!", 1},
      {"set-find-backward!", 1},
      {"set-find-all-text!", 1},
      {"current-find-string", 0},
      {"current-replace-string", 0},
      {"current-constraint-string", 0},
      {"set-current-find-string!", 1},
      {"set-current-replace-string!", 1},
      {"set-current-constraint-string!", 1},
      {"show-help-find", 0},
      {"show-error", -1},
      {"notice-box", -1},
      {"initiate-messaging", 2},
      {"terminate-messaging", 1},
      {"execute-message", 2},
      {"execute-message-and-wait", 3},
      {"request-message", 2},
      {"request-message-and-wait-for-data", 3},
      {"install-request-proc", 2},
      {"show-toolbar", 1},
      {"iconify", 1},
      {"document?", 0},
      {"batch?", 0},
      {"exit", -1},
      {"set-sys-dict-name", 2},
      {"set-thesaurus-file-name", 2},
      {"install-table-map", 1},
      {"set-app-strings", 2},
      {"beep", 0},
      {"extID->filename", 2},
      {"get-user-dictionary-name", 0},
      {"set-busy", 1},
      {"busy?", 0},
      {"set-ERO!", 1},
      {"set-default-rules-name", 1},
      {"get-default-rules-name", 0},
      {"*set-bformat*", 1},
      {"update-display", 0},
      {"display-debug-message", 1},
      {"winreg-get-value", 1},
      {"get-parent-window-width", 0},
      {"get-parent-window-height", 0},
      {"goto-line-start", 0},
  };
  EXPECT_STREQ(sgmlprim_module.header[0], "SGMLPrim");
  EXPECT_STREQ(sgmlprim_module.header[1], "1.145");
  EXPECT_STREQ(sgmlprim_module.header[2], "1.3");
  const PrimEntry* entry = sgmlprim_module.primitives;
  for (const Entry& want : expected) {
    // Stops at the table's closing null name; going on would read past its end when the module has
    // fewer entries than expected.
    ASSERT_NE(entry->name, nullptr) << "missing " << want.name;
    EXPECT_STREQ(entry->name, want.name);
    EXPECT_EQ(entry->nargs, want.count) << want.name;
    // Holds for sl-dispatcher as well, which is an ordinary entry in spite of its name.
    EXPECT_EQ(entry->dispatcher, nullptr) << want.name;
    ++entry;
  }
  // After the last expected row the walk must stand on the null name that ends the table. The
  // message is built only on failure, when the name is not null.
  EXPECT_EQ(entry->name, nullptr) << "unexpected " << entry->name;
}

// Kinds 1 to 13 have one name each and are checked in both directions; PI gives 9 and 9 gives PI.
// Kind 0 is checked from name to number only, because two names lead to it.
TEST(SgmlPrimModule, EntityKindsBothWays) {
  scripting_test::start();
  struct Row {
    const char* name;
    int kind;
    // Whether the kind's name answers this row (ENTITY and ENTITIES share 0,
    // which names no kind).
    bool named;
  };
  const Row rows[] = {
      {"PLIT", 6, true},    {"CDATA", 7, true},  {"SDATA", 8, true},   {"PI", 9, true},
      {"STARTTAG", 10, true}, {"ENDTAG", 11, true}, {"MS", 12, true},    {"MD", 13, true},
      {"XPLIT", 1, true},   {"XSUBDOC", 2, true}, {"XNDATA", 3, true},  {"XCDATA", 4, true},
      {"XSDATA", 5, true},  {"ENTITY", 0, false}, {"ENTITIES", 0, false},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(entity_kind_from_symbol(intern(row.name)), row.kind) << row.name;
    if (row.named) {
      EXPECT_STREQ(entity_kind_name(row.kind), row.name);
    }
  }
  // 0, 14 and -1 lie just outside the named range 1 to 13 and have to give null, not a
  // neighbouring table entry.
  EXPECT_EQ(entity_kind_name(0), nullptr);
  EXPECT_EQ(entity_kind_name(14), nullptr);
  EXPECT_EQ(entity_kind_name(-1), nullptr);
  // An unknown name gives -1, since 0 is already the answer for ENTITY. NDATA is unknown here;
  // only XNDATA, kind 3, is in the table.
  EXPECT_EQ(entity_kind_from_symbol(intern("NDATA")), -1);
}

// Each keyword stands for one bit of its own, so several can be combined in one status word, while
// the lookup by bit takes a single one.
TEST(SgmlPrimModule, MarkedSectionKeywordsBothWays) {
  scripting_test::start();
  const struct {
    const char* name;
    uint16_t bit;
  } rows[] = {{"temp", 1}, {"include", 2}, {"cdata", 4}, {"rcdata", 8}, {"ignore", 16}};
  for (const auto& row : rows) {
    Cell* symbol = marked_section_keyword(row.bit);
    ASSERT_NE(symbol, nullptr) << row.name;
    // Compares pointers, not texts: intern gives one cell per name, so the keyword must be that
    // same symbol.
    EXPECT_EQ(symbol, intern(row.name));
    EXPECT_EQ(marked_section_flag(symbol), row.bit) << row.name;
  }
  // Values that are no single known bit give null: 0 has none, 3 is temp and include together, 32
  // is the first bit above ignore, and 0xFFFF has them all.
  for (uint16_t bits : {0, 3, 32, 0xFFFF}) EXPECT_EQ(marked_section_keyword(bits), nullptr) << bits;
  // 0 is no keyword's bit, so it can mean "not a keyword", for an unknown symbol as well as for a
  // null pointer.
  EXPECT_EQ(marked_section_flag(intern("keep")), 0);
  EXPECT_EQ(marked_section_flag(nullptr), 0);
}

// Two equal calls keep one record; another set is a record of its own.
TEST(SgmlPrimModule, InstallTableMapKeepsOneRecordPerSet) {
  scripting_test::start();
  // The application is shared and may already hold sets, so the test counts from here and not from
  // zero.
  const size_t before = table_definitions().size();
  ASSERT_NE(scripting_test::run("(install-table-map '(\"GRID\" \"ROW\" \"CELL\" \"HEAD\" \"TITLE\" \"BODY\"))\n"
                                "(install-table-map '(\"GRID\" \"ROW\" \"CELL\" \"HEAD\" \"TITLE\" \"BODY\"))\n"),
            BAD);
  // An assertion and not an expectation, because back() below needs a record to be there.
  ASSERT_EQ(table_definitions().size(), before + 1);
  EXPECT_EQ(table_definitions().back()[0], "GRID");
  EXPECT_EQ(table_definitions().back()[5], "BODY");
  // Only the sixth name differs, PART for BODY, so the comparison of sets has to reach the last
  // element to see a new one.
  ASSERT_NE(scripting_test::run("(install-table-map '(\"GRID\" \"ROW\" \"CELL\" \"HEAD\" \"TITLE\" \"PART\"))\n"),
            BAD);
  EXPECT_EQ(table_definitions().size(), before + 2);
}

// The last line ends with a line feed too, so a test can append a setting of its own, as the
// tracing test does.
std::string settings() {
  return std::string("scmlib_dir = ") + QV_SOURCE_DIR + "/data/scripts\nextid_map = " + QV_SOURCE_DIR +
         "/data/rules/extid.map\nrules_path = " + QV_BINARY_DIR + "/bin\nstyles_path = " + QV_BINARY_DIR +
         "/bin\n";
}

TEST(SgmlPrimRun, PrimitivesAtTheirEdges) {
  fs::path folder = app_test::make_test_folder("sgmlprim_run");
  app_test::write_file(folder / "qvapp4.ini", settings());
  fs::copy_file(std::string(QV_SOURCE_DIR) + "/tests/scripting/runs/sgmlprim_module.scm", folder / "run.scm");
  app_test::ProgramRun run =
      app_test::run_qvapp4(folder, {"-q", "-nvconfig", (folder / "qvapp4.ini").string(), "-s", "run.scm"});
  // Compared as a whole, so any change in what the script prints needs the same change in the
  // expected text.
  EXPECT_EQ(run.out,
            app_test::read_file(std::string(QV_SOURCE_DIR) + "/tests/scripting/runs/sgmlprim_module.expected"));
  EXPECT_EQ(run.exit_code, 0) << run.err;
  fs::remove_all(folder);
}

}  // namespace

namespace {

// exit above 0 ends at once with its code: nothing after it runs and the
// changed page stays unsaved; 0 or none asks the program to close.
TEST(SgmlPrimRun, ExitCodes) {
  const struct {
    const char* name;
    const char* body;
    int exit_code;
    bool goes_on;  // the script's next form runs
  } runs[] = {
      {"three", "(simulate-typing \"zz\") (exit 3) (display \"after\")", 3, false},
      {"zero", "(exit 0) (display \"after\")", 0, true},
      {"none", "(exit) (display \"after\")", 0, true},
  };
  const std::string page = "<HTML><HEAD><TITLE>T</TITLE></HEAD><BODY><P>x</P></BODY></HTML>\n";
  for (const auto& r : runs) {
    SCOPED_TRACE(r.name);
    fs::path folder = app_test::make_test_folder((std::string("sgmlprim_exit_") + r.name).c_str());
    app_test::write_file(folder / "qvapp4.ini", settings());
    app_test::write_file(folder / "page.htm", page);
    // The forms stand in the start-up hook and not at the top level, so that the page is open when
    // simulate-typing runs.
    app_test::write_file(folder / "run.scm", std::string("(define (*event-loop-startup-hook*) ") + r.body + ")\n");
    app_test::ProgramRun run = app_test::run_qvapp4(
        folder, {"-q", "-nvconfig", (folder / "qvapp4.ini").string(), "-s", "run.scm", "page.htm"});
    EXPECT_EQ(run.exit_code, r.exit_code) << run.err;
    // With exit 3 the display never runs and "after" is missing; exit 0 and a bare exit return to
    // the script, which prints it before the program closes.
    EXPECT_EQ(run.out.find("after") != std::string::npos, r.goes_on) << run.out;
    // In the first case this shows that the typed "zz" was dropped and not saved on the way out.
    EXPECT_EQ(app_test::read_file(folder / "page.htm"), page);
    fs::remove_all(folder);
  }
}

}  // namespace

namespace {

// The debug message reaches the error output, with a line end, only while
// configuration tracing is on.
TEST(SgmlPrimRun, DebugMessageOnlyWhileTracing) {
  for (bool tracing : {false, true}) {
    SCOPED_TRACE(tracing);
    fs::path folder = app_test::make_test_folder(tracing ? "sgmlprim_debug_on" : "sgmlprim_debug_off");
    app_test::write_file(folder / "qvapp4.ini", settings() + (tracing ? "NVTRACE = 1\n" : ""));
    app_test::write_file(folder / "run.scm", "(display (display-debug-message \"debug text\"))\n");
    app_test::ProgramRun run =
        app_test::run_qvapp4(folder, {"-q", "-nvconfig", (folder / "qvapp4.ini").string(), "-s", "run.scm"});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    // The primitive answers #t in both runs, so its result does not tell a script whether the text
    // was written.
    EXPECT_EQ(run.out, "#t");
    // Searched for, not compared whole, so other lines written while tracing do not matter.
    EXPECT_EQ(run.err.find("debug text\n") != std::string::npos, tracing) << run.err;
    fs::remove_all(folder);
  }
}

}  // namespace

namespace {

// goto-line-start moves the caret of the active window to its line's start.
TEST(SgmlPrimRun, GotoLineStartMovesTheCaret) {
  // The letter typed last must come first: "ab", then the move, then "c" gives "cab", where
  // without the move the c would follow the b.
  fs::path folder = app_test::make_test_folder("sgmlprim_goto_line_start");
  app_test::write_file(folder / "qvapp4.ini", settings());
  app_test::write_file(folder / "page.htm", "<HTML><HEAD><TITLE>T</TITLE></HEAD><BODY><P>x</P></BODY></HTML>\n");
  app_test::write_file(folder / "run.scm",
                       "(define (*event-loop-startup-hook*)\n"
                       "  (simulate-typing \"ab\") (goto-line-start) (simulate-typing \"c\")\n"
                       "  (do-command 'save-as \"saved.htm\"))\n");
  app_test::ProgramRun run = app_test::run_qvapp4(
      folder, {"-q", "-nvconfig", (folder / "qvapp4.ini").string(), "-s", "run.scm", "page.htm"});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  std::string saved = app_test::read_file(folder / "saved.htm");
  // The tags belong to the searched text, so the paragraph must hold these three letters and
  // nothing else.
  EXPECT_NE(saved.find("<P>cab</P>"), std::string::npos) << saved;
  fs::remove_all(folder);
}

}  // namespace

namespace {

// winreg-get-value reads the key's default value from the read-only
// registry (the user's file here); "" for a key without one or no key.
TEST(SgmlPrimRun, RegistryDefaultValues) {
  fs::path folder = app_test::make_test_folder("sgmlprim_winreg");
  app_test::write_file(folder / "qvapp4.ini", settings());
  fs::create_directories(folder / "qvapp4");
  // In this format @ is a key's default value. The .htm key has one beside a named value;
  // nodefault has a named value only, which must not be returned in its place.
  app_test::write_file(folder / "qvapp4" / "registry.txt",
                       "REGEDIT4\n\n[HKEY_CLASSES_ROOT\\.htm]\n@=\"htmlfile\"\n\"Content Type\"=\"text/html\"\n\n"
                       "[HKEY_CLASSES_ROOT\\nodefault]\n\"Other\"=\"x\"\n");
  // The script names keys without their root, and they are found under HKEY_CLASSES_ROOT. write,
  // unlike display, keeps the quotes, so an empty string is visible in the output.
  app_test::write_file(folder / "run.scm",
                       "(write (list (winreg-get-value \".htm\") (winreg-get-value \"nodefault\")"
                       " (winreg-get-value \"absent\")))\n");
  app_test::ProgramRun run =
      app_test::run_qvapp4(folder, {"-q", "-nvconfig", (folder / "qvapp4.ini").string(), "-s", "run.scm"});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  // A key without a default value and a key that does not exist give the same answer, so a script
  // cannot tell them apart.
  EXPECT_EQ(run.out, "(\"htmlfile\" \"\" \"\")");
  fs::remove_all(folder);
}

}  // namespace
