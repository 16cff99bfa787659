// The effects chooser's payloads: variable expansion, the record syntax,
// the command file's macros, and the confined copy that never overwrites.
#include "app/links/ipc_actions.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

// A file that is missing reads as an empty string, so a copy that was never made fails the
// comparison with its expected text.
std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Makes the folders above the file first. The unnamed stream closes at the end of its statement,
// so the text is complete on return.
void write_file(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

TEST(IpcActions, VariablesExpand) {
  NameValueList variables;
  // A value of "." stands for the current place and vanishes together with the separator after it,
  // whether slash or backslash: "$PRURL$/a.gif" becomes "a.gif".
  variables.append("PRURL", ".");
  variables.append("Dir", "/fx");
  // Names match in any case and are unescaped before the look-up, so "D%49R" finds "Dir". The
  // closing dollar may be missing at the end of the text. An unknown name stays as written,
  // dollars included.
  struct Case {
    const char* text;
    const char* expanded;
  } cases[] = {
      {"$PRURL$/a.gif", "a.gif"},
      {"$prurl$\\a.gif", "a.gif"},
      {"$DIR$/a.gif", "/fx/a.gif"},
      {"$X$/a.gif", "$X$/a.gif"},
      {"5$ and $", "5$ and $"},
      {"$DIR", "/fx"},
      {"$D%49R$", "/fx"},
  };
  for (const Case& c : cases) EXPECT_EQ(expand_ipc_variables(c.text, variables), c.expanded) << c.text;
}

TEST(IpcActions, RecordsSplitBeforeTheirValuesAreUnescaped) {
  std::optional<std::string> payload =
      ipc_payload("javascript:nvdragmsg('NV.FX.HTML&HTML=<b>a%3Bb</b>&id=x ; nv.fx.copyfile & SRC = s&DEST=d')", true);
  ASSERT_TRUE(payload);
  std::vector<IpcActionRecord> records = parse_ipc_records(*payload);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].type, "NV.FX.HTML");
  ASSERT_TRUE(records[0].parameters.get("html"));
  EXPECT_EQ(*records[0].parameters.get("html"), "<b>a;b</b>");
  // The blank before the semicolon stays in the value, while blanks around names and types, and
  // those at the start of a value, are removed.
  EXPECT_EQ(*records[0].parameters.get("ID"), "x ");
  EXPECT_EQ(records[1].type, "nv.fx.copyfile");
  EXPECT_EQ(*records[1].parameters.get("src"), "s");
  EXPECT_EQ(*records[1].parameters.get("dest"), "d");
  // With true the text must have the script call around it; with false a bare payload is taken as
  // it is.
  EXPECT_FALSE(ipc_payload("NV.FX.HTML&HTML=x", true));
  EXPECT_EQ(ipc_payload("NV.FX.HTML&HTML=x", false), "NV.FX.HTML&HTML=x");
}

// A folder of its own for each test and process, removed with everything the test put there.
class IpcFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = fs::temp_directory_path() /
             ("qv_ipc_" + std::to_string(::getpid()) + "_" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder);
    fs::create_directories(folder);
  }
  void TearDown() override { fs::remove_all(folder); }
  std::string at(const char* name) const { return (folder / name).string(); }
  fs::path folder;
};

TEST_F(IpcFiles, TheCommandFilesMacrosAreVariablesOfThePayload) {
  // The macro's value holds a variable itself, so its expansion needs QVDIR from the caller's
  // list.
  write_file(folder / "qv" / "FxCmd" / "macros.cmd", "NV.FX.MACRO&NAME=Logo&VALUE=$QVDIR$/logo.gif;\n");
  NameValueList variables;
  variables.append("QVDIR", at("qv"));
  variables.append("PRURL", ".");
  // The file's macro LOGO expands inside the payload, and DOCDIR is the folder of the page given
  // as second argument. A macro that the payload defines stays an ordinary record, so "$Own$" is
  // not replaced.
  auto records = parse_ipc_payload(
      "JavaScript:NVDragMsg('NV.FX.MACRO&NAME=Own&VALUE=1;NV.FX.HTML&HTML=<img src=\"$LOGO$\"> $Own$ $DOCDIR$')",
      at("docs/page.htm"), variables);
  ASSERT_TRUE(records);
  ASSERT_EQ(records->size(), 2u);
  EXPECT_EQ(*(*records)[1].parameters.get("HTML"),
            "<img src=\"" + at("qv") + "/logo.gif\"> $Own$ " + at("docs"));
  // The call also adds to the caller's list: CMDSRC names the command file that was read.
  EXPECT_EQ(*variables.get("cmdsrc"), at("qv") + "/FxCmd/macros.cmd");

  // Without a command file the payload is still parsed, and CMDSRC holds an error mark instead of
  // a path.
  NameValueList bare;
  bare.append("QVDIR", at("none"));
  EXPECT_TRUE(parse_ipc_payload("JavaScript:NVDragMsg(\"NV.FX.HTML&HTML=x\")", "", bare));
  EXPECT_EQ(*bare.get("CMDSRC"), "$ERROR$");
  EXPECT_FALSE(parse_ipc_payload("plain words", "", bare));
}

TEST_F(IpcFiles, CopyFileOnceIsConfinedAndNeverOverwrites) {
  write_file(folder / "fx" / "a.gif", "new");
  write_file(folder / "docs" / "old.gif", "old");
  write_file(folder / "secret", "secret");
  // Two ways round a check that compares only names: a link among the sources that leads to a file
  // outside them, and one among the documents that leads out of their folder.
  fs::create_symlink(folder / "secret", folder / "fx" / "link.gif");
  fs::create_symlink(folder, folder / "docs" / "out");
  const std::vector<std::string> sources{at("fx"), at("docs")};
  const std::string docs = at("docs");
  struct Case {
    std::string source, destination;
    // True also when the destination already exists: nothing is copied then, and "old.gif" must
    // keep its text.
    bool result;
  } cases[] = {
      {at("fx/a.gif"), at("docs/img/a.gif"), true},
      {at("fx/a.gif"), at("docs/old.gif"), true},
      {at("fx/../secret"), at("docs/s1"), false},
      {at("secret"), at("docs/s2"), false},
      {at("fx/link.gif"), at("docs/s3"), false},
      {at("fx/a.gif"), at("docs/../escaped.gif"), false},
      {at("fx/a.gif"), "/tmp/qv_ipc_absolute_elsewhere.gif", false},
      {at("fx/a.gif"), at("docs/out/escaped2.gif"), false},
      // A folder is no file to copy: nothing, not an empty copy.
      {at("fx"), at("docs/s4"), false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(copy_file_once(c.source, c.destination, true, sources, docs), c.result) << c.source << " " << c.destination;
  // The folder "img" did not exist, so the copy has to make it.
  EXPECT_EQ(read_file(folder / "docs" / "img" / "a.gif"), "new");
  EXPECT_EQ(read_file(folder / "docs" / "old.gif"), "old");
  // A false result alone would not show that nothing was written, so each refused destination is
  // looked up, including those outside the documents folder.
  for (const char* name : {"docs/s1", "docs/s2", "docs/s3", "docs/s4", "escaped.gif", "escaped2.gif"})
    EXPECT_FALSE(fs::exists(folder / name)) << name;
  EXPECT_FALSE(fs::exists("/tmp/qv_ipc_absolute_elsewhere.gif"));
}

}  // namespace
