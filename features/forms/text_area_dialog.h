// The "Text Area Properties" dialog (kind 11): NAME, the default content,
// COLS, ROWS and WRAP of a TEXTAREA, the caret standing in it or the
// element selected.
#pragma once

#include "commands/html/html_property_dialogs.h"
#include "features/forms/form_properties_dialog.h"

namespace text_area_dialog {
constexpr int kNameId = 100;
constexpr int kContentId = 101;
constexpr int kRowsId = 102;
constexpr int kColsId = 103;
constexpr int kWrapId = 104;
}  // namespace text_area_dialog

class TextAreaDialog : public FormPropertiesDialog, public TextAreaPropertiesDialog {
 public:
  explicit TextAreaDialog(win::HWND owner);
  void refresh() override;
  // A copy of the TEXTAREA with NAME, ROWS, COLS and WRAP from the fields
  // (an empty field removes its attribute) and the default content as its
  // text.
  ElementNode* applyToElement(const ElementNode& textarea, const EditableRules& rules) override;
};
