// The editcmd scripts of tests/commands/scripts: each NAME.script (listed
// below) runs on
// the page its first line names ("# page: FILE", a file of the same
// folder) and its output must equal NAME.expected.  A page whose document
// type is "box" uses rules built here from box.dtd.  QV_UPDATE_EXPECTED=1
// writes the outputs as the new expectations (to be read before they are
// committed).
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "qv_test_paths.h"
#include "tests/support/editcmd_runner.h"

namespace {

namespace fs = std::filesystem;
using editcmd_runner::quoted;

class EditcmdScripts : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = fs::temp_directory_path() / ("editcmd-scripts-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    std::string bin = std::string(QV_BINARY_DIR) + "/bin";
    std::string command = bin + "/buildrules -o " + quoted((dir_ / "box.qvr").string()) + " -d " +
                          quoted(bin + "/qvapp4.dcl") + " --public \"-//Quorvel Test//DTD Box//EN\" --system " +
                          quoted((folder() / "box.dtd").string()) + " doc >/dev/null 2>&1";
    built_ = std::system(command.c_str()) == 0;
    std::ofstream(dir_ / "extid.map") << "\"^-//Quorvel Test//DTD Box//EN$\" ~ box.qvr\n";
    std::ofstream(dir_ / "box.rc") << "extid_map = " << (dir_ / "extid.map").string() << "\nrules_path = "
                                   << dir_.string() << "\n";
  }
  static void TearDownTestSuite() { fs::remove_all(dir_); }

  static fs::path folder() { return fs::path(QV_SOURCE_DIR) / "tests/commands/scripts"; }

  // Runs the script; answers the exit status and fills `out`.
  static int run(const fs::path& script, std::string& out) {
    fs::path page = folder() / editcmd_runner::script_page(script);
    bool box = page.extension() == ".sgml";
    return editcmd_runner::run_editcmd((box ? "-c " + quoted((dir_ / "box.rc").string()) + " " : std::string()) +
                                           quoted(page.string()) + " " + quoted(script.string()),
                                       out);
  }

  static fs::path dir_;
  static bool built_;
};

fs::path EditcmdScripts::dir_;
bool EditcmdScripts::built_ = false;

class EditcmdScript : public EditcmdScripts, public ::testing::WithParamInterface<const char*> {};

TEST_P(EditcmdScript, GivesItsExpectedOutput) {
  ASSERT_TRUE(built_) << "box.dtd did not compile";
  fs::path script = folder() / (std::string(GetParam()) + ".script");
  std::string out;
  EXPECT_EQ(run(script, out), 0) << out;
  EXPECT_EQ(out, editcmd_runner::expected_output(folder() / (std::string(GetParam()) + ".expected"), out));
}

// The scripts of the folder; every one must be listed here.
constexpr const char* kScripts[] = {
    "attributes", "caret", "change_split_join", "char_moves", "clear", "clipboard", "comment", "conref",
    "entities", "entity", "html_dispatch", "html_dtc", "html_states", "html_structure", "html_typing", "insert_at_active_end", "marked_section", "marks", "move_from", "pasted_references",
    "read_only", "remove", "required", "selection", "show_comments", "split_insert", "split_required", "style_commands",
    "style_macros", "style_rules", "tag_view", "typing", "typing_inline",
    "phrases", "one_attribute", "edit_url", "links", "page_commands",
    "list_commands", "html_move", "leave_list", "url_commands", "table_rows_columns", "table_cells"};

INSTANTIATE_TEST_SUITE_P(Scripts, EditcmdScript, ::testing::ValuesIn(kScripts));

// The caret moves: a table of (command, start selection, result) over a
// laid-out page.
constexpr const char* kCaretMoves = "caret_moves";
INSTANTIATE_TEST_SUITE_P(CaretMoves, EditcmdScript, ::testing::Values(kCaretMoves));

// Every script in the folder is in the lists above.
TEST_F(EditcmdScripts, EveryScriptIsListed) {
  std::set<std::string> listed(std::begin(kScripts), std::end(kScripts));
  listed.insert(kCaretMoves);
  EXPECT_EQ(editcmd_runner::unlisted_scripts(folder(), listed), std::vector<std::string>{});
}

// The forms of a printed macro "((a ...)(b ...))", one a line.
std::vector<std::string> macro_forms(const std::string& printed) {
  std::vector<std::string> forms;
  int depth = 0;
  bool inString = false;
  std::string form;
  for (size_t i = 1; i + 1 < printed.size(); ++i) {
    char c = printed[i];
    if (depth > 0) form += c;
    if (inString) {
      if (c == '\\') form += printed[++i];
      else if (c == '"') inString = false;
      continue;
    }
    if (c == '"') inString = true;
    if (c == '(' && depth++ == 0) form = "(";
    if (c == ')' && --depth == 0) forms.push_back(form);
  }
  return forms;
}

