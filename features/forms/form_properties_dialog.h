// FormPropertiesDialog: what the twelve property dialogs of form controls
// share.  Each is made once, on first request, over the main window and
// kept; each shows the attributes of the active HTML window's selected
// element when it is shown or reset, and its OK issues the editing command
// of its kind with the dialog's own interface as the request's pointer,
// so that the command asks the dialog for the changed element.
//
// Kinds (the number selects the dialog and, for INPUT, its items):
//   0-9  INPUT: text box, password, check box, option button, submit,
//        reset, push button, image button, hidden, file upload
//   10   SELECT with its OPTIONs
//   11   TEXTAREA
// Kind 12 (or any other) has no dialog.
#pragma once

#include <cstdint>
#include <string>

#include "gui/toolkit/dialog_base.h"

class DocNode;
class HtmlView;

namespace form_dialog {
constexpr int kOkId = 1;
constexpr int kCancelId = 2;
constexpr int kResetId = 3;
constexpr int kHelpId = 4;
constexpr int kKindCount = 12;
constexpr int kSelectKind = 10;
constexpr int kTextAreaKind = 11;

struct KindRecord {
  const char* title;
  int16_t command;
  int helpContext;
};
// Null outside 0 to 11.
const KindRecord* kind_record(int kind);
}  // namespace form_dialog

class FormPropertiesDialog : public DialogBase {
 public:
  FormPropertiesDialog(int kind, win::HWND owner);
  int kind() const { return kind_; }

  // Shows the selected element's attributes in the fields.
  virtual void refresh() = 0;
  // "&Reset" refreshes; "&Help" opens the kind's help topic.
  bool canClose(int32_t id, int32_t value, int32_t extra) override;

  // The active HTML window and its selected node (none without one).
  static HtmlView* activeWindow();
  static DocNode* selectedNode();

 protected:
  // " OK ", "&Reset", "Cancel" and "&Help" in a row below `below`; OK
  // issues the kind's command carrying `argument`.
  void addButtons(WindowBase* below, void* argument);
  std::string fieldText(int32_t id);
  bool boxChecked(int32_t id) { return getItemValue(id) != 0; }

 private:
  int kind_;
};
