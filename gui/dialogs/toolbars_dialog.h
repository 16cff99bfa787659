// ToolbarsDialog: the modal "Toolbars" dialog.  One check box per toolbar
// of the main frame (id 100 + its index in the list, checked when the
// toolbar is shown), and OK, Cancel and Help in a column of equal buttons
// right of the check box with the longest title.  OK hides the toolbars
// that were unchecked and shows those that were checked, then relayouts
// the dock; Help opens help context 82 and keeps the dialog open.
#pragma once

#include <vector>

#include "gui/toolkit/dialog_base.h"

class DockableToolbar;
class ToolbarWindow;

constexpr int32_t kFirstToolbarCheckId = 100;
constexpr int kToolbarsHelpContext = 82;

class ToolbarsDialog : public DialogBase {
 public:
  // The main frame is the one of the main window; none gives an empty
  // dialog.
  explicit ToolbarsDialog(win::HWND owner, ToolbarWindow* frame = nullptr);

  void update(int flag) override;
  bool canClose(int32_t id, int32_t value, int32_t extra) override;

 private:
  struct Entry {
    int32_t id;
    DialogItem* box;
    DockableToolbar* toolbar;
  };
  ToolbarWindow* frame_;
  std::vector<Entry> entries_;
};
