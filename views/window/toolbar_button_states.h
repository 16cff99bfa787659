// The pressed states of the toolbar buttons, as the document windows set
// them when their menus are set up (the character-style buttons, the list
// buttons, the alignment buttons).  A button is found by its command or by
// its name; 0 is pressed, 1 released.  The shell installs an
// implementation over its toolbars; tests and editcmd install the
// recording one.  Without one installed, every button counts as released.
#pragma once

#include <map>
#include <optional>
#include <string>

inline constexpr int kButtonPressed = 0;
inline constexpr int kButtonReleased = 1;

class ToolbarButtonStates {
 public:
  virtual ~ToolbarButtonStates() = default;
  // Every button bound to the command takes the state.
  virtual void setCommandButtons(int command, int state) = 0;
  // Every button carrying the name takes the state.
  virtual void setNamedButtons(const char* name, int state) = 0;
  // The state of the command's buttons; none when no button is bound to it.
  virtual std::optional<int> commandButtonState(int command) const = 0;
};

// The installed implementation (null: none); the caller keeps it alive.
ToolbarButtonStates* toolbar_button_states();
void set_toolbar_button_states(ToolbarButtonStates* states);

// Through the installed implementation; no-ops without one.
void redraw_command_buttons(int command, int state);
void redraw_named_toolbar_buttons(const char* name, int state);
// The state of the command's button; a command without a button (or no
// implementation installed) counts as released.
int toolbar_button_state_of(int command);

// Keeps every state set, by command and by name: a command counts as
// having a button once a state was set for it.
class RecordingToolbarButtonStates : public ToolbarButtonStates {
 public:
  void setCommandButtons(int command, int state) override { commands_[command] = state; }
  void setNamedButtons(const char* name, int state) override { names_[name ? name : ""] = state; }
  std::optional<int> commandButtonState(int command) const override;
  std::optional<int> namedButtonState(const std::string& name) const;
  const std::map<int, int>& commands() const { return commands_; }
  const std::map<std::string, int>& names() const { return names_; }
  void clear() {
    commands_.clear();
    names_.clear();
  }

 private:
  std::map<int, int> commands_;
  std::map<std::string, int> names_;
};

// Installs a recording implementation for its lifetime and puts the
// previous one back after.
class ScopedRecordingToolbarButtons : public RecordingToolbarButtonStates {
 public:
  ScopedRecordingToolbarButtons() : previous_(toolbar_button_states()) { set_toolbar_button_states(this); }
  ~ScopedRecordingToolbarButtons() override { set_toolbar_button_states(previous_); }
  ScopedRecordingToolbarButtons(const ScopedRecordingToolbarButtons&) = delete;
  ScopedRecordingToolbarButtons& operator=(const ScopedRecordingToolbarButtons&) = delete;

 private:
  ToolbarButtonStates* previous_;
};
