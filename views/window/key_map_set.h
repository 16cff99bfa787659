// The key maps a key press is resolved through, as the views see them.
//
// The shell owns the maps (macro accelerators, the installed maps, the
// default map); a view window may add two of its own.  A map here is only
// something that answers the command bound to a key event, so the views
// need no knowledge of how the shell stores its tables.  A key press is
// resolved in one order: the event's own command, then the macro, the
// installed, the view's second and first, and the default map; the first
// map that binds the key wins and 0 means none does.
#pragma once

#include <cstdint>

class InputEvent;

// One key map (with whatever it chains to): the command it binds to the
// event's key and modifiers, 0 when it binds none.
class KeyBindings {
 public:
  virtual int16_t commandFor(const InputEvent& event) const = 0;

 protected:
  ~KeyBindings() = default;
};

// The shell's maps at the time of asking; any may be absent.
struct KeyMapSet {
  const KeyBindings* macro = nullptr;
  const KeyBindings* installed = nullptr;
  const KeyBindings* fallback = nullptr;  // the default map
};

// A view window's own maps, searched between the installed and the default
// maps (second first); both absent for a view that has none.
struct ViewKeyMaps {
  const KeyBindings* first = nullptr;
  const KeyBindings* second = nullptr;
};

// The command bound to the event through the set and the view's maps.
int16_t resolve_key_command(const InputEvent& event, const KeyMapSet& set, const ViewKeyMaps& view = {});
