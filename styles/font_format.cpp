/*
 * Packs a font's face, size and style into one 32-bit word, keeps the size as given and two colour
 * identifiers beside it, and converts all of this to and from property lists, text and the binary
 * stored form. The size code in the word is derived from the size value when a size is set, and
 * the size value is rebuilt from the code after a binary read, so the two have to change together.
 * Colours are held as identifiers but leave and enter as names, looked up in the program's colour
 * map on the way. The binary writer, the byte count and the reader follow the same layout and must
 * be changed together.
 */
#include "styles/font_format.h"

#include <cmath>
#include <string>

#include "libnvlocal/memory.h"
#include "libnvlocal/object_stream.h"
#include "styles/color_map.h"
#include "styles/lengths.h"
#include "styles/property_list.h"
#include "styles/stored_form.h"
#include "styles/style_fonts.h"

namespace {

constexpr uint32_t kMarkerBit = static_cast<uint32_t>(FontFormat::kMarker) << 16;
// The style bits are split around bit 25, which holds the quality flag. Style bit 8 lands at word
// bit 24, style bit 9 at word bit 26.
constexpr uint32_t kLowStyleMask = 0x01FFu << 16;  // style bits 0-8
constexpr uint32_t kHighStyleMask = 0x3Fu << 26;   // style bits 9-14

// Colour codes of the stored form.
constexpr uint16_t kUnsetBackgroundCode = 0xFFFA;
constexpr uint16_t kUnsetForegroundCode = 0xFFFB;
constexpr uint16_t kNamedCode = 0xFFFC;
constexpr uint16_t kDefaultBackgroundCode = 0xFFFD;
constexpr uint16_t kDefaultForegroundCode = 0xFFFE;
constexpr uint16_t kNoColoursCode = 0xFFFF;
constexpr uint16_t kFirstColourCode = 0x0100;

// Letter case is ignored. The lengths are compared first because the comparison covers only the
// length of a, so a name that merely begins with a would otherwise match.
bool same_name(const char* a, const char* b) {
  return std::strlen(a) == std::strlen(b) && local_strnicmp(a, b, std::strlen(a)) == 0;
}

// The colour's name when it is set and the map knows it.
const char* colour_name(int16_t id, bool set) {
  ColorMap* map = color_map();
  if (!set || !map || !map->isUsed(static_cast<uint16_t>(id))) return nullptr;
  return map->colorName(static_cast<uint16_t>(id));
}

// Counts the bytes write_colour puts out, so its cases must stay the same. An unset, unknown or
// default colour takes 2 bytes; a name of three letters takes 2 + 4 + 3 = 9.
uint32_t colour_size(int16_t id, bool set) {
  const char* name = colour_name(id, set);
  if (!name || same_name(name, default_foreground_name()) || same_name(name, default_background_name()))
    return 2;
  return 2 + 4 + static_cast<uint32_t>(std::strlen(name));
}

void write_colour(ObjectStream& stream, int16_t id, bool set, uint16_t unset_code) {
  const char* name = colour_name(id, set);
  // A colour that is set but that the map does not know also ends here, so it is stored as unset.
  if (!name) {
    stream.put(unset_code);
  } else if (same_name(name, default_foreground_name())) {
    // The default names have their own codes whichever field they occur in: a foreground may be
    // stored with the default background's code and the other way round.
    stream.put(kDefaultForegroundCode);
  } else if (same_name(name, default_background_name())) {
    stream.put(kDefaultBackgroundCode);
  } else {
    auto length = static_cast<uint32_t>(std::strlen(name));
    stream.put(kNamedCode).put(length);
    stream.putArray(name, length);
  }
}

// The name a stored colour code stands for; false for a code that names
// nothing (the colour stays unset).
bool read_colour_name(ObjectStream& stream, uint16_t code, std::string& name) {
  switch (code) {
    case kUnsetBackgroundCode:
    // Either unset code is accepted in either position and becomes the adopt-current name, so the
    // caller still hands a name to the colour map.
    case kUnsetForegroundCode:
      name = ColorMap::adoptCurrentName();
      return true;
    case kDefaultBackgroundCode:
      name = default_background_name();
      return true;
    case kDefaultForegroundCode:
      name = default_foreground_name();
      return true;
    case kNamedCode: {
      if (!stored_bytes_left(stream, 4)) return false;
      uint32_t length = 0;
      stream.get(&length);
      // The length comes from the data, so it is bounded before that many bytes are read.
      if (length > kMaxStoredName) raise_damaged_data(stream);
      name = read_stored_bytes(stream, length);
      return true;
    }
  }
  // An unknown code consumes nothing beyond its own two bytes.
  return false;
}

// An unset or unknown colour becomes an adopt-current value rather than being left out, so
// applying the list to another format unsets that colour there.
StyleValue colour_value(int16_t id, bool set, StyleProperty property) {
  const char* name = colour_name(id, set);
  if (name) return StyleValue::withString(name, property);
  StyleValue value = StyleValue::withProperty(property);
  value.setAdoptCurrent();
  return value;
}

}  // namespace

