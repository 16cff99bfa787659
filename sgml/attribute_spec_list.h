// AttributeSpecList: the attribute specification list of one start tag, as
// the start-tag event passes it to the host.
//
// One entry per attribute of the element, in definition order (an entry
// added for an undeclared attribute the host accepted goes last).  An
// entry without a value (`hasValue` false) is a REQUIRED or CURRENT
// attribute the tag did not give; the default marker stands for an
// implied or content-reference default (and, in a fragment parse, for a
// CURRENT value).  `order` is the 1-based position of the attribute as
// written in the tag, 0 for a default.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct AttributeSpec {
  std::int16_t attribute = -1;  // index of the attribute definition
  bool notSpecified = true;
  bool defaultMarker = false;
  std::uint16_t order = 0;
  bool hasValue = false;
  std::string value;
  const char* valueText() const { return hasValue ? value.c_str() : nullptr; }
};

struct AttributeSpecList {
  std::vector<AttributeSpec> entries;
  // How many entries the tag specified (their `order`s run from 1), when
  // the parser counted them: 0 for a list of defaults alone, -1 for a list
  // nobody counted (look at each entry's `order`).
  int given = -1;
  int count() const { return static_cast<int>(entries.size()); }
  // Trades entries and counts; each list keeps the other's room.
  void swap(AttributeSpecList& other) {
    entries.swap(other.entries);
    std::swap(given, other.given);
  }
  // The entry of attribute definition `attribute`, or null.  (Inline: a
  // start tag looks up each attribute it gives.)
  AttributeSpec* find(int attribute) {
    for (AttributeSpec& e : entries)
      if (e.attribute == attribute) return &e;
    return nullptr;
  }
  const AttributeSpec* find(int attribute) const {
    for (const AttributeSpec& e : entries)
      if (e.attribute == attribute) return &e;
    return nullptr;
  }
};

// Declared value codes of attribute definitions.
namespace declared_value {
inline constexpr int kCdata = 0, kEntity = 1, kEntities = 2, kId = 3, kIdref = 4, kIdrefs = 5, kName = 6,
                     kNames = 7, kNmtoken = 8, kNmtokens = 9, kNotation = 10, kNumber = 11, kNumbers = 12,
                     kNutoken = 13, kNutokens = 14, kGroup = 15;
inline bool isList(int v) {
  return v == kEntities || v == kIdrefs || v == kNames || v == kNmtokens || v == kNumbers || v == kNutokens;
}
}  // namespace declared_value

// Default kinds of attribute definitions.
namespace default_kind {
inline constexpr int kRequired = 0, kCurrent = 1, kConref = 2, kImplied = 3, kValue = 4, kFixed = 5;
}  // namespace default_kind

enum class TokenKind { Name, Number, NameToken, NumberToken };
inline TokenKind tokenKindOf(int declaredValue) {
  switch (declaredValue) {
    case declared_value::kNumber:
    case declared_value::kNumbers: return TokenKind::Number;
    case declared_value::kNmtoken:
    case declared_value::kNmtokens:
    case declared_value::kGroup: return TokenKind::NameToken;
    case declared_value::kNutoken:
    case declared_value::kNutokens: return TokenKind::NumberToken;
    default: return TokenKind::Name;
  }
}

// The outcome of a syntax check that asked for a result instead of a
// report: error number, message, offset of the first offending character.
struct AttributeCheck {
  int error = 0;
  std::string message;
  int position = 0;
};

// The double quote, or the apostrophe when `text` holds a double quote.
char literalQuoteChar(const std::string& text);
