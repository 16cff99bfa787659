#include "styles/display_options_files.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "libnvlocal/app_fail.h"
#include "libnvlocal/app_services.h"
#include "libnvlocal/catch_frame.h"
#include "libnvlocal/memory.h"
#include "libnvlocal/rc_save.h"
#include "sgml/compiled_rules.h"
#include "styles/display_options.h"
#include "sgml/rules_identifier.h"
#include "styles_test_support.h"

namespace {

using styles_test::StylesTest;
using DisplayOptionsFilesTest = StylesTest;

// Only the system id and the file name vary here, so a difference in the resulting name comes from
// one of them.
RulesIdentifier identifier(const std::string& system_id, const std::string& file_name) {
  const uint32_t numbers[5] = {1, 2, 3, 4, 5};
  return RulesIdentifier(numbers, "HTML", "", system_id, file_name);
}

// The last part of the system id gives the name, with either slash as separator, and the file name
// serves when the system id is empty. Only the last extension is replaced: "dtd\v2\page.v2.dtd"
// becomes "page.v2.stl".
TEST_F(DisplayOptionsFilesTest, FileNamesStayInsideTheStylesFolder) {
  struct Case {
    const char* system_id;
    const char* file_name;
    std::string expected;
  } cases[] = {
      {"html.dtd", "/x/y.qvr", "html.stl"},
      {"", "/some/where/doc.qvr", "doc.stl"},
      {"", "C:\\rules\\doc.qvr", "doc.stl"},
      {"strict", "a.qvr", "strict.stl"},
      {"../../etc/passwd", "a.qvr", "passwd.stl"},
      {"http://example.org/dtd/page.dtd", "a.qvr", "page.stl"},
      {"dtd\\v2\\page.v2.dtd", "a.qvr", "page.v2.stl"},
      {"", "", ".stl"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(display_options_file_name(identifier(c.system_id, c.file_name)), c.expected) << c.system_id;
  // The base name is cut to 251 characters, which with the 4 of ".stl" makes 255, a common limit
  // for one file name.
  std::string longest = display_options_file_name(identifier(std::string(400, 'n') + ".dtd", ""));
  EXPECT_EQ(longest, std::string(251, 'n') + ".stl");
  setrc("styles_ext", ".sty");
  EXPECT_EQ(display_options_file_name(identifier("html.dtd", "")), "html.sty");
}

TEST_F(DisplayOptionsFilesTest, PathSearchesTheFoldersAndFallsBackToTheFirst) {
  // By default the options lie in the installation folder.
  EXPECT_EQ(std::filesystem::path(display_options_path(identifier("html.dtd", ""))), dir_ / "html.stl");
  std::filesystem::path first = dir_ / "first", second = dir_ / "second";
  std::filesystem::create_directories(first);
  std::filesystem::create_directories(second);
  setrc("styles_path", (first.string() + ";" + second.string()).c_str());
  // Neither folder holds the file yet, so the first one is returned as the fallback.
  EXPECT_EQ(display_options_path(identifier("html.dtd", "")), (first / "html.stl").string());
  // The temporary stream closes at the end of the statement, so the file exists before the next
  // search.
  std::ofstream(second / "html.stl") << "x";
  EXPECT_EQ(display_options_path(identifier("html.dtd", "")), (second / "html.stl").string());
}

int g_answer = 0;
std::vector<std::string> g_question;
// The lines end at a null pointer. They are recorded with the two button texts after them;
// returning 0 picks the first button and 1 the second.
int answer(const char* const* lines, const char* first, const char* second) {
  g_question.clear();
  for (int i = 0; lines[i]; ++i) g_question.push_back(lines[i]);
  g_question.push_back(first);
  g_question.push_back(second);
  return g_answer;
}

TEST_F(DisplayOptionsFilesTest, OpeningCreatesAfterTheQuestionAndReadsThereafter) {
  app_services().ask_want_to_cancel = answer;
  std::filesystem::path first = dir_ / "first", second = dir_ / "second";
  std::filesystem::create_directories(second);
  setrc("styles_path", (first.string() + ";" + second.string()).c_str());
  std::filesystem::create_directories(first);
  CompiledRules rules;
  rules.elementRules().addElement("P", 1, 0, nullptr);
  const uint32_t numbers[5] = {1, 2, 3, 4, 5};
  rules.identifier() = RulesIdentifier(numbers, "HTML", "", "html.dtd", "x.qvr");
  std::string target = (first / "html.stl").string();

  // Cancel: the cancel failure, nothing created.
  g_answer = 1;
  std::unique_ptr<DisplayOptions> options;
  // A failure in the first function runs the second one and makes catch_frame return false. The
  // handler clears the pending failure, so the later steps of the test start without it.
  bool opened = catch_frame([&] { options = open_display_options(rules); }, [&] {
    EXPECT_EQ(current_failure(), &cancel_failure());
    set_pending_failure(nullptr);
  });
  EXPECT_FALSE(opened);
  EXPECT_FALSE(std::filesystem::exists(target));
  // The question names the file it creates, in the user's data folder.
  EXPECT_EQ(g_question, (std::vector<std::string>{"The display options file ", user_file("html.stl").string(),
                                                  "does not exist or is of the wrong type.", " ",
                                                  "Do you want to create a new display options file?",
                                                  "Create new display options file", "Cancel"}));

  // Create: made in the user's data folder, with the entries of the
  // rules; the folders of `styles_path` are never written.
  g_answer = 0;
  options = open_display_options(rules);
  ASSERT_NE(options, nullptr);
  std::string saved = user_file("html.stl").string();
  EXPECT_TRUE(std::filesystem::exists(saved));
  EXPECT_FALSE(std::filesystem::exists(target));
  EXPECT_STREQ(options->fileName(), saved.c_str());
  EXPECT_NE(options->styleId("P"), DisplayOptions::kNone);

  // Then read without a question, the user's file over any installed one.
  std::ofstream(second / "html.stl") << "installed, of another kind";
  // Emptied first, because the recorder clears the list only when it is called; an old question
  // would otherwise look like a new one.
  g_question.clear();
  options = open_display_options(rules);
  ASSERT_NE(options, nullptr);
  EXPECT_TRUE(g_question.empty());
  EXPECT_TRUE(options->rulesMatch(rules.identifier()));
  EXPECT_NE(options->styleId(".AFFIX"), DisplayOptions::kNone);

  // Allocations failing one by one: each open fails cleanly until none is left.
  bool made = false;
  int failures = 0;
  // Round n makes a later allocation fail than the round before. The bound of 400 ends the loop
  // even if opening never succeeds, and the check after it then reports that.
  for (int n = 1; n < 400 && !made; ++n) {
    reset_failure_state();
    set_local_alloc_failure(n);
    std::unique_ptr<DisplayOptions> opened_now;
    made = catch_frame([&] { opened_now = open_display_options(rules); }, [] { set_pending_failure(nullptr); });
    set_local_alloc_failure(0);
    if (!made) ++failures;
  }
  EXPECT_TRUE(made);
  // Without at least one failed round the injection would have tested nothing.
  EXPECT_GT(failures, 0);
}

}  // namespace
