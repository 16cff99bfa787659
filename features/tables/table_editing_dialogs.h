// The table editing dialogs of the registry: "Insert Table" (27), whose
// Insert issues insert-table (244) with the dialog's choices; "Edit Table"
// (28) and "Cell Spans" (32), pinned palettes whose buttons issue the row,
// column and cell commands; and the HTML "Cell Properties" (34) and "Row
// Properties" (35), whose Apply issues cell-properties (81) or
// table-properties (82) with the dialog as its object argument.  All are
// modeless, made on first use and kept.  Apart from Insert Table they do
// no table work: the commands refuse with their own messages.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "features/tables/graphical_table.h"
#include "features/tables/html_cell_values.h"
#include "features/tables/insert_table_command.h"
#include "gui/toolkit/dialog_base.h"

class DocView;

class InsertTableDialog : public DialogBase {
 public:
  static constexpr int32_t kRowsId = 101, kColumnsId = 102, kHeightId = 103, kWidthId = 104, kInsertId = 105,
                           kTypeId = 107, kTypeLabelId = 108;

  explicit InsertTableDialog(win::HWND owner);

  // What insert-table reads: the dialog's fields.
  const InsertTableChoices& choices() const { return choices_; }
  int32_t rowCount();
  int32_t columnCount();
  StyleValue tableWidth();
  StyleValue tableHeight();
  const TableElementSet* elementSet();

  // Refilled only when the active window changed since the last refresh,
  // or when forced.
  void update(int flag) override;
  void windowDocumentGoing(DocumentWindowLink* window) override;

  // "BODY-COLDEFS-COLDEF-ROWS-ROW-CELL" of a set, each name cut to 9
  // characters.
  static std::string typeName(const TableElementSet& set);

 private:
  class Choices : public InsertTableChoices {
   public:
    explicit Choices(InsertTableDialog& dialog) : dialog_(dialog) {}
    int32_t columns() const override { return dialog_.columnCount(); }
    int32_t rows() const override { return dialog_.rowCount(); }
    StyleValue width() const override { return dialog_.tableWidth(); }
    StyleValue height() const override { return dialog_.tableHeight(); }
    const TableElementSet* elementSet() const override { return dialog_.elementSet(); }

   private:
    InsertTableDialog& dialog_;
  };

  int32_t number(int32_t id);
  StyleValue length(int32_t id);

  Choices choices_{*this};
  DocView* window_ = nullptr;
  bool seen_ = false;
};

class EditTableDialog : public DialogBase {
 public:
  explicit EditTableDialog(win::HWND owner);
};

class CellSpansDialog : public DialogBase {
 public:
  explicit CellSpansDialog(win::HWND owner);
};

class CellPropertiesDialog : public DialogBase, public HtmlCellValues {
 public:
  static constexpr int32_t kApplyId = 1, kResetId = 3;
  static constexpr int32_t kAlignId = 100, kVAlignId = 101, kWidthId = 102, kHeightId = 103, kNoWrapId = 104,
                           kColorId = 105, kChooseId = 106;

  // Cells (dialog 34, TD and TH) or rows (dialog 35, TR).
  CellPropertiesDialog(bool cells, win::HWND owner);

  bool forCells() const override { return cells_; }
  // ALIGN, VALIGN, WIDTH and HEIGHT (cells only), NOWRAP, BGCOLOR.
  std::vector<Field> fields() override;

  // The read-back values; none is the empty text.
  std::string horizontalAlignment();
  std::string verticalAlignment();

  void update(int flag) override;
  bool canClose(int32_t id, int32_t value, int32_t extra) override;

 private:
  std::string fieldText(int32_t id);
  bool checkFields();

  bool cells_;
  GraphicalTable table_;
};

// The registry's factories of dialogs 25 to 32, 34 and 35.
void register_table_dialogs();
