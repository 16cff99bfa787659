// Building attribute definitions for an ATTLIST declaration.
#include <algorithm>
#include <cstring>

#include "libnvlocal/format_message.h"
#include "sgml/parser_rules.h"
#include "sgml/sgml_messages.h"
#include "sgml/sgml_parser.h"

namespace {

namespace err {
constexpr int kBadDefault = 43;
constexpr int kTooManyNames = 45;
constexpr int kNameUsed = 46;
constexpr int kTokenUsed = 47;
constexpr int kAttributesDefined = 49;
constexpr int kSecondNotation = 55;
constexpr int kSecondId = 56;
constexpr int kNotationForEmpty = 57;
constexpr int kConrefForEmpty = 58;
constexpr int kIdDefault = 59;
}  // namespace err

// These codes are matched against the kind given to setDeclaredValue and the declaredValue byte it
// stores. The kDefault codes below do the same for setAttributeDefault and defaultKind, so a
// changed number changes the meaning of stored rules too.
constexpr int kDeclaredId = 3;
constexpr int kDeclaredNotation = 10;
constexpr int kDeclaredGroup = 15;
constexpr int kDefaultRequired = 0;
constexpr int kDefaultConref = 2;
constexpr int kDefaultImplied = 3;
constexpr int kDefaultValue = 4;
constexpr int kDefaultFixed = 5;

std::string usedText(const std::string& name) {
  return format_message_string("The name(token) \"%1$s\" has already been used.", {name});
}

}  // namespace

void ParserRules::beginAttributeList(const std::vector<std::string>& elementNames) {
  // The working state starts afresh, so counts, tokens and the ID and NOTATION marks cover one
  // ATTLIST only. Definitions added from here up to endAttributeList belong to this list. With 20
  // definitions already in the table, first is 20 and each named element starts at 20.
  attlist_ = AttributeList{};
  attlist_.first = static_cast<int>(attributes.size());
  for (const std::string& name : elementNames) {
    int index = lookupOrCreateElement(name);
    // A name that got no valid element is passed over. Only checked indexes reach
    // attlist_.elements, and endAttributeList uses them without testing them again.
    if (index < 0 || index >= elementCount()) continue;
    ElementRecord& r = elements[static_cast<std::size_t>(index)];
    // The error does not stop the work: the element is pointed at the new definitions and its
    // earlier ones stay in the table, no longer reached through it.
    if (r.firstAttribute != -1 || r.attributeCount > 0)
      sgml_parser().sgmlError(err::kAttributesDefined,
                              format_message_string("Attributes for element \"%1$s\" have already been defined.", {name}));
    r.firstAttribute = static_cast<std::int16_t>(attlist_.first);
    r.attributeCount = 0;
    // Only elements already declared EMPTY at this moment are noticed. With several of them the
    // last name is kept; the later checks need just one to report.
    if (r.declaredContent == declared::kEmpty) attlist_.emptyElement = name;
    attlist_.elements.push_back(static_cast<std::int16_t>(index));
  }
}

void ParserRules::beginNotationAttributeList() {
  // No element is linked here, so endAttributeList has no element records to fill in, and the
  // checks for EMPTY elements stay silent.
  attlist_ = AttributeList{};
  attlist_.first = static_cast<int>(attributes.size());
}

bool ParserRules::countNameOrToken() {
  SgmlParser& p = sgml_parser();
  // The increment comes first so that it happens on every call. With ATTCNT at 40 the 41st name or
  // token reports and answers false; the 42nd answers true again, because one message per list is
  // enough.
  if (++attlist_.namesAndTokens <= p.quantity(Quantity::ATTCNT) || attlist_.countReported) return true;
  attlist_.countReported = true;
  p.sgmlError(err::kTooManyNames,
              format_message_string("The total number of attribute names and name tokens cannot exceed ATTCNT (%1$d). "
                                    "The value of ATTCNT can be increased using an SGML Declaration.",
                                    {p.quantity(Quantity::ATTCNT)}));
  return false;
}

AttributeDefinition* ParserRules::currentDefinition() {
  // Without this test a list that has no definition yet would hand out the last definition of an
  // earlier list. The pointer returned is good only until the table grows.
  if (static_cast<int>(attributes.size()) <= attlist_.first) return nullptr;
  return &attributes.back();
}

// Definition indexes are 16-bit: a full table refuses more (error 198).
int ParserRules::addAttributeDefinition(const std::string& name) {
  SgmlParser& p = sgml_parser();
  // The search begins at this list's first definition, since separate lists may use the same
  // names. A repeated name is reported once and still added, so the setters that follow work on
  // the new entry.
  for (std::size_t i = static_cast<std::size_t>(attlist_.first); i < attributes.size(); ++i)
    if (compareNames(attributeNameAt(static_cast<int>(i)), name.c_str(), true) == 0) {
      p.sgmlError(err::kNameUsed, usedText(name));
      break;
    }
  countNameOrToken();
  // With at most 32767 entries the highest index is 32766, and both the index and the count fit
  // the 16-bit fields of ElementRecord.
  if (attributes.size() >= 0x7FFF) {
    p.sgmlError(sgml_err::kOutOfMemory, "Couldn't allocate attribute definition list (in growADList).");
    return -1;
  }
  AttributeDefinition def;
  def.name = static_cast<std::int32_t>(attributeNames.add(name));
  def.declaredValue = 0;
  attributes.push_back(def);
  // helpIds runs parallel to attributes, so a new definition needs its own slot, with 0 until a
  // help text is set.
  if (hasHelpStrings) helpIds.push_back(0);
  return static_cast<int>(attributes.size()) - 1;
}