// Replaying the recorded attribute edits on the original page gives the
// same tree: the macro lists the whole list, removals included.
TEST_F(EditcmdScripts, RecordedAttributeEditsReplayToTheSameTree) {
  fs::path script = dir_ / "record.script";
  std::ofstream(script) << "# page: page.html\ncaret one\nmacro start\n(edit-attributes \"ALIGN\")\n"
                           "(edit-attributes (\"ID\" \"\" \"TITLE\" \"a \\\"b\\\" \\\\c\"))\n"
                           "(edit-attributes \"LANG\" \"en\")\nmacro stop\ndump\nmacro print\n";
  std::string out;
  ASSERT_EQ(run(script, out), 0) << out;
  std::string tree = out.substr(0, out.find('\n'));
  std::string printed = out.substr(out.rfind('\n', out.size() - 2) + 1);
  printed.pop_back();
  std::vector<std::string> forms = macro_forms(printed);
  ASSERT_EQ(forms.size(), 3u) << printed;
  std::string replay = "# page: page.html\ncaret one\n";
  for (const std::string& form : forms) replay += form + "\n";
  std::ofstream(script) << replay << "dump\n";
  std::string again;
  ASSERT_EQ(run(script, again), 0) << again;
  EXPECT_EQ(again.substr(0, again.find('\n')), tree) << printed;
}

// Typing runs recorded with their deletions (older characters erased, a
// join at a paragraph's start, a selection typed over, Enter) replay on
// the original page to the same tree, declarations and selection.
TEST_F(EditcmdScripts, RecordedTypingRunsReplayToTheSameDump) {
  struct Case {
    const char* name;
    const char* place;
    const char* keys;
  };
  const Case cases[] = {
      {"older characters erased, then typed", "caret-after three", "key xy\\b\\b\\bZ"},
      {"older characters erased only", "caret-after three", "key \\b\\b"},
      {"joined at a paragraph's start, then typed", "caret four", "key \\bQ"},
      {"a selection typed over, erased into the text before", "find two", "key W\\b\\bV"},
      {"Enter, then typed", "caret-after one", "key \\nN"},
  };
  // The dump up to the counts (a replay may take more steps).
  auto state = [](const std::string& out) { return out.substr(0, out.find("\nrules ")); };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::path script = dir_ / "typed.script";
    std::ofstream(script) << "# page: typing.html\n" << c.place << "\nmacro start\n" << c.keys
                          << "\nmacro stop\ndump\nmacro print\n";
    std::string out;
    ASSERT_EQ(run(script, out), 0) << out;
    std::string printed = out.substr(out.rfind('\n', out.size() - 2) + 1);
    printed.pop_back();
    std::vector<std::string> forms = macro_forms(printed);
    ASSERT_FALSE(forms.empty()) << printed;
    std::string replay = std::string("# page: typing.html\n") + c.place + "\n";
    for (const std::string& form : forms) replay += form + "\n";
    std::ofstream(script) << replay << "dump\n";
    std::string again;
    ASSERT_EQ(run(script, again), 0) << again;
    EXPECT_EQ(state(again), state(out)) << printed;
  }
}

// An image whose ALT holds script code is recorded with its values
// escaped: the replay reads the same five strings and runs nothing else.
TEST_F(EditcmdScripts, RecordedImageInsertionReplaysItsValuesAsText) {
  fs::path script = dir_ / "image.script";
  // The ALT text ") (system "x") (" as a script writes it.
  const char* alt = R"(\") (system \"x\") (\")";
  std::ofstream(script) << "# page: page.html\ncaret two\nmacro start\n(insert-image \"a.gif\" \"" << alt
                        << "\" \"\" \"20\")\nmacro stop\ndump\nwrite\nmacro print\n";
  std::string out;
  ASSERT_EQ(run(script, out), 0) << out;
  ASSERT_NE(out.find(R"(ALT='") (system "x") ("')"), std::string::npos) << out;
  std::string tree = out.substr(0, out.find('\n'));
  std::string printed = out.substr(out.rfind('\n', out.size() - 2) + 1);
  printed.pop_back();
  std::vector<std::string> forms = macro_forms(printed);
  ASSERT_EQ(forms.size(), 1u) << printed;
  std::ofstream(script) << "# page: page.html\ncaret two\n" << forms[0] << "\ndump\n";
  std::string again;
  ASSERT_EQ(run(script, again), 0) << again;
  EXPECT_EQ(again.substr(0, again.find('\n')), tree) << printed;
}

}  // namespace
