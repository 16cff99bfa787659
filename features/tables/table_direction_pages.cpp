/*
 * Lets the user move, insert or extend in one of four directions, with a page and a panel that
 * talk through two records. TablePageState says which buttons to enable: collectData wraps it and
 * the panel's setData reads it. TablePageDirection says what was pressed: a click fills it and
 * calls builder_panel_applied, and the page's apply takes such a record, sends the matching
 * command and refreshes the page. The codes 1 to 4 must mean the same direction in the buttons,
 * the flags and the command arrays.
 */
#include "features/tables/table_direction_pages.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "app/shell/app_state.h"
#include "document/command/command_dispatch.h"
#include "document/command/command_request.h"
#include "features/tables/graphical_table.h"
#include "gui/builder/builder_library.h"
#include "gui/builder/toolkit_builder.h"
#include "gui/toolkit/dialog_registry.h"
#include "gui/toolkit/run_command.h"
#include "h/command_numbers.h"
#include "h/dialog_numbers.h"
#include "platform/qt/button_control.h"
#include "platform/qt/edit_control.h"
#include "platform/qt/messages.h"
#include "platform/qt/static_control.h"
#include "platform/qt/window.h"
#include "platform/qt/window_state.h"
#include "views/docwindow/doc_view.h"

namespace {

// Null covers each reason not to edit: the active document is no DocView, has no document or
// rules, or is read-only. The page states then keep their disabled default.
DocView* writable_window() {
  auto* window = dynamic_cast<DocView*>(active_document());
  if (!window || !window->document() || !window->hasRules() || window->isReadOnlyAt()) return nullptr;
  return window;
}

// The panel: four direction buttons in a cross, and a count field on the
// insert page.
class DirectionPanel : public StandardPanel {
 public:
  static constexpr int kFirstButton = 201;  // 201 up .. 204 right
  static constexpr int kCountId = 205;

  DirectionPanel(win::HWND main, int panel, bool counted)
      : StandardPanel(main, panel, "Table", kWidth, counted ? kHeight + kRow : kHeight), counted_(counted) {
    // Without a window of its own the panel has no parent to give the controls, so none are made.
    if (!window()) return;
    struct Place {
      const char* caption;
      int x, y;
    };
    // The order must match the direction codes, since ids follow the index: Down is index 1, hence
    // id 202 and direction 2. The places form a cross three buttons wide, with Left at x 8 and
    // Right at x 128.
    const Place places[] = {{"Up", kMargin + kButton, kMargin},
                            {"Down", kMargin + kButton, kMargin + 2 * kRow},
                            {"Left", kMargin, kMargin + kRow},
                            {"Right", kMargin + 2 * kButton, kMargin + kRow}};
    for (int i = 0; i < 4; ++i)
      make_toolkit_control("BUTTON", places[i].caption, win::BS_PUSHBUTTON | win::WS_TABSTOP, places[i].x, places[i].y,
                           kButton, kButtonHeight, window(), kFirstButton + i);
    if (!counted) return;
    const int y = kMargin + 3 * kRow;
    make_toolkit_control("STATIC", "Count:", win::SS_LEFT, kMargin, y + 3, kButton, kButtonHeight, window(), kCountId + 1);
    make_toolkit_control("EDIT", "1", win::WS_BORDER | win::WS_TABSTOP | win::ES_AUTOHSCROLL, kMargin + kButton, y,
                         kButton, kButtonHeight, window(), kCountId);
  }

  // Null data or a null state offers nothing, so all the controls go grey. Otherwise a button
  // needs both enabled flags and its own direction flag, while the count field follows the enabled
  // flags alone.
  void setData(const void* data) override {
    const auto* page = static_cast<const TablePageData*>(data);
    const TablePageState* s = page ? page->state.get() : nullptr;
    const bool on = s && s->enabled && s->enabledAgain;
    const uint8_t offered[] = {s ? s->up : uint8_t{0}, s ? s->down : uint8_t{0}, s ? s->left : uint8_t{0},
                               s ? s->right : uint8_t{0}};
    for (int i = 0; i < 4; ++i) win::enable_window(win::get_dlg_item(window(), kFirstButton + i), on && offered[i]);
    if (counted_) win::enable_window(win::get_dlg_item(window(), kCountId), on);
  }

  // Hands out the panel's own record, so the pointer lasts only as long as the panel, and the next
  // call overwrites the count.
  void* data() override {
    record_.count = 1;
    if (counted_) {
      win::HWND field = win::get_dlg_item(window(), kCountId);
      // The extra byte leaves room for the terminating null, and the number of characters copied
      // then trims it off: "12" gets a buffer of 3 and ends with size 2.
      std::string text(static_cast<size_t>(win::get_window_text_length(field)) + 1, '\0');
      text.resize(static_cast<size_t>(win::get_window_text(field, text.data(), static_cast<int>(text.size()))));
      // Text without a leading number gives 0. pageAction sends no argument for such a count, nor
      // for a negative one.
      record_.count = static_cast<int32_t>(std::strtol(text.c_str(), nullptr, 10));
    }
    return &record_;
  }

  void buttonClicked(int id) override {
    if (id < kFirstButton || id >= kFirstButton + 4) return;
    // The direction is set only for the length of the call, so data() at another time carries 0, a
    // code that pageAction rejects. Id 203 gives 203 - 201 + 1 = 3, which is left.
    record_.direction = id - kFirstButton + 1;
    builder_panel_applied(panelNumber());
    record_.direction = 0;
  }

