// The Macros dialog (58) and the New Macro dialog (59): a macro's name,
// its accelerator (modifiers and a key name) and the list of the defined
// macros (name and accelerator), which the script library fills.  Both
// are modeless, made on first use and kept.
//
// Button 107 ("Change" in 58, "New Macro" in 59) validates before its
// command runs: a name is required; a typed key completes to the first key
// name it begins (ignoring case) or is refused; modifiers need a key; a
// name in use asks whether to redefine it; an accelerator the macro key
// table binds already is refused (in 58 unless it is the edited macro's
// own), and so is Alt without Ctrl.
#pragma once

#include <cstdint>
#include <string>

#include "gui/toolkit/dialog_base.h"
#include "h/command_numbers.h"

class MacroDialog : public DialogBase {
 public:
  static constexpr int32_t kNameId = 101;
  static constexpr int32_t kAcceleratorLabelId = 102;
  static constexpr int32_t kModifiersId = 103;
  static constexpr int32_t kKeyId = 104;
  static constexpr int32_t kListId = 106;
  static constexpr int32_t kButtonId = 107;
  // The modifier toggle's bits.
  static constexpr int32_t kControlBit = 1;
  static constexpr int32_t kMetaBit = 2;
  static constexpr int32_t kShiftBit = 4;
  static constexpr int32_t kCommandBit = 8;

  MacroDialog(const char* title, win::HWND owner, int number, int16_t command);

  // The name field.
  std::string nameText();
  // The modifiers' key-binding text followed by the key field's text.
  std::string acceleratorText();
  // The macro shown when the dialog was last filled from its list (58).
  const std::string& currentMacro() const { return current_; }
  // Column 0 of the selected row, empty without one.
  std::string selectedName();
  // run-macro (341) of the selected name, and the dialog closes.
  void runSelectedMacro();

  bool canClose(int32_t id, int32_t value, int32_t extra) override;

 protected:
  // The key field completed, then every check of the button; false when
  // the button must do nothing.
  bool validate();
  // Shows the row's name and accelerator (none: clears them).
  void showRow(int row);
  // Clears the fields and forgets the current macro.
  void clearFields();
  // True when another listed macro (not the edited one in 58) has the name.
  bool nameInUse(const std::string& name);
  // The Macros dialog (made for edit-macro) edits the macro it shows.
  bool editsCurrentMacro() const { return command_ == cmd::kEditMacro; }

  int16_t command_;
  std::string current_;
  std::string currentAccelerator_;  // as the list shows it
};

// Dialog 58: Run, Change, Delete, Save, Save As and Load beside the list,
// the macro file's name below it.
class MacrosDialog : public MacroDialog {
 public:
  static constexpr int32_t kDeleteId = 108;
  static constexpr int32_t kLoadId = 110;
  static constexpr int32_t kSaveId = 111;
  static constexpr int32_t kRunId = 112;
  static constexpr int32_t kSaveAsId = 113;
  static constexpr int32_t kFileLabelId = 114;
  static constexpr int32_t kFileNameId = 115;

  explicit MacrosDialog(win::HWND owner);

  void update(int flag) override;
  bool canClose(int32_t id, int32_t value, int32_t extra) override;
  void afterCommand(int32_t id, int32_t value, int32_t extra) override;

 private:
  void enableButtons();
  int remembered_ = -1;
};

// Dialog 59: "New Macro", Cancel and Help below the list; it proposes the
// first free name "macro1", "macro2"...
class NewMacroDialog : public MacroDialog {
 public:
  explicit NewMacroDialog(win::HWND owner);

  void update(int flag) override;
};

DialogBase* build_macros_dialog(int number, win::HWND owner);
DialogBase* build_new_macro_dialog(int number, win::HWND owner);
