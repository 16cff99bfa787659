#include "app/windows/resources.h"

#include <iterator>

#include "platform/qt/accelerators.h"
#include "platform/qt/keys.h"
#include "platform/qt/menus.h"
#include "platform/qt/messages.h"

namespace {

constexpr win::WORD kOpen = 297;
constexpr win::WORD kImport = 188;
constexpr win::WORD kExit = 317;
constexpr win::WORD kShowInvisibles = 399;
constexpr win::WORD kShowTags = 406;

// Shortcuts shown in the menu labels that the key maps leave alone.
const win::ACCEL kAccelerators[] = {
    {win::FVIRTKEY | win::FALT | win::FCONTROL, 'I', kShowInvisibles},  // Alt+Ctrl+I
    {win::FVIRTKEY | win::FALT | win::FCONTROL, 'T', kShowTags},        // Alt+Ctrl+T
};

struct ClassMenuEntry {
  const char* label;
  uintptr_t command;
};

const ClassMenuEntry kFileColumn[] = {
    {"&Open...\tCtrl+O", kOpen},
    {"&Import...", kImport},
    {"-", 0},
    {"E&xit\tCtrl+Q", kExit},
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
    if (entry.label[0] == '-')
      win::append_menu(file, win::MF_SEPARATOR, 0, nullptr);
    else
      win::append_menu(file, win::MF_STRING, entry.command, entry.label);
  }
  win::append_menu(bar, win::MF_POPUP | win::MF_STRING, file.value, "&File");
  return bar;
}

win::HACCEL shell_accelerators() {
  register_shell_resources();
  return win::load_accelerators(win::kInstance, "NVAccel");
}
