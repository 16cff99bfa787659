// Dropped and pasted text to markup: links, tables and lists from texts
// with LF, CR LF and CR line ends, dropped files, and the path shortening
// of the list dialogs.
#include "app/links/drop_markup.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "libnvlocal/path_utils.h"
#include "libnvlocal/url.h"

namespace {

// The text with each "\n" made the line end.
std::string with_ends(const std::string& text, const char* end) {
  std::string out;
  for (char c : text) {
    // Only LF is replaced, so tabs and all other characters reach the function under test as
    // written in the table.
    if (c == '\n') out += end;
    else out += c;
  }
  return out;
}

TEST(DropMarkup, TextsBecomeLinksTablesListsOrThemselves) {
  // The rows fix the order of the choices. One tab before each text gives a list, although the
  // lines also have equal tab counts. A tab inside a line gives a table if every line has as many
  // tabs. A depth that jumps from 1 to 3, unequal counts, or a single tabbed line leave the text
  // as it is.
  struct Case {
    const char* text;  // "\n" stands for each line end
    const char* markup;
  } cases[] = {
      {"http://h/a.htm", "<a href = \"http://h/a.htm\">http://h/a.htm</a>"},
      {"xyz://h/p?a=1&b=\"2\"", "<a href = \"xyz://h/p?a=1&amp;b=&quot;2&quot;\">xyz://h/p?a=1&amp;b=&quot;2&quot;</a>"},
      {"see http://h/a.htm", "see http://h/a.htm"},
      {"mailto:ann@h", "<a href = \"mailto:ann@h\">mailto:ann@h</a>"},
      {"page.htm", "page.htm"},
      {"a\tb\nc\td\n", "<TABLE BORDER=\"BORDER\"><TR><TD>a<TD>b<TR><TD>c<TD>d"},
      {"a\tb\nc\td", "<TABLE BORDER=\"BORDER\"><TR><TD>a<TD>b<TR><TD>c<TD>d"},
      {"a\tb\nc\n", "a\tb\nc\n"},
      {"\tb\nc\t\n", "<TABLE BORDER=\"BORDER\"><TR><TD>&nbsp<TD>b<TR><TD>c<TD>&nbsp"},
      {"x<y\tz&\n1\t2>\n", "<TABLE BORDER=\"BORDER\"><TR><TD>x&lt;y<TD>z&amp;<TR><TD>1<TD>2&gt;"},
      {"a\tb\n", "a\tb\n"},
      {"\ta\n\t\tb\n\tc\n", "<UL><LI>a<UL><LI>b</UL><LI>c</UL>"},
      {"\ta\n\t\tb\n\tc", "<UL><LI>a<UL><LI>b</UL><LI>c</UL>"},
      {"\ta\n\tb<\n", "<UL><LI>a<LI>b&lt;</UL>"},
      {"\ta\n\t\t\tb\n", "\ta\n\t\t\tb\n"},
      {"\ta\tb\tc\n\t\t\tb\n", "<TABLE BORDER=\"BORDER\"><TR><TD>&nbsp<TD>a<TD>b<TD>c<TR><TD>&nbsp<TD>&nbsp<TD>&nbsp<TD>b"},
      {"\ta\n\t\t\tb\n\tc\n", "\ta\n\t\t\tb\n\tc\n"},
      {"\ta\tx\n\tb\ty\n", "<TABLE BORDER=\"BORDER\"><TR><TD>&nbsp<TD>a<TD>x<TR><TD>&nbsp<TD>b<TD>y"},
  };
  for (const char* end : {"\n", "\r\n", "\r"}) {
    for (const Case& c : cases) {
      std::string text = with_ends(c.text, end);
      // The expected markup gets the same line ends, because a text that is no link, table or list
      // must come back with its own CR or LF unchanged.
      std::string markup = with_ends(c.markup, end);
      SCOPED_TRACE(testing::Message() << "[" << text << "]");
      EXPECT_EQ(dropped_text_markup(text), markup);
    }
  }
  // The optional second argument receives the bare address when the text is a link.
  std::string address;
  dropped_text_markup("http://h/", &address);
  EXPECT_EQ(address, "http://h/");
}

// Both service tables are shared by the whole program, so they are copied before a test replaces
// entries and put back afterwards.
class DroppedFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    saved = url_services();
    savedMarkup = drop_markup_services();
    // The services as the layers below leave them, whatever an application
    // started earlier in this program installed.
    drop_markup_services() = DropMarkupServices();
    // Relative addresses are worked out from the folder of this page: "/docs/img/a b.gif" becomes
    // "img/a%20b.gif", and "/other/x.htm" has to climb first, giving "../other/x.htm".
    url_services().activeBaseAddress = [] { return std::optional<std::string>("/docs/page.htm"); };
    url_services().urlsDefaultToRelative = [] { return true; };
  }
  void TearDown() override {
    url_services() = saved;
    drop_markup_services() = savedMarkup;
  }
  UrlServices saved;
  DropMarkupServices savedMarkup;
};

