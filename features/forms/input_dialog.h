// The property dialogs of the ten kinds of INPUT (kinds 0 to 9): each
// kind has its own title and its own items of this table.
//
//   id   item        label                  attribute  kinds
//   100  edit        "&Name:"               NAME       all
//   101  edit        "&Value:"              VALUE      all but 1 and 9
//   102  edit        "&Size:"               SIZE       0, 1, 9
//   103  edit        "&Max. Length:"        MAXLENGTH  0, 1, 9 (right of 102)
//   105  edit        "&Accept File Types:"  ACCEPT     9
//   106  edit        "&Image File:"         SRC        7
//   107  button      "&Edit..."                        7 (right of 106)
//   104  check box   "&Checked?"            CHECKED    2, 3
//   104  check box   "&Default?"            CHECKED    4
#pragma once

#include "commands/html/html_property_dialogs.h"
#include "features/forms/form_properties_dialog.h"

namespace input_dialog {
constexpr int kNameId = 100;
constexpr int kValueId = 101;
constexpr int kSizeId = 102;
constexpr int kMaxLengthId = 103;
constexpr int kCheckedId = 104;
constexpr int kAcceptId = 105;
constexpr int kImageFileId = 106;
constexpr int kEditUrlId = 107;
}  // namespace input_dialog

class InputDialog : public FormPropertiesDialog, public InputPropertiesDialog {
 public:
  InputDialog(int kind, win::HWND owner);
  // Only an INPUT, TEXTAREA or SELECT is shown; the fields stay otherwise.
  void refresh() override;
  // A copy of the INPUT with the attributes of the fields the kind has (an
  // empty field removes its attribute) and CHECKED from the check box.
  ElementNode* applyToElement(const ElementNode& input, const EditableRules& rules) override;
  // "&Edit..." runs the URL dialog over the image file's text.
  bool canClose(int32_t id, int32_t value, int32_t extra) override;

  bool has(int32_t id) const;

 private:
  void editImageUrl();
};
