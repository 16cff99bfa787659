/*
 * Asks the sources of a command in turn and stops at the first nonzero answer; a null map is
 * skipped.
 */
#include "views/window/key_map_set.h"

#include "document/command/input_event.h"

int16_t resolve_key_command(const InputEvent& event, const KeyMapSet& set, const ViewKeyMaps& view) {
  if (event.command() != 0) return event.command();
  const KeyBindings* maps[] = {set.macro, set.installed, view.second, view.first, set.fallback};
  for (const KeyBindings* map : maps)
    if (map)
      if (int16_t command = map->commandFor(event)) return command;
  return 0;
}
