/*
 * Ties dialog numbers to functions that build the table dialogs, so that the registry can make a
 * dialog when its number is asked for. The factories ignore the number they are passed and hand
 * over a newly allocated dialog. The direction pages are registered by the last call, together
 * with their panels.
 */
#include "features/tables/table_editing_dialogs.h"
#include "features/tables/table_format_dialog.h"
#include "features/tables/table_direction_pages.h"
#include "gui/toolkit/dialog_registry.h"
#include "h/dialog_numbers.h"

void register_table_dialogs() {
  register_dialog_factory(dlg::kRowColumnCell, [](int, win::HWND parent) -> DialogBase* {
    return new RowColumnCellDialog(parent);
  });
  register_dialog_factory(dlg::kTableProperties, [](int, win::HWND parent) -> DialogBase* {
    return new TablePropertiesDialog(parent);
  });
  register_dialog_factory(dlg::kInsertTable, [](int, win::HWND parent) -> DialogBase* {
    return new InsertTableDialog(parent);
  });
  register_dialog_factory(dlg::kEditTable, [](int, win::HWND parent) -> DialogBase* {
    return new EditTableDialog(parent);
  });
  register_dialog_factory(dlg::kCellSpans, [](int, win::HWND parent) -> DialogBase* {
    return new CellSpansDialog(parent);
  });
  // One class serves two numbers: true builds the cell form with width and height, false the row
  // form without them.
  register_dialog_factory(dlg::kCellProperties, [](int, win::HWND parent) -> DialogBase* {
    return new CellPropertiesDialog(true, parent);
  });
  register_dialog_factory(dlg::kRowProperties, [](int, win::HWND parent) -> DialogBase* {
    return new CellPropertiesDialog(false, parent);
  });
  register_table_direction_pages();
}
