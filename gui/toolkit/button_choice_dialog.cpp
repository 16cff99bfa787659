/*
 * Builds a box from message lines and button captions, shows it modally and turns the id of the
 * pressed button into an index. The constructor creates the items and settles the answer for a box
 * closed without a button. canClose overwrites that answer when a button is pressed, and run reads
 * it once show returns.
 */
#include "gui/toolkit/button_choice_dialog.h"

#include <cstdio>

#include "gui/toolkit/item_factory.h"
#include "libnvlocal/rc_trace.h"

ButtonChoiceDialog::ButtonChoiceDialog(const char* title, const std::vector<std::string>& lines,
                                       const std::vector<std::string>& buttons, int defaultButton,
                                       int cancelButton, win::HWND owner)
    : DialogBase(title, owner, nullptr, nullptr, 0, true),
      buttonCount_(static_cast<int>(buttons.size())),
      chosen_(buttonCount_ - 1) {
  LabelItem* previous = nullptr;
  for (size_t i = 0; i < lines.size(); ++i) {
    LabelItem* label = new_label(this, kFirstLineId + static_cast<int32_t>(i), lines[i].c_str(), previous, nullptr);
    label->setVerticalOffset(previous ? verticalSpacing() / 3 : 2 * verticalSpacing());
    previous = label;
  }
  std::vector<DialogItem*> row;
  for (size_t i = 0; i < buttons.size(); ++i)
    row.push_back(create_button(this, kFirstButtonId + static_cast<int32_t>(i), buttons[i].c_str(), 0));
  if (!row.empty()) layoutButtons(row.data(), static_cast<int>(row.size()), previous, nullptr, false);
  // The row's first button is not the default unless named.
  setDefaultButton(0);
  // Counted from 1 with the last button left out: of three buttons, 1 gives id 100, 2 gives id
  // 101, and 3 leaves no default.
  if (defaultButton >= 1 && defaultButton < buttonCount_) {
    if (rc_tracing()) std::fprintf(stderr, "setDefault item to %d \n", defaultButton - 1);
    setDefaultButton(kFirstButtonId + defaultButton - 1);
  }
  if (cancelButton >= 1 && cancelButton < buttonCount_) chosen_ = cancelButton - 1;
}

// An id outside the button range leaves chosen_ at the cancel answer; closing is never refused.
bool ButtonChoiceDialog::canClose(int32_t id, int32_t, int32_t) {
  if (id >= kFirstButtonId && id < kFirstButtonId + buttonCount_) chosen_ = id - kFirstButtonId;
  return true;
}

int ButtonChoiceDialog::run() {
  show(true);
  return chosen_;
}
