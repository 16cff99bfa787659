// ListItem: the toolkit's list box (type code 34): rows of tab-separated
// columns with fixed column widths in characters, single or extended
// selection, insertion ordered by a sort column, and an optional header
// control whose columns the user resizes and clicks to sort.
//
// Rows are buffered: a dialog fills the list with clearRows, inserts and
// refresh, so the list box is refilled in one go.  Invariants: a buffered
// row's text is at most 180 characters, the column texts joined by tabs,
// with no trailing blanks; once the list is refreshed the list box's row n
// is the buffer's row n (rows go in at their own index, never re-sorted by
// the list box), so selection, cell texts and marks agree on indexes.
//
// The header control (a "SysHeader32" in the same dialog) is named by
// setHeader; columns start 75 pixels wide, and widths and the list's tab
// stops convert into each other (applyHeaderWidths, applyTabStops).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gui/toolkit/dialog_item.h"
#include "platform/qt/header_control.h"

constexpr int kListRowLimit = 180;
constexpr int kHeaderColumnWidth = 75;
constexpr int kHeaderColumnMinimum = 40;

class ListItem : public DialogItem {
 public:
  struct Row {
    std::string text;
    bool selected = false;
    intptr_t data = 0;  // a pointer, an id or a value, set at insertion
  };

  // Without a size: the total width in average characters by base unit Y
  // x (visible rows + 1) + 2.  A selection is required unless empty is
  // allowed.
  ListItem(const char* label, const win::POINT* position, const win::SIZE* size, int columns, const int* widths,
           int32_t id, DialogBase* dialog, bool closesDialog, int16_t command, CommandContext* context,
           bool singleSelection, bool emptyAllowed, int visibleRows);
  ~ListItem() override;

  // Stores the size only; none is ignored.
  void setSize(const win::SIZE* size) override;
  void attach() override;
  bool appendTemplate(TemplateBuffer& buffer, Rect16& extent, int& itemCount) override;
  // The first column's text of row n (valid until the next cell query).
  const char* entryText(int n) override;
  void notify(int notification, int32_t value, int32_t extra) override;
  // Runs no command: DialogBase::canClose, then DialogBase::afterCommand.
  void activate(int32_t value, int32_t extra) override;

  // ---- filling: clearRows, inserts, refresh ----
  void beginRebuild() {}
  void clearRows();
  // The texts of the columns (missing ones empty).
  void insertRow(const char* const* texts, int count, intptr_t data = 0);
  // A tab-separated text.
  void insertRowText(const char* text);
  void insertRowWithData(const char* text, void* data);
  void insertRowWithId(const char* text, int32_t id);
  void refresh();
  void freeRows() { rows_.clear(); }

  // ---- queries ----
  // Single selection only; -1 for none and for multiple-selection lists.
  int selection();
  bool isRowSelected(int n);
  int rowCount();
  // Column -1: the whole row; none outside the rows or columns.  Trailing
  // blanks removed; valid until the next cell query.
  const char* cellText(int row, int column);
  const char* bufferedRow(int n) const;
  void* rowData(int n) const;
  int32_t rowId(int n) const;
  int columnWidth(int n) const;
  int columnCount() const { return columns_; }
  bool singleSelection() const { return single_ != 0; }
  bool selectionRequired() const { return required_ != 0; }
  int sortColumn() const { return sortColumn_; }
  bool inDoubleClick() const { return doubleClick_ != 0; }

  // ---- changes ----
  void selectRow(int n, bool flag);
  void selectRowByText(const char* text, bool flag);
  void markSelected(int n, bool flag);
  void deleteRow(int n);
  void deleteRowByText(const char* text);
  // 1 .. column count with rows: re-sorts and refreshes, true.
  bool sortByColumn(int column);
  // The following columns move; an open list shows it at once.
  void setColumnWidth(int n, int width);
  // The list box's tab stops and the header's widths from the column
  // widths (after setColumnWidth while the dialog is open).
  void applyColumnWidths();
  // 1 .. column count sorts inserted rows by that column; 0 keeps them in
  // insertion order.
  void setSortColumn(int column) { sortColumn_ = static_cast<uint8_t>(column < 0 || column > columns_ ? 0 : column); }
  void showListBox(bool flag);

  // ---- header ----
  // The header control's id (-1 none) and its tab-separated titles.
  void setHeader(int32_t id, const char* titles);
  int32_t headerId() const { return headerId_; }
  win::HWND headerWindow() const { return header_; }
  // Makes the header control over the list's top when the dialog has none.
  void insertHeader();
  void setHeaders(const char* titles);
  void setHeaderMinimum(int column);
  void applyHeaderWidths();
  void applyTabStops();
  // The text cut to the header column's room ("..." marks the cut).
  std::string fitHeaderText(const char* text, int column);
  std::string formatRowForColumns(const std::string& row);
  void refitRows();
  void onHeaderChanged();
  void onHeaderNotify(int32_t headerId, const win::NMHEADER& record);
  const std::vector<int>& tabStops() const { return stops_; }
  // Two lists shown as one table under one header: both lists take the
  // tab stops, and the header takes the tab-separated titles with the
  // widths the stops give.
  static void setColumnHeaders(win::HWND list, win::HWND other, win::HWND header, const char* titles,
                               const std::vector<int>& stops);

 private:
  int headerColumnWidth(int column) const;
  void sendTabStops(win::HWND list);
  void placeRow(Row row);
  void markCurrentSelection();
  void pressCommandButton();
  bool isOpen() const { return dialogWindow() && handle(); }
  std::string controlRowText(int n);

  uint8_t doubleClick_ = 0;
  int32_t columns_;
  std::string headerText_;
  win::HWND header_;
  int32_t headerId_ = -1;
  std::string lastCell_;
  std::vector<Row> rows_;
  int32_t totalWidth_ = 0;
  std::vector<int32_t> starts_;
  uint8_t single_;
  uint8_t required_;
  uint8_t sortColumn_ = 1;
  int32_t buffered_ = 0;
  std::vector<int> stops_;
};
