// FontFormat: the packed font part of every style record (and of the
// resolved formats the layout computes).
//
// The 32-bit word:
//   bits 0-7    face index in the font faces, 255 = unset
//   bits 8-15   size code: 255 unset; 0-128 absolute points; 130-250
//               relative, code - 190 points (-60 to +60)
//   bits 16-24  font-style bits 0-8
//   bit 25      quality handed to the font cache (1 proof, 0 draft); 0 in
//               every style record
//   bits 26-31  font-style bits 9-14
// Style bit 0x0020 is a marker: always set in the word, never shown.  A
// stored word without it has the older layout, in which bits 26-31 meant
// something else: reading clears them and sets the marker.
//
// Beside the word: the font size as it was given (a font-size value,
// adopt-current when unset), from which the size code is derived, and the
// two colours as ColorMap identifiers (foreground -5 and background -6
// when unset).
//
// Stored form: the word (4 bytes, little-endian), then the foreground and
// the background, each a 16-bit code:
//   0xFFFB (foreground) or 0xFFFA (background)  unset
//   0xFFFE                                      "Default Foreground"
//   0xFFFD                                      "Default Background"
//   0xFFFC, 32-bit length, the name's bytes     any other colour name
// The size value is not stored: reading rebuilds it from the size code.
// Reading the colours: a first code below 0x0100 is followed by one more
// code and leaves both unset; a first code 0xFFFF stands alone and leaves
// both unset; otherwise both names go through ColorMap::lookupColors.
#pragma once

#include <cstdint>

#include "styles/style_value.h"

class ObjectStream;
class PropertyList;

class FontFormat {
 public:
  static constexpr uint8_t kUnsetFace = 255;
  static constexpr uint8_t kUnsetSize = 255;
  static constexpr uint8_t kLargestSize = 128;
  static constexpr uint8_t kRelativeZero = 190;  // the code of +0 points
  static constexpr int kRelativeLimit = 60;
  static constexpr int16_t kUnsetForeground = -5;
  static constexpr int16_t kUnsetBackground = -6;
  static constexpr uint16_t kMarker = 0x0020;
  static constexpr uint32_t kQualityBit = 1u << 25;

  enum class SizeMode : int { Unset = 0, Absolute = 1, Relative = 2 };

  // Face and size unset, style adopt-current, colours unset.
  FontFormat();

  uint32_t word() const { return word_; }

  // -1 when unset.
  int faceIndex() const;
  // -1, or an index the face byte cannot hold (255 and up), unsets.
  void setFaceIndex(int index);

  uint8_t sizeCode() const { return static_cast<uint8_t>(word_ >> 8); }
  SizeMode sizeMode() const;
  // Points: the absolute size, or the relative amount (code - 190).
  int sizePoints() const;
  const StyleValue& sizeValue() const { return size_; }
  // Adopt-current unsets; pixels and points count as points, other
  // lengths convert through internal units (16 to a point); relative sizes
  // are limited to -60..+60, absolute ones to 0..128.  The value is kept
  // with pixels turned into points.  Values of other kinds change nothing.
  void setSize(const StyleValue& value);

  // The font-style bits, without the marker.
  uint16_t styleBits() const;
  void setStyleBits(uint16_t bits);
  bool quality() const { return (word_ & kQualityBit) != 0; }

  int16_t foreground() const { return foreground_; }
  int16_t background() const { return background_; }
  bool hasForeground() const { return foreground_ != kUnsetForeground; }
  bool hasBackground() const { return background_ != kUnsetBackground; }
  void setForeground(int16_t id) { foreground_ = id; }
  void setBackground(int16_t id) { background_ = id; }
  void unsetForeground() { foreground_ = kUnsetForeground; }
  void unsetBackground() { background_ = kUnsetBackground; }
  // Through the program's colour map; only a given colour (not absent,
  // not adopt-current) changes the colour.
  void setForegroundName(const char* name);
  void setBackgroundName(const char* name);

  // Takes font-family, font-size, font-style, foreground-color and
  // background-color.  The font-style values of one list are combined.
  // The colour names go through the colour map together: a given name
  // sets its colour, adopt-current unsets it, a colour the list does not
  // name stays.
  void applyProperties(const PropertyList& list);
  // Background, foreground, family (the face name; an index for an unset
  // face or one the fonts cannot name), size, then one font-style value
  // per set bit in list order (one plain value when none).
  void appendProperties(PropertyList& list) const;
  // Family, size, style, foreground, background, as text properties.
  void writeText(ObjectStream& stream) const;

  void write(ObjectStream& stream) const;
  void read(ObjectStream& stream);
  uint32_t streamSize() const;

 private:
  void setSizeCode(uint8_t code);
  void rebuildSizeValue();

  uint32_t word_;
  StyleValue size_;
  int16_t foreground_ = kUnsetForeground;
  int16_t background_ = kUnsetBackground;
};
