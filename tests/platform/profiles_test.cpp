/*
 * Pins how INI profiles are read, edited and located, mostly through tables of cases run against
 * the fixture profile.ini. Reads use that fixture directly, while edits run on a copy in the
 * scratch folder and are compared byte for byte with golden files. The tests after that cover what
 * an edit must not do: store text that would parse as something else, replace a file it does not
 * change, or damage the old file when writing fails. The last two need no fixture file: one asks
 * for built-in system settings, the other redirects the configuration folder through the
 * environment and puts it back.
 */
#include "platform/profiles.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform_test_support.h"

namespace {

using platform_test::fixture_path;
using platform_test::read_bytes;
using platform_test::ScratchTest;
using namespace std::string_literals;

class ProfilesTest : public ScratchTest {};

// A null section lists the section names and a null key lists one section's keys, each name ended
// by a NUL. A repeated name is listed once: Quorvel PRO has two blocks and dx several entries, yet
// both appear a single time. Names keep the file's spelling, so the list says Y although the
// lookup asks for y.
TEST_F(ProfilesTest, ReadsValuesAsTheFileHasThem) {
  std::string ini = fixture_path("profile.ini");
  struct Case {
    const char* section;
    const char* key;
    const char* default_value;
    // A std::string because the list answers hold embedded NULs; the s literals keep their full
    // length, where a const char* would end at the first NUL.
    std::string expected;
  } cases[] = {
      {"Quorvel PRO", "Maximized", "d", "0"},
      {"quorvel pro", "X", "d", "40"},             // names without case, value trimmed
      {"Quorvel PRO", "y", "d", "120"},            // blanks and tab around it
      {"Quorvel PRO", "dx", "d", "600"},           // the first entry wins
      {"Quorvel PRO", "dy", "d", "500"},           // enclosing quotes dropped
      {"Quorvel PRO", "quoted", "d", "single"},
      {"Quorvel PRO", "empty", "d", ""},           // present and empty: not the default
      {"Quorvel PRO", "extra", "d", "1"},          // from the section's second block
      {" Custom Colors ", "02", "d", "00FF00"},
      {"KERNWRIGHT", "context.height", "d", "5"},
      {"Quorvel PRO", "missing", "dflt  ", "dflt"},  // default without trailing blanks
      {"Quorvel PRO", "missing", nullptr, ""},
      {"Quorvel PRO", "orphan", "d", "d"},         // entries before any section belong to none
      {"Quorvel PRO", "not understood here", "d", "d"},
      {"No Such Section", "x", "d", "d"},
      {nullptr, nullptr, "d", "Quorvel PRO\0Custom Colors\0KERNWRIGHT\0"s},
      {"QUORVEL PRO", nullptr, "d", "Maximized\0x\0Y\0dx\0dy\0quoted\0empty\0extra\0"s},
      {"No Such Section", nullptr, "d", ""},
  };
  for (const Case& c : cases) {
    // The null checks are needed because building a std::string from a null pointer is undefined.
    SCOPED_TRACE(std::string(c.section ? c.section : "(null)") + " / " + (c.key ? c.key : "(null)"));
    EXPECT_EQ(win::get_private_profile_string(c.section, c.key, c.default_value, ini.c_str()),
              c.expected);
  }
  // A file that does not exist reads like one without the entry, so the default comes back.
  EXPECT_EQ(win::get_private_profile_string("Quorvel PRO", "x", "d", path("absent.ini").c_str()),
            "d");
}

// An entry with text but no leading digits counts as 0, not as the default: quoted gives 0 where
// the default is 9. An empty value does give the default here, 7, although the string form returns
// the empty text for the same key.
TEST_F(ProfilesTest, ReadsIntegers) {
  std::string ini = fixture_path("profile.ini");
  struct Case {
    const char* section;
    const char* key;
    int default_value;
    int expected;
  } cases[] = {
      {"kernwright", "context.height", 3, 5},
      {"Quorvel PRO", "x", 0, 40},
      {"KERNWRIGHT", "neg", 0, -12},          // sign and leading digits
      {"KERNWRIGHT", "huge", 0, 2147483647},  // held to the int range
      {"Quorvel PRO", "quoted", 9, 0},        // no digits
      {"Quorvel PRO", "empty", 7, 7},
      {"Quorvel PRO", "missing", 3, 3},
      {"Quorvel PRO", nullptr, 4, 4},
  };
  for (const Case& c : cases)
    EXPECT_EQ(win::get_private_profile_int(c.section, c.key, c.default_value, ini.c_str()),
              c.expected)
        << c.key;
  EXPECT_EQ(win::get_private_profile_int("a", "b", 600, path("absent.ini").c_str()), 600);
}

// A single value is ended by one NUL and a list by two, and the returned count leaves out the last
// of them. The keys of Custom Colors take 7 bytes in full: size 8 holds them and returns 6, while
// size 6 keeps 4 bytes of text plus two NULs and returns 4.
TEST_F(ProfilesTest, BufferFormCountsWhatItCopies) {
  std::string ini = fixture_path("profile.ini");
  struct Case {
    const char* section;
    const char* key;
    uint32_t size;
    uint32_t expected_count;
    std::string expected_bytes;  // the buffer's first expected_count + 1 or + 2 bytes
  } cases[] = {
      {"Quorvel PRO", "dx", 4, 3, "600\0"s},
      {"Quorvel PRO", "dx", 3, 2, "60\0"s},     // cut: size - 1
      {"Quorvel PRO", "dx", 1, 0, "\0"s},
      {"Custom Colors", nullptr, 8, 6, "01\0" "02\0\0"s},  // whole list: its closing NUL not counted
      {"Custom Colors", nullptr, 6, 4, "01\0" "0\0\0"s},   // cut: two NULs, size - 2
      {nullptr, nullptr, 8, 6, "Quorve\0\0"s},
      {"Quorvel PRO", "missing", 5, 4, "dflt\0"s},
  };
  for (const Case& c : cases) {
    // Longer than the largest size in the table and filled with X, so the byte just past the
    // stated size exists and reveals an overrun: for size 8, buffer[8] must still be X.
    std::string buffer(16, 'X');
    uint32_t count = win::get_private_profile_string(c.section, c.key, "dflt", buffer.data(),
                                                     c.size, ini.c_str());
    EXPECT_EQ(count, c.expected_count) << c.size;
    // Compares only the bytes the call has to produce; a 7-byte list in an 8-byte buffer says
    // nothing about the eighth.
    EXPECT_EQ(buffer.substr(0, c.expected_bytes.size()), c.expected_bytes) << c.size;
    EXPECT_EQ(buffer[c.size], 'X') << "wrote past the buffer, size " << c.size;
  }
  // With size 0 there is no room even for a NUL, so the count is 0 and the buffer stays as it was.
  char untouched = 'X';
  EXPECT_EQ(win::get_private_profile_string("Quorvel PRO", "dx", "", &untouched, 0, ini.c_str()),
            0u);
  EXPECT_EQ(untouched, 'X');
}

TEST_F(ProfilesTest, WritesAgainstGoldenFiles) {
  // A null value deletes the key, and a null key deletes the whole section.
  struct Case {
    const char* section;
    const char* key;
    const char* value;
    const char* golden;
  } cases[] = {
      {"QUORVEL PRO", "X", "55", "profile_set_existing.ini"},
      {"Custom Colors", "03", "0000FF", "profile_add_key.ini"},
      {"quorvel pro", "new", "1", "profile_add_key_first_block.ini"},  // after the first block's last entry
      {"New Section", "k", "v", "profile_add_section.ini"},
      {"quorvel pro", "DX", nullptr, "profile_delete_key.ini"},        // every entry of the key
      {"Quorvel PRO", nullptr, nullptr, "profile_delete_section.ini"},  // every block of the section
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.golden);
    // A fresh copy for each case keeps one edit out of the next golden comparison. Using the same
    // name each time also keeps the folder at the single entry that the listing check expects.
    std::string ini = copy_fixture("profile.ini", "qvapp4.ini");
    EXPECT_TRUE(win::write_private_profile_string(c.section, c.key, c.value, ini.c_str()));
    // Whole files are compared, so an edit that disturbs any other line fails as well.
    EXPECT_EQ(read_bytes(ini), read_bytes(fixture_path(c.golden)));
    EXPECT_EQ(listing(), std::vector<std::string>{"qvapp4.ini"});  // no temporary file left
  }
}

