// PointerButtonItem: a push button that issues its command with a fixed
// pointer argument (a dialog's choice object that the command reads)
// instead of the dialog as a script object.  It closes the dialog after
// its command, as the dialogs' command buttons do.
#pragma once

#include "gui/toolkit/button_item.h"

class PointerButtonItem : public ButtonItem {
 public:
  PointerButtonItem(const char* caption, int32_t id, DialogBase* dialog, int16_t command, void* argument)
      : ButtonItem(caption, nullptr, nullptr, id, dialog, true, command), argument_(argument) {}
  void fillRequest(CommandRequest& request) override;

 private:
  void* argument_;
};
