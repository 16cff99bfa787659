/*
 * Turns two static tables into platform objects: the shortcuts are registered once under a name
 * and then loaded by it, while each call for the menu builds a new bar.
 */
#include "app/windows/resources.h"

#include <iterator>

#include "h/command_numbers.h"
#include "platform/qt/accelerators.h"
#include "platform/qt/keys.h"
#include "platform/qt/menus.h"
#include "platform/qt/messages.h"

namespace {

// Shortcuts shown in the menu labels that the key maps leave alone.
const win::ACCEL kAccelerators[] = {
    {win::FVIRTKEY | win::FALT | win::FCONTROL, 'I', cmd::kShowInvisibles},  // Alt+Ctrl+I
    {win::FVIRTKEY | win::FALT | win::FCONTROL, 'T', cmd::kShowTags},        // Alt+Ctrl+T
};

struct ClassMenuEntry {
  const char* label;
  uintptr_t command;
};

const ClassMenuEntry kFileColumn[] = {
    {"&Open...\tCtrl+O", cmd::kOpen},
    {"&Import...", cmd::kImport},
    {"-", 0},
    {"E&xit\tCtrl+Q", cmd::kExit},
};

}  // namespace

void register_shell_resources() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  win::register_accelerators("NVAccel", kAccelerators, static_cast<int>(std::size(kAccelerators)));
}

win::HMENU make_class_menu() {
  win::HMENU bar = win::create_menu();
  win::HMENU file = win::create_popup_menu();
  for (const ClassMenuEntry& entry : kFileColumn) {
    // Only the first character decides, so a label starting with a dash becomes a separator and
    // its command is ignored.
    if (entry.label[0] == '-')
      win::append_menu(file, win::MF_SEPARATOR, 0, nullptr);
    else
      win::append_menu(file, win::MF_STRING, entry.command, entry.label);
  }
  // For a popup entry, the argument that otherwise holds the command carries the submenu's handle.
  win::append_menu(bar, win::MF_POPUP | win::MF_STRING, file.value, "&File");
  return bar;
}

win::HACCEL shell_accelerators() {
  // Registering first lets the load find the table even when register_shell_resources() was not
  // called before.
  register_shell_resources();
  return win::load_accelerators(win::kInstance, "NVAccel");
}
