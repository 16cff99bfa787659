/*
 * Keeps pairs of foreground and background colours as records in a growing array and turns their
 * names into colour values. A lookup defines the two texts in the name table, then finds or makes
 * two records for the name pair, one per role, and hands out their ids. Each record holds both
 * name ids, its role, a realized flag and a value, so colorRef answers from the record and works
 * the value out again only when the flag is clear. The highlight mode read by the constructor
 * decides how that is done. The remaining methods translate between names and hex text through the
 * same table.
 */
#include "styles/color_map.h"

#include <cstdio>
#include <cstring>

#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "libnvlocal/le_word.h"
#include "libnvlocal/memory.h"
#include "libnvlocal/rc_lookup.h"
#include "libnvlocal/rc_readers.h"

namespace {

ColorMap* program_map = nullptr;

// Record payload offsets.
constexpr int kForegroundName = 0, kBackgroundName = 2, kRole = 4, kRealized = 5, kValue = 6;

constexpr const char* kInvalidId = "Invalid color identifier";

bool is_adopt_current(const char* text) {
  return std::strcmp(text, "Adopt Current") == 0 || std::strcmp(text, "adopt-current") == 0;
}

// Red goes in the low byte and blue in the third: red 255, green 128, blue 0 gives 0x020080FF. The
// set high byte means a comparison with a plain system colour has to mask it off.
uint32_t palette_rgb(const ColorComponents& c) {
  return 0x02000000u | (static_cast<uint32_t>(c.blue & 0xFF) << 16) |
         (static_cast<uint32_t>(c.green & 0xFF) << 8) | static_cast<uint32_t>(c.red & 0xFF);
}

// The format must take exactly three integers. Masking keeps each to two digits, so "#RRGGBB" and
// its NUL fit the buffer.
std::string hex_text(const char* format, int red, int green, int blue) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, format, red & 0xFF, green & 0xFF, blue & 0xFF);
  return buffer;
}

}  // namespace

uint32_t system_window_text_color() {
  auto hook = system_color_hooks().window_text;
  return hook ? hook() : 0x000000;
}

uint32_t system_window_color() {
  auto hook = system_color_hooks().window;
  return hook ? hook() : 0xFFFFFF;
}

const char* default_foreground_name() { return "Default Foreground"; }
const char* default_background_name() { return "Default Background"; }
const char* ColorMap::adoptCurrentName() { return "Adopt Current"; }

ColorMap* color_map() { return program_map; }

ColorMap::ColorMap() : RecordArray(kPayloadSize, 0) {
  table_.findOrAdd(adoptCurrentName());
  std::optional<std::string> mode = getrc_string("highlight_mode", "Default");
  // The seventh character compared is the NUL of "Invert", so a longer word such as "Inverted"
  // does not match and gives mode 1.
  highlight_mode_ = mode && local_strnicmp(mode->c_str(), "Invert", 7) == 0 ? 0 : 1;
  int segment = getrc_int_bounded("colormap_segment_size", 16, 0, 65535);
  // A segment size of 0 turns colours off; the size itself is still raised to 1, because
  // growthStep returns it and the array could not grow by 0.
  colors_on_ = segment != 0;
  segment_size_ = static_cast<uint16_t>(segment < 1 ? 1 : segment);
  bool foreground_given, background_given;
  // The ids passed in are the default members themselves, so the fallback inside lookupColors
  // assigns them to themselves and a failed lookup leaves them as they were for the test below.
  lookupColors(default_foreground_name(), default_background_name(), default_foreground_,
               default_background_, foreground_given, background_given);
  // A map without its default pair could answer nothing sensible.
  if (default_foreground_ == kNone) raise_failure(&out_of_memory_failure());
  if (colors_on_) {
    colorRef(default_foreground_);
    colorRef(default_background_);
  }
  // The first map made becomes the program's map; later ones leave it in place.
  if (!program_map) program_map = this;
}

ColorMap::~ColorMap() {
  if (program_map == this) program_map = nullptr;
}

uint16_t ColorMap::growthStep() { return segment_size_; }

// A name without a defined colour, or any name while colours are off, takes the system window
// colour of its role.
uint32_t ColorMap::nameValue(uint16_t name, bool foreground) const {
  ColorComponents c = table_.color(name);
  if (c.defined && colors_on_) return palette_rgb(c);
  return foreground ? system_window_text_color() : system_window_color();
}

