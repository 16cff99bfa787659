// Changing a table as a person does: the Tables toolbar's buttons on the
// table at the caret of an HTML window, Ctrl+Z taking the changes back,
// Tab moving from cell to cell (and adding a row in the last), and the
// Edit Table palette with its buttons where they belong and their pictures
// whole.
#include <QImage>

#include <string>
#include <vector>

#include "app/shell/shell_hooks.h"
#include "app/windows/builtin_toolbars.h"
#include "app/windows/main_frame.h"
#include "app/windows/palette_frame.h"
#include "edit_fixture.h"
#include "gui/toolkit/toolbar_dock.h"
#include "features/tables/edit_table_palette.h"
#include "features/tables/install_table_editor.h"
#include "platform/qt/gdi_object_data.h"
#include "platform/qt/test_support.h"
#include "platform/qt/window.h"
#include "platform/qt/window_geometry.h"
#include "platform/qt/window_state.h"
#include "views/docwindow/doc_view.h"
#include "tests/support/test_pictures.h"

namespace edit_test {
namespace {

constexpr const char* kTwoByTwo =
    "<P>before</P><TABLE BORDER=\"1\"><TR><TD>a1</TD><TD>b1</TD></TR><TR><TD>a2</TD><TD>b2</TD></TR></TABLE>"
    "<P>after</P>";

size_t count_of(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

class TableEditing : public EditTest {
 protected:
  void SetUp() override {
    EditTest::SetUp();
    install_table_commands();
  }
  // Rows, and cells of the body's table.
  int rows() const { return static_cast<int>(count_of(body(), "<TR")); }
  int cells() const { return static_cast<int>(count_of(body(), "<TD")); }
};

class TableToolbar : public TableEditing {
 protected:
  void showTables() {
    MainFrame* frame = main_frame();
    ASSERT_TRUE(frame);
    if (!find_toolbar(*frame, "Tables")) app_->createBuiltInToolbars(0);
    frame->showAllToolbars(false);
    if (PaletteFrame* toolbar = find_toolbar(*frame, "Tables")) frame->dock()->showToolbar(toolbar);
    if (shell_hooks().layoutToolbarRows) shell_hooks().layoutToolbarRows();
    play({});
  }
  // A click on the docked button of the Tables toolbar, which must be live.
  Step press(int32_t id) {
    return [this, id] {
      window()->updateCommandStates();
      window()->applyToolbarStates();
      PaletteFrame* toolbar = find_toolbar(*main_frame(), "Tables");
      ASSERT_NE(toolbar, nullptr);
      DialogItem* button = toolbar->itemById(id);
      ASSERT_TRUE(button && button->handle());
      ASSERT_TRUE(win::is_window_enabled(button->handle())) << id;
      ASSERT_TRUE(win::is_window_visible(button->handle())) << id;
      ASSERT_TRUE(win::test::mouse_click(button->handle(), {5, 5}));
    };
  }
  void TearDown() override {
    if (MainFrame* frame = main_frame()) frame->showAllToolbars(false);
    TableEditing::TearDown();
  }
};

constexpr int32_t kInsertRowBelowButton = 403;
constexpr int32_t kInsertColumnRightButton = 406;
constexpr int32_t kDeleteRowButton = 404;

TEST_F(TableToolbar, InsertColumnAndRowThenUndoBothThenTabAddsARow) {
  ASSERT_NE(open(kTwoByTwo), nullptr);
  showTables();
  const std::string first = body();
  ASSERT_EQ(rows(), 2) << first;
  ASSERT_EQ(cells(), 4) << first;

  play({click("a1", 1), press(kInsertColumnRightButton), press(kInsertRowBelowButton)});
  EXPECT_EQ(alerts(), "");
  EXPECT_EQ(rows(), 3) << body();
  EXPECT_EQ(cells(), 9) << body();
  // The new column stands between a and b, the new row between 1 and 2.
  const std::string grid = body();
  EXPECT_LT(grid.find("a1"), grid.find("b1"));
  EXPECT_LT(grid.find("b1"), grid.find("a2"));

  play({keys("{CtrlZ}{CtrlZ}")});
  EXPECT_EQ(body(), first);

  play({click("b2", 1), keys("{Tab}")});
  EXPECT_EQ(rows(), 3) << body();
  EXPECT_EQ(cells(), 6) << body();
  std::string problems;
  std::string page = saved(&problems);
  EXPECT_EQ(problems, "") << page;
  EXPECT_EQ(page.find("NVTBODY"), std::string::npos) << page;
}

// A refused change comes as the alert that says why, and the table stays.
TEST_F(TableToolbar, DeleteRowOfAOneRowTableIsRefusedWithItsAlert) {
  ASSERT_NE(open("<TABLE BORDER=\"1\"><TR><TD>a1</TD><TD>b1</TD></TR></TABLE><P>after</P>"), nullptr);
  showTables();
  const std::string first = body();
  play({click("a1", 1), press(kDeleteRowButton)});
  EXPECT_NE(alerts().find("Could not delete a row because the table only contains one row."), std::string::npos)
      << alerts();
  EXPECT_EQ(body(), first);
}

// Tab selects the next cell's content; past the row's end the next row's
// first cell.
TEST_F(TableToolbar, TabMovesFromCellToCell) {
  ASSERT_NE(open(kTwoByTwo), nullptr);
  play({click("a1", 1), keys("{Tab}")});
  EXPECT_EQ(selection().rfind("TD 0-", 0), 0u) << selection();
  play({keys("x")});
  EXPECT_NE(body().find(">x<"), std::string::npos) << body();
  EXPECT_EQ(body().find("b1"), std::string::npos) << body();
  play({keys("{Tab}y")});
  EXPECT_EQ(body().find("a2"), std::string::npos) << body();
  EXPECT_EQ(rows(), 2);
}

// ---- the palette ----

class EditTablePalette : public TableEditing {
 protected:
  void TearDown() override {
    showEditTablePalette(false);
    TableEditing::TearDown();
  }
};

struct Place {
  int32_t id;
  int x, y, width, height;
};

// The arrangement worked out by hand: w (Extend Cell Left) is 32, the
// small buttons 19 wide, the item spacing 5.
constexpr Place kPlaces[] = {
    {114, 31, 5, 32, 20},   {112, 10, 30, 32, 20},  {111, 52, 30, 32, 20},  {113, 31, 55, 32, 20},
    {110, 125, 5, 32, 20},  {108, 104, 30, 32, 20}, {107, 146, 30, 32, 20}, {109, 125, 55, 32, 20},
    {101, 7, 85, 19, 19},   {102, 29, 85, 19, 19},  {103, 51, 85, 19, 19},  {104, 101, 85, 19, 19},
    {105, 123, 85, 19, 19}, {106, 145, 85, 19, 19}, {115, 16, 109, 19, 19}, {116, 38, 109, 19, 19},
    {117, 110, 109, 19, 19}, {118, 132, 109, 19, 19},
};

int lightness(QRgb c) { return qRed(c) + qGreen(c) + qBlue(c); }

// The dark pixels of a picture inside an area of it.
int ink_within(const QImage& picture, const QRect& area) {
  int ink = 0;
  const QRect inside = area.intersected(picture.rect());
  for (int y = inside.top(); y <= inside.bottom(); ++y)
    for (int x = inside.left(); x <= inside.right(); ++x)
      if (lightness(picture.pixel(x, y)) < 200) ++ink;
  return ink;
}

TEST_F(EditTablePalette, ShownOnceWithItsButtonsInPlaceAndTheyChangeTheTable) {
  ASSERT_NE(open(kTwoByTwo), nullptr);
  play({click("a1", 1)});
  showEditTablePalette(true);
  ::EditTablePalette* palette = edit_table_palette();
  ASSERT_NE(palette, nullptr);
  showEditTablePalette(true);
  win::test::pump();
  EXPECT_EQ(edit_table_palette(), palette);
  EXPECT_TRUE(win::is_window_visible(palette->window()));
  char title[32] = {};
  win::get_window_text(palette->window(), title, sizeof title);
  EXPECT_STREQ(title, "Edit Table");
  ASSERT_EQ(palette->items().size(), std::size(kPlaces));

  const DialogItem* origin = palette->itemById(112);
  ASSERT_NE(origin, nullptr);
  const int left = origin->left() - 10, top = origin->top() - 30;
  const QImage shown = win::test::grab(palette->window());
  ASSERT_FALSE(shown.isNull());
  shown.save(QString::fromStdString(test_picture_path("edit_table_palette.png")));
  for (const Place& p : kPlaces) {
    DialogItem* item = palette->itemById(p.id);
    ASSERT_NE(item, nullptr) << p.id;
    EXPECT_EQ(item->left() - left, p.x) << p.id;
    EXPECT_EQ(item->top() - top, p.y) << p.id;
    EXPECT_EQ(item->width(), p.width) << p.id;
    EXPECT_EQ(item->height(), p.height) << p.id;
    // The picture: something dark inside the button, which the palette's
    // face around it lacks.
    win::RECT r{};
    win::get_window_rect(item->handle(), &r);
    win::POINT corner{r.left, r.top};
    win::screen_to_client(palette->window(), &corner);
    int darkest = 3 * 255;
    for (int y = corner.y; y < corner.y + p.height && y < shown.height(); ++y)
      for (int x = corner.x; x < corner.x + p.width && x < shown.width(); ++x)
        darkest = std::min(darkest, lightness(shown.pixel(x, y)));
    EXPECT_LT(darkest, 200) << p.id;
    // All of the picture's ink shows: the button draws only part of its
    // picture, and a picture drawn past that part loses its edges.
    const win::HBITMAP face = item->faceBitmap();
    ASSERT_TRUE(face) << p.id;
    EXPECT_GE(ink_within(shown, QRect(corner.x + 2, corner.y + 2, p.width - 4, p.height - 4)),
              ink_within(win::detail::bitmap_of(face)->image, QRect(0, 0, p.width, p.height)))
        << p.id;
  }
  EXPECT_GT(lightness(shown.pixel(2, shown.height() - 3)), 400);

  // Insert Row Below on the table at the caret.
  DialogItem* insertRowBelow = palette->itemById(102);
  ASSERT_TRUE(insertRowBelow && insertRowBelow->handle());
  ASSERT_TRUE(win::test::mouse_click(insertRowBelow->handle(), {5, 5}));
  win::test::pump();
  EXPECT_EQ(rows(), 3) << body();
  EXPECT_EQ(cells(), 6) << body();
}

}  // namespace
}  // namespace edit_test
