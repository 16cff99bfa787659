/*
 * Checks that options come first from the words of a configuration line and then from the command
 * line, and how quoted text is split into words. The fixture holds one command line, and next()
 * passes it to getrcopt for one more option. The reading position is kept between calls, so the
 * expected results in a test depend on their order.
 */
#include "libnvlocal/rc_options.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "rc_test_support.h"

namespace {

using namespace rc_test;

class RcOptionsTest : public RcTest {
 protected:
  std::vector<std::string> command_;
  std::vector<char*> command_argv_;

  // The pointers aim into the strings of command_, so they are rebuilt once the new strings are in
  // place.
  void command(std::vector<std::string> words) {
    command_ = std::move(words);
    command_argv_.clear();
    for (std::string& word : command_) command_argv_.push_back(word.data());
    command_argv_.push_back(nullptr);
  }

  int next(const char* letters) {
    return getrcopt(static_cast<int>(command_.size()), command_argv_.data(), letters);
  }
};

TEST_F(RcOptionsTest, ConfigurationWordsComeBeforeTheCommandLine) {
  set_rc_application_name("/usr/bin/QVApp4.bin");
  ASSERT_EQ(start(file("o.ini", "qvapp4 -q -r 'my name'\n").string()), 0);
  command({"qvapp4", "-v", "file.htm", "-x"});
  EXPECT_EQ(next("qr:v"), 'q');
  EXPECT_EQ(next("qr:v"), 'r');
  EXPECT_STREQ(getrcopt_argument(), "my name");
  EXPECT_EQ(next("qr:v"), 'v');  // the command line, from its first argument
  EXPECT_EQ(next("qr:v"), -1);
  EXPECT_EQ(getrcopt_index(), 2);
  EXPECT_STREQ(command_argv_[getrcopt_index()], "file.htm");
}

TEST_F(RcOptionsTest, UnknownAndMalformedOptionsGiveQuestionMark) {
  ASSERT_EQ(start((dir_ / "none.ini").string()), 0);
  // The four '?' stand for -z, -qq, - and -:, so letters can't be joined behind one dash. The -q
  // at index 5 is read; the one behind -- is not.
  command({"qvapp4", "-z", "-qq", "-", "-:", "-q", "--", "-q"});
  EXPECT_EQ(next("q"), '?');
  EXPECT_EQ(next("q"), '?');
  EXPECT_EQ(next("q"), '?');
  EXPECT_EQ(next("q"), '?');
  EXPECT_EQ(next("q"), 'q');
  EXPECT_EQ(next("q"), -1);
  EXPECT_EQ(getrcopt_index(), 6);  // the "--"
}

TEST_F(RcOptionsTest, EndOfArgumentsLeavesIndexAtCount) {
  ASSERT_EQ(start((dir_ / "none.ini").string()), 0);
  command({"qvapp4", "-q"});
  EXPECT_EQ(next("q"), 'q');
  EXPECT_EQ(next("q"), -1);
  EXPECT_EQ(getrcopt_index(), 2);
}

TEST_F(RcOptionsTest, TooManyConfigurationWordsAreReportedOnce) {
  std::string line = "qvapp4";
  for (int i = 0; i < 160; ++i) line += " -q";
  set_rc_application_name("qvapp4");
  ASSERT_EQ(start(file("o.ini", line + "\n").string()), 0);
  command({"qvapp4"});
  int count = 0;
  while (next("q") == 'q') ++count;
  // One below the 150 of the message; the 11 words left out share a single error.
  EXPECT_EQ(count, 149);
  EXPECT_EQ(errors().size(), 1u);
  EXPECT_TRUE(error_contains("getrcopt: too many arguments for program qvapp4, max 150"));
}

TEST_F(RcOptionsTest, MissingOptionArgumentEndsTheProgram) {
  ASSERT_EQ(start((dir_ / "none.ini").string()), 0);
  command({"qvapp4", "-r"});
  // EXPECT_EXIT runs the call in a child process and matches its stderr, so a line kept in
  // errors() would be lost with the child.
  app_services().report_error = [](int, const char* message) {
    std::fprintf(stderr, "%s\n", message);
  };
  EXPECT_EXIT(next("r:"), ::testing::ExitedWithCode(1),
              "option -r requires an argument \\(after a space\\)");
}

TEST(RcOptionWords, QuotesGroupAndAreDropped) {
  std::vector<std::string> words;
  // A text starts a new split and null continues it. Quoted and bare parts that touch form one
  // word.
  for (auto word = next_option_word("  -a 'b c' \"d 'e'\" f\"g h\"i  "); word;
       word = next_option_word(nullptr))
    words.push_back(*word);
  EXPECT_EQ(words, (std::vector<std::string>{"-a", "b c", "d 'e'", "fg hi"}));
  std::string long_word(500, 'w');
  EXPECT_EQ(next_option_word(long_word.c_str()), long_word);
  EXPECT_EQ(next_option_word(nullptr), std::nullopt);
  EXPECT_EQ(next_option_word("   "), std::nullopt);
  // This test has no fixture whose TearDown would clear the kept position.
  reset_rc_options();
}

}  // namespace
