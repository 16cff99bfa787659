// The failure of the Display Options dialogs: a field that cannot be read
// into the property list.  One program-wide application failure (kind 4)
// with the action "set the character or format properties" and one cause
// and advice per index of the message table (font size 0-2, line height
// 3-5, left margin 6-8, right margin 9-12, left, right and first indent
// 13-21, space above 22-23, space below 24-25).
#pragma once

#include "libnvlocal/app_fail.h"

class DisplayOptionsFailure : public AppFail {
 public:
  static constexpr int kCount = 26;

  DisplayOptionsFailure() : AppFail(Application) {}
  ~DisplayOptionsFailure() override;

  const char* actionText() override;
  const char* causeText() override;
  const char* adviceText() override;

  int index() const { return index_; }
  void setIndex(int index) { index_ = index; }

 private:
  int index_ = 0;
};

// The failure object with the index set.
DisplayOptionsFailure& display_options_failure(int index);
// Raises it.
void raise_display_options_failure(int index);
