// The failures of the style commands: one message table (action, causes
// and advice by index) per command class, and one static failure object
// per class that carries the index of the problem found.
//
// Each failure is an application failure (kind 4) reported as "Could not
// ACTION because CAUSE.\nADVICE".  The objects live for the whole program;
// raising one sets its index first.
#pragma once

#include "libnvlocal/app_fail.h"

enum class StyleFailureTable { Character, Separation, Ruler, SetProperties, Global };

class StyleCommandFailure : public AppFail {
 public:
  explicit StyleCommandFailure(StyleFailureTable table) : AppFail(Application), table_(table) {}
  ~StyleCommandFailure() override;

  const char* actionText() override;
  const char* causeText() override;
  const char* adviceText() override;

  StyleFailureTable table() const { return table_; }
  int index() const { return index_; }
  void setIndex(int index) { index_ = index; }

 private:
  StyleFailureTable table_;
  int index_ = 0;
};

// The class's failure object with the index set.
StyleCommandFailure& style_command_failure(StyleFailureTable table, int index);
// Raises it.
void raise_style_failure(StyleFailureTable table, int index);
