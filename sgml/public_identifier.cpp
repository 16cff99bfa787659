/*
 * Walks an identifier from left to right with one cursor, `at`, which the helpers advance in
 * place. Each text field is scanned up to its "//" and the separator is then consumed by a second
 * call, so the caller can tell a missing separator from a bad character. The class name is looked
 * up in a fixed table. The first rule broken is reported through the parser and ends the check
 * with false.
 */
#include "sgml/public_identifier.h"

#include "libnvlocal/format_message.h"
#include "sgml/sgml_messages.h"
#include "sgml/sgml_parser.h"

namespace {

// An entry's position is the index callers pass and receive ("DTD" is 3), so changing the order
// changes what a requiredClass number means.
const char* const kTextClasses[] = {"CAPACITY", "CHARSET", "DOCUMENT", "DTD",     "ELEMENTS",
                                    "ENTITIES", "LPD",     "NONSGML",  "NOTATION", "SHORTREF",
                                    "SUBDOC",   "SYNTAX",  "TEXT"};
constexpr int kTextClassCount = 13;
const char* const kSlashes = "\"//\"";

bool report(const std::string& detail) {
  sgml_parser().sgmlError(sgml_err::kBadFormalPublicId, detail);
  return false;
}

// Reads minimum data characters up to "//" from `at`; false (reported)
// on another character.  `at` ends on the "//" or at the end.
bool minimumDataUpToSlashes(const std::string& text, std::size_t& at) {
  const SgmlParser& p = sgml_parser();
  for (; at < text.size() && text.compare(at, 2, "//") != 0; ++at) {
    // Going through unsigned char keeps bytes above 127 from turning negative.
    int c = static_cast<unsigned char>(text[at]);
    if (p.isMinimumDataChar(c)) continue;
    return report(format_message_string(
        "Expected an RE, RS, space, letter, digit, or one of '()+,-./:=?, but found %1$c (%2$d).", {c, c}));
  }
  return true;
}

// Moves `at` only on a match. `at` may equal the size, where compare sees an empty rest, but a
// larger value would throw.
bool slashesAt(const std::string& text, std::size_t& at) {
  if (text.compare(at, 2, "//") != 0) return false;
  at += 2;
  return true;
}

}  // namespace

int publicTextClassIndex(const std::string& name) {
  for (int i = 0; i < kTextClassCount; ++i)
    if (name == kTextClasses[i]) return i;
  return -1;
}

const char* publicTextClassName(int index) {
  return index >= 0 && index < kTextClassCount ? kTextClasses[index] : "";
}

// For "-//Owner//DTD Book//EN" the cursor goes 3, 8, 10, then 14 after the space at 13, and stops
// at 18 before the last "//".
bool checkFormalPublicIdentifier(const std::string& text, int requiredClass) {
  std::size_t at = 0;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    ++at;
    if (!slashesAt(text, at))
      return report(format_message_string("Expected %1$s to follow the '+' or '-'.", {kSlashes}));
  }
  if (!minimumDataUpToSlashes(text, at)) return false;
  if (at >= text.size())
    return report(format_message_string(
        "The formal public identifier \"%1$s\" only contains an owner identifier.", {text}));
  if (!slashesAt(text, at))
    return report(format_message_string("Expected %1$s to separate the owner and text identifiers.", {kSlashes}));
  std::size_t end = text.find(' ', at);
  std::string textClass = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
  int index = publicTextClassIndex(textClass);
  // A negative requiredClass accepts each class in the table; the message then shows an empty
  // class name.
  if (index < 0 || (requiredClass >= 0 && index != requiredClass))
    return report(format_message_string("Expected a public text class name %1$s but found \"%2$s\".",
                                        {publicTextClassName(requiredClass), textClass}));
  if (end == std::string::npos) return report("Expected a SPACE following the public text class.");
  at = end + 1;
  if (text.compare(at, 3, "-//") == 0) at += 3;  // unavailable text
  if (!minimumDataUpToSlashes(text, at)) return false;
  if (!slashesAt(text, at))
    return report(format_message_string("Expected %1$s to follow the public text description.", {kSlashes}));
  return true;  // language and display version: any text
}
