// Character classes under the installed SGML declaration.
//
// One 16-bit class word per character value from -10 to 255 (the negative
// values are the end-of-input and end-of-entity markers), rebuilt whenever
// a declaration is applied.  Added name characters come in lower/upper
// pairs: a LCNMCHAR folds to the UCNMCHAR at the same position of the
// declaration's lists, and likewise for the name start lists.  The stop
// class marks characters that can begin markup in content: the first
// characters of CRO, ERO, ETAGO, MDO, PIO, STAGO, MSC and NET (as the
// declaration replaces them), the program-wide entity reference open
// character, NUL, 255 and the markers.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "sgml/sgml_delimiters.h"

namespace charclass {
inline constexpr std::uint16_t kDigit = 0x0001;
inline constexpr std::uint16_t kLower = 0x0002;
inline constexpr std::uint16_t kSpecial = 0x0004;  // '()+,-./:=?
inline constexpr std::uint16_t kUpper = 0x0008;
inline constexpr std::uint16_t kNonSgml = 0x0010;  // a control the document character set leaves unused
inline constexpr std::uint16_t kLcNameChar = 0x0020;
inline constexpr std::uint16_t kLcNameStart = 0x0040;
inline constexpr std::uint16_t kTab = 0x0400;
inline constexpr std::uint16_t kUcNameChar = 0x0800;
inline constexpr std::uint16_t kUcNameStart = 0x1000;
inline constexpr std::uint16_t kStop = 0x2000;
inline constexpr std::uint16_t kRecordChar = 0x4000;  // CR, LF and Ctrl-Z: read through the record-end rules
inline constexpr std::uint16_t kNameStartMask = 0x104a;
inline constexpr std::uint16_t kNameCharMask = 0x186b;
}  // namespace charclass

// Roles of the delimiter-start table, in table order.
enum class StartRole : int { CRO, ERO, ETAGO, MDO, PIO, STAGO, MSC, NET };
inline constexpr int kStartRoleCount = 8;

class CharClasses {
 public:
  CharClasses() { build("", "", "", "", false, referenceDelimiters(), '&'); }

  // Rebuilds the tables.  `hasNaming`: the declaration gave naming lists
  // (UCNMSTRT / UCNMCHAR present); without a UCNMCHAR list "-" and "."
  // are name characters in both cases.
  void build(const std::string& lcnmstrt, const std::string& ucnmstrt,
             const std::string& lcnmchar, const std::string& ucnmchar, bool hasNaming,
             const DelimiterSet& delimiters, int entityRefOpen);

  std::uint16_t classOf(int c) const {
    return c >= -10 && c <= 255 ? classes_[static_cast<std::size_t>(c + 10)] : 0;
  }
  bool is(int c, std::uint16_t mask) const { return (classOf(c) & mask) != 0; }
  bool isNameStart(int c) const { return is(c, charclass::kNameStartMask); }
  bool isNameChar(int c) const { return is(c, charclass::kNameCharMask); }
  bool isDigit(int c) const { return is(c, charclass::kDigit); }
  bool isStop(int c) const { return is(c, charclass::kStop); }
  // Marks a character the document character set does not describe.
  void markNonSgml(int c) {
    if (c >= 0 && c <= 255) classes_[static_cast<std::size_t>(c + 10)] |= charclass::kNonSgml;
  }
  int foldCase(int c) const { return c >= 0 && c <= 255 ? folded_[static_cast<std::size_t>(c)] : c; }
  char startCharacter(StartRole role) const { return starts_[static_cast<int>(role)]; }

 private:
  void mark(const std::string& chars, std::uint16_t bit);
  int foldThroughLists(int c) const;

  std::array<std::uint16_t, 266> classes_{};
  std::array<char, kStartRoleCount> starts_{};
  std::array<std::uint8_t, 256> folded_{};  // foldCase of each character, filled by build
  std::string lcnmstrt_, ucnmstrt_, lcnmchar_, ucnmchar_;
};