 private:
  static constexpr int kMargin = 8, kButton = 60, kButtonHeight = 24, kRow = 28;
  static constexpr int kWidth = 2 * kMargin + 3 * kButton;
  // Three button rows take 8 + 3 * 28 = 92; the insert page adds a fourth row for the count and
  // comes to 120.
  static constexpr int kHeight = kMargin + 3 * kRow;

  bool counted_;
  TablePageDirection record_;
};

std::unique_ptr<TablePageState> cell_directions() {
  auto state = std::make_unique<TablePageState>();
  DocView* window = writable_window();
  if (!window) return state;
  state->enabled = state->enabledAgain = 1;
  // The direction flags default to 1, so they are cleared before the cell is looked for. A
  // selection outside a graphical table then leaves the panel enabled with its four buttons grey.
  state->up = state->down = state->left = state->right = 0;
  GraphicalTable table(window, nullptr);
  DocNode* node = window->selection().node();
  DocNode* cell = table.isGraphical() && node ? table.cellOf(node) : nullptr;
  if (!cell) return state;
  state->up = table.cellRow(cell) > 0;
  // A cell can span rows, so its last row decides: in a table of 4 rows, a cell over rows 2 and 3
  // has last row 3, and 3 < 3 is false, so down is not offered.
  state->down = table.cellLastRow(cell) < table.rowCount() - 1;
  state->left = table.cellColumn(cell) > 0;
  state->right = table.cellLastColumn(cell) < table.columnCount() - 1;
  return state;
}

}  // namespace

TableDirectionPage::TableDirectionPage(int32_t page, win::HWND owner, const std::array<int16_t, 4>& commands,
                                       bool counted)
    : PropertyPageBase(page, owner, 0), commands_(commands), counted_(counted) {}

bool TableDirectionPage::pageAction(const TablePageDirection& direction) {
  // The code minus 1 indexes the command array, so this check keeps the 0 of an idle record from
  // reading before its start.
  if (direction.direction < 1 || direction.direction > 4) return false;
  CommandRequest request(commands_[static_cast<size_t>(direction.direction - 1)]);
  if (counted_ && direction.count > 1) request.setIntArg(direction.count);
  return dispatch_command(dispatcher_context(), request);
}

std::unique_ptr<TablePageState> TableDirectionPage::pageState() { return cell_directions(); }

std::unique_ptr<PropertyPageData> TableDirectionPage::collectData() {
  return std::make_unique<TablePageData>(pageState());
}

bool TableDirectionPage::apply(void* data) {
  // Null data sends no command and answers false, but the page is still refreshed.
  bool handled = data && pageAction(*static_cast<const TablePageDirection*>(data));
  // The table changed: the offered directions follow.
  update(0);
  return handled;
}

MoveRowColumnPage::MoveRowColumnPage(win::HWND owner)
    : TableDirectionPage(dlg::kMoveRowColumnPage, owner,
                         {cmd::kMoveRowUp, cmd::kMoveRowDown, cmd::kMoveColumnLeft, cmd::kMoveColumnRight}, false) {}

InsertRowsColumnsPage::InsertRowsColumnsPage(win::HWND owner)
    : TableDirectionPage(dlg::kInsertRowsColumnsPage, owner,
                         {cmd::kInsertRowAbove, cmd::kInsertRowBelow, cmd::kInsertColumnLeft, cmd::kInsertColumnRight},
                         true) {}

// The direction flags keep their default of 1, since a row or column can go in on each side of the
// selection. Only a selection inside a graphical table enables the panel.
std::unique_ptr<TablePageState> InsertRowsColumnsPage::pageState() {
  auto state = std::make_unique<TablePageState>();
  DocView* window = writable_window();
  if (!window) return state;
  GraphicalTable table(window, nullptr);
  DocNode* node = window->selection().node();
  const bool inTable = table.isGraphical() && node && table.tablePartOf(node);
  state->enabled = state->enabledAgain = inTable ? 1 : 0;
  return state;
}

ExtendCellPage::ExtendCellPage(win::HWND owner)
    : TableDirectionPage(dlg::kExtendCellPage, owner,
                         {cmd::kExtendCellUp, cmd::kExtendCellDown, cmd::kExtendCellLeft, cmd::kExtendCellRight},
                         false) {}

void register_table_direction_pages() {
  register_dialog_factory(dlg::kMoveRowColumnPage,
                          [](int, win::HWND parent) -> DialogBase* { return new MoveRowColumnPage(parent); });
  register_dialog_factory(dlg::kInsertRowsColumnsPage,
                          [](int, win::HWND parent) -> DialogBase* { return new InsertRowsColumnsPage(parent); });
  register_dialog_factory(dlg::kExtendCellPage,
                          [](int, win::HWND parent) -> DialogBase* { return new ExtendCellPage(parent); });
  // The counted flag given to a panel has to agree with the one its page passes to
  // TableDirectionPage: with only one of them set, the count would be either never read or never
  // sent.
  for (int panel : {dlg::kMoveRowColumnPage, dlg::kExtendCellPage})
    register_builder_panel(panel, [](win::HWND main, int n) { return new DirectionPanel(main, n, false); });
  register_builder_panel(dlg::kInsertRowsColumnsPage,
                         [](win::HWND main, int n) { return new DirectionPanel(main, n, true); });
}