FontFormat::FontFormat()
    : word_(kUnsetFace | (kUnsetSize << 8) | kMarkerBit |
            (static_cast<uint32_t>(font_style::kAdoptCurrent) << 16)),
      size_(StyleValue::withProperty(StyleProperty::FontSize)) {
  size_.setAdoptCurrent();
}

int FontFormat::faceIndex() const {
  uint8_t face = static_cast<uint8_t>(word_);
  return face == kUnsetFace ? -1 : face;
}

void FontFormat::setFaceIndex(int index) {
  // 254 is the largest index the byte can hold, since 255 itself means unset.
  uint8_t face = index < 0 || index >= kUnsetFace ? kUnsetFace : static_cast<uint8_t>(index);
  word_ = (word_ & ~0xFFu) | face;
}

void FontFormat::setSizeCode(uint8_t code) { word_ = (word_ & ~0xFF00u) | (static_cast<uint32_t>(code) << 8); }

FontFormat::SizeMode FontFormat::sizeMode() const {
  uint8_t code = sizeCode();
  if (code <= kLargestSize) return SizeMode::Absolute;
  // Codes 130 to 250 are relative. The codes left over, 129 and 251 to 255, count as unset.
  if (code >= kRelativeZero - kRelativeLimit && code <= kRelativeZero + kRelativeLimit)
    return SizeMode::Relative;
  return SizeMode::Unset;
}

// Code 178 gives 178 - 190 = -12. An unset size answers 0, as does an absolute size of 0 or a
// relative one of +0, so callers tell them apart by sizeMode.
int FontFormat::sizePoints() const {
  switch (sizeMode()) {
    case SizeMode::Absolute:
      return sizeCode();
    case SizeMode::Relative:
      return sizeCode() - kRelativeZero;
    case SizeMode::Unset:
      break;
  }
  return 0;
}

void FontFormat::setSize(const StyleValue& value) {
  double points = 0;
  switch (value.kind()) {
    case StyleKind::AdoptCurrent:
      setSizeCode(kUnsetSize);
      size_ = value;
      size_.setProperty(StyleProperty::FontSize);
      return;
    case StyleKind::Pixels:
    case StyleKind::Points:
      points = value.number();
      break;
    case StyleKind::Picas:
    case StyleKind::Millimetres:
    case StyleKind::Centimetres:
    case StyleKind::Inches:
    case StyleKind::MachineUnits:
    case StyleKind::PositionCount:
      // There are 16 internal units to a point, so a length of 1152 units becomes 72 points.
      points = to_internal_units(value.number(), value.kind(), true) / 16;
      break;
    case StyleKind::Percent:
    case StyleKind::Boolean:
    case StyleKind::Enumeration:
    case StyleKind::FaceIndex:
    case StyleKind::FontStyle:
    case StyleKind::String:
      // These kinds are no lengths; the code and the kept value both stay as they were.
      return;
  }
  // fmax passes over a NaN and returns its other argument, so without this line a relative NaN
  // would become -60 points instead of 0.
  if (std::isnan(points)) points = 0;
  if (value.isRelative()) {
    // Limiting comes before the conversion to an integer, which is undefined for values out of
    // range. The fraction is cut towards zero: -2.7 becomes -2, code 188.
    points = std::fmin(std::fmax(points, -kRelativeLimit), kRelativeLimit);
    setSizeCode(static_cast<uint8_t>(kRelativeZero + static_cast<int>(points)));
  } else {
    points = std::fmin(std::fmax(points, 0.0), kLargestSize);
    setSizeCode(static_cast<uint8_t>(points));
  }
  // The value is kept without the limiting and cutting applied to the code. 12.5 points has code
  // 12 but is still listed and written as text as 12.5; only a binary round trip reduces it to 12.
  size_ = value;
  size_.setProperty(StyleProperty::FontSize);
  if (size_.kind() == StyleKind::Pixels) size_.set(size_.number(), StyleKind::Points);
}

// The size value as the code says: the given unit is not stored.
void FontFormat::rebuildSizeValue() {
  size_ = StyleValue::withProperty(StyleProperty::FontSize);
  switch (sizeMode()) {
    case SizeMode::Unset:
      size_.setAdoptCurrent();
      return;
    case SizeMode::Absolute:
      size_.set(sizePoints(), StyleKind::Points);
      return;
    case SizeMode::Relative:
      size_.set(sizePoints(), StyleKind::Points);
      // The sign mark is what keeps the value relative. Code 190 is marked plus, so +0 does not
      // turn into an absolute size of 0.
      if (sizePoints() < 0)
        size_.setRelativeMinus(true);
      else
        size_.setRelativePlus(true);
      return;
  }
}

