// Typing at a table cell's border on a real X server, with tags shown and
// without: Right at the end of a cell puts the caret at the start of the
// next one and Left at the start of a cell at the end of the one before,
// each one caret place, and every character typed there is in the saved
// page, which passes the rules check.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "desktop_session.h"
#include "editor_screen.h"
#include "tests/support/esis_check.h"

namespace {

using desktop::DesktopSession;
using desktop::Rect;

const char* const kGridPage =
    "<HTML><HEAD><TITLE>Grid</TITLE></HEAD>\n<BODY>\n<P>top</P>\n"
    "<TABLE BORDER=\"1\"><TR><TD>Alpha</TD><TD>Bravo</TD><TD>Charlie</TD></TR>\n"
    "<TR><TD>Delta</TD><TD>Echo</TD><TD>Foxtrot</TD></TR></TABLE>\n<P>end</P>\n</BODY></HTML>\n";

// The grid's lines are ink too, one or two pixels wide; a cell's word is
// wider.
constexpr int kLeastWordWidth = 10;

// The words of the first row of the page's grid, left to right: the first
// white field a cell's height and narrower than half the page, down a
// column through the first cell, is that cell's inside; the words along
// its rows are the row's cells' texts.  The grid is as wide as its words,
// so the columns tried lie near the page's left edge.
std::vector<Rect> row_words_down(DesktopSession& s, const Rect& area, int x) {
  for (int y = area.y; y < area.y + area.height; ++y) {
    Rect field = s.white_field(x, y);
    if (field.height == 0) continue;
    if (field.height < 10 || field.height > 40 || field.width > area.width / 2) {
      y = field.y + std::max(field.height, 1);
      continue;
    }
    std::vector<Rect> words;
    for (const Rect& word : s.ink_words({area.x, field.y, area.width, field.height}, 3))
      if (word.width >= kLeastWordWidth) words.push_back(word);
    return words;
  }
  return {};
}

std::vector<Rect> first_row_words(DesktopSession& s, XID frame) {
  std::vector<Rect> views = desktop::page_views(s, frame);
  if (views.empty()) return {};
  Rect area = s.geometry(frame);
  area.height -= views.front().y - area.y;
  area.y = views.front().y;
  std::vector<Rect> words;
  for (int x : {area.x + 30, area.x + 50, area.x + 70, area.x + area.width / 4})
    if ((words = row_words_down(s, area, x)).size() == 3) break;
  return words;
}

void type_at_cell_borders(bool show_tags) {
  DesktopSession s;
  std::ofstream(s.folder() + "/config/qvapp4.ini", std::ios::app) << "show_tags = " << (show_tags ? "yes" : "no") << "\n";
  const std::string path = s.write_file("grid.htm", kGridPage);
  s.start({path});
  XID frame = desktop::wait_frame(s);
  ASSERT_NE(frame, 0u);
  std::vector<Rect> cells;
  ASSERT_TRUE(s.wait_until([&] { return (cells = first_row_words(s, frame)).size() == 3; })) << s.grab("no-grid");

  // End in the first cell, Right, a letter: at the start of the second.
  s.click(cells[0].x + cells[0].width - 2, cells[0].center_y());
  s.key("End Right");
  s.type("x");
  // Home in the third cell, Left, a letter: at the end of the second.
  s.click(cells[2].x + 2, cells[2].center_y());
  s.key("Home Left");
  s.type("y");
  ASSERT_TRUE(s.wait_until([&] {
    s.key("ctrl+s");
    return s.read_file(path).find("y</TD>") != std::string::npos;
  })) << s.grab("not-saved") << s.read_file(path);
  const std::string saved = s.read_file(path);
  for (const char* cell : {">Alpha</TD>", ">xBravoy</TD>", ">Charlie</TD>", ">Delta</TD>"})
    EXPECT_NE(saved.find(cell), std::string::npos) << cell << "\n" << saved;
  EXPECT_EQ(esis_check::problems(path), "") << saved;
}

TEST(CellBorderTyping, ArrowsCrossOnePlaceAndTypingIsSavedWithTagsShown) { type_at_cell_borders(true); }
TEST(CellBorderTyping, ArrowsCrossOnePlaceAndTypingIsSavedWithoutTags) { type_at_cell_borders(false); }

}  // namespace
