// What the HTML property commands ask of the property dialogs of form
// controls and images.  The modeless dialogs send edit-input-attrs,
// edit-textarea-attrs and edit-select-attrs with themselves as the
// request's pointer argument; the commands reach them only through these
// interfaces, which the dialogs implement.  The Image Properties dialog is
// modal and is reached through a hook the program's installer fills;
// while it is empty, the commands that need it are refused.
#pragma once

class Document;
class EditableRules;
class ElementNode;
class HtmlView;

class InputPropertiesDialog {
 public:
  virtual ~InputPropertiesDialog() = default;
  // A new copy of the INPUT (owned by the caller) with NAME, VALUE, SIZE,
  // MAXLENGTH, ACCEPT and SRC from the dialog's fields (an empty field
  // removes the attribute) and CHECKED as the check box says.
  virtual ElementNode* applyToElement(const ElementNode& input, const EditableRules& rules) = 0;
};

class TextAreaPropertiesDialog {
 public:
  virtual ~TextAreaPropertiesDialog() = default;
  // A new copy of the TEXTAREA (owned by the caller) with NAME, ROWS, COLS,
  // WRAP and the default text from the dialog.
  virtual ElementNode* applyToElement(const ElementNode& textarea, const EditableRules& rules) = 0;
};

class ListPropertiesDialog {
 public:
  virtual ~ListPropertiesDialog() = default;
  // A new fragment document (owned by the caller) holding the new SELECT
  // with one OPTION per entry of the dialog's list.
  virtual Document* buildSelect() = 0;
};

struct HtmlPropertyDialogHooks {
  // Runs the Image Properties dialog over the window's main frame on the
  // element, which it changes in place when confirmed (checking the
  // accessibility description when `validate` is set); true when
  // confirmed.
  bool (*editImageProperties)(HtmlView& window, ElementNode& element, bool validate) = nullptr;
};

HtmlPropertyDialogHooks& html_property_dialog_hooks();

// The hook's answer; false (cancelled) while it is empty.
bool edit_image_properties(HtmlView& window, ElementNode& element, bool validate);
