// What a person does every day, on a real X server: open pages, click into
// their text, type, switch between them, save.  Each step waits for what
// it needs to see.
#include <gtest/gtest.h>

#include "desktop_session.h"
#include "editor_screen.h"

namespace {

using desktop::DesktopSession;
using desktop::in_paragraph;
using desktop::Menu;
using desktop::page_text;
using desktop::Rect;

void type_into_page_and_save(bool window_manager) {
  DesktopSession s({.window_manager = window_manager});
  std::string page = s.write_file("notes.htm", page_text("Plain words here"));
  s.start({page});
  XID frame = 0;
  std::vector<Rect> lines = desktop::wait_page_lines(s, &frame, 2);
  ASSERT_GE(lines.size(), 2u);

  s.click(lines[1].center_x(), lines[1].center_y());
  s.type("Zebra");
  s.key("ctrl+s");
  ASSERT_TRUE(s.wait_file_contains(page, "Zebra"));
  EXPECT_TRUE(in_paragraph(s.read_file(page), "Zebra")) << s.read_file(page);
  EXPECT_TRUE(s.program_running());
}

TEST(EverydayFlow, TypedTextIsSavedUnderAWindowManager) { type_into_page_and_save(true); }
TEST(EverydayFlow, TypedTextIsSavedOnABareXServer) { type_into_page_and_save(false); }

// Alt and a title's letter open that menu of the bar, as on any desktop;
// the letter is not typed into the page.
TEST(EverydayFlow, AltAndALetterOpensThatMenu) {
  DesktopSession s;
  std::string page = s.write_file("notes.htm", page_text("Plain text goes in"));
  s.start({page});
  XID frame = 0;
  std::vector<Rect> lines = desktop::wait_page_lines(s, &frame, 2);
  ASSERT_GE(lines.size(), 2u);
  s.click(lines[1].center_x(), lines[1].center_y());

  std::vector<int> lefts;
  for (const char* keys : {"alt+f", "alt+w", "alt+h"}) {
    s.key(keys);
    Rect menu = s.wait_popup();
    ASSERT_GT(menu.width, 0) << keys << " opens no menu";
    lefts.push_back(menu.x);
    s.key("Escape Escape");
    ASSERT_TRUE(s.wait_popups_gone()) << keys;
  }
  // File, Window and Help stand left to right in the bar.
  EXPECT_LT(lefts[0], lefts[1]);
  EXPECT_LT(lefts[1], lefts[2]);
  s.type("Q");
  s.key("ctrl+s");
  ASSERT_TRUE(s.wait_file_contains(page, "Q"));
  EXPECT_TRUE(in_paragraph(s.read_file(page), "Q")) << s.read_file(page);
  // A letter that went to the page stands right before the Q (the page's
  // own words hold none of them).
  for (const char* leak : {"fQ", "wQ", "hQ"})
    EXPECT_EQ(s.read_file(page).find(leak), std::string::npos) << s.read_file(page);
}

// Two pages from the command line, their windows maximised in the frame:
// the second is shown.  They differ in their paragraph's length, so the
// width of its line tells which is shown.
struct TwoPages {
  DesktopSession s;
  std::string first;
  std::string second;
  XID frame = 0;
  int second_width = 0;  // of the second page's paragraph line

  TwoPages() {
    first = s.write_file("first.htm", page_text("Alpha"));
    second = s.write_file("second.htm", page_text("Bravo has the longer line of the two"));
    s.start({first, second});
    std::vector<Rect> lines = desktop::wait_page_lines(s, &frame, 2);
    if (lines.size() >= 2) second_width = lines[1].width;
  }
  bool ready() const { return frame != 0 && second_width > 0; }

  // Whether the frame shows the first page (its shorter paragraph line).
  bool shows_first() {
    std::vector<Rect> views = desktop::page_views(s, frame);
    if (views.empty()) return false;
    std::vector<Rect> lines = s.ink_lines(views.front());
    return lines.size() >= 2 && lines[1].width < second_width;
  }
  bool wait_shown(bool first_page) {
    if (s.wait_until([&] { return shows_first() == first_page; })) return true;
    ADD_FAILURE() << "the " << (first_page ? "first" : "second") << " page is not shown";
    return false;
  }

