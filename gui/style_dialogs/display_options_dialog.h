// The Display Options dialogs: the character and format properties of one
// style entry.  Apply issues set-properties (367) with the dialog as the
// typed argument; the command asks the dialog for its property list.
//
//   StylePropertiesDialog   the font part every variant shares: 105 "Font:",
//                           101 Name (faces), 102 Size, 104 "Colors...",
//                           103 Style rows (several may be chosen)
//   DisplayOptionsDialog    dialog 8: the element at the selection; adds
//                           130 Format Type, 132 Fill, 131 Alignment, 120
//                           and 121 spaces, 110 Line Height, 111-113 indents
//   DefaultDisplayOptions-  dialog 67: the ".DEFAULT" style; adds 140 and
//   Dialog                  141 margins (the right one measured from a line
//                           3999 points from the left edge) and 142 Tabs
//
// Reading the list checks every field as it is read; the first bad one
// raises the dialog's failure (display_options_failure.h) and no list is
// made.  An empty field is left out of the list, so the style keeps that
// value.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "gui/style_dialogs/shown_style_dialog.h"

class PropertyList;
class StyleValue;

class StylePropertiesDialog : public ShownStyleDialog, public StyleListSource {
 public:
  static constexpr int32_t kNameId = 101;
  static constexpr int32_t kSizeId = 102;
  static constexpr int32_t kStyleRowsId = 103;
  static constexpr int32_t kColorsId = 104;
  static constexpr int32_t kFontLabelId = 105;
  static constexpr int32_t kHelpId = 4;

  struct StyleRow {
    const char* text;
    uint16_t bit;
  };

  StylePropertiesDialog(const char* title, win::HWND owner, int32_t number, std::vector<StyleRow> rows);

  // The list the Apply button stands for; raises the dialog's failure for
  // a field that cannot be read.  Null without a shown style.
  std::unique_ptr<NamedPropertyList> propertyList() override;

  // The OR of the bits of the chosen Style rows.
  uint16_t chosenStyleBits();

 protected:
  void fill() override;
  // The variant's fields after the font part.
  virtual void fillFormat(const StyleRecord& record) = 0;
  virtual void readFormat(PropertyList& list) = 0;
  // Where the variant's fields go: below the Size field, right of the
  // Style rows.
  DialogItem* fontColumnTop() const { return fontLabel_; }
  DialogItem* fontColumnBottom() const { return styleRows_; }

  // Reads a length field into the list (an empty field is left out);
  // `badNumber` is the failure index of a bad number, the next one that
  // of a bad unit.  Answers the value read, or none.
  const StyleValue* readLength(int32_t id, StyleProperty property, unsigned permissions, int badNumber,
                               PropertyList& list);
  void showValue(int32_t id, const StyleValue& value);
  void itemChanged(int32_t id, int32_t value) override;

 private:

  std::vector<StyleRow> rows_;
  DialogItem* fontLabel_ = nullptr;
  DialogItem* styleRows_ = nullptr;
};

class DisplayOptionsDialog : public StylePropertiesDialog {
 public:
  static constexpr int32_t kLineHeightId = 110;
  static constexpr int32_t kLeftIndentId = 111;
  static constexpr int32_t kRightIndentId = 112;
  static constexpr int32_t kFirstIndentId = 113;
  static constexpr int32_t kSpaceAboveId = 120;
  static constexpr int32_t kSpaceBelowId = 121;
  static constexpr int32_t kFormatTypeId = 130;
  static constexpr int32_t kAlignmentId = 131;
  static constexpr int32_t kFillId = 132;
  // The fields a block style has and an inline one lacks.
  static constexpr int32_t kBlockFieldIds[] = {110, 111, 112, 113, 120, 121, 131, 132};

  DisplayOptionsDialog(win::HWND owner, int32_t number);

  void update(int flag) override;

  // Whether Block is chosen.
  bool blockChosen() { return getItemValue(kFormatTypeId) == 1; }

 protected:
  void fillFormat(const StyleRecord& record) override;
  void readFormat(PropertyList& list) override;

 private:
  void itemChanged(int32_t id, int32_t value) override;
  void enableBlockFields(bool on);
};

class DefaultDisplayOptionsDialog : public StylePropertiesDialog {
 public:
  static constexpr int32_t kLeftMarginId = 140;
  static constexpr int32_t kRightMarginId = 141;
  static constexpr int32_t kTabsId = 142;

  explicit DefaultDisplayOptionsDialog(win::HWND owner);

 protected:
  uint16_t styleToShow(DocumentWindowLink& window) override;
  void fillFormat(const StyleRecord& record) override;
  void readFormat(PropertyList& list) override;
};

// The font-style rows of dialogs 8 and 76, and of dialog 67.
std::vector<StylePropertiesDialog::StyleRow> display_options_style_rows();
std::vector<StylePropertiesDialog::StyleRow> default_display_options_style_rows();
