// The table format dialogs: "Edit Row/Column/Cell Properties" (registry
// dialog 25) for the row, column definition and cell at the selection, and
// "Table Properties" (dialog 26) for the table's size and the defaults its
// rows and column-definitions containers give.
//
// Both are modeless registry dialogs on TableFormatDialog, which binds its
// GraphicalTable to the active document window on every refresh and reads
// and writes its items as property codes.  Choices show the texts of the
// five name lists (no pictures exist for them); "AC" (Adopt Current, code
// 0) removes the property and is offered by dialog 25 only, so in dialog
// 26 an absent or unknown property shows no selection.  The character and
// position fields are enabled only while their justification shows
// "Char.".
//
// Apply (id 1) issues cell-properties (81) or table-properties (82) with
// the dialog as its object argument; the command reads the dialog through
// the accessors below.  A width or height that does not read as a length
// (or gives percent where none is allowed) is reported naming its field,
// the text is selected and no command goes out.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "features/tables/graphical_table.h"
#include "gui/toolkit/dialog_base.h"

class DocView;
class StyleValue;

// The index-to-code mappings of the choices (code 0 is Adopt Current).
namespace table_format {
constexpr int kAdoptCurrentUnit = 8;
int unit_code(int index);                // 0..5 same, 6 -> 7 (percent), other -> 8
int unit_index(int code);                // 0..5 same, 7 -> 6, other -> 7
int vertical_align_code(int index);      // 0..2 -> 1..3, other -> 0
int vertical_align_index(int code);      // 1..3 -> 0..2, other -> 3
int justification_code(int index);       // 0..4 -> 1..5, other -> 0
int justification_index(int code);       // 1..5 -> 0..4, other -> 5
int rule_code(int index);                // 0..7 -> 1..8, other -> 0
int rule_index(int code);                // 1..8 -> 0..7, other -> 8

// A length field's text read as the style values read it: an empty text
// is none (the property goes), otherwise a number with an optional unit
// (pixels without one); nullopt-with-error when it does not read or gives
// percent where that is not allowed.
struct LengthField {
  bool empty = true;
  double number = 0;
  int unit = 0;  // StyleKind code
};
std::optional<LengthField> read_length(const char* text, bool allowPercent);

// The table size as it is set: the common unit is the width's unless that
// is pixels, then the height's; a value above 0 in another unit is
// converted to it (the width as a horizontal length, the height as a
// vertical one), a value of 0 or less keeps its own unit.
struct TableSize {
  double width = 0;
  int widthUnit = 0;
  double height = 0;
  int heightUnit = 0;
};
TableSize common_table_size(const LengthField& width, const LengthField& height);
}  // namespace table_format

class TableFormatDialog : public DialogBase {
 public:
  static constexpr int32_t kApplyId = 1;
  static constexpr int32_t kCancelId = 2;
  static constexpr int32_t kResetId = 3;

  TableFormatDialog(const char* title, int32_t number, win::HWND owner, bool adoptCurrent);
  ~TableFormatDialog() override;

  GraphicalTable& table() { return table_; }
  bool offersAdoptCurrent() const { return adoptCurrent_; }

