/*
 * Builds the lookup tables that classify and fold characters. build() sets class bits from the
 * naming lists and delimiters, then fills the fold table from those classes, so later queries are
 * plain array reads.
 */
#include "sgml/char_classes.h"

namespace {

const Delim kStartDelims[kStartRoleCount] = {Delim::CRO, Delim::ERO, Delim::ETAGO, Delim::MDO,
                                             Delim::PIO, Delim::STAGO, Delim::MSC, Delim::NET};

// Folds `c` through a pair of equally long lists; -1 when not in `from`.
int foldThrough(const std::string& from, const std::string& to, int c) {
  // Stops at the shorter list, so a character without a partner is reported as not found.
  for (std::size_t i = 0; i < from.size() && i < to.size(); ++i)
    if (static_cast<unsigned char>(from[i]) == c) return static_cast<unsigned char>(to[i]);
  return -1;
}

}  // namespace

void CharClasses::mark(const std::string& chars, std::uint16_t bit) {
  // The offset of 10 makes room for the negative markers: -10 is at index 0 and 'A' (65) at 75.
  for (unsigned char c : chars) classes_[c + 10] |= bit;
}

void CharClasses::build(const std::string& lcnmstrt, const std::string& ucnmstrt,
                        const std::string& lcnmchar, const std::string& ucnmchar, bool hasNaming,
                        const DelimiterSet& delimiters, int entityRefOpen) {
  using namespace charclass;
  // Marks are only ever ORed in, so old ones must be cleared first. This also drops kNonSgml
  // marks, which have to be set again after a rebuild.
  classes_.fill(0);
  for (int c = '0'; c <= '9'; ++c) classes_[c + 10] |= kDigit;
  for (int c = 'a'; c <= 'z'; ++c) classes_[c + 10] |= kLower;
  for (int c = 'A'; c <= 'Z'; ++c) classes_[c + 10] |= kUpper;
  mark("'()+,-./:=?", kSpecial);
  lcnmstrt_ = lcnmstrt;
  ucnmstrt_ = ucnmstrt;
  lcnmchar_ = hasNaming ? lcnmchar : "-.";
  ucnmchar_ = hasNaming ? ucnmchar : "-.";
  mark(ucnmstrt_, kUcNameStart);
  mark(lcnmstrt_, kLcNameStart);
  mark(ucnmchar_, kUcNameChar);
  mark(lcnmchar_, kLcNameChar);
  classes_['\t' + 10] |= kTab;
  for (int c : {10, 13, 26}) classes_[c + 10] |= kRecordChar;
  for (int i = 0; i < kStartRoleCount; ++i) {
    const std::string& text = delimiters[static_cast<int>(kStartDelims[i])];
    // An empty delimiter falls back to the reference one, so text[0] is read only when there is a
    // character.
    starts_[i] = text.empty() ? referenceDelimiter(kStartDelims[i])[0] : text[0];
    classes_[static_cast<unsigned char>(starts_[i]) + 10] |= kStop;
  }
  classes_[(entityRefOpen & 0xFF) + 10] |= kStop;
  for (int c = -10; c <= 0; ++c) classes_[c + 10] |= kStop;
  classes_[255 + 10] |= kStop;
  // Must come last, since folding consults the classes and lists set above.
  for (int c = 0; c <= 255; ++c) folded_[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(foldThroughLists(c));
}

// Plain a to z fold first, whatever the lists say; then the name character pairs take precedence
// over the name start pairs. A character with no pair folds to itself.
int CharClasses::foldThroughLists(int c) const {
  if (c >= 'a' && c <= 'z') return c - 'a' + 'A';
  if (is(c, charclass::kLcNameChar)) {
    int folded = foldThrough(lcnmchar_, ucnmchar_, c);
    if (folded >= 0) return folded;
  }
  if (is(c, charclass::kLcNameStart)) {
    int folded = foldThrough(lcnmstrt_, ucnmstrt_, c);
    if (folded >= 0) return folded;
  }
  return c;
}
