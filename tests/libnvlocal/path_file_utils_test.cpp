/*
 * Checks the file helpers against real files: guessing whether content is markup, reading whole
 * files, testing and copying paths, and estimating free disk space. Each fixture test works in its
 * own temporary folder and starts with a clean failure state. Two ways of reading are contrasted:
 * read_whole_file changes line ends and raises a FileError, while load_file_text keeps the bytes
 * and answers null. Their blocks are also released differently, with std::free and local_free.
 */
#include <gtest/gtest.h>
#include <sys/statvfs.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "libnvlocal/file_utils.h"
#include "libnvlocal/memory.h"

namespace {

class FileUtilsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_failure_state();
    // The process id and the test name make the folder unique, so test processes running side by
    // side do not disturb each other.
    dir_ = std::filesystem::temp_directory_path() /
           ("qv_files_" + std::to_string(getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    reset_failure_state();
    std::filesystem::remove_all(dir_);
  }
  // Binary mode keeps line ends as given. The temporary stream is closed at the end of its
  // statement, so the file is complete when its path is returned.
  std::string file(const std::string& name, const std::string& text) {
    std::ofstream(dir_ / name, std::ios::binary) << text;
    return (dir_ / name).string();
  }
  std::filesystem::path dir_;
};

// Passes the size along with the pointer, so NUL bytes inside the text are classified too.
int classify(const std::string& text) {
  return classify_text(reinterpret_cast<const unsigned char*>(text.data()), text.size());
}

TEST(ClassifyText, MarkupPlainAndBinary) {
  // Ten control bytes among 300 characters, one in every 30, are enough to make the result 0
  // instead of 1.
  std::string control_every_30;
  for (int i = 0; i < 300; ++i) control_every_30 += i % 30 == 0 ? '\x01' : 'a';
  // The first 200 characters hold 7 control bytes and 3 more follow the doctype. That makes 10 in
  // 218, a denser mix than the one above, yet the markup decides and the result is 2.
  std::string doctype_with_controls = control_every_30.substr(0, 200) + "<!doctype html>";
  for (int i = 0; i < 3; ++i) doctype_with_controls += '\x02';
  struct Case {
    std::string text;
    int expected;
  } cases[] = {
      {"  \r\n\t<html><body>x</body></html>", 2},
      {control_every_30, 0},
      {"just plain letters and words", 1},
      {"   \n\t ", 1},
      {doctype_with_controls, 2},
      {"caf\xe9 cr\xe8me", 1},
      {"", 0},
      {std::string("\0\0\0\0", 4), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(classify(c.text), c.expected) << c.text;
}

TEST_F(FileUtilsTest, SniffReadsTheFirstKilobyte) {
  // An empty file gives -1 like a missing one, whereas classify_text answers 0 for empty text.
  EXPECT_EQ(sniff_markup_file(file("empty.txt", "").c_str()), -1);
  EXPECT_EQ(sniff_markup_file((dir_ / "missing").c_str()), -1);
  EXPECT_EQ(sniff_markup_file(file("page.htm", "\n<!DOCTYPE HTML><p>x").c_str()), 2);
  // Binary bytes after the first 1024 are not looked at.
  EXPECT_EQ(
      sniff_markup_file(file("long.txt", std::string(1024, 'a') + std::string(100, '\0')).c_str()),
      1);
}

TEST_F(FileUtilsTest, ReadWholeFileGivesCarriageReturnLineEnds) {
  // The text contains all three line ends; CR LF must become one CR, not two.
  std::string path = file("t.txt", "one\r\ntwo\nthree\rfour");
  char* text = read_whole_file(path.c_str());
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text, "one\rtwo\rthree\rfour");
  std::free(text);
  EXPECT_FALSE(failure_pending());
}

TEST_F(FileUtilsTest, ReadWholeFileRaisesFileErrorForMissingFile) {
  std::string path = (dir_ / "missing.txt").string();
  // Outside a catch_frame the call returns null and leaves the failure pending, where it can be
  // inspected.
  EXPECT_EQ(read_whole_file(path.c_str()), nullptr);
  ASSERT_TRUE(failure_pending());
  auto* failure = dynamic_cast<FileError*>(current_failure());
  ASSERT_NE(failure, nullptr);
  EXPECT_EQ(failure->operation(), FileError::OpenRead);
  EXPECT_TRUE(failure->isFileNotFound());
  bool handled = false;
  // The first failure is dropped before the second call, which raises the same error inside a
  // frame. There the handler runs and clears the pending failure itself.
  reset_failure_state();
  catch_frame([&] { read_whole_file(path.c_str()); },
              [&] {
                handled = true;
                set_pending_failure(nullptr);
              });
  EXPECT_TRUE(handled);
}

TEST_F(FileUtilsTest, FileTests) {
  std::string path = file("f.txt", "x");
  EXPECT_TRUE(file_readable(path.c_str()));
  EXPECT_TRUE(file_writable(path.c_str()));
  EXPECT_TRUE(file_exists_writable(path.c_str()));
  EXPECT_TRUE(is_regular_file(path.c_str()));
  EXPECT_FALSE(is_directory(path.c_str()));
  EXPECT_TRUE(is_directory(dir_.c_str()));
  EXPECT_FALSE(is_regular_file(dir_.c_str()));
  EXPECT_FALSE(is_regular_file(""));
  EXPECT_FALSE(file_readable((dir_ / "none").c_str()));
  std::string copy = (dir_ / "copy.txt").string();
  file("copy.txt", "old");
  EXPECT_TRUE(copy_file(path.c_str(), copy.c_str()));
  EXPECT_TRUE(is_regular_file(copy.c_str()));
  // The source is a folder, so the regular-file copy refuses it and the earlier copy is still
  // there to delete.
  EXPECT_FALSE(duplicate_regular_file(dir_.c_str(), copy.c_str()));
  EXPECT_TRUE(delete_file(copy.c_str()));
  // The second deletion fails because the file is already gone.
  EXPECT_FALSE(delete_file(copy.c_str()));
  EXPECT_TRUE(erase_file(path.c_str()));
}

TEST_F(FileUtilsTest, DiskSpaceAfterSave) {
  struct statvfs info;
  ASSERT_EQ(statvfs(dir_.c_str(), &info), 0);
  // Available blocks times the fragment size gives bytes; the cast comes first so that the product
  // is computed in long long.
  long long free_now = static_cast<long long>(info.f_bavail) * info.f_frsize;
  std::string fresh = (dir_ / "new.htm").string();
  long long after = disk_space_after_save(1000, fresh.c_str(), nullptr);
  // Other processes may write meanwhile: allow some slack.
  EXPECT_NEAR(static_cast<double>(after), static_cast<double>(free_now - 3048), 1 << 20);
  std::string existing = file("old.htm", std::string(5000, 'x'));
  // Saving 1000 bytes over a file of 5000 needs no additional space, so the free space is expected
  // to stay as it is.
  long long over = disk_space_after_save(1000, existing.c_str(), nullptr);
  EXPECT_NEAR(static_cast<double>(over), static_cast<double>(free_now), 1 << 20);
  EXPECT_EQ(disk_space_after_save(1, "/no/such/folder/x", nullptr), -1);
}

// The whole file as stored (bytes above 127, NUL, CR LF untouched) with a
// NUL after it; null for what cannot be opened or read, never a failure.
TEST_F(FileUtilsTest, LoadFileTextReadsAllBytes) {
  // Steps of 7 run through all 256 byte values before repeating, so NUL, CR and LF all occur in
  // the 10000 bytes.
  std::string big;
  for (int i = 0; i < 10000; ++i) big += static_cast<char>(i * 7 + 1);
  std::filesystem::create_directories(dir_ / "folder");
  // The binary row gives its length, 7, explicitly; without it the string would end at the inner
  // NUL.
  struct Case {
    const char* what;
    std::string path;
    bool loads;
    std::string bytes;
  } cases[] = {
      {"empty file", file("empty", ""), true, ""},
      {"binary", file("bin", std::string("a\r\nb\0c\xff", 7)), true, std::string("a\r\nb\0c\xff", 7)},
      {"longer than a read", file("big", big), true, big},
      {"missing file", (dir_ / "missing").string(), false, ""},
      {"folder", (dir_ / "folder").string(), false, ""},
      {"empty name", "", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    char* block = load_file_text(c.path.c_str());
    ASSERT_EQ(block != nullptr, c.loads);
    if (block) {
      // Compares by length because the content may contain NUL bytes; the next check covers the
      // added terminator.
      EXPECT_EQ(std::string(block, c.bytes.size()), c.bytes);
      EXPECT_EQ(block[c.bytes.size()], '\0');
    }
    local_free(block);
    EXPECT_FALSE(failure_pending());
  }
  EXPECT_EQ(load_file_text(nullptr), nullptr);
}

// Memory running out at any allocation gives null and leaks nothing.
TEST_F(FileUtilsTest, LoadFileTextWithoutMemoryAnswersNull) {
  std::string path = file("big", std::string(20000, 'x'));
  // Round n makes the n-th allocation fail. The loop ends in the first round where no failure
  // fired, which means that n has passed the number of allocations and the load must succeed.
  for (long n = 1;; ++n) {
    set_local_alloc_failure(n);
    char* block = load_file_text(path.c_str());
    // The flag is read before the failure setting goes back to 0, so it tells about this round's
    // load.
    bool fired = local_alloc_failure_fired();
    set_local_alloc_failure(0);
    EXPECT_FALSE(failure_pending());
    if (!fired) {
      ASSERT_NE(block, nullptr);
      EXPECT_EQ(std::strlen(block), 20000u);
      local_free(block);
      break;
    }
    EXPECT_EQ(block, nullptr) << n;
  }
}

TEST_F(FileUtilsTest, OpenFileIfNamedNeedsBothTexts) {
  std::string path = file("f", "x");
  EXPECT_FALSE(non_empty_string(nullptr));
  EXPECT_FALSE(non_empty_string(""));
  // A single blank counts as text; null and the empty string do not.
  EXPECT_TRUE(non_empty_string(" "));
  EXPECT_EQ(open_file_if_named(nullptr, "rb"), nullptr);
  EXPECT_EQ(open_file_if_named("", "rb"), nullptr);
  EXPECT_EQ(open_file_if_named(path.c_str(), ""), nullptr);
  EXPECT_EQ(open_file_if_named(path.c_str(), nullptr), nullptr);
  EXPECT_EQ(open_file_if_named((dir_ / "missing").c_str(), "rb"), nullptr);
  std::FILE* f = open_file_if_named(path.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(std::fgetc(f), 'x');
  std::fclose(f);
}

}  // namespace
