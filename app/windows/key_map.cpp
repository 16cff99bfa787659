/*
 * Resolves keys with modifiers to command numbers and converts such keys to and from text. A key
 * and its modifiers are packed into one 32-bit number, which a KeyMap stores beside the command in
 * a flat array searched from the front. Maps are linked through next_, and a look-up walks the
 * links until a map gives a nonzero command. The macro map, the installed chain and the default
 * map are shared by the whole program, and shell_key_maps bundles them for the resolver. Chains
 * hold plain pointers and the destructor does not unlink, so a map must be uninstalled before it
 * is destroyed.
 */
#include "app/windows/key_map.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <iterator>
#include <new>

#include "app/program/editor_application.h"
#include "document/command/input_event.h"
#include "views/window/view_shell_hooks.h"
#include "views/window/view_window.h"

// The mask keeps a large or negative code from spilling into the modifier bits. Shift with key 37
// packs to 0x02000025.
uint32_t pack_key(int32_t key, bool meta, bool shift, bool control, bool command) {
  uint32_t packed = static_cast<uint32_t>(key) & packed_key::kCodeMask;
  if (meta) packed |= packed_key::kMeta;
  if (shift) packed |= packed_key::kShift;
  if (control) packed |= packed_key::kControl;
  if (command) packed |= packed_key::kCommand;
  return packed;
}

