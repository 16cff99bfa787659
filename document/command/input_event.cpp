/*
 * Resolves a key to a command number through one program-wide resolver, with typing as the
 * fallback.
 */
#include "document/command/input_event.h"

#include "h/command_numbers.h"

InputEvent::~InputEvent() = default;

namespace {

KeyCommandResolver key_command_resolver = nullptr;

}  // namespace

void set_key_command_resolver(KeyCommandResolver resolver) { key_command_resolver = resolver; }

bool InputEvent::lookupKeyCommand(int32_t key) {
  setKind(event_kind::kKeyPress);
  setKey(key);
  // The resolver receives this event, so no earlier command may remain in it.
  setBoundCommand(0);
  int16_t command = key_command_resolver ? key_command_resolver(this) : 0;
  setClickCount(0);
  if (command != 0) {
    setBoundCommand(command);
    return true;
  }
  // Meta alone, when unbound, still counts as typing.
  if (metaDown() && (controlDown() || commandDown())) {
    setKind(event_kind::kIdle);
    return false;
  }
  setBoundCommand(kTypingCommand);
  return false;
}
