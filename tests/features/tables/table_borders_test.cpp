// The column and row borders of a graphical table laid out in an editing
// canvas, as the resize trackers ask for them, and a press on a column
// border that starts the resize tracker's focus rectangle.
#include <QImage>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "document/tree/doc_location.h"
#include "features/tables/graphical_table.h"
#include "platform/qt/clock.h"
#include "platform/qt/test_support.h"
#include "tests/features/tables/html_table_test_support.h"
#include "views/docwindow/edit_canvas.h"
#include "views/layout/element_range_box.h"
#include "views/layout/structured_layout.h"
#include "views/window/table_border_hooks.h"

namespace {

const char* const kPage =
    "<HTML><BODY><P>above</P><TABLE BORDER=1><TBODY><TR><TD>one<TD>two<TD>three<TR><TD>four<TD>five<TD>six"
    "</TBODY></TABLE><P>below</P></BODY></HTML>";

class TableBorders : public tabletest::HtmlTableTest {
 protected:
  void TearDown() override {
    canvas_.reset();
    fonts_.reset();
    HtmlTableTest::TearDown();
  }
  // The page's table made graphical and laid out in a canvas of its own.
  void layOut() {
    open(kPage);
    view->rebuildFormatValues();
    repairDocumentTables(*view);
    for (DocNode* body : bodies()) view->formatTableAtSelection(body, nullptr, true);
    EditCanvas::forgetShownNode();
    uint16_t fg = 0, bg = 0;
    bool fgGiven = false, bgGiven = false;
    colors_->lookupColors("black", "white", fg, bg, fgGiven, bgGiven);
    view->setRootColors(fg, bg);
    view->removeView(&notices);
    canvas_.reset(static_cast<EditCanvas*>(view->createMainView(&frame)));
    view->addView(canvas_.get());
    viewtest::place_view(*canvas_, 600, 400);
    canvas_->relayout(true);
    ASSERT_TRUE(canvas_->hasLayout());
    win::test::pump();
  }
  // The table's box and its top in the layout.
  ElementRangeBox* tableBox(int32_t& top) {
    auto* layout = dynamic_cast<StructuredLayout*>(canvas_->layout());
    top = 0;
    for (const BoxEntry& entry : layout->boxes()) {
      if (entry.table) return static_cast<ElementRangeBox*>(entry.box.get());
      top += entry.box->totalHeight();
    }
    return nullptr;
  }

  win::test::ManualClock clock_{1000};
  std::unique_ptr<FontCache> fonts_ = std::make_unique<FontCache>(win::HDC());
  std::unique_ptr<EditCanvas> canvas_;
};

TEST_F(TableBorders, ColumnAndRowBordersOfALaidOutTable) {
  layOut();
  int32_t top = 0;
  ElementRangeBox* box = tableBox(top);
  ASSERT_NE(box, nullptr);
  // Across the middle of the first row: the three column borders, left to
  // right, the last one last.
  const int32_t y = top + box->rowTop(box->firstRow()) + 2;
  std::vector<TableColumnBorder> columns;
  for (int32_t x = 0; x < 600; ++x) {
    TableColumnBorder border;
    if (!table_column_border_at(canvas_.get(), {x, y}, &border)) continue;
    if (!columns.empty() && columns.back().column == border.column) continue;
    columns.push_back(border);
  }
  ASSERT_EQ(columns.size(), 3u);
  for (size_t i = 0; i < columns.size(); ++i) {
    EXPECT_EQ(columns[i].column, static_cast<int32_t>(i));
    EXPECT_EQ(columns[i].last, i == 2);
    EXPECT_LE(columns[i].top, y);
    EXPECT_GT(columns[i].bottom, y);
    EXPECT_LT(columns[i].columnLeft, columns[i].x);
    EXPECT_GE(columns[i].nextRight, columns[i].x + columns[i].width);
    if (i) {
      EXPECT_EQ(columns[i].columnLeft, columns[i - 1].x + columns[i - 1].width);
    }
  }
  // Down the first column: the borders below the two rows.
  const int32_t x = box->tableLeft() + 2;
  std::vector<TableRowBorder> rows;
  for (int32_t at = 0; at < 400; ++at) {
    TableRowBorder border;
    if (!table_row_border_at(canvas_.get(), {x, at}, &border)) continue;
    if (!rows.empty() && rows.back().row == border.row) continue;
    rows.push_back(border);
  }
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].row, element("TR", 0));
  EXPECT_EQ(rows[1].row, element("TR", 1));
  EXPECT_LT(rows[0].y, rows[1].rowTop + 1);
  EXPECT_EQ(rows[0].right, columns.back().x + columns.back().width);
  // Above the table and on a paragraph there is no border.
  TableColumnBorder none;
  EXPECT_FALSE(table_column_border_at(canvas_.get(), {columns[0].x, top - 5}, &none));
}

// A press on the first column border and a drag to the right: while the
// button is down the canvas shows the tracker's inverted focus bar where
// the pointer is.
TEST_F(TableBorders, PressAndDragOnAColumnBorderShowsTheFocusRectangle) {
  layOut();
  int32_t top = 0;
  ElementRangeBox* box = tableBox(top);
  ASSERT_NE(box, nullptr);
  const int32_t y = top + box->rowTop(box->firstRow()) + 2;
  TableColumnBorder border;
  int32_t x = 0;
  while (x < 600 && !table_column_border_at(canvas_.get(), {x, y}, &border)) ++x;
  ASSERT_LT(x, 600);
  win::HWND draw = canvas_->drawWindow();
  const win::POINT press{x - canvas_->originX(), y - canvas_->originY()};
  const win::POINT moved{press.x + 20, press.y};
  QImage during;
  win::test::advance_clock(2000);
  win::DWORD t = win::get_tick_count();
  win::test::schedule(t += 50, [&] { win::test::mouse_move(draw, moved); });
  win::test::schedule(t += 50, [&] { during = win::test::picture(draw); });
  win::test::schedule(t += 50, [&] { win::test::mouse_release(draw, moved, Qt::LeftButton); });
  QImage before = win::test::picture(draw);
  win::test::mouse_press(draw, press, Qt::LeftButton);
  win::test::pump();
  ASSERT_FALSE(during.isNull());
  const char* folder = std::getenv("TMPDIR");
  during.save(QString::fromStdString(std::string(folder ? folder : "/tmp") + "/table-border-drag.png"));
  // The bar at the pointer differs from the page as it was; far from it
  // nothing changed.
  const int probeY = press.y + 4;
  int changed = 0;
  for (int dx = -2; dx <= 2; ++dx)
    changed += during.pixel(moved.x + dx, probeY) != before.pixel(moved.x + dx, probeY);
  EXPECT_GT(changed, 0);
  const int farX = during.width() - 5, farY = during.height() - 5;
  EXPECT_EQ(during.pixel(farX, farY), before.pixel(farX, farY));
}

}  // namespace
