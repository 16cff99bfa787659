#include "styles/display_options_files.h"

#include <filesystem>
#include <fstream>
#include <string>

#include "libnvlocal/rc_save.h"
#include "sgml/rules_identifier.h"
#include "styles_test_support.h"

namespace {

using styles_test::StylesTest;
using DisplayOptionsFilesTest = StylesTest;

RulesIdentifier identifier(const std::string& system_id, const std::string& file_name) {
  const uint32_t numbers[5] = {1, 2, 3, 4, 5};
  return RulesIdentifier(numbers, "HTML", "", system_id, file_name);
}

TEST_F(DisplayOptionsFilesTest, FileNamesStayInsideTheStylesFolder) {
  struct Case {
    const char* system_id;
    const char* file_name;
    std::string expected;
  } cases[] = {
      {"html.dtd", "/x/y.qvr", "html.stl"},
      {"", "/some/where/doc.qvr", "doc.stl"},
      {"", "C:\\rules\\doc.qvr", "doc.stl"},
      {"strict", "a.qvr", "strict.stl"},
      {"../../etc/passwd", "a.qvr", "passwd.stl"},
      {"http://example.org/dtd/page.dtd", "a.qvr", "page.stl"},
      {"dtd\\v2\\page.v2.dtd", "a.qvr", "page.v2.stl"},
      {"", "", ".stl"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(display_options_file_name(identifier(c.system_id, c.file_name)), c.expected) << c.system_id;
  std::string longest = display_options_file_name(identifier(std::string(400, 'n') + ".dtd", ""));
  EXPECT_EQ(longest, std::string(251, 'n') + ".stl");
  setrc("styles_ext", ".sty");
  EXPECT_EQ(display_options_file_name(identifier("html.dtd", "")), "html.sty");
}

TEST_F(DisplayOptionsFilesTest, PathSearchesTheFoldersAndFallsBackToTheFirst) {
  // By default the options lie in the installation folder.
  EXPECT_EQ(std::filesystem::path(display_options_path(identifier("html.dtd", ""))), dir_ / "html.stl");
  std::filesystem::path first = dir_ / "first", second = dir_ / "second";
  std::filesystem::create_directories(first);
  std::filesystem::create_directories(second);
  setrc("styles_path", (first.string() + ";" + second.string()).c_str());
  EXPECT_EQ(display_options_path(identifier("html.dtd", "")), (first / "html.stl").string());
  std::ofstream(second / "html.stl") << "x";
  EXPECT_EQ(display_options_path(identifier("html.dtd", "")), (second / "html.stl").string());
}

}  // namespace
