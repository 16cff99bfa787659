// editcmd, the driver of the command scripts: script lines in, text out.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/editcmd_runner.h"

namespace {

const char* const kPage =
    "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\n"
    "<HTML><HEAD><TITLE>t</TITLE></HEAD><BODY><P>one two three</P><P>four</P></BODY></HTML>\n";

class EditcmdTest : public ::testing::Test {
 protected:
  // The process id in the folder name keeps test processes that run at the same time from
  // overwriting each other's page and script.
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("editcmd-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
    std::ofstream(dir_ / "page.html") << kPage;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // Runs the script; answers the exit status and fills `out`.
  int run(const std::string& script, std::string& out) {
    // The stream is a temporary, so the script is flushed and closed at the end of this statement,
    // before editcmd opens the file.
    std::ofstream(dir_ / "script.txt") << script;
    using editcmd_runner::quoted;
    return editcmd_runner::run_editcmd(
        quoted((dir_ / "page.html").string()) + " " + quoted((dir_ / "script.txt").string()), out, false);
  }

  std::filesystem::path dir_;
};

TEST_F(EditcmdTest, RequestsUndoRedoAndMacros) {
  std::string out;
  // The write comes before the undo, so the page is printed with its B element; `selected` then
  // shows that "two" is selected again after the undo. The macro keeps the two request forms but
  // not the write and selected lines.
  ASSERT_EQ(run("find two\nmacro start\n(surround \"B\")\nwrite\n(undo 1)\nselected\nmacro stop\nmacro print\n", out), 0);
  EXPECT_EQ(out,
            "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\n"
            "<HTML><HEAD><TITLE>t</TITLE></HEAD><BODY><P>one <B>two</B> three</P><P>four</P></BODY></HTML>\n"
            "two\n"
            "((surround \"B\")(undo 1))\n");
}

TEST_F(EditcmdTest, QuestionsAndTheirAnswersAreLogged) {
  std::string out;
  // The first insertion meets the default answer, Cancel; `answer 1` makes the second one turn the
  // rules off and insert.
  ASSERT_EQ(run("caret four\n(insert-element \"LI\")\nlog\nanswer 1\n(insert-element \"LI\")\nlog\ndump\n", out), 0);
  EXPECT_NE(out.find("question: Cannot insert here when rules checking is on. -> Cancel\n"
                     "question: Cannot insert here when rules checking is on. -> Turn rules off, then insert\n"
                     "status: Rules Checking: Off\n"),
            std::string::npos)
      << out;
  // Only the second insertion counts as a change, as the cancelled one leaves nothing to undo.
  EXPECT_NE(out.find("\nrules 0\nchanges 1 undo 1 redo 0\n"), std::string::npos) << out;
  // The switch reaches the status line once.
  size_t first = out.find("status: Rules Checking");
  EXPECT_EQ(out.find("status: Rules Checking", first + 1), std::string::npos) << out;
}

TEST_F(EditcmdTest, ALineThatIsNotUnderstoodEndsTheRun) {
  std::string out;
  // The run stops at the second line, so the write after it prints nothing.
  EXPECT_EQ(run("find two\nfrobnicate\nwrite\n", out), 2);
  EXPECT_EQ(out, "");
  EXPECT_EQ(run("(no-such-command)\n", out), 2);
}

}  // namespace
