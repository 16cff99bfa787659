// ColorTable: the dictionary of colour names behind the colour map.
//
// Names compare without regard to case and are walked in name order (the
// table's order).  Each name has a 7-byte record: red, green and blue as
// 16-bit signed numbers (only their low bytes make colour values) and a
// defined byte, 1 when the name has a colour; names added only as names
// (unknown colour names, "Adopt Current") have none.  A later definition
// of a name replaces the earlier one, so "red" in the colour file
// redefines the predefined "Red".
//
// The table starts with the 16 predefined HTML colours, then reads the
// colour file named by the setting `rgb_txt` when it is set.  Colour file
// lines: three decimal numbers and, after the blanks that follow them,
// the name up to the line end; other lines (comments starting with "!",
// blank lines) are skipped.  Lines are read in pieces of at most 511
// characters, each piece taken as a line.
//
// Adding a name never raises: a name that cannot be added answers 0xFFFF.
#pragma once

#include <cstdint>
#include <cstdio>

#include "libnvlocal/name_hash_table.h"

struct ColorComponents {
  int16_t red = 0;
  int16_t green = 0;
  int16_t blue = 0;
  bool defined = false;
};

class ColorTable : public NameHashTable {
 public:
  static constexpr uint16_t kRecordSize = 7;
  static constexpr int kLinePiece = 512;  // buffer of one colour file line

  ColorTable();
  ColorTable(const ColorTable&) = delete;
  ColorTable& operator=(const ColorTable&) = delete;
  ~ColorTable() override;

  uint16_t growthStep() override;

  // The name's id, added without a colour when missing; 0xFFFF when it
  // cannot be added (or is null or empty).
  uint16_t findOrAdd(const char* name);
  // findOrAdd, then the colour; 0xFFFF when the name cannot be added.
  uint16_t defineColor(const char* name, int red, int green, int blue);
  // A live id's record (all zero for another id) and name (null).
  ColorComponents color(uint16_t id) const;
  const char* name(uint16_t id) const { return isLive(id) ? nameOf(id) : nullptr; }
  // The first defined name in table order with exactly these components.
  const char* nameOfColor(int red, int green, int blue) const;

  // Reads a colour file; one that cannot be opened is reported (a
  // ColorFileError) and otherwise ignored.
  void readColorFile(const char* path);
  // The lines of an open colour file.
  void readColorLines(std::FILE* file);
};

// Exactly six hexadecimal digits, optionally after "#".
bool parse_hex_color(const char* text, int& red, int& green, int& blue);
// A hexadecimal colour or one of the 16 predefined names (any case).
bool parse_color_text(const char* text, int& red, int& green, int& blue);
bool is_predefined_color(const char* name);
