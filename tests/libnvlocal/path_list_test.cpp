/*
 * Checks how a file name is looked up along a semicolon-separated list of folders. The tests pass
 * a callback that records each candidate path and accepts or refuses it, so both the order and the
 * exact spelling of the candidates are visible without touching the disk. Other tests use the
 * default check on real files, the default list, and the helpers that walk or rewrite a list. The
 * features source and the configuration are shared by the whole program, so the tests that set
 * them also undo it.
 */
#include "libnvlocal/path_list.h"

#include <gtest/gtest.h>

#include "libnvlocal/rc_init.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

TEST(PathList, RelativeNameFoundInSecondFolder) {
  std::vector<std::string> tried;
  PathTest second_only = [&](const char* path) {
    tried.push_back(path);
    return std::string(path) == "/two/sub/x.dtd";
  };
  // The trailing slashes of "/two//" are folded into one separator, and the search stops at the
  // first accepted candidate.
  EXPECT_STREQ(find_file_in_path_list("sub/x.dtd", "/one;/two//", second_only), "/two/sub/x.dtd");
  EXPECT_EQ(tried, (std::vector<std::string>{"/one/sub/x.dtd", "/two/sub/x.dtd"}));
  EXPECT_EQ(find_file_in_path_list("none", "/one;/two", second_only), nullptr);
}

TEST(PathList, AbsoluteNamesAreTriedAlone) {
  for (const char* name : {"/abs/x", "\\abs\\x", "./x", "../x", "c:x"}) {
    std::vector<std::string> tried;
    PathTest all = [&](const char* path) {
      tried.push_back(path);
      return true;
    };
    // Backslashes are turned into slashes even when the list is not used.
    std::string expected = name[0] == '\\' ? "/abs/x" : name;
    EXPECT_EQ(std::string(find_file_in_path_list(name, "/one;/two", all)), expected);
    EXPECT_EQ(tried, std::vector<std::string>{expected});
  }
}

TEST(PathList, EmptyAndSeparatorOnlyElementsMeanTheCurrentFolder) {
  std::vector<std::string> tried;
  PathTest none = [&](const char* path) {
    tried.push_back(path);
    return false;
  };
  // The list has four elements: empty, "//", "a\b\" and empty. Three of them leave the bare name,
  // and an empty list does the same.
  find_file_in_path_list("x", ";//;a\\b\\;", none);
  EXPECT_EQ(tried, (std::vector<std::string>{"x", "x", "a/b/x", "x"}));
  tried.clear();
  find_file_in_path_list("x", "", none);
  EXPECT_EQ(tried, std::vector<std::string>{"x"});
  EXPECT_EQ(find_file_in_path_list("", "/a", none), nullptr);
}

TEST(PathList, OverlongCandidatesAreSkipped) {
  std::string huge(5000, 'd');
  std::vector<std::string> tried;
  PathTest record = [&](const char* path) {
    tried.push_back(path);
    return false;
  };
  // The first candidate would exceed 5000 characters, so it is dropped before the callback sees it
  // and the search goes on.
  find_file_in_path_list("x", ("/" + huge + ";/ok").c_str(), record);
  EXPECT_EQ(tried, std::vector<std::string>{"/ok/x"});
}

TEST(PathList, DefaultTestsLookAtTheFileSystem) {
  auto dir = std::filesystem::temp_directory_path() / ("qv_path_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir / "b");
  std::ofstream(dir / "b" / "found.txt") << "x";
  // Folder "a" is not created, so the default check has to refuse the first candidate and move on
  // to "b".
  std::string list = (dir / "a").string() + ";" + (dir / "b").string();
  EXPECT_EQ(std::string(find_file_in_path_list("found.txt", list.c_str(), nullptr)),
            (dir / "b" / "found.txt").string());
  EXPECT_EQ(std::string(find_file_on_path("found.txt", list.c_str(), nullptr)),
            (dir / "b" / "found.txt").string());
  EXPECT_EQ(find_file_on_path("missing.txt", list.c_str(), nullptr), nullptr);
  std::filesystem::remove_all(dir);
}

TEST(PathList, DefaultListComesFromTheFeaturesSource) {
  EXPECT_STREQ(features_path_list(), ".");
  set_features_path_list_source([] { return std::string("/lib/scm;/site"); });
  EXPECT_STREQ(features_path_list(), "/lib/scm;/site");
  std::vector<std::string> tried;
  // A null list selects the features list, here the one just installed.
  find_file_in_path_list("f.scm", nullptr, [&](const char* path) {
    tried.push_back(path);
    return false;
  });
  EXPECT_EQ(tried, (std::vector<std::string>{"/lib/scm/f.scm", "/site/f.scm"}));
  // Removes the source again so that later tests do not see its folders.
  set_features_path_list_source(nullptr);
}

TEST(PathList, NextPathInList) {
  const char* next = nullptr;
  // Empty elements are skipped, backslashes become slashes, and the last argument asks for a
  // closing slash. The rest to be read goes to next, which becomes null after the last element.
  EXPECT_EQ(next_path_in_list(";;a\\b;;c", &next, true), "a/b/");
  EXPECT_STREQ(next, "c");
  EXPECT_EQ(next_path_in_list(next, &next, false), "c");
  EXPECT_EQ(next, nullptr);
  // An element that already ends in a slash does not get a second one.
  EXPECT_EQ(next_path_in_list("d/;", &next, true), "d/");
  EXPECT_EQ(next, nullptr);
  char buffer[4];
  // Four bytes hold three characters and the NUL. The rest of the element is lost, but next still
  // points to the following one.
  EXPECT_STREQ(next_path_in_list("abcdef;g", buffer, sizeof buffer, &next, false), "abc");
  EXPECT_STREQ(next, "g");
}

TEST(PathList, ConfigFileSearchVisitsEveryElementInOrder) {
  std::vector<std::string> seen;
  char* found = find_config_file_on_path("a.ini;;b.ini", [&](const char* path) {
    seen.push_back(path);
    return false;
  });
  EXPECT_EQ(found, nullptr);
  // Unlike next_path_in_list, this search passes the empty element to the callback.
  EXPECT_EQ(seen, (std::vector<std::string>{"a.ini", "", "b.ini"}));
  found = find_config_file_on_path("a.ini;b.ini",
                                   [](const char* path) { return std::string(path) == "b.ini"; });
  EXPECT_STREQ(found, "b.ini");
  std::free(found);
}

}  // namespace

// The program's own files: "." means the installation folder once the
// configuration runs, whatever the current folder; other elements stay.
TEST(PathList, ProgramFilesListPutsDotInTheInstallationFolder) {
  reset_configuration();
  EXPECT_EQ(program_files_list(".;/abs"), ".;/abs");  // no configuration yet
  std::vector<std::string> args = {"qvapp4", "-nvdir", "/", "-nvconfig", "/dev/null"};
  std::vector<char*> argv;
  // The pointers refer into the strings of args, which must therefore stay unchanged while argv is
  // used.
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  int argc = static_cast<int>(args.size());
  ASSERT_EQ(init_configuration("qvapp4", argc, argv.data()), 0);
  EXPECT_EQ(program_files_list("."), "/");
  // Both "./" and "." become the installation folder, while "rel" and the empty last element stay.
  EXPECT_EQ(program_files_list("./;/abs;rel;.;"), "/;/abs;rel;/;");
  EXPECT_EQ(program_files_list(""), "");
  reset_configuration();
}
