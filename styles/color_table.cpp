/*
 * Fills the dictionary of colour names and turns colour texts into components. Construction enters
 * the predefined names first and then the colour file line by line, both through defineColor, so
 * the later definition of a name wins. findOrAdd alone makes a name without a colour, and the
 * defined byte in the record tells such a name from one that is black. The parsing functions at
 * the end use no table: they know hexadecimal digits and the predefined list, so a name that only
 * the colour file has is unknown to them.
 */
#include "styles/color_table.h"

#include <cstring>
#include <string>

#include "libnvlocal/catch_frame.h"
#include "libnvlocal/le_word.h"
#include "libnvlocal/memory.h"
#include "libnvlocal/path_utils.h"
#include "libnvlocal/rc_lookup.h"
#include "styles/color_file_error.h"

namespace {

struct PredefinedColor {
  const char* name;
  const char* text;
};

// Defined in this order.
constexpr PredefinedColor kPredefined[] = {
    {"Black", "#000000"},  {"Silver", "#C0C0C0"}, {"Gray", "#808080"},  {"White", "#FFFFFF"},
    {"Maroon", "#800000"}, {"Red", "#FF0000"},    {"Purple", "#800080"}, {"Fuchsia", "#FF00FF"},
    {"Green", "#008000"},  {"Lime", "#00FF00"},   {"Olive", "#808000"},  {"Yellow", "#FFFF00"},
    {"Navy", "#000080"},   {"Blue", "#0000FF"},   {"Teal", "#008080"},   {"Aqua", "#00FFFF"},
};

// Record layout: red, green, blue (16-bit little-endian), defined byte.
constexpr int kRed = 0, kGreen = 2, kBlue = 4, kDefined = 6;

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The length strlen(a) + 1 takes in the closing zero, so "Red" is compared over 4 characters and
// matches "red" but not "Reddish".
bool same_name(const char* a, const char* b) {
  return local_strnicmp(a, b, std::strlen(a) + 1) == 0;
}

}  // namespace

ColorTable::ColorTable() : NameHashTable(0, kRecordSize, 0) {
  setCaseSensitive(false);
  for (const PredefinedColor& c : kPredefined) {
    int red, green, blue;
    // The result can be ignored because each text in kPredefined is "#" and six digits; a
    // malformed entry would leave the three numbers unset.
    parse_hex_color(c.text, red, green, blue);
    defineColor(c.name, red, green, blue);
  }
  std::optional<std::string> path = getrc_string("rgb_txt", nullptr);
  if (path && !path->empty()) readColorFile(to_slashes(*path).c_str());
}

ColorTable::~ColorTable() = default;

uint16_t ColorTable::growthStep() { return 32; }

uint16_t ColorTable::findOrAdd(const char* name) {
  if (!name || !*name) return kNone;
  uint16_t id = find(name);
  // A name already present is returned untouched, so looking it up never takes away its colour.
  if (id != kNone) return id;
  // Short of memory the name is not added; the failure stops here.
  catch_frame([&] { id = insert(name); },
              [&] {
                if (current_failure()->kind() == AppFail::OutOfMemory) set_pending_failure(nullptr);
              });
  return id;
}

uint16_t ColorTable::defineColor(const char* name, int red, int green, int blue) {
  uint16_t id = findOrAdd(name);
  if (id == kNone) return kNone;
  unsigned char* r = record(id);
  store_le16(r + kRed, static_cast<uint16_t>(red));
  store_le16(r + kGreen, static_cast<uint16_t>(green));
  store_le16(r + kBlue, static_cast<uint16_t>(blue));
  r[kDefined] = 1;
  return id;
}

ColorComponents ColorTable::color(uint16_t id) const {
  ColorComponents c;
  const unsigned char* r = liveRecord(id);
  if (!r) return c;
  // The cast brings back the sign: -1 is stored as 0xFFFF and read as -1, not 65535.
  c.red = static_cast<int16_t>(load_le16(r + kRed));
  c.green = static_cast<int16_t>(load_le16(r + kGreen));
  c.blue = static_cast<int16_t>(load_le16(r + kBlue));
  c.defined = r[kDefined] != 0;
  return c;
}

const char* ColorTable::nameOfColor(int red, int green, int blue) const {
  for (uint16_t id = firstId(); id != kNone; id = nextId(id)) {
    ColorComponents c = color(id);
    // Without the test of defined, a name that has no colour could answer for whatever its
    // component bytes hold.
    if (c.defined && c.red == red && c.green == green && c.blue == blue) return nameOf(id);
  }
  return nullptr;
}

void ColorTable::readColorFile(const char* path) {
  std::FILE* file = std::fopen(path, "r");
  if (!file) {
    ColorFileError failure(path);
    failure.report(false);
    return;
  }
  readColorLines(file);
  std::fclose(file);
}

void ColorTable::readColorLines(std::FILE* file) {
  char line[kLinePiece];
  while (std::fgets(line, sizeof line, file)) {
    int red, green, blue, used = 0;
    // %n is not counted in the result, so 3 means three numbers were read. The blank before it
    // skips spaces and tabs, which leaves used at the name: for "255 250 250", two tabs and "snow"
    // it is 13.
    if (std::sscanf(line, "%d %d %d %n", &red, &green, &blue, &used) != 3) continue;
    char* name = line + used;
    name[std::strcspn(name, "\r\n")] = '\0';
    // A line with numbers but no name gives an empty text here, which findOrAdd refuses, so
    // nothing is added.
    defineColor(name, red, green, blue);
  }
}

// The outputs are written only after all six digits have passed, so a refused text leaves them as
// they were. "#FF8000" gives 15 * 16 + 15 = 255, 8 * 16 + 0 = 128 and 0.
bool parse_hex_color(const char* text, int& red, int& green, int& blue) {
  if (!text) return false;
  if (*text == '#') ++text;
  if (std::strlen(text) != 6) return false;
  int digits[6];
  for (int i = 0; i < 6; ++i)
    if ((digits[i] = hex_digit(text[i])) < 0) return false;
  red = digits[0] * 16 + digits[1];
  green = digits[2] * 16 + digits[3];
  blue = digits[4] * 16 + digits[5];
  return true;
}

bool parse_color_text(const char* text, int& red, int& green, int& blue) {
  if (!text || !*text) return false;
  if (parse_hex_color(text, red, green, blue)) return true;
  for (const PredefinedColor& c : kPredefined)
    if (same_name(c.name, text)) return parse_hex_color(c.text, red, green, blue);
  return false;
}

bool is_predefined_color(const char* name) {
  if (!name) return false;
  for (const PredefinedColor& c : kPredefined)
    if (same_name(c.name, name)) return true;
  return false;
}
