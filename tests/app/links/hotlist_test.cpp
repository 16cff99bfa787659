// The hotlist file: seeding from the protocols file, the line format, the
// duplicate rule and its alert, the bookmark and INI imports, and a file
// that cannot be written.
#include "app/links/hotlist.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "libnvlocal/app_services.h"
#include "libnvlocal/nvlocal_services.h"

namespace {

namespace fs = std::filesystem;

// Binary mode keeps CR LF visible to the byte comparisons. A file that can't be opened reads as an
// empty string.
std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The stream closes at the end of the function, so the bytes are in the file before the hotlist
// opens it.
void write_file(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

// A fresh folder for this process and test.
fs::path make_test_folder() {
  const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
  // The process id and the test name keep test programs that run at the same time out of each
  // other's folders.
  fs::path folder = fs::temp_directory_path() / ("qv_hotlist_" + std::to_string(::getpid()) + "_" + test->name());
  fs::remove_all(folder);
  fs::create_directories(folder);
  return folder;
}

// A static list, because the alert handler captures nothing and needs a place it can reach. SetUp
// empties it for each test.
std::vector<std::vector<std::string>>& alerts() {
  static std::vector<std::vector<std::string>> shown;
  return shown;
}

// Gives every test its own folder and replaces the program's error alert with one that only notes
// its lines.
class HotlistTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = make_test_folder();
    saved = nvlocal_services().app;
    alerts().clear();
    // The lines come as an array ended by a null pointer. Each alert is kept as one list, so tests
    // can count alerts and lines separately.
    nvlocal_services().app.show_error_alert = [](const char* const* lines) {
      std::vector<std::string> shown;
      for (; *lines; ++lines) shown.emplace_back(*lines);
      alerts().push_back(shown);
    };
  }
  void TearDown() override {
    nvlocal_services().app = saved;
    // With an error code the removal can't throw, so a folder that won't go does not fail the
    // test.
    std::error_code ignored;
    fs::remove_all(folder, ignored);
  }

  std::string path(const char* name) const { return (folder / name).string(); }
  std::string listing(const Hotlist& list) const {
    std::string out;
    for (const HotlistEntry& e : list.entries()) out += "[" + e.description + "|" + e.url + "]";
    return out;
  }

  fs::path folder;
  AppServices saved;
};

TEST_F(HotlistTest, AMissingFileIsSeededAsAnExactCopyOfTheProtocols) {
  // The CR LF ends show that seeding copies bytes: a file written out from parsed entries would
  // have LF ends.
  const std::string protocols = "Web,http://\r\nMail,mailto:\r\n";
  write_file(folder / "proto.cfg", protocols);
  Hotlist list(path("hotlist.cfg"), path("proto.cfg"));
  EXPECT_EQ(read_file(folder / "hotlist.cfg"), protocols);
  EXPECT_EQ(listing(list), "[Web|http://][Mail|mailto:]");

  // With neither file present, an empty hotlist file is still made.
  Hotlist none(path("other.cfg"), path("absent.cfg"));
  EXPECT_TRUE(fs::exists(folder / "other.cfg"));
  EXPECT_TRUE(none.entries().empty());
}

TEST_F(HotlistTest, LinesSplitAtTheFirstComma) {
  // CR, LF and CR LF each end a line, and the empty line gives no entry. A line without a comma
  // serves as both description and URL. The 600 letters exceed the 511 that one read takes, so
  // they become two entries of 511 and 89.
  write_file(folder / "h.cfg", "no comma here\rtrailing,\n\nA,http://h/?a,b\r\n" + std::string(600, 'x'));
  Hotlist list(path("h.cfg"), path("absent"));
  EXPECT_EQ(listing(list), "[no comma here|no comma here][trailing|][A|http://h/?a,b][" + std::string(511, 'x') + "|" +
                               std::string(511, 'x') + "][" + std::string(89, 'x') + "|" + std::string(89, 'x') +
                               "]");
  EXPECT_EQ(list.urlOf("A"), "http://h/?a,b");
  // Descriptions are looked up with their case.
  EXPECT_EQ(list.urlOf("a"), std::nullopt);
}

TEST_F(HotlistTest, ADuplicateIsReportedAndTheFileKeepsItsBytes) {
  write_file(folder / "h.cfg", "Home,http://h/\r\n");
  Hotlist list(path("h.cfg"), path("absent"));
  // The last argument asks for the alert. The same call with false below is refused just as well,
  // but silently.
  EXPECT_FALSE(list.add("Home", "http://h/", true));
  ASSERT_EQ(alerts().size(), 1u);
  ASSERT_EQ(alerts()[0].size(), 3u);
  EXPECT_EQ(alerts()[0][0].substr(0, 28), "This URL is already in your ");
  EXPECT_EQ(alerts()[0][1], "Home, http://h/");
  EXPECT_EQ(alerts()[0][2], "It was not added again.");
  // A refused entry causes no write, so the CR LF is still there. The successful add further down
  // rewrites the whole file with LF ends.
  EXPECT_EQ(read_file(folder / "h.cfg"), "Home,http://h/\r\n");
  EXPECT_FALSE(list.add("Home", "http://h/", false));
  EXPECT_EQ(alerts().size(), 1u);

  // The description is part of the comparison: the same URL under another name is a new entry.
  EXPECT_TRUE(list.add("Start", "http://h/", true));
  EXPECT_EQ(read_file(folder / "h.cfg"), "Home,http://h/\nStart,http://h/\n");
  list.remove("Home", "http://h/");
  EXPECT_EQ(read_file(folder / "h.cfg"), "Start,http://h/\n");
}