TEST_F(ProfilesTest, WritesWhatReadsBack) {
  // The file does not exist yet: the first write creates it with its section header, the second
  // joins that section and the third appends a new one.
  std::string ini = path("new.ini");
  EXPECT_TRUE(win::write_private_profile_string("Custom Colors", "01", "FF00FF", ini.c_str()));
  EXPECT_TRUE(win::write_private_profile_string("Custom Colors", "02", "00FF00", ini.c_str()));
  EXPECT_TRUE(win::write_private_profile_string("Quorvel PRO", "x", "40", ini.c_str()));
  EXPECT_EQ(read_bytes(ini), "[Custom Colors]\n01=FF00FF\n02=00FF00\n[Quorvel PRO]\nx=40\n");
  EXPECT_EQ(win::get_private_profile_string("custom colors", "01", "", ini.c_str()), "FF00FF");
  // In Windows-1252 the bytes e9 and c9 are the small and capital accented e, so this shows that
  // names are matched without case beyond ASCII too.
  EXPECT_TRUE(win::write_private_profile_string("Caf\xe9", "\xc9t\xe9", "1", ini.c_str()));
  EXPECT_EQ(win::get_private_profile_string("CAF\xc9", "\xe9T\xc9", "", ini.c_str()), "1");

  // Line ends stay as the file has them; a last line without one gets one.
  std::string crlf = file("crlf.ini", "[a]\r\nk=1\r\n; note\r\n[b]\r\nj=2");
  // Without the added line end the new entry would run into the last one as j=2i=3. The second
  // write then edits a section that is not the last, and the note after it has to survive.
  EXPECT_TRUE(win::write_private_profile_string("b", "i", "3", crlf.c_str()));
  EXPECT_TRUE(win::write_private_profile_string("a", "k", "4", crlf.c_str()));
  EXPECT_EQ(read_bytes(crlf), "[a]\r\nk=4\r\n; note\r\n[b]\r\nj=2\r\ni=3\r\n");
}

