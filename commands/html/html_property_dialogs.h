// What the HTML property commands ask of the property dialogs of form
// controls and images.  The modal dialogs send edit-input-attrs,
// edit-textarea-attrs and edit-select-attrs with themselves as the
// request's pointer argument; the commands reach them only through these
// interfaces, which the dialogs implement.  The Image Properties dialog is
// modal and is reached through a hook the program's installer fills;
// while it is empty, the commands that need it are refused.  The Applet
// Properties dialog hands itself to edit-applet-params and
// insert-java-applet the same way.
#pragma once

#include <optional>
#include <string>

class DocNode;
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

class AppletPropertiesDialog {
 public:
  virtual ~AppletPropertiesDialog() = default;
  // A new copy of the APPLET (owned by the caller) with ID, ALT, WIDTH,
  // HEIGHT, HSPACE, VSPACE, NAME and ALIGN from the dialog.
  virtual ElementNode* applyToElement(const ElementNode& applet, const EditableRules& rules) = 0;
  // The APPLET markup the dialog describes, its PARAM elements included.
  virtual std::string appletTag() = 0;
  // The alternate content the person typed for the APPLET's first content
  // element (a P holding text only, or a new P when the APPLET has no
  // content element); none when the dialog has no such item or the text
  // stands as shown.
  virtual std::optional<std::string> alternateContent() { return std::nullopt; }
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

// What the object commands ask of the control container (filled by the
// controls feature); while an entry is empty the commands that need it
// are cancelled silently.
struct HtmlControlServices {
  // The OBJECT's usable class id; false when it names no control that can
  // be made.
  bool (*getObjectClassId)(HtmlView& window, DocNode* object, std::string* classId) = nullptr;
  // The size the control is made with; false when the OBJECT gives none.
  bool (*getControlSize)(HtmlView& window, DocNode* object, int* width, int* height) = nullptr;
  // The errors shown when the control cannot be made.
  void (*reportControlInstanceFailed)(HtmlView& window) = nullptr;
  void (*reportControlNotCreated)(HtmlView& window) = nullptr;
};

HtmlControlServices& html_control_services();