  // Chooses a page of the Window menu's list by keys: the list ends the
  // menu, in the order the pages were opened.
  bool choose_in_window_menu(const std::string& keys) {
    if (!desktop::open_menu(s, frame, Menu::window)) return false;
    s.key(keys);
    return s.wait_popups_gone();
  }
};

// What is typed and saved goes to the page now shown and only there.
void expect_typed_into(TwoPages& pages, const std::string& shown, const std::string& hidden,
                       const std::string& word) {
  pages.s.type(word);
  pages.s.key("ctrl+s");
  ASSERT_TRUE(pages.s.wait_file_contains(shown, word));
  EXPECT_EQ(pages.s.read_file(hidden).find(word), std::string::npos) << pages.s.read_file(hidden);
}

TEST(EverydayFlow, TheWindowMenuChoosesThePageThatTakesTypingAndSaving) {
  TwoPages pages;
  ASSERT_TRUE(pages.ready());
  ASSERT_TRUE(pages.choose_in_window_menu("Up Up Return"));
  ASSERT_TRUE(pages.wait_shown(true));
  expect_typed_into(pages, pages.first, pages.second, "Walnut");

  ASSERT_TRUE(pages.choose_in_window_menu("Up Return"));
  ASSERT_TRUE(pages.wait_shown(false));
  expect_typed_into(pages, pages.second, pages.first, "Willow");
}

// After Ctrl+F6 the keys go to the page now shown.
TEST(EverydayFlow, CtrlF6ChoosesThePageThatTakesTypingAndSaving) {
  TwoPages pages;
  ASSERT_TRUE(pages.ready());
  pages.s.key("ctrl+F6");
  ASSERT_TRUE(pages.wait_shown(true));
  expect_typed_into(pages, pages.first, pages.second, "Kestrel");
}

// The caption of a tiled page's window (the strip right above its view)
// shows it is the active one: the active caption's navy.
bool caption_active(DesktopSession& s, const Rect& view) {
  int x = 0, y = 0;
  return s.find_pixel({view.x + view.width / 2, view.y - 24, 1, 24}, [](uint32_t c) { return c == 0x000080; }, &x, &y);
}

// After Window > Tile, a click into the page behind makes it the one typed
// into and saved.  The keys wait until the click has made it active: a
// window manager holds a click a moment (to raise and focus) while keys
// typed right after it go on, which no program can reorder.
TEST(EverydayFlow, AClickIntoEachTiledPageTakesTypingAndSaving) {
  TwoPages pages;
  ASSERT_TRUE(pages.ready());
  ASSERT_TRUE(desktop::open_menu(pages.s, pages.frame, Menu::window));
  pages.s.key("t");  // Tile Horizontally
  std::vector<Rect> views;
  ASSERT_TRUE(pages.s.wait_until([&] {
    views = desktop::page_views(pages.s, pages.frame);
    return views.size() == 2 && pages.s.ink_lines(views[1]).size() >= 2 && caption_active(pages.s, views[0]);
  })) << "the pages are not tiled, the second active";

  // Tiled in the order they were opened: the second, active, at the top.
  // A click into the other page's paragraph line, then typing; then back.
  const struct {
    size_t view;
    std::string word;
    const std::string& path;
  } steps[] = {{1, "Lower", pages.first}, {0, "Upper", pages.second}};
  for (const auto& step : steps) {
    std::vector<Rect> lines = pages.s.ink_lines(views[step.view]);
    ASSERT_GE(lines.size(), 2u);
    pages.s.click(lines[1].center_x(), lines[1].center_y());  // in the words
    ASSERT_TRUE(pages.s.wait_until([&] { return caption_active(pages.s, views[step.view]); }))
        << "the clicked page is not made active";
    pages.s.type(step.word);
    pages.s.key("ctrl+s");
    ASSERT_TRUE(pages.s.wait_file_contains(step.path, step.word));
  }
  std::string first = pages.s.read_file(pages.first);
  std::string second = pages.s.read_file(pages.second);
  EXPECT_TRUE(in_paragraph(first, "Lower")) << first;
  EXPECT_TRUE(in_paragraph(second, "Upper")) << second;
  EXPECT_EQ(first.find("Upper"), std::string::npos) << first;
  EXPECT_EQ(second.find("Lower"), std::string::npos) << second;
}

}  // namespace
