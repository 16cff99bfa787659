/*
 * Packs table lengths into 32 bits and turns property names into codes and back. A code is the
 * name's position in its table counted from 1, so reordering a table changes what stored codes
 * mean. Length text runs through packLengthText and packLength, which convert lengths to internal
 * units at once; the unit then stays as a tag, and resolvePackedLength needs it just to tell
 * percentages from lengths.
 */
#include "styles/table_units.h"

#include <strings.h>

#include <cmath>
#include <cstdlib>

#include "styles/lengths.h"

namespace {

const char* const kVerticalRules[] = {"VSingle", "VDouble", "VTriple", "VDash",
                                      "VDot",    "VBold",   "VBlank",  "VNone"};
const char* const kHorizontalRules[] = {"HSingle", "HDouble", "HTriple", "HDash",
                                        "HDot",    "HBold",   "HBlank",  "HNone"};
const char* const kFrameRules[] = {"RSingle", "RDouble", "RTriple", "RDash",
                                   "RDot",    "RBold",   "RBlank",  "RNone"};
const char* const kVerticalAligns[] = {"Top", "Middle", "Bottom"};
const char* const kJustifications[] = {"Left", "Justify", "Center", "Right", "Char"};

template <int N>
int code_of(const char* name, const char* const (&names)[N]) {
  if (!name) return 0;
  for (int i = 0; i < N; ++i)
    if (strcasecmp(name, names[i]) == 0) return i + 1;
  return 0;  // "Adopt Current" and every other name
}

int in_range(int code, int last) { return code >= 1 && code <= last ? code : 0; }

template <int N>
const char* name_of(int code, const char* const (&names)[N]) {
  return in_range(code, N) ? names[code - 1] : nullptr;
}

}  // namespace

int32_t packUnitValue(int32_t amount, uint32_t unit) {
  // A negative amount would fill the top bits and swallow the unit code, so it becomes 0.
  if (amount < 0) amount = 0;
  if (amount > table_unit::kAmountMask) amount = table_unit::kAmountMask;
  // 50 percent packs as 0x70000032. Bits 24 to 27 stay zero, so no packed result can equal the
  // unset -1.
  return static_cast<int32_t>((static_cast<uint32_t>(amount)) | ((unit & 0xF) << 28));
}

uint32_t unpackUnitValue(int32_t& packed) {
  // Tested first, because the bits of -1 would otherwise read as unit 15 with the largest amount.
  if (packed == -1) return table_unit::kUnset;
  uint32_t word = static_cast<uint32_t>(packed);
  packed = static_cast<int32_t>(word & 0x00FFFFFFu);
  return word >> 28;
}

int parseVerticalRule(const char* name) { return code_of(name, kVerticalRules); }
int parseHorizontalRule(const char* name) { return code_of(name, kHorizontalRules); }
int parseFrameRule(const char* name) { return code_of(name, kFrameRules); }
int parseVerticalAlign(const char* name) { return code_of(name, kVerticalAligns); }
int parseJustification(const char* name) { return code_of(name, kJustifications); }
int checkVerticalRule(int code) { return in_range(code, 8); }
int checkHorizontalRule(int code) { return in_range(code, 8); }
int checkFrameRule(int code) { return in_range(code, 8); }
int checkVerticalAlign(int code) { return in_range(code, 3); }
int checkJustification(int code) { return in_range(code, 5); }
const char* verticalRuleName(int code) { return name_of(code, kVerticalRules); }
const char* horizontalRuleName(int code) { return name_of(code, kHorizontalRules); }
const char* frameRuleName(int code) { return name_of(code, kFrameRules); }
const char* verticalAlignName(int code) { return name_of(code, kVerticalAligns); }
const char* justificationName(int code) { return name_of(code, kJustifications); }

bool packLengthText(const char* number, const char* unit, bool vertical, int32_t& packed) {
  if (!number) return false;
  while (*number == ' ' || *number == '\t') ++number;
  if (!*number) return false;
  char* end = nullptr;
  double value = std::strtod(number, &end);
  // strtod also accepts "inf" and "nan" and overflows to infinity; none of these can be packed.
  if (end == number || !std::isfinite(value)) return false;
  StyleKind kind = unit && *unit ? length_unit_code(unit) : StyleKind::Pixels;
  packed = packLength(value, static_cast<int>(kind), vertical);
  return true;
}

int32_t packLength(double number, int unit_kind, bool vertical) {
  auto kind = static_cast<StyleKind>(unit_kind);
  // A percentage has no length until the whole is known, so the plain number is kept, rounded.
  if (kind == StyleKind::Percent) return packUnitValue(round_to_int32(number), table_unit::kPercent);
  // An unknown kind keeps its number and is read as pixels.
  if (unit_kind < 0 || unit_kind > static_cast<int>(StyleKind::MachineUnits)) kind = StyleKind::Pixels;
  return packUnitValue(to_internal_units(number, kind, vertical), static_cast<uint32_t>(kind));
}

int32_t resolvePackedLength(int32_t packed, int32_t whole) {
  if (packed == -1) return -1;
  // This strips the unit from the local parameter; the caller's packed value is unchanged.
  uint32_t unit = unpackUnitValue(packed);
  if (unit != table_unit::kPercent) return packed;
  // 50 percent of 2304 gives 50 * 2304 / 100 = 1152. The product is formed as a double because it
  // could overflow 32 bits.
  return round_to_int32(static_cast<double>(packed) * whole / 100.0);
}
