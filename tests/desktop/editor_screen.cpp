#include "editor_screen.h"

#include <QImage>

#include <gtest/gtest.h>

#include <regex>

namespace desktop {
namespace {

constexpr const char* kFrameTitle = "^Quorvel PRO";
constexpr int kLeastViewHeight = 60;
// Wider than the space between letters of a word, narrower than that
// between the titles of the menu bar.
constexpr int kGapBetweenTitles = 8;
constexpr int kGapBetweenButtons = 3;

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

XID wait_frame(DesktopSession& s) { return s.wait_window(kFrameTitle); }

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

std::vector<Rect> wait_view_lines(DesktopSession& s, XID frame, size_t count) {
  std::vector<Rect> lines;
  bool shown = s.wait_until([&] {
    std::vector<Rect> views = page_views(s, frame);
    lines = views.empty() ? std::vector<Rect>{} : s.ink_lines(views.front());
    return lines.size() >= count;
  });
  if (!shown) ADD_FAILURE() << "the page's view shows " << lines.size() << " lines of text, not " << count;
  return lines;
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
  XID box = 0;
  if (s.wait_until([&] { return (box = other_program_window(s, frame)) != 0; })) return box;
  ADD_FAILURE() << "no message box came";
  return 0;
}

bool wait_message_box_gone(DesktopSession& s, XID frame) {
  return s.wait_until([&] { return other_program_window(s, frame) == 0; });
}

std::vector<Rect> message_box_buttons(DesktopSession& s, XID box) {
  // The buttons' frames are the box's last line of ink, a few pixels apart.
  std::vector<Rect> lines = s.ink_lines(s.geometry(box));
  return lines.empty() ? lines : s.ink_words(lines.back(), kGapBetweenButtons);
}

}  // namespace desktop
