// StyleSelectorParser: reads the selector texts of conditional styles into
// a StyleRule:
//
//   "name" ELEMENT [ATTR="value" | !ATTR ...] [#N] [,ANCESTOR|*,...]
//
// `!ATTR` holds when the element has no value for ATTR.
//
// Names are turned into ids by look-ups the caller supplies.  Every error
// is shown as an error alert and makes the parse answer false, the parser
// backed up to the offending token and the rule as far as it was built.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "styles/style_rule.h"

class EditableRules;

class StyleSelectorParser {
 public:
  enum class Token { String = 0, Name = 1, Comma = 2, Equals = 3, Hash = 4, Bar = 5, Star = 6, End = 8 };
  // Only this many attribute conditions count in a rule's score.
  static constexpr size_t kMaxConditions = 31;

  using ElementLookup = std::function<int(const char* name)>;                     // -1 unknown
  using AttributeLookup = std::function<int(int element, const char* name)>;      // -1 unknown

  StyleSelectorParser() = default;
  // Look-ups into the element rules.
  explicit StyleSelectorParser(const EditableRules& rules);

  void setElementLookup(ElementLookup lookup) { element_lookup_ = std::move(lookup); }
  void setAttributeLookup(AttributeLookup lookup) { attribute_lookup_ = std::move(lookup); }
  void setInput(const char* text);
  void resetRule() { rule_ = StyleRule(); }
  StyleRule& result() { return rule_; }

  Token nextToken();
  const std::string& tokenText() const { return token_; }

  bool parseAttributeConditions();
  bool parsePosition();
  bool parseAncestors();
  bool parseElementPart();
  bool parseNamedSelector();
  // A sequence of named selectors, each replacing the rule of the one before.
  bool parse(const char* text);

 private:
  void backUp() { pos_ = token_start_; }
  // Shows the lines (the token text last when `with_token`) and answers false.
  bool fail(std::initializer_list<const char*> lines, bool with_token);
  bool unknownElement();  // the three-line alert for the token
  int elementId(const std::string& name) const;

  std::string text_;
  size_t pos_ = 0;
  size_t token_start_ = 0;
  std::string token_;
  StyleRule rule_;
  ElementLookup element_lookup_;
  AttributeLookup attribute_lookup_;
};
