#include "editor_screen.h"

#include <QImage>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <regex>

namespace desktop {
namespace {

constexpr const char* kFrameTitle = "^Quorvel PRO";
constexpr int kLeastViewHeight = 60;
// Wider than the space between letters of a word, narrower than that
// between the titles of the menu bar.
constexpr int kGapBetweenTitles = 8;
constexpr int kGapBetweenButtons = 3;
constexpr int kCaretOverhang = 3;
constexpr auto kSettleTime = std::chrono::milliseconds(400);

XID other_program_window(DesktopSession& s, XID frame) {
  std::regex title(kFrameTitle);
  for (XID window : s.windows())
    if (window != frame && std::regex_search(s.title(window), title)) return window;
  return 0;
}

}  // namespace

std::string page_text(const std::string& words) {
  return "<HTML><HEAD><TITLE>Notes</TITLE></HEAD>\n<BODY>\n<P>" + words + "</P>\n</BODY></HTML>\n";
}

bool in_paragraph(const std::string& saved, const std::string& text) {
  return std::regex_search(saved, std::regex("<P>[^<]*" + text + "[^<]*</P>"));
}

XID wait_frame(DesktopSession& s) { return s.wait_window(kFrameTitle, kStartTimeout); }

std::vector<Rect> wait_page_lines(DesktopSession& s, XID* frame, size_t count) {
  *frame = wait_frame(s);
  return *frame ? wait_view_lines(s, *frame, count) : std::vector<Rect>{};
}

std::vector<Rect> page_views(DesktopSession& s, XID frame) {
  Rect area = s.geometry(frame);
  QImage picture = s.screen().grab();
  std::vector<Rect> views;
  int x = area.center_x();
  for (int y = area.y; y < area.y + area.height; ++y) {
    Rect field = white_field_in(picture, x, y);
    if (field.height == 0) continue;
    if (field.height >= kLeastViewHeight) views.push_back(field);
    y = field.y + field.height;
  }
  return views;
}

std::vector<Rect> wait_settled_lines(DesktopSession& s, const std::function<Rect()>& area, size_t count) {
  // The caret's blinking may change a line's height a little.
  auto same_place = [](const std::vector<Rect>& a, const std::vector<Rect>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
      if (std::abs(a[i].center_y() - b[i].center_y()) > kCaretOverhang || a[i].x != b[i].x) return false;
    return true;
  };
  std::vector<Rect> lines;
  auto since = std::chrono::steady_clock::now();
  bool settled = s.wait_until([&] {
    Rect where = area();
    std::vector<Rect> now = where.width > 0 ? s.ink_lines(where) : std::vector<Rect>{};
    if (!same_place(now, lines)) since = std::chrono::steady_clock::now();
    lines = now;
    return lines.size() >= count && std::chrono::steady_clock::now() - since >= kSettleTime;
  });
  if (!settled) ADD_FAILURE() << "the area shows " << lines.size() << " lines of text, not " << count;
  return lines;
}

std::vector<Rect> wait_view_lines(DesktopSession& s, XID frame, size_t count) {
  // A page is laid out again after its first drawing (the view scrolls, the
  // caret is placed).
  return wait_settled_lines(
      s,
      [&] {
        std::vector<Rect> views = page_views(s, frame);
        return views.empty() ? Rect{} : views.front();
      },
      count);
}

bool open_menu(DesktopSession& s, XID frame, Menu menu) {
  Rect area = s.geometry(frame);
  // The bar is the frame's first line of text.
  std::vector<Rect> lines = s.ink_lines({area.x, area.y, area.width, 30});
  std::vector<Rect> titles = lines.empty() ? lines : s.ink_words(lines.front(), kGapBetweenTitles);
  auto index = static_cast<size_t>(menu);
  if (titles.size() <= index) {
    ADD_FAILURE() << "the menu bar shows " << titles.size() << " titles";
    return false;
  }
  s.click(titles[index].center_x(), titles[index].center_y());
  return s.wait_popup().width > 0;
}

XID wait_message_box(DesktopSession& s, XID frame) {
  // Drawn: its text and its buttons.
  XID box = 0;
  auto drawn = [&] {
    box = other_program_window(s, frame);
    return box != 0 && s.ink_lines(s.geometry(box)).size() >= 2;
  };
  if (s.wait_until(drawn)) return box;
  ADD_FAILURE() << "no message box came";
  return 0;
}

bool wait_message_box_gone(DesktopSession& s, XID frame) {
  return s.wait_until([&] { return other_program_window(s, frame) == 0; });
}

Rect message_box_first_button(DesktopSession& s, XID box) {
  // The buttons are the box's last line of ink; the first, the default, is
  // framed in a dark line.
  std::vector<Rect> lines = s.ink_lines(s.geometry(box));
  std::vector<Rect> words = lines.empty() ? lines : s.ink_words(lines.back(), kGapBetweenButtons);
  return words.empty() ? Rect{} : words.front();
}

}  // namespace desktop
