// The image map editor over a selected picture as a person works it: the
// mouse, the keys and the toolbar, each commit's map text, and the page
// that holds the map afterwards.
#include <gtest/gtest.h>

#include "views/docwindow/doc_view.h"
#include "h/command_numbers.h"
#include "image_map_fixture.h"
#include "platform/qt/messages.h"
#include "platform/qt/window.h"
#include "tests/platform/qt/message_log.h"
#include "platform/qt/test_support.h"
#include "tests/support/test_pictures.h"

namespace map_test {
namespace {

// A picture with a map of two rectangles; the first in map order is A.
constexpr const char* kTwoAreas =
    "<P>x <IMG SRC=\"solid.png\" WIDTH=\"120\" HEIGHT=\"80\" USEMAP=\"#m\"></P>"
    "<MAP NAME=\"m\"><AREA SHAPE=\"RECT\" COORDS=\"10,10,40,30\" HREF=\"a.html\">"
    "<AREA SHAPE=\"RECT\" COORDS=\"60,40,100,70\" HREF=\"b.html\"></MAP>";
// Spelled just as in the page above, so an area that an edit does not touch can be compared in the
// map text as it stands.
const std::string kAreaA = "<AREA SHAPE=\"RECT\" COORDS=\"10,10,40,30\" HREF=\"a.html\">";
const std::string kAreaB = "<AREA SHAPE=\"RECT\" COORDS=\"60,40,100,70\" HREF=\"b.html\">";

// The tests share one course: open a page with its picture selected, play mouse and key steps
// through the event loop, then ask the editor for its selection, its tool and the map text of its
// last commit.
class ImageMapEditorTest : public ImageMapTest {};

TEST_F(ImageMapEditorTest, SelectingAPictureLaysTheEditorOverItWithItsMap) {
  ASSERT_TRUE(openAndSelect(kTwoAreas)) << alerts();
  ImageMapEditor* e = editor();
  win::RECT place{};
  // Fills place with the rectangle the editor has over the picture, whose size must be the
  // picture's own.
  ASSERT_TRUE(pane()->editorPlace(place));
  EXPECT_EQ(place.right - place.left, kWidth);
  EXPECT_EQ(place.bottom - place.top, kHeight);
  ASSERT_EQ(e->areas().size(), 2u);
  // Reverse map order: the map's first area is the list's last.
  EXPECT_EQ(e->areas().back()->texts().url, "a.html");
  EXPECT_EQ(e->tool(), 's');
  // Reading the page's map into the editor is not a commit.
  EXPECT_EQ(e->commits(), 0);
}

TEST_F(ImageMapEditorTest, DrawingARectangleCommitsTheMapIntoThePageAndUndoTakesItBack) {
  ASSERT_TRUE(openAndSelect("<P>x <IMG SRC=\"solid.png\" WIDTH=\"120\" HEIGHT=\"80\" USEMAP=\"#m\"></P>"))
      << alerts();
  play(drawRectangle(10, 10, 40, 30, "a.html"));
  // The name comes from the picture's USEMAP, although the page has no map of that name yet.
  EXPECT_EQ(editor()->lastWritten(), map_text("m", {kAreaA}));
  EXPECT_EQ(editor()->tool(), 's') << "the rectangle tool falls back to select";
  // body() gives tags without their attributes, so this shows that the map is there. Its name and
  // coordinates are looked for in the saved page below.
  EXPECT_NE(body().find("<MAP><AREA>"), std::string::npos) << body();
  play({menu(cmd::kUndo)});
  EXPECT_EQ(body().find("<MAP>"), std::string::npos) << "Edit > Undo takes the map back: " << body();
  // Puts the map back before saving, so the page compared below is the one after a redo.
  play({menu(cmd::kRedo)});
  std::string problems;
  std::string page = saved(&problems);
  EXPECT_EQ(problems, "");
  EXPECT_NE(page.find("<MAP NAME=\"m\">"), std::string::npos) << page;
  EXPECT_NE(page.find("COORDS=\"10,10,40,30\""), std::string::npos) << page;
}

// The edge cases of the editor, each from a picture with the two areas.
TEST_F(ImageMapEditorTest, EdgeCases) {
  struct Case {
    const char* name;
    // Makes the case's steps from the fixture's helpers, once its page is open.
    std::function<std::vector<Step>(ImageMapTest&)> steps;
    int commits;
    std::string written;  // the last commit's map text ("" none)
    int selected;  // -1: not checked
    char tool;
  };
  const Case cases[] = {
      {"a circle clicked without moving is dropped by Cancel",
       [](ImageMapTest& t) {
         // The click opens the question for an address, and false answers it with Cancel. The area
         // goes, and no commit is made for it.
         return std::vector<Step>{t.tool(cmd::kImageMapToolCircle), t.clickEditor(80, 15), t.answerUrl("", false)};
       },
       0, "", 0, 's'},
      {"Tab selects the first area in map order",
       [](ImageMapTest& t) { return std::vector<Step>{t.key(Qt::Key_Tab)}; }, 0, "", 1, 's'},
      {"Delete without a selection commits nothing",
       [](ImageMapTest& t) { return std::vector<Step>{t.key(Qt::Key_Delete)}; }, 0, "", 0, 's'},
      {"Delete removes the selected area",
       [](ImageMapTest& t) {
         // The click at 20,20 falls in the first area, 10..40 by 10..30, so the second is left.
         // Selecting is no commit; the deletion is the one counted.
         return std::vector<Step>{t.clickEditor(20, 20), t.key(Qt::Key_Delete)};
       },
       1, map_text("m", {kAreaB}), 0, 's'},
      {"the highlight tool selects but never drags",
       [](ImageMapTest& t) {
         // The same press and moves would drag with the select tool. Here the area is selected and
         // stays put, and the tool does not fall back to select.
         return std::vector<Step>{t.tool(cmd::kImageMapToolHighlightHotspots), t.press(20, 20), t.move(30, 25),
                                  t.move(50, 40), t.release(50, 40)};
       },
       0, "", 1, 'h'},
      {"a drag off the image keeps 6 pixels over it",
       [](ImageMapTest& t) {
         // Moving by -220 would put the area at -210..-180. It is held where its right edge is at
         // 6, and with its width of 30 the left edge is at -24. Two moves make one commit, at the
         // release.
         return std::vector<Step>{t.press(20, 20), t.move(10, 20), t.move(-200, 20), t.release(-200, 20)};
       },
       1, map_text("m", {"<AREA SHAPE=\"RECT\" COORDS=\"-24,10,6,30\" HREF=\"a.html\">", kAreaB}), 1, 's'},
      {"a polygon takes a corner a click and ends with a double-click",
       [](ImageMapTest& t) {
         // The double-click falls on the last corner and must not add it again, so three corners
         // are written. The new area comes before the old ones in the map text.
         return std::vector<Step>{t.tool(cmd::kImageMapToolPolygon), t.clickEditor(50, 5), t.clickEditor(110, 5),
                                  t.clickEditor(80, 35), t.doubleClick(80, 35), t.answerUrl("p.html")};
       },
       1, map_text("m", {"<AREA SHAPE=\"POLY\" COORDS=\"50,5,110,5,80,35\" HREF=\"p.html\">", kAreaA, kAreaB}), 1, 's'},
      // The editor's own pointer keys: 1 to 4 the corners, d, l, r, u a
      // pixel (the arrows take the page's way, to the key maps).
      {"a polygon drawn by keys: Return a corner, Shift+Return the last",
       [](ImageMapTest& t) {
         // The key 2 jumps to the top right corner, 119,0 in a picture of 120 by 80. Two steps
         // down and one left give 118,2, where Shift+Return sets the last corner.
         return std::vector<Step>{t.tool(cmd::kImageMapToolPolygon), t.move(50, 5), t.key(Qt::Key_Return),
                                  t.key(Qt::Key_2, Qt::NoModifier, "2"), t.key(Qt::Key_Return),
                                  t.key(Qt::Key_D, Qt::NoModifier, "d"), t.key(Qt::Key_D, Qt::NoModifier, "d"),
                                  t.key(Qt::Key_L, Qt::NoModifier, "l"), t.key(Qt::Key_Return, Qt::ShiftModifier),
                                  t.answerUrl("k.html")};
       },
       1, map_text("m", {"<AREA SHAPE=\"POLY\" COORDS=\"50,5,119,0,118,2\" HREF=\"k.html\">", kAreaA, kAreaB}), 1, 's'},
      {"a keyboard drag moves the selection a pixel a key, each step committed",
       [](ImageMapTest& t) {
         // Tab selects the first area and Return takes hold of it at the pointer. Two steps right
         // and one down are three commits and move it by 2,1. The Return that ends the drag adds
         // none.
         return std::vector<Step>{t.key(Qt::Key_Tab), t.move(20, 20), t.key(Qt::Key_Return),
                                  t.key(Qt::Key_R, Qt::NoModifier, "r"), t.key(Qt::Key_R, Qt::NoModifier, "r"),
                                  t.key(Qt::Key_D, Qt::NoModifier, "d"), t.key(Qt::Key_Return)};
       },
       3, map_text("m", {"<AREA SHAPE=\"RECT\" COORDS=\"12,11,42,31\" HREF=\"a.html\">", kAreaB}), 1, 's'},
      {"a keyboard drag on a handle reshapes the area",
       [](ImageMapTest& t) {
         // 40,30 is the area's lower right corner, so Return takes hold of that handle and not of
         // the whole area. The opposite corner stays at 10,10.
         return std::vector<Step>{t.key(Qt::Key_Tab), t.move(40, 30), t.key(Qt::Key_Return),
                                  t.key(Qt::Key_R, Qt::NoModifier, "r"), t.key(Qt::Key_D, Qt::NoModifier, "d"),
                                  t.key(Qt::Key_Return)};
       },
       2, map_text("m", {"<AREA SHAPE=\"RECT\" COORDS=\"10,10,41,31\" HREF=\"a.html\">", kAreaB}), 1, 's'},
      {"Escape ends a keyboard drag and commits it",
       [](ImageMapTest& t) {
         // One commit is for the step up and one for Escape, which also clears the selection.
         // Return ends a drag without either.
         return std::vector<Step>{t.key(Qt::Key_Tab), t.move(20, 20), t.key(Qt::Key_Return),
                                  t.key(Qt::Key_U, Qt::NoModifier, "u"), t.key(Qt::Key_Escape)};
       },
       2, map_text("m", {"<AREA SHAPE=\"RECT\" COORDS=\"10,9,40,29\" HREF=\"a.html\">", kAreaB}), 0, 's'},
      {"Return with the select tool and no selection goes to the frame",
       [](ImageMapTest& t) { return std::vector<Step>{t.key(Qt::Key_Return, Qt::NoModifier, "\r")}; }, 0,
       "", 0, 's'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Opened anew for every case, so the commits count from 0 and both areas are back.
    ASSERT_TRUE(openAndSelect(kTwoAreas)) << alerts();
    play(c.steps(*this));
    ImageMapEditor* e = editor();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->commits(), c.commits);
    // Without an expected text nothing is compared; the count of commits covers those cases.
    if (!c.written.empty()) {
      EXPECT_EQ(e->lastWritten(), c.written);
    }
    if (c.selected >= 0) {
      EXPECT_EQ(e->selection().size(), static_cast<size_t>(c.selected));
    }
    EXPECT_EQ(e->tool(), c.tool);
    // No area may be left half drawn, whichever way the steps ended.
    EXPECT_EQ(e->currentArea(), nullptr);
    close();
  }
}

// Both pastes are offset from the copied area, 10 to 15, and not from the paste before, so the two
// copies lie on each other. The copies come first in the map text, the latest one alone is
// selected, and copying by itself commits nothing.
TEST_F(ImageMapEditorTest, PastingTwiceGivesTwoCopiesEachFivePixelsRightOfTheOriginal) {
  ASSERT_TRUE(openAndSelect(kTwoAreas)) << alerts();
  // With Ctrl held, the text of a key is its control character: 3 for C and 22 for V.
  play({clickEditor(20, 20), key(Qt::Key_C, Qt::ControlModifier, "\x03"), key(Qt::Key_V, Qt::ControlModifier, "\x16"),
        key(Qt::Key_V, Qt::ControlModifier, "\x16")});
  EXPECT_EQ(editor()->commits(), 2);
  EXPECT_EQ(editor()->selection().size(), 1u);
  EXPECT_EQ(editor()->lastWritten(),
            map_text("m", {"<AREA SHAPE=\"RECT\" COORDS=\"15,10,45,30\" HREF=\"a.html\">",
                           "<AREA SHAPE=\"RECT\" COORDS=\"15,10,45,30\" HREF=\"a.html\">", kAreaA, kAreaB}));
}

// One page serves all steps, so each goes on from the selection before it. Stepping wraps both
// ways: forward from b to a, back from a to b.
TEST_F(ImageMapEditorTest, TabAndShiftTabStepThroughTheAreasInMapOrder) {
  ASSERT_TRUE(openAndSelect(kTwoAreas)) << alerts();
  struct Step_ {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char* url;  // of the one selected area
  } steps[] = {
      {Qt::Key_Tab, Qt::NoModifier, "a.html"},     {Qt::Key_Tab, Qt::NoModifier, "b.html"},
      {Qt::Key_Tab, Qt::NoModifier, "a.html"},     {Qt::Key_Backtab, Qt::ShiftModifier, "b.html"},
      {Qt::Key_Backtab, Qt::ShiftModifier, "a.html"},
  };
  for (const auto& s : steps) {
    play({key(s.key, s.modifiers)});
    // Ends the test before front() is called on an empty selection.
    ASSERT_EQ(editor()->selection().size(), 1u);
    EXPECT_EQ(editor()->selection().areas().front()->texts().url, s.url);
  }
}

// Kept outside the test because the window procedure below is a plain function and cannot capture
// it. Set before any message gets there.
win::WNDPROC editor_proc = nullptr;

// Notes the message and passes it on to the editor's own procedure, so the keys still do their
// work while they are logged.
win::LRESULT logging_editor_proc(win::HWND hwnd, win::UINT message, win::WPARAM wparam, win::LPARAM lparam) {
  qvtest::log_message(hwnd, message, wparam, lparam);
  return win::call_window_proc(editor_proc, hwnd, message, wparam, lparam);
}

// The event loop hands the editor its keys before the key maps and the
// accelerators: Delete removes the selected areas, not the picture.
TEST_F(ImageMapEditorTest, TheEventLoopHandsTheEditorItsKeysFirst) {
  ASSERT_TRUE(openAndSelect(kTwoAreas)) << alerts();
  win::HWND w = editor()->window();
  editor_proc = win::set_window_proc(w, logging_editor_proc);
  qvtest::message_log().clear();
  // The log is narrowed to the two key messages, so that painting and mouse traffic do not get
  // between the expected ones.
  qvtest::logged_messages() = {win::WM_KEYDOWN, win::WM_CHAR};
  play({key(Qt::Key_A, Qt::NoModifier, "a"), key(Qt::Key_Delete)});
  // Put back before the checks, so a failing one cannot leave the logging procedure on the window.
  win::set_window_proc(w, editor_proc);
  qvtest::logged_messages().clear();
  // The letter comes as a key and a character, Delete as a key alone. The "a" selects all areas,
  // which is why Delete empties the list.
  EXPECT_TRUE(qvtest::matches(qvtest::message_log(), {{&w, win::WM_KEYDOWN, qvtest::kWparam, 'A'},
                                                      {&w, win::WM_CHAR, qvtest::kWparam, 'a'},
                                                      {&w, win::WM_KEYDOWN, qvtest::kWparam, win::VK_DELETE}}));
  EXPECT_TRUE(editor()->areas().empty());
  // The last commit is a map with its name and no areas; the page then drops the map element
  // altogether.
  EXPECT_EQ(editor()->lastWritten(), map_text("m", {}));
  std::string page = saved();
  EXPECT_NE(page.find("solid.png"), std::string::npos) << "the picture stays";
  EXPECT_EQ(page.find("<MAP"), std::string::npos) << "a map without areas leaves the page";
}

}  // namespace
}  // namespace map_test
