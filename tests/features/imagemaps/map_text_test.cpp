// MAP text: what the reader makes of each kind of AREA, the exact text the
// writer gives back, values with markup characters and long links kept
// whole, and every written map valid in a page.
#include "features/imagemaps/map_text.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "area_test_support.h"
#include "libnvlocal/xml_element.h"
#include "tests/support/esis_check.h"

namespace imagemaps_test {
namespace {

namespace fs = std::filesystem;

// The areas in a compact form: "kind coords|url|alt|target|comment|extra".
std::string areas(const MapText& map) {
  // No areas give an empty string, which the expected texts use for input that yields none. Each
  // area ends its own line and has five "|" marks even when its fields are empty, so a circle
  // linking to a reads "c 5,6,7|a||||".
  std::string out;
  for (const auto& area : map.areas) {
    out += area->kind();
    const char* separator = " ";
    for (int n : area->coordinates()) {
      out += separator + std::to_string(n);
      separator = ",";
    }
    // extraAttributes() brings its own leading blank, so an expected text has one right after the
    // last bar, as in "|||t|| onMouseOver".
    const ImageMapAreaTexts& t = area->texts();
    out += "|" + t.url + "|" + t.alt + "|" + t.target + "|" + t.comment + "|" + area->extraAttributes() + "\n";
  }
  return out;
}

const std::string kLongUrl = "http://example.org/" + std::string(200, 'x') + ".htm";

struct Case {
  const char* what;
  std::string text;
  std::string read;     // areas()
  std::string written;  // write_map_text
  // What the written text reads as, when it differs from `read`.
  std::optional<std::string> reread = std::nullopt;
};

// The rows serve two tests: the one that reads and writes them, and the one that checks each map
// with areas inside a page. A new row must therefore hold in both.
std::vector<Case> cases() {
  // Some results need working out. The pieces of "10 20 30,-4,+5x,y", split at the commas, give
  // 10, -4, 5 and 0: a number ends at the first character that cannot belong to it, and a piece
  // without one counts as 0. The polygon is then closed by repeating its first point, 10,-4. In
  // comments, two hyphens in a row are written apart, so "--!--" comes back as "- -!- -"; that row
  // needs `reread`, because the second reading finds the changed text.
  return {
      {"no SHAPE: a rectangle with an empty HREF",
       "<MAP NAME=\"m\"><AREA COORDS=\"1,2,3,4\"></MAP>",
       "r 1,2,3,4|||||\n",
       "<MAP NAME=\"m\">\n <AREA SHAPE=\"RECT\" COORDS=\"1,2,3,4\" HREF=\"\">\n</MAP>"},
      {"shape names by prefix; default and empty are rectangles, so three numbers are left out",
       "<map name=m><area shape=circle coords=\"5,6,7\" href=a><area shape=CIRC coords=\"1,1,1\">"
       "<area shape=Poly coords=\"1,2,3,4\"><area shape=rectangles coords=\"0,0,9,9\">"
       "<area shape=default coords=\"1,2,3\"><area shape=\"\" coords=\"1,2,3\"></map>",
       "c 5,6,7|a||||\nc 1,1,1|||||\np 1,2,3,4,1,2|||||\nr 0,0,9,9|||||\n",
       "<MAP NAME=\"m\">\n <AREA SHAPE=\"CIRCLE\" COORDS=\"5,6,7\" HREF=\"a\">\n"
       " <AREA SHAPE=\"CIRCLE\" COORDS=\"1,1,1\" HREF=\"\">\n <AREA SHAPE=\"POLY\" COORDS=\"1,2,3,4,1,2\" HREF=\"\">\n"
       " <AREA SHAPE=\"RECT\" COORDS=\"0,0,9,9\" HREF=\"\">\n</MAP>"},
      {"too few or too many numbers",
       "<MAP><AREA SHAPE=POLY COORDS=\"1,2,3\"><AREA SHAPE=CIRCLE COORDS=\"1,2,3,4\">"
       "<AREA SHAPE=RECT COORDS=\"1,2,3,4,5\"><AREA SHAPE=RECT COORDS=\"\"><AREA SHAPE=RECT></MAP>",
       "", "<MAP>\n</MAP>"},
      {"COORDS pieces: blanks around commas, blanks alone, signs and junk",
       "<MAP><AREA SHAPE=CIRCLE COORDS=\" 10, 20 ,30\"><AREA SHAPE=POLY COORDS=\"10 20 30,-4,+5x,y\"></MAP>",
       "c 10,20,30|||||\np 10,-4,5,0,10,-4|||||\n",
       "<MAP>\n <AREA SHAPE=\"CIRCLE\" COORDS=\"10,20,30\" HREF=\"\">\n"
       " <AREA SHAPE=\"POLY\" COORDS=\"10,-4,5,0,10,-4\" HREF=\"\">\n</MAP>"},
      {"a polygon read closed",
       "<MAP><AREA SHAPE=POLY COORDS=\"0,0,10,0,10,10\" HREF=\"p.htm\" ALT=\"P\" TARGET=\"_top\"></MAP>",
       "p 0,0,10,0,10,10,0,0|p.htm|P|_top||\n",
       "<MAP>\n <AREA SHAPE=\"POLY\" COORDS=\"0,0,10,0,10,10,0,0\" HREF=\"p.htm\" ALT=\"P\" TARGET=\"_top\">\n</MAP>"},
      {"blank ALT and TARGET are kept nowhere",
       "<MAP><AREA COORDS=\"1,2,3,4\" ALT=\"\" TARGET=\" \"></MAP>", "r 1,2,3,4|||||\n",
       "<MAP>\n <AREA SHAPE=\"RECT\" COORDS=\"1,2,3,4\" HREF=\"\">\n</MAP>"},
      {"comments before an AREA joined, before the MAP or after the last AREA dropped",
       "<!-- lost --><MAP><!-- one --><!--two--><AREA COORDS=\"1,2,3,4\"><!-- a -- -- b --><AREA COORDS=\"5,6,7,8\">"
       "<!-- end --></MAP>",
       "r 1,2,3,4|||| one --!--two|\nr 5,6,7,8|||| a -- -- b |\n",
       "<MAP>\n<!-- one - -!- -two--> <AREA SHAPE=\"RECT\" COORDS=\"1,2,3,4\" HREF=\"\">\n"
       "<!-- a - - - - b --> <AREA SHAPE=\"RECT\" COORDS=\"5,6,7,8\" HREF=\"\">\n</MAP>",
       "r 1,2,3,4|||| one - -!- -two|\nr 5,6,7,8|||| a - - - - b |\n"},
      {"an AREA before the MAP is ignored",
       "<AREA COORDS=\"1,2,3,4\"><MAP NAME=\"m\"></MAP>", "", "<MAP NAME=\"m\">\n</MAP>"},
      {"unknown attributes written back after TARGET",
       "<MAP><AREA onMouseOver=\"show('a')\" COORDS=\"1,2,3,4\" NOHREF TARGET=t TITLE='x'></MAP>",
       "r 1,2,3,4|||t|| onMouseOver=\"show('a')\" NOHREF TITLE=\"x\"\n",
       "<MAP>\n <AREA SHAPE=\"RECT\" COORDS=\"1,2,3,4\" HREF=\"\" TARGET=\"t\" onMouseOver=\"show('a')\" NOHREF "
       "TITLE=\"x\">\n</MAP>"},
      {"& and \" in values are held plain and escaped when written",
       "<MAP NAME=\"a&amp;b\"><AREA COORDS=\"1,2,3,4\" HREF=\"q.cgi?a=1&amp;b=2\" ALT='say \"hi\" &lt;now&gt;' "
       "TITLE=\"R&#38;D &#x26; &bogus; & more\"></MAP>",
       "r 1,2,3,4|q.cgi?a=1&b=2|say \"hi\" <now>||| TITLE=\"R&amp;D &amp; &amp;bogus; &amp; more\"\n",
       "<MAP NAME=\"a&amp;b\">\n <AREA SHAPE=\"RECT\" COORDS=\"1,2,3,4\" HREF=\"q.cgi?a=1&amp;b=2\" "
       "ALT=\"say &quot;hi&quot; &lt;now&gt;\" TITLE=\"R&amp;D &amp; &amp;bogus; &amp; more\">\n</MAP>"},
      {"long links are kept whole",
       "<MAP><AREA COORDS=\"1,2,3,4\" HREF=\"" + kLongUrl + "\"></MAP>", "r 1,2,3,4|" + kLongUrl + "||||\n",
       "<MAP>\n <AREA SHAPE=\"RECT\" COORDS=\"1,2,3,4\" HREF=\"" + kLongUrl + "\">\n</MAP>"},
      {"no MAP at all", "just text", "", "<MAP>\n</MAP>"},
  };
}

TEST(MapTextTest, ReadsAndWritesEachKindOfArea) {
  TestOwner owner;
  for (const Case& c : cases()) {
    MapText map = read_map_text(c.text.c_str(), owner);
    EXPECT_EQ(areas(map), c.read) << c.what;
    std::string written = write_map_text(map.name, map.areas);
    EXPECT_EQ(written, c.written) << c.what;
    // Read again, the written text gives the same areas and the same text.
    MapText again = read_map_text(written.c_str(), owner);
    EXPECT_EQ(areas(again), c.reread.value_or(c.read)) << c.what;
    EXPECT_EQ(again.name, map.name) << c.what;
    // Writing must settle after one round. Escaping is where it could fail: the & of a value is
    // written escaped and must be read back plain, or each round would escape it once more.
    EXPECT_EQ(write_map_text(again.name, again.areas), written) << c.what;
  }
}

TEST(MapTextTest, AreasKeepTheirNodesAndWritingClearsTheirChangedMark) {
  TestOwner owner;
  // Gives the picture an origin other than 0,0, so that bounds() and the COORDS numbers differ:
  // 1+10, 2+20, 3+10 and 4+20 make 11, 22, 13, 24.
  owner.image = win::RECT{10, 20, 110, 100};
  MapText map = read_map_text("<MAP><!-- c --><AREA SHAPE=RECT COORDS=\"1,2,3,4\"></MAP>", owner);
  ASSERT_EQ(map.areas.size(), 1u);
  ImageMapArea& area = *map.areas[0];
  EXPECT_EQ(area.bounds(), (win::RECT{11, 22, 13, 24})) << "moved by the picture's origin";
  ASSERT_NE(area.areaNode(), nullptr);
  EXPECT_TRUE(static_cast<XMLElement*>(area.areaNode())->nameIs("AREA"));
  ASSERT_NE(area.commentNode(), nullptr);
  EXPECT_TRUE(area.commentNode()->isMarkup());
  area.moveBy(1, 1);
  EXPECT_TRUE(area.changed());
  // The numbers written are relative to the picture: 1,2,3,4 moved by 1,1 gives 2,3,4,5, without
  // the origin of 10,20. This call also clears the mark, so changed() has to be checked both
  // before and after it.
  EXPECT_NE(write_map_text(map.name, map.areas).find("COORDS=\"2,3,4,5\""), std::string::npos);
  EXPECT_FALSE(area.changed());
}

TEST(MapTextTest, EveryWrittenMapIsValidInAPage) {
  TestOwner owner;
  // The process id keeps runs going on at the same time out of each other's folder.
  fs::path folder = fs::temp_directory_path() / ("qvapp4-maps-" + std::to_string(getpid()));
  fs::create_directories(folder);
  int n = 0;
  for (const Case& c : cases()) {
    MapText map = read_map_text(c.text.c_str(), owner);
    // A MAP holds one AREA at least, and each AREA needs its ALT (which
    // the writer leaves out when empty).
    if (map.areas.empty()) continue;
    // Fills in only an empty ALT, so a row's own one, such as the one with quotes in it, is still
    // the text being checked.
    for (auto& area : map.areas)
      if (area->texts().alt.empty()) area->texts().alt = "area";
    // HTML 4.01 requires NAME on a MAP, and "m" also matches the USEMAP of the page below. A name
    // the row has is kept, so its escaping is checked too.
    if (!map.name) map.name = "m";
    fs::path page = folder / ("map" + std::to_string(n++) + ".htm");
    // The stream is a temporary, closed at the end of this statement, so the whole page is on disk
    // before the check reads it.
    std::ofstream(page) << "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\n"
                           "<HTML><HEAD><TITLE>T</TITLE></HEAD><BODY><P><IMG SRC=\"a.gif\" ALT=\"a\" USEMAP=\"#m\">\n"
                        << write_map_text(map.name, map.areas) << "\n</P></BODY></HTML>\n";
    EXPECT_EQ(esis_check::problems(page), "") << c.what << "\n" << write_map_text(map.name, map.areas);
  }
  // Only EXPECT checks stand above, and they do not return on failure, so the folder is removed in
  // that case too.
  fs::remove_all(folder);
}

}  // namespace
}  // namespace imagemaps_test