void ParserRules::setDeclaredValue(int kind) {
  SgmlParser& p = sgml_parser();
  AttributeDefinition* def = currentDefinition();
  if (!def) return;
  if (kind == kDeclaredNotation) {
    // Tested before the mark is set below, so the first NOTATION passes and the second is
    // reported. After an error the kind is stored all the same.
    if (attlist_.sawNotation) p.sgmlError(err::kSecondNotation);
    if (!attlist_.emptyElement.empty())
      p.sgmlError(err::kNotationForEmpty,
                  format_message_string("Element \"%1$s\" has declared content EMPTY.", {attlist_.emptyElement}));
    attlist_.sawNotation = true;
  }
  if (kind == kDeclaredId) {
    if (attlist_.sawId) p.sgmlError(err::kSecondId);
    attlist_.sawId = true;
  }
  def->declaredValue = static_cast<std::uint8_t>(kind);
}

void ParserRules::storeValueGroup(const std::vector<std::string>& tokens) {
  SgmlParser& p = sgml_parser();
  AttributeDefinition* def = currentDefinition();
  if (!def) return;
  bool fold = p.namecaseGeneral();
  std::vector<std::string> kept;
  for (const std::string& token : tokens) {
    countNameOrToken();
    // attlist_.tokens holds the tokens of the earlier groups in this list; this group's join them
    // after the loop. A token that is reported is still kept, so the stored group matches the
    // written one.
    bool used = std::any_of(attlist_.tokens.begin(), attlist_.tokens.end(),
                            [&](const std::string& t) { return compareNames(t.c_str(), token.c_str(), fold) == 0; });
    if (used) p.sgmlError(err::kTokenUsed, usedText(token));
    kept.push_back(token);
  }
  attlist_.tokens.insert(attlist_.tokens.end(), kept.begin(), kept.end());
  // The count is one byte wide: of 300 tokens the first 255 are stored, and the loop below stops
  // at the same number.
  def->valueCount = static_cast<std::uint8_t>(std::min<std::size_t>(kept.size(), 255));
  // Just the first offset is recorded. The other values are found by walking on from it, so they
  // must be added in order with nothing else in between.
  def->firstValue = 0;
  for (std::size_t i = 0; i < def->valueCount; ++i) {
    // An empty token would break the chain of values: stored as a blank.
    std::uint32_t offset = valueStrings.add(kept[i].empty() ? std::string(" ") : kept[i]);
    if (i == 0) def->firstValue = static_cast<std::int32_t>(offset);
  }
}

void ParserRules::setAttributeDefault(const char* text, int kind) {
  SgmlParser& p = sgml_parser();
  AttributeDefinition* def = currentDefinition();
  if (!def) return;
  int index = static_cast<int>(def - attributes.data());
  if (kind == kDefaultConref && !attlist_.emptyElement.empty())
    p.sgmlError(err::kConrefForEmpty,
                format_message_string("Element \"%1$s\" has declared content EMPTY.", {attlist_.emptyElement}));
  // An ID has to be unique, so a fixed or shared default makes no sense for it; only #IMPLIED and
  // #REQUIRED pass without a message.
  if (def->declaredValue == kDeclaredId && kind != kDefaultImplied && kind != kDefaultRequired)
    p.sgmlError(err::kIdDefault);
  // Gathered over the whole list; endAttributeList turns it into the flag on the first definition.
  if (kind == kDefaultRequired) attlist_.sawRequired = true;
  def->defaultKind = static_cast<std::uint8_t>(kind);
  // The other kinds carry no text, so they leave defaultValues and the offset untouched.
  if ((kind != kDefaultValue && kind != kDefaultFixed) || !text) return;
  bool grouped = def->declaredValue == kDeclaredNotation || def->declaredValue == kDeclaredGroup;
  if (grouped && !groupHoldsToken(text, index))
    p.sgmlErrorWithName(err::kBadDefault,
                        "Default value must be a name in the name token group or one of #REQUIRED, #CURRENT, "
                        "#CONREF, or #IMPLIED.",
                        index);
  // Default offsets are 16-bit.
  if (defaultValues.size() + std::strlen(text) + 1 > 0xFFFF) {
    p.sgmlError(sgml_err::kOutOfMemory, "Couldn't allocate attribute value specification list (in growAVSList).");
    // Falling back to IMPLIED keeps the definition from announcing a default whose text was never
    // stored.
    def->defaultKind = kDefaultImplied;
    return;
  }
  // The offset is taken before the text is appended. With 10 bytes in the table, "yes" takes 10 to
  // 12, its NUL takes 13, and the next default starts at 14.
  def->defaultValue = static_cast<std::uint16_t>(defaultValues.size());
  defaultValues.append(text);
  defaultValues.push_back('\0');
}

void ParserRules::endAttributeList() {
  if (static_cast<int>(attributes.size()) > attlist_.first) {
    AttributeDefinition& first = attributes[static_cast<std::size_t>(attlist_.first)];
    // One flag on the first definition speaks for the list, so a reader can learn that some
    // attribute is required without scanning them all.
    first.flags = attlist_.sawRequired ? 1 : 0;
  }
  std::int16_t count = static_cast<std::int16_t>(static_cast<int>(attributes.size()) - attlist_.first);
  for (std::int16_t e : attlist_.elements) {
    ElementRecord& r = elements[static_cast<std::size_t>(e)];
    r.attributeCount = count;
    // A list that ended up empty puts the element back to "no attributes", so a later ATTLIST for
    // it is not reported as a second definition.
    if (count == 0) r.firstAttribute = -1;
  }
}
