// MenuItem: one entry of a menu, addressed by its command id, whose label
// is written in menu label markup (menu_label.h).  Type code 2, control
// id -1.  The menu it lives in is set once the menu exists; until then the
// label is only stored.
#pragma once

#include <cstdint>

#include "gui/toolkit/window_base.h"

class MenuItem : public WindowBase {
 public:
  MenuItem(const char* label, int16_t command);
  ~MenuItem() override;

  // Stores the label; with a menu, the entry shows the converted label,
  // greyed when this item is disabled and enabled otherwise.
  void setText(const char* label) override;
  void setChecked(bool checked);

  win::HMENU menu() const { return menu_; }
  void setMenu(win::HMENU menu) { menu_ = menu; }
  int16_t command() const { return command_; }

 private:
  win::HMENU menu_;
  int16_t command_;
};
