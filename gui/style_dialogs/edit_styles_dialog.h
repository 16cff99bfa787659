// EditStylesDialog (registry number 62): the context-sensitive styles of
// the active window's display options, i.e. the entries that carry a rule
// (element, attribute conditions, position and ancestors).  New, Change
// and Delete issue new-, change- and delete-context-sensitive-style with
// the dialog as the typed argument; the commands read the fields through
// the operations below and tell the dialog which style is current after
// each run.  Element Type..., Attributes... and the Ancestors field are
// filled by the auxiliary dialogs (Select Element, Specify Attributes,
// Edit Parents) through their text commands.  A row of buttons opens the
// per-element Display Options, Separation, Ruler and Affixes dialogs of
// the style named in the Name field.
#pragma once

#include <cstdint>
#include <string>

#include "gui/toolkit/dialog_base.h"

class DisplayOptions;

class EditStylesDialog : public DialogBase {
 public:
  static constexpr int32_t kStylesId = 101;
  static constexpr int32_t kNewId = 102;
  static constexpr int32_t kChangeId = 103;
  static constexpr int32_t kNameId = 104;
  static constexpr int32_t kElementTypeId = 105;
  static constexpr int32_t kElementLabelId = 106;
  static constexpr int32_t kAttributesId = 107;
  static constexpr int32_t kAttributesLabelId = 108;
  static constexpr int32_t kPositionId = 109;
  static constexpr int32_t kAncestorsId = 110;
  // The per-element dialogs of the named style: Display Options (76),
  // Separation (77), Ruler (78) and Affixes (79).
  static constexpr int32_t kFirstStyleDialogId = 111;
  static constexpr int32_t kStyleDialogCount = 4;
  static constexpr int32_t kDeleteId = 117;
  static constexpr int32_t kOtherPositionId = 118;
  // The entries of the Position group, in order.
  enum Position { kFirst = 0, kLast = 1, kAny = 2, kOther = 3 };
  static constexpr uint16_t kNoStyle = 0xFFFF;

  explicit EditStylesDialog(win::HWND owner);

  // ---- what the style commands read ----
  DisplayOptions* options() const { return options_; }
  std::string styleName();
  // The style of the chosen row; kNoStyle when no row is chosen.
  uint16_t selectedStyleId();
  std::string elementText() const { return element_; }
  std::string ancestorsText();
  const std::string& attributesText() const { return conditions_; }
  // First 1, Last -1, Any 0, Other the number in its field.
  int32_t positionValue();
  bool elementChanged() const { return elementChanged_; }

  // ---- what the commands hand back ----
  // Fills the dialog again with the named style's row chosen (an empty
  // name: the fields are cleared).
  void applyChanges(const char* name);
  void setAttributesText(const char* text);
  void setAncestorsText(const char* text);
  // A new element name from Select Element: a different name replaces
  // the label, clears the attribute conditions (they belonged to the old
  // element's attributes) and marks the element changed.
  void checkElementChanged(const char* name);

  void update(int flag) override;
  bool canClose(int32_t id, int32_t value, int32_t extra) override;
  void afterCommand(int32_t id, int32_t value, int32_t extra) override;
  void windowDocumentGoing(DocumentWindowLink* window) override;

 private:
  // Lists the styles again and chooses the named row (null: the row kept,
  // by name, else by place); answers the chosen row, -1 for none.
  int fillRows(const char* select);
  void fill(const char* select);
  void clearFields();
  void showRow(int row);
  void showConditions();
  void showPosition(int32_t position);
  void enableStyleButtons(bool chosen);
  void enableStyleDialogs();
  bool checkNewName();

  DisplayOptions* options_ = nullptr;
  std::string element_;      // the element label's text
  std::string selectionElement_;
  std::string conditions_;   // the attribute conditions text
  bool elementChanged_ = false;
};

// The registry's Edit Styles dialog when it has been made; else none.
EditStylesDialog* edit_styles_dialog();