TEST_F(DroppedFiles, FilesBecomeImagesLinksObjectsOrApplets) {
  using K = DroppedFileKind;
  struct Case {
    K kind;
    const char* path;
    // No value means that the file yields nothing at all, which differs from a control, whose
    // plain path is inserted as text.
    std::optional<std::string> markup;
  } cases[] = {
      {K::Image, "/docs/a.gif", "<img src = \"a.gif\">"},
      {K::Image, "/docs/img/a b.gif", "<img src = \"img/a%20b.gif\">"},
      {K::Document, "/other/x.htm", "<a href = \"../other/x.htm\">../other/x.htm</a>"},
      {K::Control, "/c/my.ctrl.ocx", "/c/my.ctrl.ocx"},
      {K::Applet, "/c/A.class", std::nullopt},
      {K::Other, "/c/x.bin", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(dropped_file_markup({true, c.kind, c.path}), c.markup) << c.path;

  // With relative addresses off, the same image gets a full file URL.
  url_services().urlsDefaultToRelative = [] { return false; };
  // The width and height attributes appear only once this service supplies a size. The table above
  // ran with the default services and expects none.
  drop_markup_services().imageFileDimensions = [](const char*, int* w, int* h) {
    *w = 16;
    *h = 9;
    return true;
  };
  EXPECT_EQ(dropped_file_markup({true, K::Image, "/docs/a.gif"}),
            "<img src = \"file:///docs/a.gif\" width = \"16\" height = \"9\">");

  // A start value of -1 can't be mistaken for a count, so the checks show that the function sets
  // it, even to 0.
  int converted = -1;
  // The first item yields nothing and is skipped, the second is an address and not a file, and the
  // third gives its path. The two results are joined with nothing between them, hence a count of
  // 2.
  EXPECT_EQ(drop_items_to_markup({{true, K::Other, "/x"}, {false, K::Other, "http://h/"}, {true, K::Control, "/c.ocx"}},
                                 &converted),
            "<a href = \"http://h/\">http://h/</a>/c.ocx");
  EXPECT_EQ(converted, 2);
  // When no item can be converted the result is no value, not an empty string.
  EXPECT_EQ(drop_items_to_markup({{true, K::Applet, "/A.class"}}, &converted), std::nullopt);
  EXPECT_EQ(converted, 0);
}

TEST(DropMarkup, PathsAreShortenedForLists) {
  // Whole folders are dropped until the rest fits in 20 characters. Keeping "fives" here would
  // take 21, so only the drive and the file name stay (15). In the next path ".../fives/12345678"
  // takes 18 and fits.
  EXPECT_EQ(abbreviate_path("C:\\abcdefghijk\\fives\\12345678", 20), "C:\\...\\12345678");
  EXPECT_EQ(abbreviate_path("/abcdefghijkl/fives/12345678", 20), ".../fives/12345678");
  EXPECT_EQ(abbreviate_path("/short/path", 20), "/short/path");
  // With no folder left to drop, the name itself is cut from the left: three dots and its last
  // seven characters make 10.
  EXPECT_EQ(abbreviate_path("/a/verylongfilenamewithoutfolders", 10), "...folders");
  // Every ampersand goes, also both of a doubled one, which leaves two spaces in a row.
  EXPECT_EQ(copy_without_ampersands("&File && more"), "File  more");
}

}  // namespace
