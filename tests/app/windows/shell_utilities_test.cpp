// The shell's small services: the registry's default values, helper
// programs started on a file with the file as one argument, and the
// executable test.
#include "app/windows/shell_utilities.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/registry.h"
#include "platform/spawn.h"
#include "qv_test_paths.h"

namespace {

// Each test works in a folder named after the process, so test processes running side by side do
// not share files.
class ShellUtilitiesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("qv_shell_utilities_" + std::to_string(getpid()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    // A helper that writes each of its arguments on a line.
    helper_ = (dir_ / "echo args").string();
    // "$@" in quotes keeps the argument boundaries, so an argument that was split on the way would
    // show up as extra lines. The space in the helper's own name makes callers quote it.
    std::ofstream(helper_) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" << out() << "\"\n";
    chmod(helper_.c_str(), 0700);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string out() const { return (dir_ / "out.txt").string(); }
  // The helper's output once it has run.
  std::string written() {
    // The helper runs on its own, so its output is read only after no started child is left, or
    // after about five seconds (500 waits of 10 ms).
    for (int i = 0; i < 500 && win::reap_started_children() > 0; ++i) usleep(10000);
    std::ifstream in(out());
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  std::filesystem::path dir_;
  std::string helper_;
};

TEST_F(ShellUtilitiesTest, ClassRegistryDefaultValues) {
  win::load_registry(std::string(QV_SOURCE_DIR) + "/tests/fixtures/platform/registry.txt", "");
  EXPECT_EQ(class_registry_value(".htm"), "htmlfile");
  EXPECT_EQ(class_registry_value("htmlfile\\shell\\open\\command"), "qvapp4 \"%1\"");
  EXPECT_EQ(class_registry_value(".nothing-here"), "");
  win::load_registry("", "");
}

TEST_F(ShellUtilitiesTest, TheFileIsOneArgumentWhateverItHolds) {
  // Holds a space, both kinds of quote, a semicolon and $( ), each of which a shell would act on
  // if the name reached it unquoted.
  const std::string file = "/tmp/it's a \"page\"; rm -rf x $(y).htm";
  EXPECT_EQ(launch_program_on_file(file.c_str(), ("\"" + helper_ + "\" -x %SFN% -y").c_str()), -1);
  EXPECT_EQ(written(), "-x\n" + file + "\n-y\n");
  // There is no placeholder here, so the file is added after the given options. Both calls return
  // -1 for a started program and 1 for a failed start, so the result must not be read as a truth
  // value.
  EXPECT_EQ(run_program(file.c_str(), ("\"" + helper_ + "\" --view").c_str()), -1);
  EXPECT_EQ(written(), "--view\n" + file + "\n");
  EXPECT_EQ(launch_program_on_file(file.c_str(), "qv-no-such-helper %LFN%"), 1);
}

TEST_F(ShellUtilitiesTest, ExecutableMeansARegularFileTheUserMayRun) {
  // Neither the .exe name nor the MZ contents count: the file lacks the execute permission that
  // the helper script was given.
  std::string plain = (dir_ / "MZ.exe").string();
  std::ofstream(plain) << "MZ";
  EXPECT_TRUE(is_win32_executable(helper_.c_str()));
  EXPECT_FALSE(is_win32_executable(plain.c_str()));
  EXPECT_FALSE(is_win32_executable(dir_.c_str()));
  EXPECT_FALSE(is_win32_executable((dir_ / "missing").c_str()));
}

TEST(ShellText, QuotingAndCase) {
  EXPECT_EQ(quote_text("a b"), "\"a b\"");
  // 0xC9 and 0xE9 are a capital and small pair in Latin-1; they must stay as they are, because
  // only ASCII letters change case.
  char text[] = "Mixed \xC9t\xE9 Case";
  uppercase_in_place(text);
  EXPECT_STREQ(text, "MIXED \xC9T\xE9 CASE");
  lowercase_in_place(text);
  EXPECT_STREQ(text, "mixed \xC9t\xE9 case");
}

}  // namespace
