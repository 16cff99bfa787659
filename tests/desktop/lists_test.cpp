// Drop-down lists as a person uses them on a real X server: a dialog's
// drop-down list takes the click on its entry (the control under the list
// stays as it was), and typing goes into a field that was clicked rather
// than into a list that dropped.  Places on the screen are found by their
// colours, not by fixed offsets.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <algorithm>
#include <optional>
#include <string>

#include "desktop_session.h"

namespace {

using desktop::DesktopSession;
using desktop::Rect;

bool highlight(QRgb c) { return qBlue(c) >= 100 && qRed(c) < 60 && qGreen(c) < 60; }
bool white(QRgb c) { return (c & 0xffffff) == 0xffffff; }

// The first run of at least `least` pixels in a row of the area for which
// the test holds.
std::optional<Rect> run_in_row(const QImage& screen, int y, int from, int to, int least, bool (*test)(QRgb)) {
  for (int x = from; x < to; ++x) {
    int end = x;
    while (end < to && screen.valid(end, y) && test(screen.pixel(end, y))) ++end;
    if (end - x >= least) return Rect{x, y, end - x, 1};
    x = end;
  }
  return std::nullopt;
}

// The vertical run through a point for which the test holds.
Rect column_run(const QImage& screen, int x, int y, bool (*test)(QRgb)) {
  int top = y, bottom = y;
  while (screen.valid(x, top - 1) && test(screen.pixel(x, top - 1))) --top;
  while (screen.valid(x, bottom + 1) && test(screen.pixel(x, bottom + 1))) ++bottom;
  return {x, top, 1, bottom - top + 1};
}

std::string two_paragraphs() {
  return "<HTML><HEAD><TITLE>Notes</TITLE></HEAD>\n<BODY>\n<P>First words</P>\n<P>Second words</P>\n</BODY></HTML>\n";
}

// The lines of the page's view, once its head and both paragraphs show.
std::vector<Rect> page_lines(DesktopSession& s, const Rect& frame) {
  std::vector<Rect> lines;
  s.wait_until([&] {
    lines = s.ink_lines(s.white_field(frame.center_x(), frame.center_y()));
    return lines.size() >= 3;
  });
  return lines;
}

// The white fields of the Find and Replace dialog's left column, top first:
// Find, Replace, Find In.
std::vector<Rect> dialog_fields(DesktopSession& s, XID window, Rect& dialog) {
  std::vector<Rect> fields;
  s.wait_until([&] {
    fields.clear();
    dialog = s.geometry(window);  // it may still be moving into its place
    QImage screen = s.screen().grab();
    int x = dialog.x + dialog.width / 4;
    for (int y = dialog.y; y < dialog.y + dialog.height && fields.size() < 3; ++y) {
      if (!white(screen.pixel(x, y))) continue;
      Rect field = s.white_field(x, y);
      y = std::max(y, field.y + field.height);
      // A field drawn whole: a line of text high (not a row half painted).
      if (field.height >= 12 && field.width >= 80) fields.push_back(field);
    }
    return fields.size() == 3;
  });
  return fields;
}

bool shows_text(DesktopSession& s, const Rect& field) { return !s.ink_lines(field).empty(); }

// The white squares left of a column below a row, top first: the check
// boxes under the fields.
std::vector<Rect> check_boxes(DesktopSession& s, const Rect& dialog, int right, int below) {
  std::vector<Rect> boxes;
  QImage screen = s.screen().grab();
  for (int y = below; y < dialog.y + dialog.height; ++y) {
    std::optional<Rect> run = run_in_row(screen, y, dialog.x, right, 8, white);
    if (!run || run->width > 16) continue;
    Rect box = column_run(screen, run->x + run->width / 2, y, white);
    boxes.push_back({run->x, box.y, run->width, box.height});
    y = std::max(y, box.y + box.height);
  }
  return boxes;
}

TEST(Lists, ADialogsListTakesItsClickAndTypingGoesToTheClickedField) {
  DesktopSession s;
  std::string page = s.write_file("notes.htm", two_paragraphs());
  s.start({page});
  XID frame_window = s.wait_window("^Quorvel PRO");
  ASSERT_NE(frame_window, 0u);
  std::vector<Rect> lines = page_lines(s, s.geometry(frame_window));
  ASSERT_GE(lines.size(), 3u) << "the page is not shown";
  s.click(lines[1].center_x(), lines[1].center_y());
  s.key("ctrl+f");
  XID dialog_window = s.wait_window("^Find and Replace");
  ASSERT_NE(dialog_window, 0u);
  Rect dialog;
  std::vector<Rect> fields = dialog_fields(s, dialog_window, dialog);
  ASSERT_EQ(fields.size(), 3u) << "no Find, Replace and Find In fields";
  Rect find = fields[0], replace = fields[1], find_in = fields[2];

  // A click into the Find field, then typing: the text is there, and no
  // list dropped over the Replace field.
  s.click(find.x + 10, find.center_y());
  s.type("words");
  EXPECT_TRUE(s.wait_until([&] { return shows_text(s, find); })) << "the typed text is not in the Find field";
  Rect still = s.white_field(replace.center_x(), replace.center_y());
  EXPECT_EQ(still.height, replace.height) << "a list covers the Replace field";

  // The Find In list, dropped by its button, lies over the labels of the
  // check boxes.  A click on its entry over "Use Pattern Matching" (the
  // third box, empty) chooses the entry, and the box stays empty.
  int below = find_in.y + find_in.height;
  std::vector<Rect> boxes = check_boxes(s, dialog, find_in.x, below);
  ASSERT_GE(boxes.size(), 3u) << "no check boxes under the fields";
  Rect pattern = boxes[2];
  ASSERT_TRUE(s.ink_lines(pattern).empty()) << "Use Pattern Matching is on at the start";
  // The list's right part (its entries are short) is white or the chosen
  // entry's colour where the dialog's grey was.
  int list_x = find_in.x + find_in.width - 30;
  auto dropped = [&] {
    uint32_t c = s.pixel(list_x, pattern.center_y());
    return c == 0xffffff || highlight(c);
  };
  s.click(find_in.x + find_in.width + 8, find_in.center_y());
  ASSERT_TRUE(s.wait_until(dropped)) << "the Find In list did not drop";
  s.click(find_in.x + 15, pattern.center_y());
  ASSERT_TRUE(s.wait_until([&] { return shows_text(s, find_in); })) << "the entry was not chosen";
  EXPECT_TRUE(s.wait_until([&] { return !dropped(); })) << "the list stays open";
  EXPECT_TRUE(s.ink_lines(pattern).empty()) << "the click went through to the check box";
  EXPECT_TRUE(s.program_running());
}

}  // namespace