uint16_t ColorMap::findRecord(uint16_t foreground, uint16_t background, bool foreground_role) const {
  for (uint16_t id = firstUsed(); id != kNone; id = nextUsed(id)) {
    const unsigned char* r = get(id);
    if (load_le16(r + kForegroundName) == foreground && load_le16(r + kBackgroundName) == background &&
        (r[kRole] != 0) == foreground_role)
      return id;
  }
  return kNone;
}

// A realized record for the pair in one role; kNone when the array cannot
// grow (the out-of-memory failure stops here).
uint16_t ColorMap::makeRecord(uint16_t foreground, uint16_t background, bool foreground_role) {
  uint16_t id = kNone;
  catch_frame([&] { id = allocate(); },
              [&] {
                // Only this kind is cleared, and id is then still kNone; other failures stay
                // pending.
                if (current_failure()->kind() == AppFail::OutOfMemory) set_pending_failure(nullptr);
              });
  if (id == kNone) return kNone;
  unsigned char* r = get(id);
  store_le16(r + kForegroundName, foreground);
  store_le16(r + kBackgroundName, background);
  r[kRole] = foreground_role ? 1 : 0;
  r[kRealized] = 1;
  // The value comes straight from the record's own name, so a new record starts realized and
  // realize is needed only after invalidate.
  store_le32(r + kValue, nameValue(foreground_role ? foreground : background, foreground_role));
  return id;
}

// With both texts null or empty the ids are left untouched, so the caller must have set them. With
// one missing, the default name stands in: "Red" and null look up the pair "Red", "Default
// Background". The given flags are false for a missing text and for the adopt-current spellings.
void ColorMap::lookupColors(const char* foreground, const char* background, uint16_t& foreground_id,
                            uint16_t& background_id, bool& foreground_given,
                            bool& background_given) {
  if (foreground && !*foreground) foreground = nullptr;
  if (background && !*background) background = nullptr;
  foreground_given = foreground && !is_adopt_current(foreground);
  background_given = background && !is_adopt_current(background);
  if (!foreground && !background) return;
  if (foreground) defineColorText(foreground);
  if (background) defineColorText(background);
  uint16_t fg_name = table_.findOrAdd(foreground ? foreground : default_foreground_name());
  uint16_t bg_name = table_.findOrAdd(background ? background : default_background_name());
  // Set before anything can fail, so that each early return below answers the default pair.
  foreground_id = default_foreground_;
  background_id = default_background_;
  if (fg_name == kNone || bg_name == kNone) return;

  uint16_t fg = findRecord(fg_name, bg_name, true);
  uint16_t bg = findRecord(fg_name, bg_name, false);
  bool made_fg = false;
  if (fg == kNone) {
    if ((fg = makeRecord(fg_name, bg_name, true)) == kNone) return;
    made_fg = true;
  }
  if (bg == kNone && (bg = makeRecord(fg_name, bg_name, false)) == kNone) {
    // A pair is kept whole: a foreground record made just now is given back when its background
    // record cannot be made, but one that existed before stays.
    if (made_fg) release(fg);
    return;
  }
  foreground_id = fg;
  background_id = bg;
}

// The id must be in use, since the record is not checked here. Mode 1 first copies the value of
// another realized record with the same role and the same name in that role. Without such a
// record, and in mode 0, the role's default value is taken.
void ColorMap::realize(uint16_t id) {
  unsigned char* r = get(id);
  bool foreground_role = r[kRole] != 0;
  int name_at = foreground_role ? kForegroundName : kBackgroundName;
  uint16_t name = load_le16(r + name_at);
  if (highlight_mode_ == 1) {
    for (uint16_t other = firstUsed(); other != kNone; other = nextUsed(other)) {
      const unsigned char* o = get(other);
      if (other == id || !o[kRealized] || (o[kRole] != 0) != foreground_role ||
          load_le16(o + name_at) != name)
        continue;
      store_le32(r + kValue, load_le32(o + kValue));
      r[kRealized] = 1;
      return;
    }
  }
  auto default_value = [&](bool role) {
    const unsigned char* d = get(role ? default_foreground_ : default_background_);
    return d ? load_le32(d + kValue) : 0;
  };
  store_le32(r + kValue, default_value(foreground_role));
  r[kRealized] = 1;
  if (highlight_mode_ != 0) return;
  // In mode 0 both halves of a pair change together, so the record of the same two names in the
  // other role gets its own default value too.
  uint16_t partner = findRecord(load_le16(r + kForegroundName), load_le16(r + kBackgroundName),
                                !foreground_role);
  if (unsigned char* p = get(partner)) {
    store_le32(p + kValue, default_value(!foreground_role));
    p[kRealized] = 1;
  }
}