namespace {

constexpr uint32_t kS = packed_key::kShift;
constexpr uint32_t kC = packed_key::kControl;
constexpr uint32_t kM = packed_key::kMeta;

// The keys are virtual-key codes with the modifiers already packed in: 37 to 40 are the arrows,
// 112 to 123 are F1 to F12. The zero row stops the constructor's loop and must stay last.
constexpr KeyTableEntry kDefaultTable[] = {
    {37, 278},           {37 | kS, 117},      {39, 279},           {39 | kS, 118},
    {38, 284},           {38 | kS, 120},      {40, 283},           {40 | kS, 119},
    {33, 303},           {34, 301},           {36, 160},           {36 | kS, 132},
    {36 | kC, 170},      {36 | kC | kS, 135}, {35, 159},           {35 | kS, 131},
    {35 | kC, 154},      {35 | kC | kS, 130}, {37 | kC, 169},      {37 | kC | kS, 134},
    {39 | kC, 164},      {39 | kC | kS, 133}, {13 | kS, 194},      {190 | kC | kS, 190},
    {188 | kC | kS, 61}, {13 | kC, 152},      {13 | kC | kM, 153}, {13 | kC | kS, 128},
    {13 | kC | kM | kS, 129},                 {45 | kC, 47},       {45 | kS, 304},
    {46 | kS, 50},       {46, 32},            {32 | kC, 406},      {9 | kC, 243},
    {117 | kC, 295},     {84 | kC | kS, 350}, {112, 173},          {113, 96},
    {114, 140},          {115, 151},          {116, 30},           {117, 85},
    {118, 138},          {118 | kS, 422},     {119, 203},          {120, 434},
    {122, 403},          {123, 389},          {0, 0},
};

struct ControlCharacter {
  char character;
  int16_t command;
};

// Letters are upper case because key-down messages report a letter by its upper-case code, whether
// or not Shift is held.
constexpr ControlCharacter kControlCharacters[] = {
    {'L', 23},  {'B', 30},  {'K', 31},  {'C', 47},  {'X', 50},  {']', 85},  {'[', 96},
    {'F', 137}, {'G', 140}, {'\'', 203}, {'I', 207}, {'E', 212}, {'J', 253}, {'N', 288},
    {'1', 295}, {'O', 297}, {'V', 304}, {'P', 313}, {'Q', 317}, {'Y', 318}, {'D', 324},
    {'H', 326}, {'S', 343}, {'A', 349}, {'T', 350}, {'W', 406}, {'Z', 431}, {'/', 434},
};

// Characters typed with Shift: their control bindings carry Shift too.
constexpr const char kShiftedPunctuation[] = "~!@#$%^&*()_+{}|:\"<>?";

KeyMap* g_macro_map = nullptr;
KeyMap* g_installed_maps = nullptr;

// Writes the low byte first whatever the machine's byte order: 0x02000025 is stored as 25 00 00
// 02.
void put_u32(unsigned char* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}

uint32_t get_u32(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

}  // namespace

KeyMap::KeyMap(const KeyTableEntry* table) : FixedArray(kEntrySize, 64) {
  if (!table) return;
  // Rows go through bind, which keeps keys unique: a later row or control character with the same
  // packed key replaces the earlier command.
  for (; table->key != 0; ++table)
    bind(static_cast<int32_t>(table->key & packed_key::kCodeMask), table->key & packed_key::kMeta,
         table->key & packed_key::kShift, table->key & packed_key::kControl, table->key & packed_key::kCommand,
         table->command);
  for (const ControlCharacter& c : kControlCharacters) {
    // The apostrophe's code is the Right arrow key's: binding it would
    // take Ctrl+Right from word moves.
    if (c.character == '\'') continue;
    bool shifted = std::strchr(kShiftedPunctuation, c.character) != nullptr;
    bind(static_cast<unsigned char>(c.character), false, shifted, true, false, c.command);
  }
}

// Only the array part is copied. next_ takes its null initializer, so a look-up in the copy does
// not run on into the maps chained after the original.
KeyMap::KeyMap(const KeyMap& other) : FixedArray(other) {}

KeyMap::~KeyMap() = default;

// Answers null when there is no memory for the object, so the caller must check.
ObjectBase* KeyMap::clone() { return new (std::nothrow) KeyMap(*this); }

uint32_t KeyMap::keyAt(uint16_t i) const {
  const unsigned char* p = at(i);
  return p ? get_u32(p) : 0;
}

int16_t KeyMap::commandAt(uint16_t i) const {
  const unsigned char* p = at(i);
  // Going through the unsigned 16-bit value restores negative commands: -2 is stored as FE FF.
  return p ? static_cast<int16_t>(static_cast<uint16_t>(p[4] | p[5] << 8)) : 0;
}

void KeyMap::putEntry(uint16_t i, uint32_t key, int16_t command) {
  unsigned char* p = at(i);
  if (!p) return;
  put_u32(p, key);
  auto c = static_cast<uint16_t>(command);
  p[4] = static_cast<unsigned char>(c);
  p[5] = static_cast<unsigned char>(c >> 8);
}

void KeyMap::bind(int32_t key, bool meta, bool shift, bool control, bool command, int16_t commandId) {
  uint32_t packed = pack_key(key, meta, shift, control, command);
  uint16_t i = indexOf(key, meta, shift, control, command);
  // If no entry can be appended the binding is dropped, and the caller is not told.
  if (i == kNone) i = appendBlank();
  if (i != kNone) putEntry(i, packed, commandId);
}

uint16_t KeyMap::indexOf(int32_t key, bool meta, bool shift, bool control, bool command) const {
  uint32_t packed = pack_key(key, meta, shift, control, command);
  for (uint16_t i = 0; i < entryCount(); ++i)
    if (keyAt(i) == packed) return i;
  return kNone;
}

int16_t KeyMap::lookup(int32_t key, bool meta, bool shift, bool control, bool command) const {
  for (const KeyMap* map = this; map; map = map->next_) {
    uint16_t i = map->indexOf(key, meta, shift, control, command);
    if (i == kNone) continue;
    // A command of 0 does not end the search, so binding a key to 0 uncovers the binding of a
    // later map rather than disabling the key.
    if (int16_t found = map->commandAt(i)) return found;
  }
  return 0;
}

int16_t KeyMap::lookupEvent(const InputEvent& event) const {
  return lookup(event.keyCode(), event.metaDown(), event.shiftDown(), event.controlDown(), event.commandDown());
}

bool KeyMap::findInChain(const KeyMap* head, const KeyMap* map) {
  for (const KeyMap* m = head; m; m = m->next_)
    if (m == map) return true;
  return false;
}

// With a null `map` this answers the last map of the chain, whose link is null.
KeyMap* KeyMap::predecessorInChain(KeyMap* head, const KeyMap* map) {
  for (KeyMap* m = head; m; m = m->next_)
    if (m->next_ == map) return m;
  return nullptr;
}

// `map` must not be on the chain yet: with H linking to M, inserting M after H would link M to
// itself and look-ups would not end. A null `after` is not found on the chain and so means right
// after the head.
void KeyMap::insertInChainAfter(KeyMap* head, KeyMap* map, KeyMap* after) {
  if (!head || !map || map == head) return;
  KeyMap* place = findInChain(head, after) ? after : head;
  map->next_ = place->next_;
  place->next_ = map;
}

void KeyMap::unlinkFromChain(KeyMap* head, KeyMap* map) {
  if (!map) return;
  if (map == head) {
    // The caller's head pointer cannot be changed from here, so the maps behind the head are
    // merely cut off from it.
    map->next_ = nullptr;
    return;
  }
  if (KeyMap* before = predecessorInChain(head, map)) {
    before->next_ = map->next_;
    map->next_ = nullptr;
  }
}

void KeyMap::install(KeyMap* map) {
  if (!map || isInstalled(map)) return;
  // The link is overwritten, so maps chained behind this one before are no longer reached through
  // it. The map installed last is searched first.
  map->next_ = g_installed_maps;
  g_installed_maps = map;
}

bool KeyMap::isInstalled(const KeyMap* map) { return map && findInChain(g_installed_maps, map); }

void KeyMap::uninstall(KeyMap* map) {
  if (!isInstalled(map)) return;
  // The head is replaced here because unlinkFromChain would only clear its link, leaving the map
  // installed and losing those behind it.
  if (map == g_installed_maps) {
    g_installed_maps = map->next_;
    map->next_ = nullptr;
    return;
  }
  unlinkFromChain(g_installed_maps, map);
}

KeyMap& default_key_map() {
  // Built on the first call and not deleted, so the reference stays valid even while other static
  // objects are destroyed at exit.
  static KeyMap* map = [] {
    auto* m = new KeyMap(kDefaultTable);
    // Bound last, so a product binding wins over a table row or control character with the same
    // packed key. Control is always part of these bindings.
    for (const DefaultKeyBinding& b : product_default_key_bindings())
      m->bind(static_cast<unsigned char>(b.key), false, b.shift, true, false, b.command);
    return m;
  }();
  return *map;
}

KeyMap* macro_key_map() { return g_macro_map; }

KeyMap* set_macro_key_map(KeyMap* map) {
  KeyMap* old = g_macro_map;
  g_macro_map = map;
  return old;
}

KeyMap* installed_key_maps() { return g_installed_maps; }

KeyMapSet shell_key_maps() { return {g_macro_map, g_installed_maps, &default_key_map()}; }

int16_t lookup_key_command(const InputEvent& event) {
  // The copy lets the bound command be cleared for the resolver while the caller's event keeps its
  // own.
  InputEvent unbound(event);
  unbound.setBoundCommand(0);
  return resolve_key_command(unbound, shell_key_maps());
}

// ---- text forms ----

namespace {

// The named keys: letters, digits, function keys and the arrows.
struct KeyName {
  const char* name;
  int32_t key;
};

// The order matters: 26 letters and 10 digits fill indexes 0 to 35, and parse_key_description
// starts at 36 for the longer names. A name added before that point shifts the boundary.
constexpr KeyName kKeyNames[] = {
    {"A", 65},       {"B", 66},         {"C", 67},       {"D", 68},         {"E", 69},   {"F", 70},
    {"G", 71},       {"H", 72},         {"I", 73},       {"J", 74},         {"K", 75},   {"L", 76},
    {"M", 77},       {"N", 78},         {"O", 79},       {"P", 80},         {"Q", 81},   {"R", 82},
    {"S", 83},       {"T", 84},         {"U", 85},       {"V", 86},         {"W", 87},   {"X", 88},
    {"Y", 89},       {"Z", 90},         {"0", 48},       {"1", 49},         {"2", 50},   {"3", 51},
    {"4", 52},       {"5", 53},         {"6", 54},       {"7", 55},         {"8", 56},   {"9", 57},
    {"F1", 112},     {"F2", 113},       {"F3", 114},     {"F4", 115},       {"F5", 116}, {"F6", 117},
    {"F7", 118},     {"F8", 119},       {"F9", 120},     {"F10", 121},      {"F11", 122}, {"F12", 123},
    {"LArrow", 37},  {"UpArrow", 38},   {"RArrow", 39},  {"DnArrow", 40},
};
constexpr int kKeyNameCount = static_cast<int>(std::size(kKeyNames));

// Canonical prefix, with the spellings accepted for it, in parsing order.
struct Prefix {
  const char* canonical;
  const char* spellings[3];
};
// The order must match the flags array in parse_key_description and the order in which
// format_key_description writes.
constexpr Prefix kPrefixes[] = {
    {"Cmd", {"Cmd", nullptr, nullptr}},
    {"Ctrl", {"Ctrl", "Cntr", nullptr}},
    {"Meta", {"Meta", "Opt", "Alt"}},
    {"Shift", {"Shift", "Shft", nullptr}},
};

// The length of "word+" when text starts with it, else 0.
size_t prefix_at(const char* text, const char* word) {
  size_t n = std::strlen(word);
  // A match of n characters proves that text[n] can be read, if only as the terminator. "Ctrl+A"
  // with "Ctrl" gives 5; "Ctrl" alone gives 0.
  return std::strncmp(text, word, n) == 0 && text[n] == '+' ? n + 1 : 0;
}

// `out` must be terminated already and hold kKeyTextMax + 1 bytes. Text that does not fit is cut:
// with 25 characters used, only 2 more are copied and the terminator lands at index 27.
void append(char* out, const char* text) {
  size_t used = std::strlen(out);
  size_t room = kKeyTextMax - used;
  size_t n = std::min(room, std::strlen(text));
  std::memcpy(out + used, text, n);
  out[used + n] = '\0';
}

}  // namespace

const char* key_name_at(int index) { return index >= 0 && index < kKeyNameCount ? kKeyNames[index].name : nullptr; }

bool format_key_description(char* out, bool shift, bool control, bool meta, bool command, int32_t key) {
  out[0] = '\0';
  // All four prefixes take 20 characters and the longest names, such as "UpArrow", take 7, which
  // just fills kKeyTextMax.
  if (command) append(out, "Cmd+");
  if (control) append(out, "Ctrl+");
  if (meta) append(out, "Meta+");
  if (shift) append(out, "Shift+");
  for (const KeyName& k : kKeyNames)
    if (k.key == key) {
      append(out, k.name);
      return true;
    }
  return false;
}

// Flags are only ever set to true, so the caller must clear them first; they may be set even when
// the answer is false. Prefixes are tried once each in table order: "Ctrl+Shift+a" gives key 65
// with both flags, while "Shift+Ctrl+A" is refused because "Ctrl+A" is left over.
bool parse_key_description(const char* text, bool* shift, bool* control, bool* meta, bool* command, int32_t* key) {
  if (std::strlen(text) > kKeyTextMax) return false;
  bool* flags[] = {command, control, meta, shift};
  for (int i = 0; i < 4; ++i)
    if (size_t n = prefix_at(text, kPrefixes[i].canonical)) {
      *flags[i] = true;
      text += n;
    }
  // Any single character is accepted, including one without an entry in the name table: "/" gives
  // 47.
  if (text[0] != '\0' && text[1] == '\0') {
    *key = std::toupper(static_cast<unsigned char>(text[0]));
    return true;
  }
  for (int i = 36; i < kKeyNameCount; ++i)  // the function keys and arrows
    if (std::strcmp(text, kKeyNames[i].name) == 0) {
      *key = kKeyNames[i].key;
      return true;
    }
  return false;
}

// Each prefix is tried once, in table order, and whatever follows is copied unchanged:
// "Cntr+Alt+F5" becomes "Ctrl+Meta+F5". `out` is cleared before `text` is read, so the two must
// not overlap.
void normalize_key_description(const char* text, char* out) {
  out[0] = '\0';
  for (const Prefix& p : kPrefixes)
    for (const char* spelling : p.spellings)
      if (size_t n = spelling ? prefix_at(text, spelling) : 0) {
        append(out, p.canonical);
        append(out, "+");
        text += n;
        break;
      }
  append(out, text);
}

void display_key_description(const char* text, char* out) {
  char canonical[kKeyTextMax + 1];
  normalize_key_description(text, canonical);
  out[0] = '\0';
  const char* rest = canonical;
  // Matching runs on the canonical text, so one spelling per prefix is enough: "Ctrl+Opt+A" ends
  // up as "Ctrl+Alt+A".
  for (const Prefix& p : kPrefixes)
    if (size_t n = prefix_at(rest, p.canonical)) {
      append(out, std::strcmp(p.canonical, "Meta") == 0 ? "Alt" : p.canonical);
      append(out, "+");
      rest += n;
    }
  append(out, rest);
}

KeyBinding::KeyBinding(bool command, bool control, bool meta, bool shift, int32_t key)
    : shift_(shift), control_(control), meta_(meta), command_(command), key_(key) {
  format_key_description(text_, shift_, control_, meta_, command_, key_);
}

KeyBinding KeyBinding::fromText(const char* text) {
  KeyBinding b;
  normalize_key_description(text, b.text_);
  // The length of the original text is tested because text_ was already cut to fit and would pass
  // the parser's own limit, perhaps naming another key. On failure text_ and any flags found are
  // kept; only the key is 0.
  if (std::strlen(text) > kKeyTextMax ||
      !parse_key_description(b.text_, &b.shift_, &b.control_, &b.meta_, &b.command_, &b.key_))
    b.key_ = 0;
  return b;
}

// The result points into this object and is overwritten by the next call. With prefixOnly,
// "Ctrl+Alt+A" gives "Ctrl+Alt"; a text without "+" stays whole.
const char* KeyBinding::displayText(bool prefixOnly) {
  display_key_description(text_, display_);
  if (prefixOnly)
    if (char* plus = std::strrchr(display_, '+')) *plus = '\0';
  return display_;
}

const char* KeyBinding::keyPart() const {
  const char* plus = std::strrchr(text_, '+');
  return plus ? plus + 1 : text_;
}

int16_t resolve_key_command(InputEvent* event) {
  if (ViewWindow* view = ViewWindow::blinkOwner()) return view->commandForEvent(event);
  return lookup_key_command(*event);
}
