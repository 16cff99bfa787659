// ColorMap: colour names to the colour identifiers style records, formats
// and views keep, and identifiers back to colour values and names.
//
// An identifier is the index of a record in this RecordArray and always
// stands for a pair, a foreground name with a background name, in one of
// two roles: looking up (Red, White) gives a foreground identifier and a
// background identifier, and the same pair asked again gives the same two.
// Records are never removed (only a record made by a lookup that then
// fails is released again), so identifiers stay valid for the program's
// life.
//
// Record payload (10 bytes, little-endian): foreground name id and
// background name id in the colour table (16-bit), role (1 foreground,
// 0 background), realized (1 when the colour value is valid), colour value
// (32-bit).
//
// Colour values are Windows colour values, which records, views and
// scripts compare: a name with a colour gives PALETTERGB, 0x02bbggrr (the
// low byte of each component), while colours are on (the setting
// `colormap_segment_size`, 16, is not 0); every other name ("Adopt
// Current", "Default Foreground", "Default Background", unknown names), and
// every name while colours are off, gives the system's window-text colour
// in the foreground role and its window colour in the background role.
// Those two come from hooks the platform layer fills (by default 0x000000
// and 0xFFFFFF).  The setting `colormap_segment_size` is also the growth
// step of the records.
//
// Highlight mode (setting `highlight_mode`): "Invert" (any case) gives 0,
// anything else 1, the default mode.  It decides how an identifier whose
// value is not valid is realized: in the default mode another realized
// record of the same role and name lends its value; otherwise (and in the
// "Invert" mode always) the value of the default identifier of its role,
// and in the "Invert" mode the pair's record of the other role is realized
// as well, with the default value of that role.
//
// One map serves the whole program: the first one made becomes the
// program-wide map (color_map()) until it is destroyed.  The application
// makes it after the settings are read; tests and tools make one in a
// scope.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "libnvlocal/record_array.h"
#include "styles/color_table.h"

// The system colours behind the names without a colour.  Null entries give
// the defaults.
struct SystemColorHooks {
  uint32_t (*window_text)() = nullptr;  // default 0x000000
  uint32_t (*window)() = nullptr;       // default 0xFFFFFF
};
SystemColorHooks& system_color_hooks();
uint32_t system_window_text_color();
uint32_t system_window_color();

const char* default_foreground_name();  // "Default Foreground"
const char* default_background_name();  // "Default Background"

class ColorMap : public RecordArray {
 public:
  static constexpr uint16_t kPayloadSize = 10;

  ColorMap();
  ColorMap(const ColorMap&) = delete;
  ColorMap& operator=(const ColorMap&) = delete;
  ~ColorMap() override;

  uint16_t growthStep() override;

  static const char* adoptCurrentName();  // "Adopt Current"

  // The identifiers of the pair named by the two texts (a null or empty
  // text is absent).  With both absent the given flags become false and
  // the identifiers stay as they are.  Otherwise a flag is false when its
  // text is absent or names adopt-current, an absent foreground stands for
  // "Default Foreground" and an absent background for "Default Background",
  // colour texts (#FF0000, ff0000, Teal) become names with their colour,
  // unknown names are added without one, and a pair not seen before gets
  // its two records.  When a name or a record cannot be made, both
  // identifiers are the default ones.  Never raises.
  void lookupColors(const char* foreground, const char* background, uint16_t& foreground_id,
                    uint16_t& background_id, bool& foreground_given, bool& background_given);

  // The identifier's colour value, realized first when not valid; 0 for an
  // identifier that is not a live record.
  uint32_t colorRef(uint16_t id);
  // The name the identifier was made from (in its role); "Invalid color
  // identifier" for one that is not a live record.
  const char* colorName(uint16_t id) const;
  // Live, and red, green and blue are all 255.
  bool isWhite(uint16_t id);
  // Every name of the colour table, in its order (names owned by the table).
  std::vector<const char*> colorNames() const;
  uint16_t colorCount() const { return table_.liveCount(); }
  // None for a name not in the table or without a colour; the name itself
  // for a predefined name; otherwise "#RRGGBB".
  std::optional<std::string> nameToHex(const char* name) const;
  // None for null or empty text; the text itself when it does not start
  // with "#"; otherwise the first name in table order with exactly that
  // colour that does not start with "#", none when there is none or the
  // text is no hexadecimal colour.
  std::optional<std::string> hexToName(const char* text) const;
  // Replaces a text that is no hexadecimal colour by the system colour of
  // the role as "RRGGBB" (made once and kept).
  void normalizeColorText(std::string& text, bool foreground);
  // Makes a colour text a name with its colour, unless the first name of
  // that colour in table order is exactly this text.
  void defineColorText(const char* text);

  uint16_t defaultForeground() const { return default_foreground_; }
  uint16_t defaultBackground() const { return default_background_; }
  bool colorsOn() const { return colors_on_; }
  int highlightMode() const { return highlight_mode_; }
  ColorTable& table() { return table_; }
  const ColorTable& table() const { return table_; }

  // Marks an identifier's value as not valid, so that colorRef realizes it
  // again (after the system colours changed).
  void invalidate(uint16_t id);

 private:
  uint32_t nameValue(uint16_t name, bool foreground) const;
  uint16_t findRecord(uint16_t foreground, uint16_t background, bool foreground_role) const;
  uint16_t makeRecord(uint16_t foreground, uint16_t background, bool foreground_role);
  void realize(uint16_t id);

  ColorTable table_;
  uint16_t default_foreground_ = kNone;
  uint16_t default_background_ = kNone;
  bool colors_on_ = true;
  int highlight_mode_ = 1;
  uint16_t segment_size_ = 16;
  std::string default_texts_[2];  // background, foreground
};

// The program-wide map, null when none exists.
ColorMap* color_map();
