/*
 * Checks the functions that build and take apart path texts. Most tests are tables of inputs and
 * expected texts, in which slashes and backslashes both count as separators. Results come back in
 * different ways: join_path, and full_path without a buffer, return memory that the caller frees,
 * while the buffer versions write into the caller's array.
 */
#include "libnvlocal/path_utils.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

TEST(PathUtils, Compose83Names) {
  // The base is kept to 8 characters and the extension to 3, with old characters giving way to the
  // suffix: "longname" and "~" give "longnam~". A suffix with a dot replaces the extension, and
  // one whose own base exceeds 8 replaces the whole name. Folders in front, even with dots, stay
  // untouched.
  struct Case {
    const char* name;
    const char* suffix;
    const char* expected;
  } cases[] = {
      {"document.htm", ".bak", "document.bak"},
      {"document.htm", "~", "document.ht~"},
      {"longname", "~", "longnam~"},
      {"short", "~", "short~"},
      {"a.h", "~", "a.h~"},
      {"a.h", "~~~", "a.~~~"},
      {"longname", ".bak", "longname.bak"},
      {"document.htm", "x.bak", "documenx.bak"},
      {"document.htm", "verylongsuffix.bak", "verylongsuffix.bak"},
      {"abcdefghij", "12345678901", "12345678901"},
      {"/home/me/my.docs/page.html", ".bak", "/home/me/my.docs/page.bak"},
      {"/home/me/my.docs/page", "~", "/home/me/my.docs/page~"},
      {"C:\\docs.old\\index.htm", "~", "C:\\docs.old\\index.ht~"},
  };
  for (const Case& c : cases) {
    EXPECT_STREQ(compose_83_name(c.name, c.suffix), c.expected) << c.name << " + " << c.suffix;
  }
}

TEST(PathUtils, JoinPath) {
  // Trailing separators of either kind shrink to one slash. An empty folder adds none, so the name
  // does not become absolute by accident.
  struct Case {
    const char* dir;
    const char* name;
    const char* expected;
  } cases[] = {
      {"/a/b", "c", "/a/b/c"},
      {"/a/b/", "c", "/a/b/c"},
      {"/a/b//", "c", "/a/b/c"},
      {"/a\\b\\", "c", "/a/b/c"},
      {"/", "c", "/c"},
      {"//", "c", "/c"},
      {"", "c", "c"},
      {"a", "", "a/"},
  };
  for (const Case& c : cases) {
    char* joined = join_path(c.dir, c.name);
    EXPECT_STREQ(joined, c.expected) << c.dir << " + " << c.name;
    std::free(joined);
  }
}

TEST(PathUtils, PartsOfAPath) {
  // The cut is at the last separator of either kind, and separators before it keep their spelling.
  EXPECT_EQ(directory_part("/a/b\\c/d.txt"), "/a/b\\c");
  EXPECT_EQ(directory_part("/a/b\\c"), "/a/b");
  EXPECT_EQ(directory_part("name"), "");
  EXPECT_STREQ(file_name_part("/a/b\\c.txt"), "c.txt");
  EXPECT_STREQ(file_name_part("c.txt"), "c.txt");
  EXPECT_STREQ(file_name_part("/a/"), "");
  char buffer[16];
  EXPECT_STREQ(path_join_buffer("f", "/d", buffer, sizeof buffer), "/d/f");
  EXPECT_STREQ(path_join_buffer(nullptr, "/d", buffer, sizeof buffer), "/d/");
  // Sixteen bytes leave room for 15 characters: "/dir/" takes 5 and the name is cut to 10.
  EXPECT_STREQ(path_join_buffer("a-long-file-name", "/dir", buffer, sizeof buffer),
               "/dir/a-long-fil");
}

TEST(PathUtils, AbsolutePaths) {
  // A leading "." or ".." counts when it is a whole component, so ".x" and "..." are ordinary
  // relative names.
  struct Case {
    const char* path;
    bool absolute;
  } cases[] = {
      {"/x", true},  {"\\x", true},  {".", true},    {"..", true}, {"./x", true}, {"../x", true},
      {".x", false}, {"...", false}, {"x/y", false}, {"", false},  {"c:x", true},
  };
  for (const Case& c : cases) EXPECT_EQ(is_absolute_path(c.path), c.absolute) << c.path;
}

TEST(PathUtils, FullPath) {
  std::string cwd = std::filesystem::current_path().string();
  EXPECT_EQ(full_path_string("a/../b"), cwd + "/b");
  EXPECT_EQ(full_path_string("/x/./y"), "/x/y");
  char buffer[8];
  // A path that does not fit gives null instead of a shortened path.
  EXPECT_EQ(full_path("/a/very/long/path", buffer, sizeof buffer), nullptr);
  EXPECT_EQ(full_path("/a", buffer, sizeof buffer), buffer);
  EXPECT_STREQ(buffer, "/a");
  char* copy = full_path("/a\\b", nullptr, 0);
  EXPECT_STREQ(copy, "/a/b");
  std::free(copy);
  EXPECT_EQ(full_path("", nullptr, 0), nullptr);
}

}  // namespace
