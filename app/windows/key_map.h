// Key maps: tables binding a key with modifiers to a command number.
//
// A packed key holds the key code in bits 0 to 23 (a virtual-key code as
// key-down messages deliver it; letters and digits as the upper-case
// character) and the modifiers in bits 24 to 27.  A map's entries are 6
// bytes each, {packed key, command}, kept little-endian field by field so
// a stored map has the same bytes on every machine.  Keys are unique
// within one map; maps chain through a link and the first map of a chain
// that has a key wins.
//
// Look-up order for the application: the macro map, the installed maps,
// then the default map (each with the maps chained after it).
#pragma once

#include <cstddef>
#include <cstdint>

#include "libnvlocal/fixed_array.h"
#include "libnvlocal/script_obj.h"
#include "views/window/key_map_set.h"

class InputEvent;

namespace packed_key {
constexpr uint32_t kCodeMask = 0x00FFFFFF;
constexpr uint32_t kMeta = 1u << 24;
constexpr uint32_t kShift = 1u << 25;
constexpr uint32_t kControl = 1u << 26;
constexpr uint32_t kCommand = 1u << 27;
}  // namespace packed_key

uint32_t pack_key(int32_t key, bool meta, bool shift, bool control, bool command);

// One row of a key table; a table given to KeyMap ends with a zero key.
struct KeyTableEntry {
  uint32_t key;
  int16_t command;
};

class KeyMap : public FixedArray, public KeyBindings {
 public:
  static constexpr uint16_t kEntrySize = 6;

  // With a table: its entries in order, then the control-character
  // bindings.  Without: empty (a script's key table).
  explicit KeyMap(const KeyTableEntry* table = nullptr);
  // A copy holds the same entries and is on no chain.
  KeyMap(const KeyMap& other);
  ~KeyMap() override;
  ObjectBase* clone() override;
  uint16_t growthStep() override { return 16; }

  // Replaces the command of the key's entry, else appends one.
  void bind(int32_t key, bool meta, bool shift, bool control, bool command, int16_t commandId);
  // The key's entry index, kNone when absent.
  uint16_t indexOf(int32_t key, bool meta, bool shift, bool control, bool command) const;
  // The command bound here or, when absent (or bound to 0), in the maps
  // chained after this one; 0 when none binds it.
  int16_t lookup(int32_t key, bool meta, bool shift, bool control, bool command) const;
  int16_t lookupEvent(const InputEvent& event) const;
  int16_t commandFor(const InputEvent& event) const override { return lookupEvent(event); }

  uint16_t entryCount() const { return elementCount(); }
  uint32_t keyAt(uint16_t i) const;
  int16_t commandAt(uint16_t i) const;

  KeyMap* next() const { return next_; }
  void setNext(KeyMap* next) { next_ = next; }

  // Chain operations on the chain starting at `head`.
  static bool findInChain(const KeyMap* head, const KeyMap* map);
  // The map linking to `map`, null when none does.
  static KeyMap* predecessorInChain(KeyMap* head, const KeyMap* map);
  // Links `map` after `after` when that is on the chain, else right after
  // the head.
  static void insertInChainAfter(KeyMap* head, KeyMap* map, KeyMap* after);
  // Takes `map` off the chain; a head that is the map just loses its link.
  static void unlinkFromChain(KeyMap* head, KeyMap* map);

  // The installed maps: install puts the map first unless it is there
  // already; uninstall of a map not installed does nothing.
  static void install(KeyMap* map);
  static bool isInstalled(const KeyMap* map);
  static void uninstall(KeyMap* map);

 private:
  void putEntry(uint16_t i, uint32_t key, int16_t command);

  KeyMap* next_ = nullptr;
};

// The built-in map with the product's bindings; its table is the default
// table followed by the control-character bindings.
KeyMap& default_key_map();
// The macro accelerators' map (none until the macro subsystem sets one).
KeyMap* macro_key_map();
// Sets the macro map; answers the previous one.
KeyMap* set_macro_key_map(KeyMap* map);
// The head of the chain of installed maps (none when empty).
KeyMap* installed_key_maps();
// The application's maps as the views see them: macro, installed, default.
KeyMapSet shell_key_maps();
// The application-level look-up of the event's key through those maps,
// whatever command the event carries (0: unbound).
int16_t lookup_key_command(const InputEvent& event);

// Text forms of keys: "Cmd+", "Ctrl+", "Meta+", "Shift+" prefixes in this
// order, then the key's name.  A text form holds at most this many
// characters.
constexpr size_t kKeyTextMax = 27;

// Writes the text form into `out` (kKeyTextMax + 1 bytes); answers whether
// the key has a name (without one only the prefixes are written).
bool format_key_description(char* out, bool shift, bool control, bool meta, bool command, int32_t key);
// Answers whether the text names a key; the flags and key are set from it.
// A text longer than kKeyTextMax is refused.
bool parse_key_description(const char* text, bool* shift, bool* control, bool* meta, bool* command, int32_t* key);
// The text with the accepted prefix spellings made canonical ("Cntr+" to
// "Ctrl+", "Opt+"/"Alt+" to "Meta+", "Shft+" to "Shift+"); `out` holds
// kKeyTextMax + 1 bytes and the result is cut to fit.
void normalize_key_description(const char* text, char* out);
// The canonical text with "Alt" in place of "Meta", for display.
void display_key_description(const char* text, char* out);
// The name at an index of the key-name table (0 to 51), null elsewhere.
const char* key_name_at(int index);

// One key with modifiers and its text form, for the macro dialog and the
// script primitives.
class KeyBinding : public ObjectBase {
 public:
  KeyBinding(bool command, bool control, bool meta, bool shift, int32_t key);
  // From a text form; the key code is 0 when the text names no key.
  static KeyBinding fromText(const char* text);
  ObjectBase* clone() override { return new KeyBinding(*this); }

  bool shift() const { return shift_; }
  bool control() const { return control_; }
  bool meta() const { return meta_; }
  bool command() const { return command_; }
  int32_t keyCode() const { return key_; }
  const char* text() const { return text_; }
  // The display text; with prefixOnly, cut before its last "+".
  const char* displayText(bool prefixOnly);
  // The text form after its last "+", or all of it without one.
  const char* keyPart() const;

 private:
  KeyBinding() = default;

  char text_[kKeyTextMax + 1] = {};
  char display_[kKeyTextMax + 1] = {};
  bool shift_ = false;
  bool control_ = false;
  bool meta_ = false;
  bool command_ = false;
  int32_t key_ = 0;
};

// The input events' key-command resolver: the view owning the caret
// through its own maps as well, else lookup_key_command.
int16_t resolve_key_command(InputEvent* event);
