/*
 * Routes button states through one installed object, held in g_states. The free functions check it
 * for null at each call, so they work before an installation and after a removal.
 */
#include "views/window/toolbar_button_states.h"

namespace {
ToolbarButtonStates* g_states = nullptr;
}

ToolbarButtonStates* toolbar_button_states() { return g_states; }
void set_toolbar_button_states(ToolbarButtonStates* states) { g_states = states; }

void redraw_command_buttons(int command, int state) {
  if (g_states) g_states->setCommandButtons(command, state);
}

void redraw_named_toolbar_buttons(const char* name, int state) {
  if (g_states) g_states->setNamedButtons(name, state);
}

int toolbar_button_state_of(int command) {
  if (!g_states) return kButtonReleased;
  return g_states->commandButtonState(command).value_or(kButtonReleased);
}

std::optional<int> RecordingToolbarButtonStates::commandButtonState(int command) const {
  // Looking up with find() rather than operator[] keeps a query from adding an entry, which would
  // make the command count as having a button.
  auto found = commands_.find(command);
  if (found == commands_.end()) return std::nullopt;
  return found->second;
}

std::optional<int> RecordingToolbarButtonStates::namedButtonState(const std::string& name) const {
  auto found = names_.find(name);
  if (found == names_.end()) return std::nullopt;
  return found->second;
}