TEST_F(HotlistTest, BookmarkLinksAreImported) {
  // Any mix of blanks and tabs may stand between the tag and its HREF, in either case, but there
  // must be some: "AHREF" is no link. A link with an empty address is passed over.
  write_file(folder / "b.htm",
             "<DL><DT><a href=\"http://a/\">Alpha, the first</a>\n"
             "<A\t HREF = \"http://b/\" ADD_DATE=1>Beta</A>\n"
             "<AHREF=\"http://c/\">Gamma</A>\n"
             "<A HREF=\"\">Empty</A><B>not a link</B>\n"
             "<A HREF=\"http://d/\">" +
                 std::string(600, 'd') + "</A>\n");
  Hotlist list(path("h.cfg"), path("absent"));
  ASSERT_TRUE(list.importBookmarks(path("b.htm")));
  ASSERT_EQ(list.entries().size(), 3u);
  // The comma is dropped because the file's lines split at their first one; kept, it would push
  // part of the description into the URL.
  EXPECT_EQ(list.entries()[0].description, "Alpha the first");
  EXPECT_EQ(list.entries()[0].url, "http://a/");
  EXPECT_EQ(list.entries()[1].description, "Beta");
  // A longer description is cut to 511 characters, not split into a second entry.
  EXPECT_EQ(list.entries()[2].description, std::string(511, 'd'));
  EXPECT_NE(read_file(folder / "h.cfg").find("Beta,http://b/\n"), std::string::npos);

  EXPECT_FALSE(list.importBookmarks(path("missing.htm")));
  ASSERT_EQ(alerts().size(), 1u);
  EXPECT_EQ(alerts()[0], (std::vector<std::string>{"Could not open hotlist:", path("missing.htm")}));
}

TEST_F(HotlistTest, IniLinesWithUrlOrItemKeysAreImported) {
  // Keys match in any case, but the value "MENU" is skipped only in capitals: "menu" becomes an
  // entry. Lines with an empty value, another key or no equals sign give nothing.
  write_file(folder / "h.ini",
             "[Hotlist]\r\nURL1=Docs,http://docs/\r\nitem2=MENU\r\nItem3=menu\r\nITEM4=SEPARATOR\r\n"
             "url5=\r\nOther=x,y\r\nURL6\r\n");
  Hotlist list(path("h.cfg"), path("absent"));
  ASSERT_TRUE(list.importIni(path("h.ini")));
  EXPECT_EQ(listing(list), "[Docs|http://docs/][menu|menu]");
  // Unlike the bookmark import, a missing INI file is reported only through the result.
  EXPECT_FALSE(list.importIni(path("missing.ini")));
  EXPECT_TRUE(alerts().empty());
}

TEST_F(HotlistTest, AFileThatCannotBeWrittenIsReportedAndKeptWhole) {
  write_file(folder / "h.cfg", "Home,http://h/\n");
  Hotlist list(path("h.cfg"), path("absent"));
  // The new file cannot be made (a folder stands in its place), whatever
  // the rights the test runs with.
  fs::create_directories(folder / "h.cfg.new" / "x");
  // The result tells that the entry joined the list in memory, not that it was saved. The failed
  // write raises its alert even though the last argument is false.
  EXPECT_TRUE(list.add("Other", "http://o/", false));
  ASSERT_EQ(alerts().size(), 1u);
  EXPECT_EQ(alerts()[0], (std::vector<std::string>{"Could not write the hotlist:", path("h.cfg")}));
  EXPECT_EQ(read_file(folder / "h.cfg"), "Home,http://h/\n");
  EXPECT_EQ(list.entries().size(), 2u);
}

TEST_F(HotlistTest, FileLengthOfAStreamKeepsThePosition) {
  write_file(folder / "f", "0123456789");
  std::FILE* f = std::fopen(path("f").c_str(), "rb");
  ASSERT_TRUE(f);
  // Starting away from both ends shows that the position is put back, not merely left at 0 or at
  // the end.
  std::fseek(f, 3, SEEK_SET);
  EXPECT_EQ(file_length_of_stream(f), 10);
  EXPECT_EQ(std::ftell(f), 3);
  std::fclose(f);
}

}  // namespace
