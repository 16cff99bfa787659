/*
 * Turns selector text into a StyleRule by recursive descent over a small hand-written tokenizer.
 * The parse loads the text, then for each selector empties the rule and works through name,
 * element, attribute conditions, position and ancestors, writing what it finds into the shared
 * rule_. Steps look one token ahead by reading it and calling backUp, which rewinds pos_ to
 * token_start_ and so undoes just the latest token. The element has to be set before the
 * conditions, because attributes are looked up within it.
 */
#include "styles/style_selector_parser.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "libnvlocal/app_services.h"
#include "sgml/editable_rules.h"

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

// Both look-ups hold a reference to the rules, not a copy, so the rules must outlive the parser's
// use of them.
StyleSelectorParser::StyleSelectorParser(const EditableRules& rules) {
  element_lookup_ = [&rules](const char* name) { return element_index_by_name(rules, name); };
  attribute_lookup_ = [&rules](int element, const char* name) { return rules.attributeIndexByName(element, name); };
}

void StyleSelectorParser::setInput(const char* text) {
  text_ = text ? text : "";
  pos_ = token_start_ = 0;
  token_.clear();
}

// A name starts at any character without a meaning of its own and runs to a blank, quote, comma or
// equals sign. A #, | or * inside it does not end it: P #2 gives P, # and 2, while P#2 is a single
// name.
StyleSelectorParser::Token StyleSelectorParser::nextToken() {
  while (pos_ < text_.size() && is_blank(text_[pos_])) ++pos_;
  token_start_ = pos_;
  token_.clear();
  if (pos_ >= text_.size()) return Token::End;
  char c = text_[pos_];
  if (c == '"') {
    size_t end = text_.find('"', pos_ + 1);
    if (end == std::string::npos) end = text_.size();  // runs to the end
    token_ = text_.substr(pos_ + 1, end - pos_ - 1);
    pos_ = end < text_.size() ? end + 1 : end;
    return Token::String;
  }
  ++pos_;
  token_ = std::string(1, c);
  switch (c) {
    case ',': return Token::Comma;
    case '=': return Token::Equals;
    case '#': return Token::Hash;
    case '|': return Token::Bar;
    case '*': return Token::Star;
    default: break;
  }
  while (pos_ < text_.size() && !is_blank(text_[pos_]) && text_[pos_] != '"' && text_[pos_] != ',' &&
         text_[pos_] != '=')
    token_ += text_[pos_++];
  return Token::Name;
}

bool StyleSelectorParser::fail(std::initializer_list<const char*> lines, bool with_token) {
  std::vector<const char*> all(lines);
  if (with_token) all.push_back(token_.c_str());
  all.push_back(nullptr);
  show_error_alert(all.data());
  // Only the position moves back; token_ keeps the offending text, which is empty when the input
  // had ended.
  backUp();
  return false;
}

bool StyleSelectorParser::unknownElement() {
  const char* lines[] = {"The name", token_.c_str(), "is not an element name of this rules file.", nullptr};
  show_error_alert(lines);
  backUp();
  return false;
}

int StyleSelectorParser::elementId(const std::string& name) const {
  return element_lookup_ ? element_lookup_(name.c_str()) : -1;
}

// Stops at the first token that is not a name and leaves it for the caller: in P A="x" #2 that is
// the #.
bool StyleSelectorParser::parseAttributeConditions() {
  for (;;) {
    if (nextToken() != Token::Name) {
      backUp();
      return true;
    }
    // Tested before the look-up, so a 32nd condition is refused whether or not its attribute
    // exists.
    if (rule_.conditions().size() >= kMaxConditions)
      return fail({"No more than 31 attribute conditions can be given; this one is"}, true);
    // "!NAME": the element has no value for the attribute.
    const bool absent = token_.size() > 1 && token_[0] == '!';
    std::string name = absent ? token_.substr(1) : token_;
    int attribute = attribute_lookup_ ? attribute_lookup_(rule_.elementId(), name.c_str()) : -1;
    if (attribute < 0) {
      std::vector<const char*> lines = {"The attribute with name", name.c_str(),
                                        "is not an attribute of the current element.", nullptr};
      show_error_alert(lines.data());
      backUp();
      return false;
    }
    if (absent) {
      rule_.conditions().push_back({attribute, std::string(), true});
      continue;
    }
    if (nextToken() != Token::Equals) return fail({"Expected an = character but parsed"}, true);
    if (nextToken() != Token::String) return fail({"Expected a string but got"}, true);
    rule_.conditions().push_back({attribute, token_, false});
  }
}

bool StyleSelectorParser::parsePosition() {
  if (nextToken() != Token::Hash) return fail({"Expected a number but parsed"}, true);
  if (nextToken() != Token::Name) return fail({"Expected a number but parsed"}, true);
  // strtol sets errno on overflow but never zeroes it, so an older error would otherwise reject a
  // good number.
  errno = 0;
  char* end = nullptr;
  long n = std::strtol(token_.c_str(), &end, 10);
  // 12x is refused because parsing stops at the x. #0 is accepted, and score_style_rule takes a
  // position of 0 as no position.
  if (*end != '\0' || errno != 0 || n < INT32_MIN || n > INT32_MAX) return fail({"Expected a number but parsed"}, true);
  rule_.setPosition(static_cast<int32_t>(n));
  return true;
}

// The leading comma is optional here. From ",DIV,*,BODY" the list becomes DIV, kAnyAncestors,
// BODY, the nearest ancestor first.
bool StyleSelectorParser::parseAncestors() {
  if (nextToken() != Token::Comma) backUp();
  for (;;) {
    switch (nextToken()) {
      case Token::Comma:
        continue;  // an empty item
      case Token::Star:
        rule_.ancestors().push_back(StyleRule::kAnyAncestors);
        break;
      case Token::Name: {
        int id = elementId(token_);
        if (id < 0) return unknownElement();
        rule_.ancestors().push_back(id);
        break;
      }
      // Reached after a comma that ends the text, so a trailing comma is accepted there.
      case Token::End:
        return true;
      case Token::String:
      case Token::Equals:
      case Token::Hash:
      case Token::Bar:
        return fail({"Expected an element name but got"}, true);
    }
    if (nextToken() != Token::Comma) {
      backUp();
      return true;
    }
  }
}

bool StyleSelectorParser::parseElementPart() {
  if (nextToken() != Token::Name) return fail({"Expected an element name but got"}, true);
  int id = elementId(token_);
  if (id < 0) return unknownElement();
  rule_.setElementId(id);
  if (!parseAttributeConditions()) return false;
  Token next = nextToken();
  backUp();
  if (next == Token::Hash && !parsePosition()) return false;
  next = nextToken();
  backUp();
  if (next == Token::Comma) return parseAncestors();
  return true;
}

bool StyleSelectorParser::parseNamedSelector() {
  if (nextToken() != Token::String) return fail({"Expected a string but got"}, true);
  rule_.setName(token_);
  return parseElementPart();
}

// Blank text answers true and leaves the earlier rule in place. A token no step consumed, such as
// a |, fails on the next turn, which demands a quoted name.
bool StyleSelectorParser::parse(const char* text) {
  setInput(text);
  for (;;) {
    Token next = nextToken();
    backUp();
    if (next == Token::End) return true;
    resetRule();
    if (!parseNamedSelector()) return false;
  }
}
