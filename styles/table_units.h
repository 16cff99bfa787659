// Table lengths and table property names: what the table format values
// store and how their names read.
//
// A packed length is 32 bits: the unit code in the top four bits (0
// pixels, 1 points, 2 picas, 3 mm, 4 cm, 5 inches, 6 internal units, 7
// percent) and the amount in the low 24 bits, internal units (1/1152 inch)
// for lengths and the plain number for a percentage.  -1 is unset.
//
// Rule, alignment and justification names compare without regard to case;
// "Adopt Current" is 0 and a name outside the list is 0 too (unset).
#pragma once

#include <cstdint>

namespace table_unit {
constexpr uint32_t kPercent = 7;
constexpr uint32_t kUnset = 14;  // what unpacking the unset value answers
constexpr int32_t kAmountMask = 0x00FFFFFF;
}  // namespace table_unit

// The amount (limited to 0..0xFFFFFF) with the unit code in the top bits.
int32_t packUnitValue(int32_t amount, uint32_t unit);
// Answers the unit code and clears the value's top byte in place; the
// unset value answers 14 and stays -1.
uint32_t unpackUnitValue(int32_t& packed);

// "VSingle" .. "VNone", "HSingle" .. "HNone", "RSingle" .. "RNone": 1 to 8.
int parseVerticalRule(const char* name);
int parseHorizontalRule(const char* name);
int parseFrameRule(const char* name);
// "Top", "Middle", "Bottom": 1 to 3.
int parseVerticalAlign(const char* name);
// "Left", "Justify", "Center", "Right", "Char": 1 to 5.
int parseJustification(const char* name);
// The code when it lies in its range, else 0.
int checkVerticalRule(int code);
int checkHorizontalRule(int code);
int checkFrameRule(int code);
int checkVerticalAlign(int code);
int checkJustification(int code);
// The name of a code, null outside 1 .. the list's last code (0 has no
// name: writing "Adopt Current" means removing the property).
const char* verticalRuleName(int code);
const char* horizontalRuleName(int code);
const char* frameRuleName(int code);
const char* verticalAlignName(int code);
const char* justificationName(int code);

// A number text and a unit name (a unit name the lengths do not know
// counts as pixels) as a packed length: lengths in internal units
// (vertical or horizontal), percent as the rounded number.  False, with
// nothing stored, for an empty or unreadable number.
bool packLengthText(const char* number, const char* unit, bool vertical, int32_t& packed);
// The same from a number and a unit kind.
int32_t packLength(double number, int unit_kind, bool vertical);
// A packed length resolved: internal units, or a percentage of `whole`
// (internal units) rounded half away from zero.  The unset value gives -1.
int32_t resolvePackedLength(int32_t packed, int32_t whole);
