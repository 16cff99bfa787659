#include "app/windows/toolbar_searches.h"

#include <strings.h>

#include <vector>

#include "app/shell/app_state.h"
#include "app/commands/application_commands.h"
#include "app/commands/application_menus.h"
#include "app/macros/macro_recording.h"
#include "app/windows/formatting_combos.h"
#include "app/windows/main_frame.h"
#include "app/windows/palette_frame.h"
#include "gui/toolkit/button_item.h"
#include "h/command_numbers.h"
#include "views/window/view_shell_hooks.h"

namespace {

template <typename Visit>
void each_toolbar(Visit visit) {
  MainFrame* frame = main_frame();
  if (!frame) return;
  for (DockableToolbar* t = frame->firstToolbar(); t; t = t->nextToolbar()) {
    auto* docked = dynamic_cast<PaletteFrame*>(t);
    if (!docked) continue;
    visit(*docked);
    if (docked->twin()) visit(*docked->twin());
  }
}

bool same_name(const DialogItem* item, const char* name) {
  const char* own = item->argument();
  return own && name && strcasecmp(own, name) == 0;
}

}  // namespace

void ShellToolbarButtonStates::setCommandButtons(int command, int state) {
  each_toolbar([&](PaletteFrame& toolbar) {
    for (DialogItem* item : toolbar.items())
      if (item->command() == command)
        if (auto* button = dynamic_cast<ButtonItem*>(item)) button->setState(state);
  });
}

void ShellToolbarButtonStates::setNamedButtons(const char* name, int state) {
  each_toolbar([&](PaletteFrame& toolbar) {
    for (DialogItem* item : toolbar.items())
      if (same_name(item, name)) {
        if (auto* button = dynamic_cast<ButtonItem*>(item)) button->setState(state);
        return;
      }
  });
}

std::optional<int> ShellToolbarButtonStates::commandButtonState(int command) const {
  MainFrame* frame = main_frame();
  if (!frame) return std::nullopt;
  for (DockableToolbar* t = frame->firstToolbar(); t; t = t->nextToolbar())
    if (auto* docked = dynamic_cast<PaletteFrame*>(t))
      for (DialogItem* item : docked->items())
        if (item->command() == command) return item->state32();
  return std::nullopt;
}

std::optional<int> ShellToolbarButtonStates::namedButtonState(const char* name) const {
  MainFrame* frame = main_frame();
  if (!frame) return std::nullopt;
  for (DockableToolbar* t = frame->firstToolbar(); t; t = t->nextToolbar())
    if (auto* docked = dynamic_cast<PaletteFrame*>(t))
      for (DialogItem* item : docked->items())
        if (same_name(item, name)) return item->state32();
  return std::nullopt;
}

void install_toolbar_button_states() {
  static ShellToolbarButtonStates states;
  set_toolbar_button_states(&states);
  view_shell_hooks().enableOnlyToolbarCommands = [](const int16_t* commands, int count) {
    MainFrame* frame = main_frame();
    if (!frame) return;
    // The window's states, less the commands the chain would refuse (a
    // part of the program not built), as the menu grays them; and the
    // commands the application enables itself (New, Open, Help ...), which
    // no window state names.  A command the application merely serves for
    // the active window (Save, Cut ...) follows the window's state, as its
    // menu item does.  The macro buttons follow the recording.
    DocumentObject* window = active_document();
    std::vector<int16_t> enabled;
    for (int i = 0; i < count; ++i)
      if (command_is_served(commands[i], window)) enabled.push_back(commands[i]);
    each_toolbar([&](PaletteFrame& toolbar) {
      for (DialogItem* item : toolbar.items()) {
        const int16_t c = item->command();
        if (c == cmd::kMacroStart || c == cmd::kEditMacro || c == cmd::kMacroStop) continue;
        if (c > 0 && application_always_enables(c) && command_is_served(c, window)) enabled.push_back(c);
      }
    });
    const bool recording = is_recording_macro();
    if (!recording) enabled.insert(enabled.end(), {cmd::kMacroStart, cmd::kEditMacro});
    if (recording) enabled.push_back(cmd::kMacroStop);
    frame->setEnabledCommands(enabled.data(), static_cast<int>(enabled.size()));
    // The combo boxes follow the active window's selection with the states.
    refresh_formatting_combos();
  };
}