TEST_F(ProfilesTest, RefusesWhatWouldNotReadBack) {
  std::string ini = copy_fixture("profile.ini", "qvapp4.ini");
  // Once written, these would read back as something else: a=b as key a, "; note" as a comment,
  // and Bad]Name as a header that ends early.
  struct Case {
    const char* section;
    const char* key;
    const char* value;
  } cases[] = {
      {"Quorvel PRO", "x", "1\n[Other]\ny=2"},  // a value may not add lines
      {"Quorvel PRO", "a=b", "1"},
      {"Quorvel PRO", "; note", "1"},
      {"Quorvel PRO", "  ", "1"},
      {"Quorvel PRO", "k\r", "1"},
      {"Bad]Name", "x", "1"},
      {"Bad\nName", "x", "1"},
      {nullptr, "x", "1"},
  };
  for (const Case& c : cases)
    EXPECT_FALSE(win::write_private_profile_string(c.section, c.key, c.value, ini.c_str()))
        << (c.key ? c.key : "") << " " << (c.value ? c.value : "");
  // One comparison after the loop is enough, since a refused call that still wrote would leave its
  // change here.
  EXPECT_EQ(read_bytes(ini), read_bytes(fixture_path("profile.ini")));
  // In Win32 three nulls ask for cached profiles to be flushed. That is no edit, so it succeeds,
  // unlike the null section with a key in the table.
  EXPECT_TRUE(win::write_private_profile_string(nullptr, nullptr, nullptr, ini.c_str()));
}

TEST_F(ProfilesTest, EditThatChangesNothingWritesNothing) {
  std::string ini = copy_fixture("profile.ini", "qvapp4.ini");
  struct stat before {};
  // The inode is what tells the outcomes apart, because rewriting the same value would leave
  // identical bytes.
  ASSERT_EQ(stat(ini.c_str(), &before), 0);
  // Setting the value already there, deleting a missing key and deleting a missing section all
  // count as success.
  EXPECT_TRUE(win::write_private_profile_string("Quorvel PRO", "Maximized", "0", ini.c_str()));
  EXPECT_TRUE(win::write_private_profile_string("Quorvel PRO", "missing", nullptr, ini.c_str()));
  EXPECT_TRUE(win::write_private_profile_string("No Such Section", nullptr, nullptr, ini.c_str()));
  struct stat after {};
  ASSERT_EQ(stat(ini.c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);  // a replacement would be a new file

  // Deleting from an absent file succeeds too, and must not create it on the way.
  std::string absent = path("absent.ini");
  EXPECT_TRUE(win::write_private_profile_string("a", "b", nullptr, absent.c_str()));
  EXPECT_FALSE(std::filesystem::exists(absent));
}

// Lowers the largest file this process may write, so that writing the
// replacement fails part way, as on a full disk.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    // Comes before the limit is lowered: by default SIGXFSZ ends the process at the first write
    // past the limit, while ignored it lets the write fail with an error.
    old_handler_ = signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &old_);
    rlimit lowered = old_;
    // Only the soft limit changes. An unprivileged process cannot raise a lowered hard limit
    // again, so the destructor could not undo that.
    lowered.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &lowered);
  }
  // Lifts the limit before giving the signal its old handler back, so the signal cannot strike in
  // between.
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &old_);
    signal(SIGXFSZ, old_handler_);
  }

 private:
  rlimit old_{};
  sighandler_t old_handler_;
};

