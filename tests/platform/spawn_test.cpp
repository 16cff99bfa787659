// Starting programs from argument vectors: names reach the program as
// they stand, a program that cannot run fails at once, children are
// reaped.
#include "platform/spawn.h"

#include <sys/stat.h>
#include <sys/wait.h>

#include <csignal>

#include "platform_test_support.h"

namespace {

using platform_test::ScratchTest;

class SpawnTest : public ScratchTest {
 protected:
  // A helper that writes each of its arguments on a line of `out`.
  std::string echoHelper(const std::string& out) {
    // The program's own name has a space in it, so a start that split the path at blanks would
    // fail. The quoted "$@" keeps each argument whole.
    std::string helper = file("echo args", "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$ECHO_OUT\"\n");
    chmod(helper.c_str(), 0700);
    // The output path travels in the environment, which the child inherits, so the argument list
    // holds nothing but the names under test. It must be set before the program starts.
    setenv("ECHO_OUT", out.c_str(), 1);
    return helper;
  }
};

TEST_F(SpawnTest, ArgumentsReachTheProgramUnchanged) {
  std::string out = path("out.txt");
  // A shell between the caller and the program would split, expand or run parts of these names.
  const std::vector<std::string> names = {"a b.htm", "it's \"quoted\"", "x; rm -rf y", "$(x)", "`y`", "*"};
  std::vector<std::string> argv = {echoHelper(out)};
  argv.insert(argv.end(), names.begin(), names.end());
  pid_t child = win::spawn_program(argv);
  ASSERT_GT(child, 0);
  int status = 0;
  // The output file is complete only once the script has ended, so the wait comes before reading
  // it.
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  std::string expected;
  for (const std::string& name : names) expected += name + "\n";
  EXPECT_EQ(platform_test::read_bytes(out), expected);
}

TEST_F(SpawnTest, AProgramThatCannotRunFailsAtOnce) {
  // The failures show in the return value of the start itself, with no child to wait for: a name
  // not found, a missing path, a file without execute permission and an empty argument vector.
  EXPECT_EQ(win::spawn_program({"qv-no-such-program-anywhere"}), -1);
  EXPECT_EQ(win::spawn_program({path("missing")}), -1);
  std::string plain = file("not executable", "data");
  EXPECT_EQ(win::spawn_program({plain}), -1);
  EXPECT_EQ(win::spawn_program({}), -1);
}

TEST_F(SpawnTest, EndedChildrenAreReaped) {
  pid_t child = win::spawn_program({"true"});
  ASSERT_GT(child, 0);
  // reap_started_children() returns how many children still run. The loop asks up to 500 times, 10
  // ms apart, so it gives up after about 5 seconds.
  for (int i = 0; i < 500 && win::reap_started_children() > 0; ++i) usleep(10000);
  EXPECT_EQ(win::reap_started_children(), 0);
  EXPECT_EQ(waitpid(child, nullptr, WNOHANG), -1);  // already reaped
}

// How a started child ended stays known after another start reaped it,
// and is told once.
TEST_F(SpawnTest, AChildsEndIsToldOnceEvenAfterAnotherStartReapedIt) {
  const pid_t failing = win::spawn_program({"sh", "-c", "exit 4"});
  const pid_t passing = win::spawn_program({"sh", "-c", "exit 0"});
  const pid_t sleeping = win::spawn_program({"sleep", "5"});
  ASSERT_GT(failing, 0);
  ASSERT_GT(passing, 0);
  ASSERT_GT(sleeping, 0);
  // Stops at 1 and not at 0, because the sleeping child is meant to be still running.
  for (int i = 0; i < 500 && win::reap_started_children() > 1; ++i) usleep(10000);
  ASSERT_GT(win::spawn_program({"true"}), 0);  // reaps the two that ended
  EXPECT_EQ(win::started_child_state(failing), win::ChildState::Failed);
  // Asking takes the result away, so the same question now gets Unknown.
  EXPECT_EQ(win::started_child_state(failing), win::ChildState::Unknown);
  EXPECT_EQ(win::started_child_state(passing), win::ChildState::Succeeded);
  EXPECT_EQ(win::started_child_state(sleeping), win::ChildState::Running);
  // A process that was not started through spawn_program() is Unknown as well.
  EXPECT_EQ(win::started_child_state(1), win::ChildState::Unknown);
  kill(sleeping, SIGTERM);
  // Asks until the killed child no longer counts as running, so that it is not left over in the
  // counts of later tests.
  for (int i = 0; i < 500 && win::started_child_state(sleeping) == win::ChildState::Running; ++i) usleep(10000);
}

TEST(SplitProgramWords, BlanksSplitAndQuotesGroupWithoutExpansion) {
  // Quotes group but don't separate: a"b c"d is the one word "ab cd". A quoted nothing is still a
  // word, so "\"\"" gives one empty word where blanks alone give none.
  struct Case {
    const char* text;
    std::vector<std::string> words;
  } const cases[] = {
      {"gimp --new-instance", {"gimp", "--new-instance"}},
      {"\"/opt/My Editor/edit\"  -x\t%LFN%", {"/opt/My Editor/edit", "-x", "%LFN%"}},
      {"viewer $(HOME) ~ *.png", {"viewer", "$(HOME)", "~", "*.png"}},
      {"", {}},
      {"   ", {}},
      {"a\"b c\"d", {"ab cd"}},
      {"\"\"", {""}},
  };
  for (const Case& c : cases) EXPECT_EQ(win::split_program_words(c.text), c.words) << c.text;
}

}  // namespace
