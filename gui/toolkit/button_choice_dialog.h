// ButtonChoiceDialog: a modal box of message lines and a row of buttons,
// which answers the index of the button chosen.  Lines are labels with ids
// from 200, buttons have ids from 100.  The last button is the cancel
// button unless another is named: it is the choice when the box is closed
// with the cancel key.  Default and cancel numbers count from 1 and name
// any button but the last; others are ignored (no default button, the
// last button cancels).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gui/toolkit/dialog_base.h"

class ButtonChoiceDialog : public DialogBase {
 public:
  static constexpr int32_t kFirstLineId = 200;
  static constexpr int32_t kFirstButtonId = 100;

  ButtonChoiceDialog(const char* title, const std::vector<std::string>& lines,
                     const std::vector<std::string>& buttons, int defaultButton, int cancelButton,
                     win::HWND owner);

  // The chosen button, counted from 0.
  int chosen() const { return chosen_; }
  // Runs the box; answers the chosen button.
  int run();

  bool canClose(int32_t id, int32_t value, int32_t extra) override;

 private:
  int buttonCount_;
  int chosen_;
};