TEST_F(ProfilesTest, FailedWriteLeavesTheOldFile) {
  std::string ini = copy_fixture("profile.ini", "qvapp4.ini");
  std::string old_text = read_bytes(ini);
  // Declared outside the block so that it is checked after the limit is lifted. The limit holds
  // for the whole process, including any report file the test framework writes.
  bool written;
  {
    // Has to stay below the size of the edited text, or the write would succeed.
    FileSizeLimit limit(64);
    written = win::write_private_profile_string("Quorvel PRO", "x", "41", ini.c_str());
  }
  EXPECT_FALSE(written);
  EXPECT_EQ(read_bytes(ini), old_text);
  EXPECT_EQ(listing(), std::vector<std::string>{"qvapp4.ini"});

  // A file that exists but cannot be read is never replaced.
  std::filesystem::create_directory(dir_ / "folder.ini");
  // Reading a folder as a file fails for root as well, which cleared permission bits would not
  // achieve.
  EXPECT_FALSE(win::write_private_profile_string("a", "b", "c", path("folder.ini").c_str()));
  EXPECT_TRUE(std::filesystem::is_directory(dir_ / "folder.ini"));
  // Nor is a file in a folder that does not exist created.
  EXPECT_FALSE(win::write_private_profile_string("a", "b", "c", path("no/such.ini").c_str()));
}

// A null key gets the default here, not a list of keys as in a private profile.
TEST(SystemProfile, AnswersOnlyTheDragScrollSettings) {
  struct Case {
    const char* section;
    const char* key;
    int expected_int;
    const char* expected_text;
  } cases[] = {
      {"windows", "DragScrollInset", 11, "11"},
      {"WINDOWS", "dragscrolldelay", 50, "50"},
      {"windows", "DoubleClickSpeed", -1, "none"},
      {"desktop", "DragScrollInset", -1, "none"},
      {"windows", nullptr, -1, "none"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(win::get_profile_int(c.section, c.key, -1), c.expected_int) << c.section;
    // The default loses its trailing blank here as well, so "none " is expected back as "none".
    EXPECT_EQ(win::get_profile_string(c.section, c.key, "none "), c.expected_text) << c.section;
  }
}

TEST_F(ProfilesTest, UserProfilePathIsInTheConfigurationFolder) {
  // Empty means the variable was not set, which differs from being set to empty text; the two are
  // restored differently.
  std::optional<std::string> saved_xdg;
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME")) saved_xdg = xdg;
  setenv("XDG_CONFIG_HOME", path("config").c_str(), 1);
  std::string ini = win::user_profile_path("qvapp4.ini");
  std::string folder = win::user_profile_folder();
  // Restored before the checks, since a failing ASSERT leaves the test at once and later tests
  // would inherit the scratch folder.
  if (saved_xdg)
    setenv("XDG_CONFIG_HOME", saved_xdg->c_str(), 1);
  else
    unsetenv("XDG_CONFIG_HOME");

  EXPECT_EQ(folder, path("config/qvapp4"));
  EXPECT_EQ(ini, path("config/qvapp4/qvapp4.ini"));
  struct stat info {};
  // Nothing in the test creates config or the folder below it, so the two calls above must have
  // made both, the inner one open to its owner only.
  ASSERT_EQ(stat(folder.c_str(), &info), 0);
  EXPECT_TRUE(S_ISDIR(info.st_mode));
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  // Works only because the folder now exists; a write never creates missing folders.
  EXPECT_TRUE(win::write_private_profile_string("Quorvel PRO", "x", "40", ini.c_str()));
}

}  // namespace
