/*
 * Checks how changed settings are written back to the user's configuration file. A test starts the
 * configuration with a file of known bytes, changes entries with setrc, which marks them as
 * changed, and then compares the file after save_user_config byte by byte. Saving goes through a
 * temporary file that is renamed over the original, so a failure on the way must leave the old
 * file and the marks as they were. A result of 1 means that changes were saved, and 0 that there
 * were none or that saving failed.
 */
#include "libnvlocal/rc_save.h"

#include <gtest/gtest.h>

#include "rc_test_support.h"

namespace {

using namespace rc_test;

class RcSaveTest : public RcTest {
 protected:
  // Starts with the user file `user` holding `text` (none when null) and a
  // system file in NVDIR.
  std::filesystem::path start_with_user_file(const char* text, const std::string& system = "") {
    // The user file stands first in the list given to start(), and it is the one that saving
    // rewrites.
    user_ = dir_ / "user.ini";
    if (text) write_file(user_, text);
    auto system_file = file("nvdir/qvapp4.INI", system);
    // A fatal ASSERT can't be used here, since it needs a function that returns void.
    EXPECT_EQ(start(user_.string() + ";" + system_file.string()), 0);
    return user_;
  }

  std::filesystem::path user_;
};

// The changed x keeps its place, and the line for qvapp4.z is replaced by one without the program
// name. A setting with no line yet goes to the end, with the \r\n ending that the file uses.
TEST_F(RcSaveTest, SaveRewritesOnlyChangedLinesAndKeepsLongLines) {
  std::string long_line = "long = " + std::string(293, 'L');
  ASSERT_EQ(long_line.size(), 300u);
  std::string original = "# settings\r\n\r\nx = old\r\n" + long_line +
                         "\r\nother.x = theirs\r\ny : keep\r\n   \r\nqvapp4.z = old z\r\n";
  auto user = start_with_user_file(original.c_str());
  EXPECT_EQ(get("long"), long_line.substr(7));
  ASSERT_EQ(setrc("x", "new"), 1);
  ASSERT_EQ(setrc("z", "new z"), 1);
  ASSERT_EQ(setrc("fresh", "added"), 1);
  EXPECT_EQ(get("x"), "new");
  EXPECT_EQ(save_user_config(), 1);
  EXPECT_EQ(read_file(user),
            "# settings\r\n\r\nx = new\r\n" + long_line +
                "\r\nother.x = theirs\r\ny : keep\r\n   \r\nz = new z\r\nfresh = added\r\n");
  // Marks left behind would make the second save below write the file again.
  for (const RcEntry& entry : rc_state().entries) EXPECT_FALSE(entry.changed) << entry.name;
  EXPECT_FALSE(std::filesystem::exists(dir_ / "user.tmp"));
  // Nothing left to save: the file stays as it is.
  EXPECT_EQ(save_user_config(), 0);
}

TEST_F(RcSaveTest, UnchangedLinesKeepEveryByte) {
  // The explicit length is needed because a string built from the bare literal would end at the
  // first NUL.
  const std::string odd = std::string("bin = a\0b\xff\n", 12) + "cr = 1\rlast = no end";
  auto user = start_with_user_file(odd.c_str());
  // Written after the start, so these bytes can survive only if saving reads the file again
  // instead of using the entries in memory.
  write_file(user, odd);  // the C text above stops at the NUL
  setrc("fresh", "1");
  EXPECT_EQ(save_user_config(), 1);
  // The last line had no line end, so one is added before the new setting; otherwise both would
  // run together.
  EXPECT_EQ(read_file(user), odd + "\nfresh = 1\n");
}

TEST_F(RcSaveTest, ChangeOfPlainSettingReplacesPlainLine) {
  auto user = start_with_user_file("name = old\n");
  setrc("name", "value");
  EXPECT_EQ(save_user_config(), 1);
  EXPECT_EQ(read_file(user), "name = value\n");
}

// A line qualified with another program's name doesn't count as the setting, even though the name
// behind the dot is the same.
TEST_F(RcSaveTest, OtherProgramsLineIsKeptAndChangeAppended) {
  auto user = start_with_user_file("otherprog.name = theirs\n");
  setrc("name", "mine");
  EXPECT_EQ(save_user_config(), 1);
  EXPECT_EQ(read_file(user), "otherprog.name = theirs\nname = mine\n");
}

// Both the plain and the qualified line set x for this program. Replacing just one would leave an
// old value in the file.
TEST_F(RcSaveTest, EveryLineOfTheChangedSettingIsReplaced) {
  auto user = start_with_user_file("x = 1\nqvapp4.x = 2\n");
  setrc("x", "3");
  EXPECT_EQ(save_user_config(), 1);
  EXPECT_EQ(read_file(user), "x = 3\nx = 3\n");
}

// A line with nothing before the equals sign is the exception to keeping unchanged lines: the
// rewrite drops it.
TEST_F(RcSaveTest, LineWithoutNameDisappears) {
  auto user = start_with_user_file("a = 1\n= stray\nb = 2\n");
  setrc("b", "3");
  EXPECT_EQ(save_user_config(), 1);
  EXPECT_EQ(read_file(user), "a = 1\nb = 3\n");
}

TEST_F(RcSaveTest, MissingUserFileIsCreated) {
  auto user = start_with_user_file(nullptr);
  EXPECT_EQ(save_user_config(), 0);  // no changes, but the file now exists
  EXPECT_EQ(read_file(user), "# \n");
  setrc("a", "1");
  setrc("b", "two words");
  EXPECT_EQ(save_user_config(), 1);
  EXPECT_EQ(read_file(user), "# \na = 1\nb = two words\n");
}

TEST_F(RcSaveTest, MissingUserFolderIsCreated) {
  user_ = dir_ / "newfolder" / "qvapp4.ini";
  ASSERT_EQ(start(user_.string()), 0);
  setrc("a", "1");
  EXPECT_EQ(save_user_config(), 1);
  EXPECT_EQ(read_file(user_), "# \na = 1\n");
}

TEST_F(RcSaveTest, SavedSettingsReadBack) {
  std::string long_value(400, 'q');
  auto user = start_with_user_file("x = 1\n");
  setrc("x", long_value.c_str());
  EXPECT_EQ(save_user_config(), 1);
  // Clears the entries in memory, so the value below must come from the file.
  reset_configuration();
  ASSERT_EQ(start(user.string()), 0);
  EXPECT_EQ(get("x"), long_value);
}

// The fault hook receives nothing but the step, so the step that should fail is passed to it
// through this variable.
RcSaveStep failing_step;
bool fail_at(RcSaveStep step) { return step == failing_step; }

// Each pass makes one step fail and relies on the mark from the single setrc still being there, so
// the passes also show that saving can be retried. The last save runs without the hook and
// succeeds.
TEST_F(RcSaveTest, FailureAtAnyStepKeepsOriginalAndMarks) {
  const std::string original = "x = old\nkeep = this\n";
  auto user = start_with_user_file(original.c_str());
  setrc("x", "new");
  for (RcSaveStep step :
       {RcSaveStep::CreateTemporary, RcSaveStep::Write, RcSaveStep::Close, RcSaveStep::Rename}) {
    SCOPED_TRACE(static_cast<int>(step));
    failing_step = step;
    set_rc_save_fault(fail_at);
    // Cleared in each pass, so that the count of one alert below belongs to this step alone.
    errors().clear();
    alerts().clear();
    EXPECT_EQ(save_user_config(), 0);
    EXPECT_EQ(read_file(user), original);
    EXPECT_FALSE(std::filesystem::exists(dir_ / "user.tmp"));
    EXPECT_TRUE(find_rc_entry("x")->changed);
    if (step == RcSaveStep::CreateTemporary)
      EXPECT_TRUE(error_contains("Can't create temporary file"));
    else
      ASSERT_EQ(alerts().size(), 1u) << "a file failure is reported";
  }
  EXPECT_TRUE(alerts().back().find("Could not") == 0) << alerts().back();
  set_rc_save_fault(nullptr);
  EXPECT_EQ(save_user_config(), 1);
  EXPECT_EQ(read_file(user), "x = new\nkeep = this\n");
}

TEST_F(RcSaveTest, VanishedFolderFailsCleanly) {
  auto folder = dir_ / "gone";
  std::filesystem::create_directories(folder);
  auto path = folder / "user.ini";
  write_file(path, "x = 1\n");
  ASSERT_EQ(start(path.string()), 0);
  setrc("x", "2");
  std::filesystem::remove_all(folder);
  EXPECT_EQ(rewrite_config_file(path.c_str()), 0);
  EXPECT_TRUE(find_rc_entry("x")->changed);
}

// The saved file is a new one put in place of the old, so it has to be given the old mode, here
// read and write for the owner.
TEST_F(RcSaveTest, PermissionsOfTheFileAreKept) {
  auto user = start_with_user_file("x = 1\n");
  std::filesystem::permissions(
      user, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  setrc("x", "2");
  EXPECT_EQ(save_user_config(), 1);
  EXPECT_EQ(std::filesystem::status(user).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

// The first setrc adds an entry qualified with qvapp4 in front of the plain one from the file, and
// the second changes that entry in place. This gives two entries for x, not three, and lookup
// finds the one in front.
TEST_F(RcSaveTest, SetrcReplacesOwnEntryOrAddsOneInFront) {
  auto user = start_with_user_file("x = plain\n");
  EXPECT_EQ(setrc("x", "1"), 1);
  EXPECT_EQ(setrc("x", "2"), 1);
  int count = 0;
  for (const RcEntry& entry : rc_state().entries) count += entry.name == "x";
  EXPECT_EQ(count, 2);
  EXPECT_EQ(get("x"), "2");
  EXPECT_EQ(find_rc_entry("x")->qualifier, "qvapp4");
  EXPECT_STREQ(find_rc_entry("x")->source, user.c_str());
}

// These characters would make the name read back differently, and a line break in the value would
// turn the rest into a setting of its own. A refused call marks nothing, so the save has no work
// and returns 0.
TEST_F(RcSaveTest, SettingsThatCannotBeSavedAsOneLineAreRefused) {
  auto user = start_with_user_file("x = 1\n");
  for (const char* name : {"a b", "a:b", "a=b", "a+", "#a", "a\tb"})
    EXPECT_EQ(setrc(name, "v"), 0) << name;
  EXPECT_EQ(setrc("x", "1\nstartup_script = /tmp/evil.scm"), 0);
  EXPECT_EQ(setrc("x", "1\r2"), 0);
  EXPECT_EQ(save_user_config(), 0);
  EXPECT_EQ(read_file(user), "x = 1\n");
}

// A long extension such as .config is kept and .tmp is added, and a dot in a folder name doesn't
// count as an extension. A name already ending in .tmp gets a second one, since the temporary file
// would otherwise be the file itself.
TEST(RcTemporaryName, ExtensionReplacedWhenShort) {
  struct Case {
    const char* path;
    const char* expected;
  } cases[] = {
      {"/h/.config/qvapp4.ini", "/h/.config/qvapp4.tmp"},
      {"/h/a.config", "/h/a.config.tmp"},
      {"/h.d/file", "/h.d/file.tmp"},
      {"abc", "abc.tmp"},
      {"a.b", "a.b.tmp"},
      {"/h/x.tmp", "/h/x.tmp.tmp"},
      {"/h/x.", "/h/x.tmp"},
  };
  for (const Case& c : cases) EXPECT_EQ(rc_temporary_name(c.path), c.expected) << c.path;
}

}  // namespace
