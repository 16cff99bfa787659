// The direction pages of the table editor: moving a row or column (panel
// 29), inserting rows or columns (30) and extending a cell (31).  Each is
// a property page over a small panel of our own with the buttons Up,
// Down, Left and Right (and a Count field on the insert page), enabled by
// the page's state; a button issues the command of its direction through
// the head of the command chain, the insert page's count, when above 1,
// as the command's integer argument.
//
// Page state (six bytes): up, down, left and right possible, then the
// panel enabled twice.  Pages 29 and 31 offer the directions the cell at
// the selection can go in its graphical table; page 30 offers all four.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "gui/builder/property_page_base.h"

struct TablePageState {
  uint8_t up = 1, down = 1, left = 1, right = 1, enabled = 0, enabledAgain = 0;
};
static_assert(sizeof(TablePageState) == 6);

// 1 up, 2 down, 3 left, 4 right; a count (the insert page).
struct TablePageDirection {
  int32_t direction = 0;
  int32_t count = 1;
};

class TablePageData : public PropertyPageData {
 public:
  explicit TablePageData(std::unique_ptr<TablePageState> state) : state(std::move(state)) {}
  std::unique_ptr<TablePageState> state;
};

class TableDirectionPage : public PropertyPageBase {
 public:
  // The commands of up, down, left and right.
  TableDirectionPage(int32_t page, win::HWND owner, const std::array<int16_t, 4>& commands, bool counted);

  // Issues the direction's command; false for another code or when the
  // chain did not handle it.
  virtual bool pageAction(const TablePageDirection& direction);
  virtual std::unique_ptr<TablePageState> pageState();

  std::unique_ptr<PropertyPageData> collectData() override;
  bool apply(void* data) override;

 private:
  std::array<int16_t, 4> commands_;
  bool counted_;
};

class MoveRowColumnPage : public TableDirectionPage {
 public:
  explicit MoveRowColumnPage(win::HWND owner);
};

class InsertRowsColumnsPage : public TableDirectionPage {
 public:
  explicit InsertRowsColumnsPage(win::HWND owner);
  std::unique_ptr<TablePageState> pageState() override;
};

class ExtendCellPage : public TableDirectionPage {
 public:
  explicit ExtendCellPage(win::HWND owner);
};

// The pages' registry factories and their panels.
void register_table_direction_pages();
