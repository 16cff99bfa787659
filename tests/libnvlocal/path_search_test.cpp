// find_file_on_path with the configuration running: candidates formed from
// list elements are expanded and put under the installation folder; names
// that are tried alone are tested unchanged.
#include "libnvlocal/path_list.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "rc_test_support.h"

namespace {

using namespace rc_test;

class PathSearchTest : public RcTest {
 protected:
  void SetUp() override {
    RcTest::SetUp();
    ASSERT_EQ(start(file("c.ini", "tdir = sub\n").string()), 0);
  }

  // The candidates the search tried, none accepted.
  std::vector<std::string> tried(const char* name, const char* list) {
    std::vector<std::string> paths;
    const char* found = find_file_on_path(name, list, [&](const char* path) {
      paths.push_back(path);
      return false;
    });
    EXPECT_EQ(found, nullptr);
    return paths;
  }
};

TEST_F(PathSearchTest, CandidatesAreTriedInOrderUnderTheInstallationFolder) {
  struct Case {
    const char* name;
    const char* list;
    std::vector<std::string> expected;
  };
  const std::string nv = nvdir();
  const Case cases[] = {
      {"x.qvr", "a;b", {nv + "/a/x.qvr", nv + "/b/x.qvr"}},
      {"x.qvr", "a\\;/abs", {nv + "/a/x.qvr", "/abs/x.qvr"}},
      {"x.qvr", "${tdir};.", {nv + "/sub/x.qvr", "./x.qvr"}},
      // Names that are not searched: tested unchanged, the list unused.
      {"c:x.qvr", "a;b", {"c:x.qvr"}},
      {".\\x.qvr", "a;b", {"./x.qvr"}},
      {"../x.qvr", "a;b", {"../x.qvr"}},
      {"..", "a;b", {".."}},
      // An empty list tests the name alone.
      {"x.qvr", "", {"x.qvr"}},
      // An empty name finds nothing and tests nothing.
      {"", "a;b", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " along " + c.list);
    EXPECT_EQ(tried(c.name, c.list), c.expected);
  }
}

TEST_F(PathSearchTest, AResultLivesUntilTheNextSearch) {
  auto accept = [](const char*) { return true; };
  const char* first = find_file_on_path("one.qvr", "a", accept);
  ASSERT_NE(first, nullptr);
  std::string kept = first;
  const char* second = find_file_on_path("two.qvr", "b", accept);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(kept, nvdir() + "/a/one.qvr");
  EXPECT_EQ(std::string(second), nvdir() + "/b/two.qvr");
}

TEST_F(PathSearchTest, ReadableTestFindsAFileUnderTheInstallationFolder) {
  std::filesystem::create_directories(dir_ / "nvdir" / "a" / "x.qvr");
  std::filesystem::create_directories(dir_ / "nvdir" / "b");
  write_file(dir_ / "nvdir" / "b" / "x.qvr", "x");
  const char* found = find_file_on_path("x.qvr", "a;b", file_readable_callback);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(std::string(found), nvdir() + "/b/x.qvr");
  // A folder of that name is passed over.
  EXPECT_FALSE(file_readable_callback((dir_ / "nvdir" / "a" / "x.qvr").c_str()));
  EXPECT_FALSE(file_readable_callback(nullptr));
}

TEST_F(PathSearchTest, ConfigFileListIsWalkedAsWholePaths) {
  std::vector<std::string> paths;
  char* found = find_config_file_on_path("u.ini;${tdir}/n.ini", [&](const char* path) {
    paths.push_back(path);
    return paths.size() == 2;
  });
  ASSERT_NE(found, nullptr);
  EXPECT_STREQ(found, "${tdir}/n.ini");
  std::free(found);
  EXPECT_EQ(paths, (std::vector<std::string>{"u.ini", "${tdir}/n.ini"}));
}

}  // namespace