  // ---- the items as property codes and texts ----
  virtual int getUnit(int32_t id);
  virtual void setUnit(int code, int32_t id);
  virtual void setUnitByName(const char* name, int32_t id);
  virtual std::string getWidthText(int32_t id);
  virtual void setWidthText(const char* text, int32_t id);
  virtual std::string getHeightText(int32_t id);
  virtual void setHeightText(const char* text, int32_t id);
  virtual std::string getPositionText(int32_t id);
  virtual void setPositionText(const char* text, int32_t id);
  // The first character of the item's text (0 when empty).
  virtual char getCharacter(int32_t id);
  virtual void setCharacter(char character, int32_t id);
  virtual int getVerticalAlign(int32_t id);
  virtual void setVerticalAlign(int code, int32_t id);
  virtual void setVerticalAlignByName(const char* name, int32_t id);
  virtual int getJustification(int32_t id);
  virtual void setJustification(int code, int32_t id);
  virtual void setJustificationByName(const char* name, int32_t id);
  virtual int getVerticalRule(int32_t id);
  virtual void setVerticalRule(int code, int32_t id);
  virtual void setVerticalRuleByName(const char* name, int32_t id);
  virtual int getHorizontalRule(int32_t id);
  virtual void setHorizontalRule(int code, int32_t id);
  virtual void setHorizontalRuleByName(const char* name, int32_t id);
  // The groups' labels and access letters.  "Units:" has no item: units
  // are typed after the number.
  virtual const char* verticalAlignLabel() const { return "Vertical Alignment:"; }
  virtual char verticalAlignAccess() const { return 'V'; }
  virtual const char* justificationLabel() const { return "Justification:"; }
  virtual char justificationAccess() const { return 'J'; }
  virtual const char* heightLabel() const { return "Height:"; }
  virtual const char* widthLabel() const { return "Width:"; }
  virtual const char* unitsLabel() const { return "Units:"; }
  virtual const char* characterLabel() const { return "Char:"; }
  virtual const char* positionLabel() const { return "Pos:"; }
  virtual const char* columnSeparatorLabel() const { return "Column Separator:"; }
  virtual char columnSeparatorAccess() const { return 'C'; }
  virtual const char* rowSeparatorLabel() const { return "Row Separator:"; }
  virtual char rowSeparatorAccess() const { return 'R'; }
  // The horizontal place of the items of a property group.
  int groupIndent() const { return leftMargin() + 20; }

  // Refresh: the active window's table shown, Apply and Reset enabled only
  // over a graphical table.
  void update(int flag) override;
  bool canClose(int32_t id, int32_t value, int32_t extra) override;
  void afterCommand(int32_t id, int32_t value, int32_t extra) override;

  // The length of a width or height field, or nullopt when it is refused.
  std::optional<table_format::LengthField> lengthOf(int32_t id, bool allowPercent);

 protected:
  enum class ChoiceKind { VerticalAlign, Justification, HorizontalRule, VerticalRule };
  struct CharPair {
    int32_t justification, character, position;
  };

  // Shows the bound table's parts; false when there is nothing to show.
  virtual bool showTable() = 0;
  // The length fields Apply checks: id, whether percent is allowed.
  virtual std::vector<std::pair<int32_t, bool>> lengthFields() const = 0;

  DialogItem* addGroupLabel(int32_t id, const char* text, DialogItem* below);
  DialogItem* addEdit(int32_t id, const char* label, int width, DialogItem* below, DialogItem* rightOf = nullptr);
  DialogItem* addChoice(int32_t id, const char* label, int width, ChoiceKind kind, DialogItem* below,
                        DialogItem* rightOf = nullptr);
  void addButtons(DialogItem* below, int16_t command);
  void addCharPair(CharPair pair);
  void followJustification();
  // "NUMBER UNIT" of a part's size property and its units (the number
  // alone without units, empty without a number).
  std::string sizeText(DocNode* node, TableProperty number);
  std::string propertyText(DocNode* node, TableProperty property);

 private:
  bool checkLengths();

  GraphicalTable table_;
  bool adoptCurrent_;
  CharPair pairs_[2] = {};
  int pairCount_ = 0;
};

class RowColumnCellDialog : public TableFormatDialog {
 public:
  explicit RowColumnCellDialog(win::HWND owner);

  virtual void showCellProperties(DocNode* cell);
  virtual void showColumnProperties(DocNode* columnDef);
  virtual void showRowProperties(DocNode* row);

  // The sixteen values of cell-properties in its argument order; an empty
  // text removes the property.
  std::array<std::string, 16> values();

 protected:
  bool showTable() override;
  std::vector<std::pair<int32_t, bool>> lengthFields() const override;
};

class TablePropertiesDialog : public TableFormatDialog {
 public:
  explicit TablePropertiesDialog(win::HWND owner);

  virtual void showTableSize(DocNode* body);
  virtual void showDefaultColumn(DocNode* columnDefs);
  virtual void showDefaultRow(DocNode* rows);

  // The twelve values of table-properties in its argument order (width and
  // height as their field texts); an empty text removes the property.
  std::array<std::string, 12> values();

 protected:
  bool showTable() override;
  std::vector<std::pair<int32_t, bool>> lengthFields() const override;
};

