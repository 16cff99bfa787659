// How a page's text is drawn, judged by its ink on a real X server in the
// tags view and in the WYSIWYG view: references to characters, anchors
// that are no links, FONT sizes, an entity just inserted, and a list item
// that grows as it is typed into.
#include <gtest/gtest.h>

#include <QImage>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "desktop_session.h"
#include "editor_screen.h"

namespace {

using desktop::DesktopSession;
using desktop::Menu;
using desktop::Rect;

// Each paragraph one line; the pairs of lines that must look alike or
// differ sit next to each other, between a first and a last line that
// take the tags view's BODY and HTML tags.
const char* const kPage =
    "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\n"
    "<HTML><HEAD><TITLE>Drawing</TITLE></HEAD>\n<BODY>\n<P>first</P>\n"
    "<P>&ldquo;&rsquo;&#8220;&#8221;</P>\n"  // references to characters
    "<P>&#147;&#146;&#147;&#148;</P>\n"       // the same characters as text
    "<P><A NAME=\"here\">anchor</A></P>\n"
    "<P><A HREF=\"b.htm\">anchor</A></P>\n"
    "<P><FONT SIZE=\"+1\">WWWWWWWW</FONT></P>\n"
    "<P><FONT>WWWWWWWW</FONT></P>\n"
    "<P>last</P>\n</BODY></HTML>\n";
enum Line { kFirst, kReferences, kCharacters, kNamedAnchor, kLink, kLarger, kPlain, kLast, kLineCount };

bool is_link_blue(uint32_t rgb) {
  const int r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
  return b > 150 && r < 100 && g < 100;
}

// The page's lines after the head's (the tags view shows the head on a
// line of its own, the WYSIWYG view hides it).
std::vector<Rect> body_lines(DesktopSession& s, XID frame, size_t head_lines) {
  std::vector<Rect> views = desktop::page_views(s, frame);
  if (views.empty()) return {};
  std::vector<Rect> lines = s.ink_lines(views.front());
  if (lines.size() < head_lines + kLineCount) return {};
  auto first = lines.begin() + static_cast<long>(head_lines);
  return {first, first + kLineCount};
}

void expect_drawn_as_a_browser_shows(DesktopSession& s, const std::vector<Rect>& lines) {
  ASSERT_EQ(lines.size(), static_cast<size_t>(kLineCount));
  // No marker and no reference text: the quotation marks themselves (a
  // caret may stand at either end of a line).
  EXPECT_NEAR(lines[kReferences].width, lines[kCharacters].width, 2);
  int x = 0, y = 0;
  EXPECT_FALSE(s.find_pixel(lines[kNamedAnchor], is_link_blue, &x, &y)) << "an A without HREF is no link";
  EXPECT_TRUE(s.find_pixel(lines[kLink], is_link_blue, &x, &y)) << "an A with HREF is one";
  EXPECT_GT(lines[kLarger].width, lines[kPlain].width + 8) << "FONT SIZE=\"+1\" is drawn larger";
  EXPECT_GT(lines[kLarger].height, lines[kPlain].height);
}

TEST(PageDrawing, ReferencesAnchorsAndFontSizesLookAsInABrowserInBothViews) {
  DesktopSession s;
  std::string page = s.write_file("drawing.htm", kPage);
  s.start({page});
  XID frame = 0;
  ASSERT_GE(desktop::wait_page_lines(s, &frame, 1 + kLineCount).size(), 1u + kLineCount);
  std::vector<Rect> lines;
  ASSERT_TRUE(s.wait_until([&] { return (lines = body_lines(s, frame, 1)).size() == kLineCount; }));
  {
    SCOPED_TRACE("tags view");
    expect_drawn_as_a_browser_shows(s, lines);
  }

  ASSERT_TRUE(desktop::open_menu(s, frame, Menu::view));
  s.key("w");  // WYSIWYG View
  ASSERT_TRUE(s.wait_popups_gone());
  ASSERT_TRUE(s.wait_until([&] { return (lines = body_lines(s, frame, 0)).size() == kLineCount; }))
      << "the WYSIWYG view hides the head";
  SCOPED_TRACE("WYSIWYG view");
  expect_drawn_as_a_browser_shows(s, lines);
}

// Insert > Entity shows the Special Characters palette, whose button puts
// the character into the page; it is drawn at once as the page draws it
// once saved and opened again.
TEST(PageDrawing, AnInsertedEntityLooksAsAfterReopening) {
  DesktopSession s;
  std::string page = s.write_file("entity.htm",
                                  "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\n"
                                  "<HTML><HEAD><TITLE>Entity</TITLE></HEAD>\n<BODY>\n<P>first</P>\n"
                                  "<P>Before</P>\n<P>Before&Aacute;</P>\n<P>last</P>\n</BODY></HTML>\n");
  s.start({page});
  XID frame = 0;
  std::vector<Rect> lines = desktop::wait_page_lines(s, &frame, 5);
  ASSERT_GE(lines.size(), 5u);
  // Wherever in the word it lands, the line is as wide as the next one.
  s.click(lines[2].center_x(), lines[2].center_y());
  ASSERT_TRUE(desktop::open_menu(s, frame, Menu::insert));
  s.key("n");  // Entity... shows the Special Characters palette in a page
  XID palette = s.wait_window("^Special Characters");
  ASSERT_NE(palette, 0u);
  // Its buttons stand six to a row in fifteen rows below its caption;
  // Aacute is the sixth of the fifth row.
  Rect p = s.geometry(palette);
  const int bx = p.x + 7 + (p.width - 14) * 11 / 12;
  const int by = p.y + 21 + (p.height - 27) * 9 / 30;
  // Clicked once the button shows its name.
  ASSERT_TRUE(s.wait_until([&] {
    int x = 0;
    int y = 0;
    return s.find_pixel(Rect{bx - 25, by - 6, 50, 12}, [](uint32_t c) { return (c & 0xFF) < 0x60; }, &x, &y);
  })) << "the palette's buttons are not drawn";
  s.click(bx, by);
  // Saved until the file holds the character: a Ctrl+S that comes before
  // the button's typing saves the page as it was.
  ASSERT_TRUE(s.wait_until([&] {
    s.key("ctrl+s");
    const std::string saved = s.read_file(page);
    const size_t first = saved.find("&Aacute;");
    return first != std::string::npos && saved.find("&Aacute;", first + 1) != std::string::npos;
  })) << s.read_file(page);
  // The palette's close box, so that its buttons leave the page's view.
  s.click(p.x + p.width - 11, p.y + 10);
  ASSERT_TRUE(s.wait_window_gone("^Special Characters"));
  ASSERT_TRUE(s.wait_until([&] {
    std::vector<Rect> views = desktop::page_views(s, frame);
    if (views.empty()) return false;
    // The accent over the A stands apart from the line under it when no
    // caret joins them: not a line of its own.
    lines.clear();
    for (const Rect& line : s.ink_lines(views.front()))
      if (line.height > 4) lines.push_back(line);
    return lines.size() >= 5 && std::abs(lines[2].width - lines[3].width) <= 2;
  })) << "the inserted reference is drawn as the reopened page draws it: " << lines.size() << " lines, widths "
      << (lines.size() >= 5 ? std::to_string(lines[2].width) + " and " + std::to_string(lines[3].width) : "");
}

// A new list item's line is first only as tall as its tags; the first
// character typed makes it taller and lowers its baseline.  Its tag and
// bullet are drawn once, on the new baseline: the line looks as the one
// above it does.
TEST(PageDrawing, ANewListItemTypedIntoIsDrawnOnceOnItsBaseline) {
  DesktopSession s;
  std::string page = s.write_file("list.htm",
                                  "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\n"
                                  "<HTML><HEAD><TITLE>List</TITLE></HEAD>\n<BODY>\n<P>first</P>\n"
                                  "<UL><LI>one</LI><LI>two</LI></UL>\n<P>last</P>\n</BODY></HTML>\n");
  s.start({page});
  XID frame = 0;
  enum { kHead, kFirstLine, kOne, kTwo, kNew, kLastLine };
  std::vector<Rect> lines = desktop::wait_view_lines(s, frame = desktop::wait_frame(s), 5);
  ASSERT_EQ(lines.size(), 5u);
  s.click(lines[kTwo].center_x(), lines[kTwo].center_y());
  s.key("End Return");
  // The empty item drawn first, then the character typed into it.
  lines = desktop::wait_view_lines(s, frame, 6);
  ASSERT_EQ(lines.size(), 6u);
  const Rect empty = lines[kNew];
  s.type("x");
  ASSERT_TRUE(s.wait_until([&] {
    std::vector<Rect> views = desktop::page_views(s, frame);
    std::vector<Rect> now = views.empty() ? std::vector<Rect>() : s.ink_lines(views.front());
    return now.size() != 6 || now[kNew].width != empty.width;
  })) << "the typed character is not drawn";
  lines = desktop::wait_view_lines(s, frame, 5);
  ASSERT_EQ(lines.size(), 6u) << "the item's tag drawn on its old baseline too joins the line above";
  // The items' start tags, in a column left of the caret: one each, alike.
  const Rect tags{lines[kTwo].x, lines[kTwo].y - 2, 20, lines[kLastLine].y - lines[kTwo].y};
  std::vector<Rect> starts = s.ink_lines(tags);
  ASSERT_EQ(starts.size(), 2u) << "the item's tag drawn on its old baseline too joins the line above";
  EXPECT_EQ(starts[1].height, starts[0].height) << "the item's tag drawn on its old baseline too";
  EXPECT_NEAR(starts[1].y - starts[0].y, lines[kTwo].y - lines[kOne].y, 1);
  s.key("ctrl+s");
  EXPECT_TRUE(s.wait_file_contains(page, "<LI>x</LI>"));
}

// A picture floating at the left, taller than its paragraph: the next
// paragraph's line stands beside it (in the tags view too), and a click at
// that line's first letter puts what is typed there.
TEST(PageDrawing, TheNextParagraphBesideAFloatingPictureTakesTheCaret) {
  constexpr uint32_t kColour = 0x14B43C;
  DesktopSession s;
  {
    std::ofstream settings(s.folder() + "/config/qvapp4.ini", std::ios::app);
    settings << "show_inline_images = true\n";
  }
  QImage solid(80, 200, QImage::Format_RGB32);
  solid.fill(QColor::fromRgb(kColour));
  ASSERT_TRUE(solid.save(QString::fromStdString(s.folder() + "/files/solid.png"), "PNG"));
  const std::string page =
      s.write_file("float.htm",
                   "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\n"
                   "<HTML><HEAD><TITLE>Float</TITLE></HEAD>\n<BODY>\n<P><IMG SRC=\"solid.png\" ALIGN=\"LEFT\" "
                   "WIDTH=\"80\" HEIGHT=\"200\">First paragraph.</P>\n<P>Second paragraph.</P>\n</BODY></HTML>\n");
  s.start({page});
  XID frame = desktop::wait_frame(s);
  ASSERT_NE(frame, 0u);
  // The lines of ink right of the picture, level with it.
  std::vector<Rect> beside;
  ASSERT_TRUE(s.wait_until([&] {
    std::vector<Rect> views = desktop::page_views(s, frame);
    int x = 0;
    int y = 0;
    if (views.empty() || !s.find_pixel(views.front(), [](uint32_t c) { return c == kColour; }, &x, &y)) return false;
    const Rect& view = views.front();
    beside = s.ink_lines(Rect{x + 82, y, view.x + view.width - x - 90, 200});
    return beside.size() >= 2;
  })) << s.grab("not-beside");
  // Past the paragraph's start tag, at its text's first letter.
  const std::vector<Rect> words = s.ink_words(beside[1], 1);
  ASSERT_GE(words.size(), 2u);
  s.click(words[1].x + 1, beside[1].center_y());
  s.type("Q");
  s.key("ctrl+s");
  EXPECT_TRUE(s.wait_file_contains(page, "<P>QSecond paragraph.</P>"));
}

}  // namespace