// Joins the two halves again: word bit 31 is bit 5 of the high part and returns as style bit 14.
uint16_t FontFormat::styleBits() const {
  uint32_t low = (word_ & kLowStyleMask) >> 16;
  uint32_t high = (word_ & kHighStyleMask) >> 26;
  return static_cast<uint16_t>((low | (high << 9)) & ~kMarker);
}

// Replaces the whole style, forces the marker on and leaves the quality bit alone. Bit 15 has no
// place in the word and is dropped.
void FontFormat::setStyleBits(uint16_t bits) {
  bits |= kMarker;
  uint32_t low = (static_cast<uint32_t>(bits) & 0x01FFu) << 16;
  uint32_t high = ((static_cast<uint32_t>(bits) >> 9) & 0x3Fu) << 26;
  word_ = (word_ & ~(kLowStyleMask | kHighStyleMask)) | low | high;
}

void FontFormat::setForegroundName(const char* name) {
  ColorMap* map = color_map();
  if (!map) return;
  uint16_t fg = 0, bg = 0;
  bool fg_given = false, bg_given = false;
  // The map looks up both colours in one call; the null name stands for the one not asked for, and
  // its results are ignored.
  map->lookupColors(name, nullptr, fg, bg, fg_given, bg_given);
  if (fg_given) foreground_ = static_cast<int16_t>(fg);
}

void FontFormat::setBackgroundName(const char* name) {
  ColorMap* map = color_map();
  if (!map) return;
  uint16_t fg = 0, bg = 0;
  bool fg_given = false, bg_given = false;
  map->lookupColors(nullptr, name, fg, bg, fg_given, bg_given);
  if (bg_given) background_ = static_cast<int16_t>(bg);
}

namespace {

// The colour name a property value gives; adopt-current as its name.
bool named_colour(const StyleValue& value, std::string& name) {
  if (value.isAdoptCurrent()) {
    name = ColorMap::adoptCurrentName();
    return true;
  }
  if (value.kind() != StyleKind::String) return false;
  name = value.text();
  return true;
}

}  // namespace

// Face and size take effect as they are met, so the last one in the list wins. Style and colours
// are gathered first and set after the loop.
void FontFormat::applyProperties(const PropertyList& list) {
  std::string fg_name, bg_name;
  bool fg_named = false, bg_named = false;
  bool style_seen = false;
  uint16_t style = 0;
  for (const StyleValue& value : list) {
    StyleProperty property = value.property();
    if (property == StyleProperty::FontFamily) {
      if (value.isAdoptCurrent()) {
        setFaceIndex(-1);
      } else if (value.kind() == StyleKind::FaceIndex) {
        setFaceIndex(value.faceIndex());
      } else if (value.kind() == StyleKind::String) {
        uint16_t face = style_fonts().faceIndex(value.text().c_str());
        setFaceIndex(face == StyleFonts::kNoFace ? -1 : face);
      }
    } else if (property == StyleProperty::FontSize) {
      setSize(value);
    } else if (property == StyleProperty::FontStyle && value.kind() == StyleKind::FontStyle) {
      // Gathering starts from zero, not from the format's present style: values 0x0001 and 0x0002
      // give 0x0003 and replace whatever was set before. A list without a style value leaves the
      // style unchanged.
      style = static_cast<uint16_t>((style_seen ? style : 0) | value.fontStyle());
      style_seen = true;
    } else if (property == StyleProperty::ForegroundColor) {
      // A later value that gives no name keeps the earlier name; a later name replaces it.
      fg_named = named_colour(value, fg_name) || fg_named;
    } else if (property == StyleProperty::BackgroundColor) {
      bg_named = named_colour(value, bg_name) || bg_named;
    }
  }
  if (style_seen) setStyleBits(style);
  ColorMap* map = color_map();
  if (!map || !(fg_named || bg_named)) return;
  uint16_t fg = 0, bg = 0;
  bool fg_given = false, bg_given = false;
  map->lookupColors(fg_named ? fg_name.c_str() : nullptr, bg_named ? bg_name.c_str() : nullptr, fg,
                    bg, fg_given, bg_given);
  // Unlike setForegroundName, a name for which the map gives no colour unsets the colour here,
  // which is how adopt-current takes effect.
  if (fg_named) foreground_ = fg_given ? static_cast<int16_t>(fg) : kUnsetForeground;
  if (bg_named) background_ = bg_given ? static_cast<int16_t>(bg) : kUnsetBackground;
}

