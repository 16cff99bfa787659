/*
 * A menu entry whose label and check mark are pushed to the live menu by command id; without a
 * menu only the label is kept.
 */
#include "gui/toolkit/menu_item.h"

#include "gui/toolkit/menu_label.h"
#include "platform/qt/menus.h"

namespace {
constexpr int32_t kMenuItemType = 2;
}

MenuItem::MenuItem(const char* label, int16_t command) : WindowBase(label, kMenuItemType, -1), command_(command) {}

MenuItem::~MenuItem() = default;

void MenuItem::setText(const char* label) {
  WindowBase::setText(label);
  if (!menu_) return;
  std::string shown = menu_label_markup(text());
  win::UINT state = isEnabled() ? win::MF_ENABLED : win::MF_GRAYED;
  // Going through 16 unsigned bits stops a negative command from sign-extending: -2 is looked up
  // as 65534.
  auto id = static_cast<uint16_t>(command_);
  win::modify_menu(menu_, id, win::MF_BYCOMMAND | win::MF_STRING | state, id, shown.c_str());
}

void MenuItem::setChecked(bool checked) {
  if (!menu_) return;
  win::check_menu_item(menu_, static_cast<uint16_t>(command_),
                       win::MF_BYCOMMAND | (checked ? win::MF_CHECKED : win::MF_UNCHECKED));
}
