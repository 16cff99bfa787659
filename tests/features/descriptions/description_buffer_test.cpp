// The description file's text without windows: where an object's entry
// sits, what it shows, and what writing it back gives, against the files
// of tests/fixtures/features/descriptions.
#include "features/descriptions/description_buffer.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "features/descriptions/description_file.h"
#include "tests/features/descriptions/description_dialog_fixture.h"

namespace {

using descriptions::ObjectKind;
namespace fs = std::filesystem;

std::string fixture(const char* name) { return desctest::golden(name); }

std::string described(const std::string& bytes, const char* anchor, const char* text) {
  auto entry = descriptions::locate_entry(bytes, ObjectKind::Image, anchor);
  if (!entry) return "(refused)";
  return descriptions::compose_file(*entry, text);
}

TEST(AccessibilityDescriptionBuffer, NamesHeadingsAndDefaultFiles) {
  EXPECT_EQ(descriptions::anchor_name("/web/img/logo.gif"), "logo.gif");
  EXPECT_EQ(descriptions::anchor_name("logo.gif"), "logo.gif");
  struct Case {
    ObjectKind kind;
    const char* heading;
  };
  for (const Case& c : {Case{ObjectKind::Image, "Image description for a.gif"},
                        Case{ObjectKind::Applet, "Applet description for a.gif"},
                        Case{ObjectKind::Object, "Object description for a.gif"},
                        Case{static_cast<ObjectKind>(7), "Description for a.gif"}})
    EXPECT_EQ(descriptions::entry_heading(c.kind, "a.gif"), c.heading);
  EXPECT_EQ(descriptions::entry_header(ObjectKind::Image, "a.gif"),
            "<P><A NAME=\"a.gif\"></A></P><H3>Image description for a.gif</H3>");
  // A dot in a folder's name is not the file's extension.
  for (auto [path, file] : {std::pair{"/web/logo.gif", "/web/logo-desc.htm"},
                            std::pair{"/web/logo", "/web/logo-desc.htm"},
                            std::pair{"/web.site/logo", "/web.site/logo-desc.htm"},
                            std::pair{"/web/logo.tar.gz", "/web/logo.tar-desc.htm"}})
    EXPECT_EQ(descriptions::default_file_for(path), file) << path;
}

TEST(AccessibilityDescriptionBuffer, LocatesTheEntryOfTheAnchorOnly) {
  const std::string shared = fixture("shared-desc.htm");
  auto entry = descriptions::locate_entry(shared, ObjectKind::Image, "logo.gif");
  ASSERT_TRUE(entry);
  EXPECT_EQ(entry->description, "An old text.");
  EXPECT_EQ(entry->header, "");
  // Only that entry changes; the others and the line ends between entries
  // stay byte for byte.
  EXPECT_EQ(described(shared, "logo.gif", "A red square\r\n on a white\n ground."),
            fixture("shared-desc-redescribed.htm"));
  // An anchor that no entry has (though one begins with it) goes before
  // </BODY>.
  auto fresh = descriptions::locate_entry(shared, ObjectKind::Image, "logo");
  ASSERT_TRUE(fresh);
  EXPECT_EQ(fresh->description, "");
  EXPECT_EQ(fresh->headEnd, shared.rfind("</BODY>"));
  EXPECT_EQ(fresh->tailStart, fresh->headEnd);
  EXPECT_EQ(described("", "logo.gif", "A red square on a white ground."), fixture("logo-desc.htm"));
}

TEST(AccessibilityDescriptionBuffer, RefusesWhatIsNotADescriptionFile) {
  const std::string head = "<META CONTENT=\"ACCESSIBILITY DESCRIPTIONS\">";
  struct Case {
    std::string bytes;
    const char* expected;
  };
  const Case cases[] = {
      {fixture("not-a-description-file.htm"), "(refused)"},
      {"<meta content=\"accessibility descriptions\"></BODY>", "(refused)"},  // case counts
      {head + "<P>no body end", "(refused)"},
      {head + "<P><A NAME=\"logo.gif\"></A></P><H3>no heading end</BODY>", "(refused)"},
      {head + "<P><A NAME=\"logo.gif\"></A></P><H3>h</H3>", "(refused)"},
      // NUL bytes read as blanks.
      {head + std::string("<P>a\0b</P></BODY>", 17),
       "<META CONTENT=\"ACCESSIBILITY DESCRIPTIONS\"><P>a b</P><P><A NAME=\"logo.gif\"></A></P>"
       "<H3>Image description for logo.gif</H3><P>new</P></BODY>"},
      {head + "<P><A NAME=\"logo.gif\"></A></P><H3>h</H3>\n</BODY>", "(refused)"},  // no paragraph
      // An entry without its paragraph end shows nothing and is replaced
      // up to the next entry.
      {head + "<P><A NAME=\"logo.gif\"></A></P><H3>h</H3><P>text<P><A NAME=\"b\"></A></P></BODY>",
       "<META CONTENT=\"ACCESSIBILITY DESCRIPTIONS\"><P><A NAME=\"logo.gif\"></A></P><H3>h</H3><P>new</P>"
       "<P><A NAME=\"b\"></A></P></BODY>"},
  };
  for (const Case& c : cases) EXPECT_EQ(described(c.bytes, "logo.gif", "new"), c.expected) << c.bytes;
}

TEST(AccessibilityDescriptionBuffer, FilesReadAndWriteByteForByte) {
  fs::path folder = fs::temp_directory_path() / ("qv_desc_buffer_" + std::to_string(::getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder);
  std::string path = (folder / "shared-desc.htm").string();
  { std::ofstream(path, std::ios::binary) << fixture("shared-desc.htm"); }
  auto read = descriptions::read_description_file(path, ObjectKind::Image, "logo.gif");
  ASSERT_EQ(read.problem, descriptions::FileProblem::None);
  ASSERT_EQ(descriptions::write_description_file(path, descriptions::compose_file(*read.entry, "A red square on a white ground.")),
            descriptions::FileProblem::None);
  EXPECT_EQ(desctest::file_bytes(path), fixture("shared-desc-redescribed.htm"));
  // A missing file is a new one; one in a missing folder cannot be written.
  EXPECT_EQ(descriptions::read_description_file((folder / "new-desc.htm").string(), ObjectKind::Image, "a").problem,
            descriptions::FileProblem::None);
  EXPECT_EQ(descriptions::write_description_file((folder / "none" / "x.htm").string(), "x"),
            descriptions::FileProblem::NotWritable);
  fs::remove_all(folder);
}

}  // namespace
