// Searches over all toolbars (the main frame's docked toolbars and their
// floating twins): the pressed state of the buttons bound to a command or
// carrying an argument text, as the document windows set them when their
// menus are set up.  The shell installs these as the views' toolbar
// button states.
#pragma once

#include <optional>

#include "views/window/toolbar_button_states.h"

class ToolbarWindow;

class ShellToolbarButtonStates : public ToolbarButtonStates {
 public:
  // Every button bound to the command takes the state and is redrawn.
  void setCommandButtons(int command, int state) override;
  // Per toolbar and per twin, the first button whose argument text equals
  // the name (ignoring case).
  void setNamedButtons(const char* name, int state) override;
  // The first docked button bound to the command; none without one.
  std::optional<int> commandButtonState(int command) const override;
  std::optional<int> namedButtonState(const char* name) const;
};

// Installs the shell's implementation (once) over the main frame's
// toolbars, and the views' enabling of the toolbar buttons.
void install_toolbar_button_states();