void FontFormat::appendProperties(PropertyList& list) const {
  list.append(colour_value(background_, hasBackground(), StyleProperty::BackgroundColor));
  list.append(colour_value(foreground_, hasForeground(), StyleProperty::ForegroundColor));
  // A face the fonts cannot name stays an index, so that it survives.
  const char* face = faceIndex() >= 0 ? style_fonts().faceName(faceIndex()) : nullptr;
  if (face) {
    list.append(StyleValue::withString(face, StyleProperty::FontFamily));
  } else {
    StyleValue family = StyleValue::withProperty(StyleProperty::FontFamily);
    family.setFaceIndex(static_cast<int16_t>(faceIndex()));
    list.append(family);
  }
  list.append(size_);
  uint16_t bits = styleBits();
  bool any = false;
  for (uint16_t bit : font_style::kInListOrder) {
    if (!(bits & bit)) continue;
    StyleValue style = StyleValue::withProperty(StyleProperty::FontStyle);
    style.setFontStyle(bit);
    list.append(style);
    any = true;
  }
  // applyProperties changes the style only when it meets a style value, so a plain font must list
  // an explicit 0 to clear the style of the format it is applied to.
  if (!any) {
    StyleValue plain = StyleValue::withProperty(StyleProperty::FontStyle);
    plain.setFontStyle(0);
    list.append(plain);
  }
}

// Differs from appendProperties in giving the face by index even when it has a name, and all style
// bits in one value.
void FontFormat::writeText(ObjectStream& stream) const {
  StyleValue family = StyleValue::withProperty(StyleProperty::FontFamily);
  if (faceIndex() >= 0)
    family.setFaceIndex(static_cast<int16_t>(faceIndex()));
  else
    family.setAdoptCurrent();
  family.writeText(stream);
  size_.writeText(stream);
  StyleValue style = StyleValue::withProperty(StyleProperty::FontStyle);
  style.setFontStyle(styleBits());
  style.writeText(stream);
  colour_value(foreground_, hasForeground(), StyleProperty::ForegroundColor).writeText(stream);
  colour_value(background_, hasBackground(), StyleProperty::BackgroundColor).writeText(stream);
}

void FontFormat::write(ObjectStream& stream) const {
  stream.put(word_);
  write_colour(stream, foreground_, hasForeground(), kUnsetForegroundCode);
  write_colour(stream, background_, hasBackground(), kUnsetBackgroundCode);
}

// With both colours unset this is 4 + 2 + 2 = 8 bytes.
uint32_t FontFormat::streamSize() const {
  return 4 + colour_size(foreground_, hasForeground()) + colour_size(background_, hasBackground());
}

void FontFormat::read(ObjectStream& stream) {
  // The word and the first colour code must both be present; otherwise the format keeps its former
  // contents.
  if (!stored_bytes_left(stream, 4 + 2)) return;
  uint32_t word = 0;
  stream.get(&word);
  // The mask starts at bit 26, so the face, size, low style bits and quality bit of an older word
  // are kept.
  if (!(word & kMarkerBit)) word = (word & ~kHighStyleMask) | kMarkerBit;
  word_ = word;
  // Unset codes such as 129 are normalised to 255, so writing the format again stores the one
  // usual code.
  if (sizeMode() == SizeMode::Unset) setSizeCode(kUnsetSize);
  rebuildSizeValue();
  // The colours are reset before any of the early returns below, so a short or colourless record
  // does not keep those of an earlier read.
  foreground_ = kUnsetForeground;
  background_ = kUnsetBackground;

  uint16_t first = 0;
  stream.get(&first);
  if (first == kNoColoursCode) return;
  if (first < kFirstColourCode) {
    uint16_t second = 0;
    // The second code is read only to move the stream past it.
    if (stored_bytes_left(stream, 2)) stream.get(&second);
    return;
  }
  std::string fg_name, bg_name;
  bool fg_named = read_colour_name(stream, first, fg_name);
  uint16_t second = 0;
  // The names are looked up together, so data that ends before the second code leaves both colours
  // unset, even when a foreground name was read.
  if (!stored_bytes_left(stream, 2)) return;
  stream.get(&second);
  bool bg_named = read_colour_name(stream, second, bg_name);
  ColorMap* map = color_map();
  if (!map || !(fg_named || bg_named)) return;
  uint16_t fg = 0, bg = 0;
  bool fg_given = false, bg_given = false;
  map->lookupColors(fg_named ? fg_name.c_str() : nullptr, bg_named ? bg_name.c_str() : nullptr, fg,
                    bg, fg_given, bg_given);
  if (fg_given) foreground_ = static_cast<int16_t>(fg);
  if (bg_given) background_ = static_cast<int16_t>(bg);
}