uint32_t ColorMap::colorRef(uint16_t id) {
  unsigned char* r = get(id);
  if (!r) return 0;
  if (!r[kRealized]) realize(id);
  return load_le32(r + kValue);
}

const char* ColorMap::colorName(uint16_t id) const {
  const unsigned char* r = get(id);
  if (!r) return kInvalidId;
  const char* name = table_.name(load_le16(r + (r[kRole] ? kForegroundName : kBackgroundName)));
  return name ? name : kInvalidId;
}

bool ColorMap::isWhite(uint16_t id) {
  // White is 0x02FFFFFF from a defined colour and may be 0xFFFFFF from the system, so the high
  // byte is ignored.
  return isUsed(id) && (colorRef(id) & 0xFFFFFF) == 0xFFFFFF;
}

std::vector<const char*> ColorMap::colorNames() const {
  std::vector<const char*> names;
  names.reserve(table_.liveCount());
  for (uint16_t id = table_.firstId(); id != kNone; id = table_.nextId(id))
    names.push_back(table_.nameOf(id));
  return names;
}

std::optional<std::string> ColorMap::nameToHex(const char* name) const {
  if (!name) return std::nullopt;
  uint16_t id = table_.find(name);
  if (id == kNone) return std::nullopt;
  // A predefined name is answered as it stands, not as hex; other defined colours become text such
  // as "#FF8000".
  if (is_predefined_color(name)) return std::string(name);
  ColorComponents c = table_.color(id);
  if (!c.defined) return std::nullopt;
  return hex_text("#%02X%02X%02X", c.red, c.green, c.blue);
}

std::optional<std::string> ColorMap::hexToName(const char* text) const {
  if (!text || !*text) return std::nullopt;
  // Text without a leading "#" is taken for a name already and returned without a look at the
  // table.
  if (*text != '#') return std::string(text);
  int red, green, blue;
  if (!parse_hex_color(text, red, green, blue)) return std::nullopt;
  for (uint16_t id = table_.firstId(); id != kNone; id = table_.nextId(id)) {
    ColorComponents c = table_.color(id);
    const char* name = table_.nameOf(id);
    // Names that start with "#" are passed over, since defineColorText can enter a hex text under
    // itself and the answer would then be no name.
    if (c.defined && c.red == red && c.green == green && c.blue == blue && name[0] != '#')
      return std::string(name);
  }
  return std::nullopt;
}

// Text that parses as hex stays unchanged; anything else becomes the system colour of the role,
// worked out on first use and then reused. The low byte is red, so 0x0080FF gives "FF8000",
// without "#".
void ColorMap::normalizeColorText(std::string& text, bool foreground) {
  int red, green, blue;
  if (parse_hex_color(text.c_str(), red, green, blue)) return;
  std::string& cached = default_texts_[foreground ? 1 : 0];
  if (cached.empty()) {
    uint32_t value = foreground ? system_window_text_color() : system_window_color();
    cached = hex_text("%02X%02X%02X", static_cast<int>(value & 0xFF),
                      static_cast<int>((value >> 8) & 0xFF), static_cast<int>((value >> 16) & 0xFF));
  }
  text = cached;
}

void ColorMap::defineColorText(const char* text) {
  int red, green, blue;
  if (!text || !*text || !parse_color_text(text, red, green, blue)) return;
  const char* first = table_.nameOfColor(red, green, blue);
  // Nothing is defined again when this exact text is the name the table answers for the colour;
  // another name for the same colour is still entered.
  if (first && std::strcmp(first, text) == 0) return;
  table_.defineColor(text, red, green, blue);
}

// The old value stays in the record until the next colorRef; meanwhile realize does not copy from
// it in mode 1.
void ColorMap::invalidate(uint16_t id) {
  if (unsigned char* r = get(id)) r[kRealized] = 0;
}
