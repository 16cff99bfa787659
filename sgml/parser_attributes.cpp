// Attribute specification lists: defaults, reading specifications and
// values, normalising and checking them.
#include <algorithm>
#include <cstring>

#include "libnvlocal/format_message.h"
#include "sgml/parser_rules.h"
#include "sgml/sgml_messages.h"
#include "sgml/sgml_parser.h"

namespace {

std::string attributeName(int attribute) { return sgml_parser().rules().attributeNameAt(attribute); }

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// dst = src, entry by entry in the room dst has (most default values are
// empty).
void copyEntries(std::vector<AttributeSpec>& dst, const std::vector<AttributeSpec>& src) {
  if (dst.size() > src.size()) dst.resize(src.size());
  std::size_t i = 0;
  for (; i < dst.size(); ++i) {
    AttributeSpec& to = dst[i];
    const AttributeSpec& from = src[i];
    to.attribute = from.attribute;
    to.notSpecified = from.notSpecified;
    to.defaultMarker = from.defaultMarker;
    to.order = from.order;
    to.hasValue = from.hasValue;
    if (from.value.empty())
      to.value.clear();
    else
      to.value = from.value;
  }
  dst.insert(dst.end(), src.begin() + static_cast<std::ptrdiff_t>(i), src.end());
}

// Out of line: the tag reader's usual path keeps no registers for it.
[[gnu::noinline]] void clearEntries(AttributeSpecList& list) { list.entries.clear(); }

// The position of the first character of `token` that `ok` refuses; 0
// for an empty token, -1 when all pass.
template <class Ok>
int firstBadChar(const std::string& token, Ok ok) {
  for (std::size_t i = 0; i < token.size(); ++i)
    if (!ok(static_cast<unsigned char>(token[i]), i)) return static_cast<int>(i);
  return token.empty() ? 0 : -1;
}

std::vector<std::string> splitTokens(const std::string& value) {
  std::vector<std::string> tokens;
  std::string token;
  for (char c : value) {
    if (!isBlank(c)) {
      token.push_back(c);
      continue;
    }
    if (!token.empty()) tokens.push_back(token);
    token.clear();
  }
  if (!token.empty()) tokens.push_back(token);
  return tokens;
}

}  // namespace

// Every attribute of the element gets its default; with `lastOnly` just
// the last entry is (re)filled.  A whole list is copied from the element's
// remembered one (the copy reuses the list's room).
[[gnu::noinline]] void SgmlParser::initAttributeList(AttributeSpecList& list, int element, bool lastOnly) {
  if (!lastOnly) {
    if (const AttributeSpecList* defaults = rememberedDefaults(element)) {
      list.entries = defaults->entries;
      list.given = 0;
      return;
    }
  }
  buildAttributeList(list, element, lastOnly);
}

// The default list of `element`, built on first use and kept at a fixed
// address until the next instance starts; null for an element without attributes and
// for one with a CURRENT attribute, whose defaults change as the document
// goes on.
AttributeSpecList* SgmlParser::rememberedDefaults(int element) {
  const ElementRecord* r = rules_.element(element);
  if (!r || r->attributeCount <= 0) return nullptr;
  if (const DefaultAttributes* known = knownDefaults(element, r)) return known->hasCurrent ? nullptr : known->list.get();
  return rememberDefaults(element);
}

// rememberedDefaults for an element whose list is not (or no longer) right.
AttributeSpecList* SgmlParser::rememberDefaults(int element) {
  const ElementRecord* r = rules_.element(element);
  if (defaultAttributes_.size() <= static_cast<std::size_t>(element))
    defaultAttributes_.resize(static_cast<std::size_t>(element) + 1);
  DefaultAttributes& known = defaultAttributes_[static_cast<std::size_t>(element)];
  known.needsCheck = false;
  known.hasCurrent = false;
  known.writtenCount = 0;
  for (int i = 0; i < r->attributeCount; ++i) {
    const AttributeDefinition* d = rules_.attribute(r->firstAttribute + i);
    if (!d) continue;
    if (d->defaultKind == default_kind::kCurrent) known.hasCurrent = true;
    if (d->defaultKind == default_kind::kRequired || d->defaultKind == default_kind::kCurrent ||
        d->declaredValue == declared_value::kEntity || d->declaredValue == declared_value::kEntities)
      known.needsCheck = true;
  }
  if (!known.hasCurrent) {
    // Rebuilt in place: a list handed out earlier stays valid.
    if (!known.list) known.list = std::make_unique<AttributeSpecList>();
    buildAttributeList(*known.list, element, false);
  }
  known.firstAttribute = r->firstAttribute;
  known.attributeCount = r->attributeCount;
  return known.hasCurrent ? nullptr : known.list.get();
}

void SgmlParser::buildAttributeList(AttributeSpecList& list, int element, bool lastOnly) {
  const ElementRecord* r = rules_.element(element);
  if (!lastOnly) {
    list.entries.clear();
    list.given = 0;
  }
  if (!r || r->attributeCount <= 0) return;
  int first = lastOnly ? r->attributeCount - 1 : 0;
  if (lastOnly && !list.entries.empty()) list.entries.pop_back();
  list.entries.reserve(list.entries.size() + static_cast<std::size_t>(r->attributeCount - first));
  for (int i = first; i < r->attributeCount; ++i) {
    int index = r->firstAttribute + i;
    const AttributeDefinition* d = rules_.attribute(index);
    AttributeSpec& spec = list.entries.emplace_back();  // built in place
    spec.attribute = static_cast<std::int16_t>(index);
    if (d) {
      switch (d->defaultKind) {
        case default_kind::kRequired: break;
        case default_kind::kCurrent:
          if (options_.fragmentMode) {
            spec.defaultMarker = spec.hasValue = true;
          } else if (const char* current = rules_.currentAttributeValue(element, index)) {
            spec.hasValue = true;
            spec.value = current;
          }
          break;
        case default_kind::kConref:
        case default_kind::kImplied: spec.defaultMarker = spec.hasValue = true; break;
        case default_kind::kValue:
        case default_kind::kFixed:
          spec.hasValue = true;
          if (d->defaultValue < rules_.defaultValues.size()) spec.value = rules_.defaultValues.c_str() + d->defaultValue;
          break;
      }
    }
  }
}

// Whether the defaults of `element` hold a required or CURRENT attribute
// or an entity name: true unless its remembered default list says not.
bool SgmlParser::defaultsNeedCheck(int element) const {
  const DefaultAttributes* known = knownDefaults(element, rules_.element(element));
  return !known || known->needsCheck;
}

int SgmlParser::readAttributeSpecList(int element, AttributeSpecList& list) {
  int length = parseAttributeSpecs(element, list, false);
  if (defaultsOnly_) {
    list.entries = defaultsOnly_->entries;
    list.given = 0;
  }
  return length;
}

int SgmlParser::normalizedTokenLength(const std::string& value) const {
  int length = 0;
  for (const std::string& token : splitTokens(value))
    length += quantity(Quantity::NORMSEP) + static_cast<int>(token.size());
  return length;
}

// A one-character TAGC stands next in the top source (read as itself):
// the tag ends right after its name.
inline bool SgmlParser::tagEndsAfterName() {
  const std::string& tagc = delimiter(Delim::TAGC);
  InputSource* s = plainSource();
  if (!s || tagc.size() != 1) return false;
  int next = static_cast<unsigned char>(s->text[s->position]);
  return next == static_cast<unsigned char>(tagc[0]) && isPlainInput(next) && !classes_.isNameChar(next) &&
         !isSeparatorChar(next);
}

// A tag that gives no attribute leaves `list` as it was and points
// `defaultsOnly_` at the element's remembered defaults, which stand for it.
int SgmlParser::parseAttributeSpecs(int element, AttributeSpecList& list, bool implied) {
  defaultsOnly_ = nullptr;
  tagcNext_ = false;
  list.given = 0;
  conrefGiven_ = notationGiven_ = false;  // also for a tag that can give none
  if (implied) {
    initAttributeList(list, element);
    return 0;
  }
  const ElementRecord* r = rules_.element(element);
  if (tagEndsAfterName() && r) {  // the usual tag: what the general case below does then
    if (r->attributeCount <= 0 && !parser_hooks().elements.undeclaredAttribute && strictMode()) {
      clearEntries(list);
      tagcNext_ = true;
      return 0;
    }
    const DefaultAttributes* known = r->attributeCount > 0 ? knownDefaults(element, r) : nullptr;
    if (known && !known->hasCurrent && !known->needsCheck) {
      tagcNext_ = true;
      defaultsOnly_ = known->list.get();
      return 0;
    }
  }
  return parseGivenOrDefaultAttributes(element, list);
}

// parseAttributeSpecs beyond the usual tag that ends right after its name.
int SgmlParser::parseGivenOrDefaultAttributes(int element, AttributeSpecList& list) {
  const ElementRecord* r = rules_.element(element);
  bool hasAttributes = r && r->attributeCount > 0;
  // As initAttributeList: the remembered defaults, else a list built here.
  AttributeSpecList* defaults = hasAttributes ? rememberedDefaults(element) : nullptr;
  if (!hasAttributes)
    list.entries.clear();
  else if (!defaults)
    buildAttributeList(list, element, false);
  // A tag that ends right after its name gives none (what reading one
  // would find there).
  const std::string& tagc = delimiter(Delim::TAGC);
  int next = peekChar();
  bool endsHere = !tagc.empty() && next == static_cast<unsigned char>(tagc[0]) && !classes_.isNameChar(next) &&
                  !isSeparatorChar(next);
  tagcNext_ = endsHere && tagc.size() == 1;
  if (!hasAttributes && !parser_hooks().elements.undeclaredAttribute && strictMode()) return 0;
  if (endsHere) {
    defaultsOnly_ = defaults;
    // Defaults alone need a look only where one may be missing or names entities.
    bool check = defaults ? defaultAttributes_[static_cast<std::size_t>(element)].needsCheck : defaultsNeedCheck(element);
    return check ? checkAttributeList(element, defaults ? *defaults : list) : 0;
  }
  return readGivenAttributes(element, list, defaults);
}

// The attribute specifications of a tag, into `list` (from `defaults`
// once one is given); answers the normalized length.
int SgmlParser::readGivenAttributes(int element, AttributeSpecList& list, AttributeSpecList* defaults) {
  std::uint16_t order = 0;
  int length = 0;  // what checkAttributeList answers for the given ones
  bool entityGiven = false;
  std::string value;
  for (int guard = 0; !abortPending_; ++guard) {
    int attribute = readAttributeSpec(element, value, list);
    if (attribute == -1) break;
    if (attribute == -2) continue;
    if (defaults) {  // the first attribute given: the list starts from the defaults
      copyEntries(list.entries, defaults->entries);
      defaults = nullptr;
    }
    AttributeSpec* spec = list.find(attribute);
    if (!spec) {
      list.entries.push_back(AttributeSpec{});
      spec = &list.entries.back();
      spec->attribute = static_cast<std::int16_t>(attribute);
    }
    if (!spec->notSpecified) {
      sgmlError(sgml_err::kBadStartTag,
                format_message_string("A value for the attribute \"%1$s\" has already been specified.",
                                      {attributeName(attribute)}));
      continue;
    }
    spec->notSpecified = false;
    spec->defaultMarker = false;
    spec->order = ++order;
    spec->hasValue = true;
    spec->value = value;
    const AttributeDefinition* d = rules_.attribute(attribute);
    if (!d) continue;
    if (d->defaultKind == default_kind::kCurrent) rules_.setCurrentAttributeValue(element, attribute, value);
    if (d->declaredValue >= declared_value::kId && d->declaredValue <= declared_value::kIdrefs)
      rules_.recordIdValue(value, d->declaredValue, element);
    entityGiven = entityGiven || d->declaredValue == declared_value::kEntity || d->declaredValue == declared_value::kEntities;
    length += specifiedLength(attribute, *d, value);
  }
  defaultsOnly_ = defaults;
  list.given = order;
  bool defaultsToo = defaultsNeedCheck(element);
  if (order == 0 && !defaultsToo) return 0;
  if (!defaultsToo && !entityGiven) return length;  // nothing else to look at
  return checkAttributeList(element, defaults ? *defaults : list, defaultsToo);
}

// The normalized length of one specified attribute: its name and value,
// each with NORMSEP.
int SgmlParser::specifiedLength(int attribute, const AttributeDefinition& d, const std::string& value) const {
  int normsep = quantity(Quantity::NORMSEP);
  int length = static_cast<int>(std::strlen(rules_.attributeNameAt(attribute))) + normsep;
  return length + (declared_value::isList(d.declaredValue) ? normalizedTokenLength(value) : static_cast<int>(value.size()) + normsep);
}

// The element a missing value belongs to and the line of its start tag,
// so that a person can find it in a long page.
std::string SgmlParser::whereElement(int element) const {
  const char* name = element >= 0 ? rules_.elementName(element) : nullptr;
  std::string where = "\nThe element is ";
  where += name && *name ? name : "unnamed";
  return where + ", on line " + std::to_string(line_) + ".";
}

// Missing required and CURRENT values, entity names; the normalized
// length of the given attributes.
int SgmlParser::checkAttributeList(int element, const AttributeSpecList& list, bool defaultsToo) {
  int length = 0;
  for (const AttributeSpec& spec : list.entries) {
    if (spec.notSpecified && !defaultsToo) continue;
    const AttributeDefinition* d = rules_.attribute(spec.attribute);
    if (!d) continue;
    if (!spec.hasValue) {
      if (strictMode() && d->defaultKind == default_kind::kRequired)
        sgmlError(sgml_err::kBadAttributeValue,
                  format_message_string("A value for required attribute \"%1$s\" must be specified.",
                                        {attributeName(spec.attribute)}) +
                      whereElement(element));
      else if (strictMode() && d->defaultKind == default_kind::kCurrent)
        sgmlError(sgml_err::kBadAttributeValue,
                  format_message_string("A value for the first instance of current attribute \"%1$s\" must be specified.",
                                        {attributeName(spec.attribute)}) +
                      whereElement(element));
      continue;
    }
    bool entityValue = d->declaredValue == declared_value::kEntity || d->declaredValue == declared_value::kEntities;
    if (entityValue && (!spec.notSpecified || !spec.defaultMarker)) checkEntityAttribute(spec.value, spec.attribute);
    if (spec.notSpecified) continue;
    length += specifiedLength(spec.attribute, *d, spec.value);
  }
  return length;
}

// Without a name: a strict parse ends the list; a lenient one skips stray
// characters up to a name character, separator, TAGC or the end.
int SgmlParser::skipStrayAttributeText() {
  if (strictMode()) return -1;
  bool skipped = false;
  const std::string& tagc = delimiter(Delim::TAGC);
  for (;;) {
    int c = peekChar();
    if (c < 0 || classes_.isNameChar(c) || isSeparatorChar(c) || c == static_cast<unsigned char>(tagc[0])) break;
    if (c == '"' || c == '\'') {  // a value without a name or "=": read and drop it
      std::string dropped;
      readLiteralValue(dropped, -1);
      skipped = true;
      continue;
    }
    nextChar();
    skipped = true;
  }
  return skipped ? -2 : -1;
}

// A value given without its name (SHORTTAG YES): the attribute whose
// NOTATION or name token group holds it.
int SgmlParser::readValueWithoutName(int element, const std::string& token, AttributeSpecList&) {
  std::string value = token;
  int attribute = rules_.attributeForToken(value.c_str(), element);
  if (attribute < 0) {
    auto hook = parser_hooks().elements.undeclaredTokenValue;
    const char* replacement = hook ? callHook(hook, static_cast<ElementIndex>(element), value.c_str()) : nullptr;
    if (replacement) {
      value = replacement;
      attribute = rules_.attributeForToken(value.c_str(), element);
    }
  }
  if (attribute >= 0) {
    attributeBuffer_ = value;
    return attribute;
  }
  if (!strictMode() || parser_hooks().elements.undeclaredTokenValue) return -2;
  sgmlError(sgml_err::kBadAttributeValue,
            format_message_string("Attribute value \"%1$s\" is not in any name group in the attribute list for this element.",
                                  {token}));
  return -2;
}

int SgmlParser::readAttributeSpec(int element, std::string& value, AttributeSpecList& list) {
  skipTagSeparators();
  if (!classes_.isNameChar(peekChar())) return skipStrayAttributeText();
  int attribute = readDeclaredNameAndVi(element);
  if (attribute < 0) {
    bool done = false;
    attribute = readAttributeNameAndVi(element, value, list, done);
    if (done) return attribute;
  }
  if (const AttributeDefinition* d = rules_.attribute(attribute)) {
    if (d->defaultKind == default_kind::kConref) conrefGiven_ = true;
    if (d->declaredValue == declared_value::kNotation) notationGiven_ = true;
    if (strictMode() && conrefGiven_ && notationGiven_)
      sgmlError(sgml_err::kBadAttributeSpecList,
                "An attribute specification list cannot contain a value for\nboth a notation and a content reference attribute.");
  }
  skipTagSeparators();
  readAttributeValue(value, strictMode() ? attribute : -1);
  if (!strictMode()) {
    const AttributeDefinition* d = rules_.attribute(attribute);
    auto hook = parser_hooks().elements.unlistedTokenValue;
    if (d && d->declaredValue == declared_value::kGroup && hook && !rules_.groupHoldsToken(value.c_str(), attribute))
      if (const char* replacement = callHook(hook, attribute, value.c_str())) value = replacement;
  }
  return attribute;
}

// The usual specification: a declared attribute's name standing whole in
// the input with a one-character VI right after it, looked up where it
// stands; both are read.  -1 (nothing read) otherwise.
int SgmlParser::readDeclaredNameAndVi(int element) {
  const std::string& vi = delimiter(Delim::VI);
  InputSource* s = plainSource();
  if (!s || vi.size() != 1) return -1;
  const int viChar = static_cast<unsigned char>(vi[0]);
  if (isSeparatorChar(viChar) || !isPlainInput(viChar)) return -1;
  const char* text = s->text + s->position;
  std::size_t room = s->length - s->position;
  // A short name is first looked for as written among the element's
  // remembered ones (kept with its defaults, for as long as they are).
  DefaultAttributes* known = knownDefaults(element, rules_.element(element));
  std::uint64_t written = 0;
  std::size_t shortLength = scanShortName(text, room, written);
  bool isShort = shortLength > 0 && shortLength < room && static_cast<unsigned char>(text[shortLength]) == viChar &&
                 static_cast<int>(shortLength) <= quantity(Quantity::NAMELEN);
  int attribute = -1;
  if (known && isShort)
    for (int i = 0; i < known->writtenCount; ++i)
      if (known->writtenNames[i] == written) attribute = known->writtenDefinitions[i];
  std::size_t n = shortLength;
  if (attribute < 0) {
    const CharClasses* fold = namecaseGeneral() ? &classes_ : nullptr;
    std::size_t hash = 0;
    n = plainTagNameLength(fold, hash);
    if (n == 0 || static_cast<unsigned char>(text[n]) != viChar) return -1;  // (a plain character: the scan looked at it)
    attribute = rules_.declaredAttributeIndex(element, text, n, fold, hash);
    if (attribute < 0) return -1;
    if (known && isShort && n == shortLength) {
      constexpr int kKept = DefaultAttributes::kWrittenNames;
      int slot = known->writtenCount < kKept ? known->writtenCount++ : static_cast<int>(written % kKept);
      known->writtenNames[slot] = written;
      known->writtenDefinitions[slot] = static_cast<std::int16_t>(attribute);
    }
  }
  takePlainName(n);
  s->passOver(1);  // VI
  return attribute;
}

// The attribute name, its VI, and its definition, as the general case
// reads them.  With `done` the answer is readAttributeSpec's (a value
// without a name, or a specification read and dropped).
[[gnu::noinline]] int SgmlParser::readAttributeNameAndVi(int element, std::string& value, AttributeSpecList& list,
                                                          bool& done) {
  done = true;
  std::string name;
  const CharClasses* fold = namecaseGeneral() ? &classes_ : nullptr;
  std::size_t hash = 0;
  if (std::size_t n = plainTagNameLength(fold, hash); n > 0) {  // the usual name: read and hashed in place
    name.assign(plainSource()->text + plainSource()->position, n);
    if (fold) upperFold(name);
    takePlainName(n);
  } else {
    if (readNameToken(name, fold != nullptr, quantity(Quantity::NAMELEN)) == 0) return skipStrayAttributeText();
    hash = ParserRules::kNameHashStart;
    for (char c : name) hash = ParserRules::nameHashStep(hash, static_cast<unsigned char>(c));
  }
  skipSeparators();
  if (!matchDelimiter(Delim::VI)) {
    if (shorttag_) {
      int attribute = readValueWithoutName(element, name, list);
      value = attributeBuffer_;
      return attribute;
    }
    if (!strictMode()) return -2;
    sgmlError(sgml_err::kBadAttributeSpec, format_message_string("Expected a \"%1$c\".", {'='}));
    return -2;
  }
  int attribute = rules_.attributeIndexForElement(element, name.c_str(), name.size(), hash);
  if (attribute == -2) {
    skipSeparators();
    readAttributeValue(value, -1);
    return -2;
  }
  if (attribute < 0) {
    if (!strictMode()) {  // read the value unchecked and drop it
      skipSeparators();
      readAttributeValue(value, -1);
      return -2;
    }
    pushBackString(delimiter(Delim::VI));
    const char* elementName = callHook(parser_hooks().elements.elementName, static_cast<ElementIndex>(element));
    sgmlError(sgml_err::kUndefinedAttribute, format_message_string("The attribute %1$s is not defined for %2$s.",
                                                                   {name, elementName ? elementName : ""}));
    matchDelimiter(Delim::VI);
    skipSeparators();
    readAttributeValue(value, -1);
    return -2;
  }
  done = false;
  return attribute;
}

// A quoted value, or an unquoted one (SHORTTAG, or any lenient parse).
// `attribute` -1: read unchecked.
bool SgmlParser::readAttributeValue(std::string& value, int attribute) {
  value.clear();
  attributeValueOffset_ = inputOffset();
  attributeValueLineFeeds_ = lineFeedCount();
  int c = peekChar();
  if (c == '"' || c == '\'') return readLiteralValue(value, attribute) >= 0;
  if (strictMode() && !shorttag_) {
    sgmlErrorWithName(sgml_err::kBadLiteralDelimiter, nullptr, attribute);
    return false;
  }
  const AttributeDefinition* d = rules_.attribute(attribute);
  if (!strictMode() || attribute < 0) {  // up to TAGC or a separator, like a CDATA literal
    const std::string& tagc = delimiter(Delim::TAGC);
    for (;;) {
      c = peekChar();
      if (c < 0 || isSeparatorChar(c) || c == static_cast<unsigned char>(tagc[0])) break;
      if (static_cast<long>(value.size()) < quantity(Quantity::LITLEN)) value.push_back(static_cast<char>(c));
      nextChar();
    }
    return true;
  }
  bool cdata = d && d->declaredValue == declared_value::kCdata;
  bool entity = d && (d->declaredValue == declared_value::kEntity || d->declaredValue == declared_value::kEntities);
  bool fold = !cdata && (entity ? namecaseEntity() : namecaseGeneral());
  int limit = quantity(cdata ? Quantity::LITLEN : Quantity::NAMELEN);
  if (!readWholePlainName(value, fold, limit, false, false)) readNameToken(value, fold, limit);
  if (value.empty()) {
    sgmlErrorWithName(sgml_err::kBadAttributeValue, "Expected a name.", attribute);
    return false;
  }
  if (d && !cdata) checkAttributeValueSyntax(value, d->declaredValue, false, attribute);
  checkGroupAndFixed(value, attribute, false);
  return true;
}

// NOTATION and group values must be listed; a FIXED value must equal its
// default.
void SgmlParser::checkGroupAndFixed(const std::string& value, int attribute, bool literal) {
  const AttributeDefinition* d = rules_.attribute(attribute);
  if (!d) return;
  if (d->hasValueGroup() && !rules_.groupHoldsToken(value.c_str(), attribute)) {
    if (literal)
      sgmlError(sgml_err::kUnrecognizedAttributeValue,
                format_message_string("\"%1$s\" is not recognized as one of the allowed values for attribute \"%2$s\".",
                                      {value, attributeName(attribute)}));
    else
      sgmlErrorWithName(sgml_err::kBadAttributeValue,
                        format_message_string("Name \"%1$s\" doesn't match any allowed name.", {value}).c_str(), attribute);
  }
  if (d->defaultKind != default_kind::kFixed) return;
  const char* fixed = d->defaultValue < rules_.defaultValues.size() ? rules_.defaultValues.c_str() + d->defaultValue : "";
  if (value != fixed)
    sgmlErrorWithName(sgml_err::kBadAttributeValue,
                      format_message_string("Attribute value \"%1$s\" does not match the required fixed value \"%2$s\"",
                                            {value, fixed}).c_str(),
                      attribute);
}

// A literal: CDATA values keep their text (TAB and CR become SPACE, LF is
// dropped); other values are normalised into tokens.  -1 when no literal
// could be read.
int SgmlParser::readLiteralValue(std::string& value, int attribute) {
  pushParseMode(ParseMode::Literal);
  int quote = nextChar();
  if (quote != '"' && quote != '\'') {
    pushBackChar(quote);
    sgmlErrorWithName(sgml_err::kBadLiteralDelimiter, nullptr, attribute);
    popParseMode();
    return -1;
  }
  if (!readLiteralInPlace(value, quote)) readCdataLiteral(value, attribute, std::string(1, static_cast<char>(quote)));
  const AttributeDefinition* d = rules_.attribute(attribute);
  if (d && d->declaredValue != declared_value::kCdata && strictMode()) {
    normalizeTokens(value, attribute, declared_value::isList(d->declaredValue));
    checkGroupAndFixed(value, attribute, true);
  } else if (d && d->defaultKind == default_kind::kFixed && strictMode()) {
    checkGroupAndFixed(value, attribute, true);
  }
  popParseMode();
  return static_cast<int>(value.size());
}

// The usual literal, after its opening quote: up to its closing quote in
// the top source, within LITLEN, of characters that stand for themselves
// (no reference, TAB or record end).  Read whole, as readCdataLiteral
// would read it, with the quote; false (nothing read) otherwise.
bool SgmlParser::readLiteralInPlace(std::string& value, int quote) {
  InputSource* s = plainSource();
  long room = quantity(Quantity::LITLEN) - static_cast<long>(value.size());
  if (!s || room < 0) return false;
  const char* text = s->text + s->position;
  std::size_t n = std::min(s->length - s->position, static_cast<std::size_t>(room) + 1);  // the quote may follow LITLEN characters
  std::size_t i = literalRun(text, n, quote);
  if (i == n || static_cast<unsigned char>(text[i]) != quote) return false;
  value.append(text, i);
  s->passOver(i + 1);
  return true;
}

// How many of the `n` characters at `text` stand for themselves in a
// literal that `quote` closes: up to the quote, a CRO or ERO, a TAB or a
// character that is no plain input.
std::size_t SgmlParser::literalRun(const char* text, std::size_t n, int quote) const {
  const int croChar = static_cast<unsigned char>(delimiter(Delim::CRO)[0]);
  const int eroChar = static_cast<unsigned char>(delimiter(Delim::ERO)[0]);
  // Characters above this one stand for themselves.
  const int highestStop = std::max({quote, croChar, eroChar, static_cast<int>('\t'), kCtrlZ});
  std::size_t i = 0;
  for (; i < n; ++i) {
    int ch = static_cast<unsigned char>(text[i]);
    if (ch > highestStop) continue;
    if (!isPlainInput(ch) || ch == quote || ch == croChar || ch == eroChar || ch == '\t') break;
  }
  return i;
}

void SgmlParser::readCdataLiteral(std::string& value, int attribute, const std::string& quote) {
  int depth = openEntityDepth();
  bool reported = false;
  auto add = [&](char ch) {
    if (static_cast<long>(value.size()) >= quantity(Quantity::LITLEN)) {
      if (!reported)
        sgmlErrorWithName(sgml_err::kLiteralTooLong,
                          format_message_string("The \"%1$s\" exceeds LITLEN (%2$d) characters. The value for LITLEN "
                                                "can be increased using an SGML Declaration.",
                                                {"attribute value literal", quantity(Quantity::LITLEN)}).c_str(),
                          attribute);
      reported = true;
      return;
    }
    value.push_back(ch);
  };
  const int quoteChar = static_cast<unsigned char>(quote[0]);
  while (!abortPending_) {
    // Runs of characters that stand for themselves go in whole; the quote
    // that closes the literal right after one is taken at once.
    long room = quantity(Quantity::LITLEN) - static_cast<long>(value.size());
    if (InputSource* s = plainSource(); s && room > 0) {
      const char* text = s->text + s->position;
      std::size_t n = std::min(s->length - s->position, static_cast<std::size_t>(room));
      std::size_t i = literalRun(text, n, quoteChar);
      if (i > 0) {
        value.append(text, i);
        s->passOver(i);
      }
      if (s->position < s->length && static_cast<unsigned char>(s->text[s->position]) == quoteChar &&
          openEntityDepth() <= depth) {
        s->passOver(1);
        return;
      }
      if (i > 0) continue;
    }
    int c = peekChar();
    if (c == kEndOfInput) {
      sgmlErrorWithName(sgml_err::kEndOfFileInAttributeValue, nullptr, attribute);
      return;
    }
    if (c == kEndOfEntity) {
      nextChar();
      if (openEntityDepth() < depth) {
        sgmlErrorWithName(sgml_err::kBadCharacterData, nullptr, attribute);
        depth = openEntityDepth();
      }
      continue;
    }
    if (openEntityDepth() <= depth && matchString(quote.c_str()) > 0) return;
    if (c == static_cast<unsigned char>(delimiter(Delim::CRO)[0])) {
      std::string text;
      int ch = readCharacterReference(&text, false);
      if (ch == kCharacterKept) {
        for (char k : delimiter(Delim::CRO) + text) add(k);
        continue;
      }
      if (ch >= 0) {
        if (ch != 127 || text == "127" || text == "127;") add(static_cast<char>(ch));
        continue;
      }
    }
    if (strictMode() && c == static_cast<unsigned char>(delimiter(Delim::ERO)[0])) {
      if (EntityDescription* entity = readEntityReference()) {
        switch (entity->kind) {
          case entity_kind::kSubdoc: sgmlError(sgml_err::kGeneralError, "SUBDOC entities not supported."); break;
          case entity_kind::kProcessingInstruction:
            sgmlError(sgml_err::kGeneralError,
                      format_message_string("The PI entity \"%1$s\" cannot be used in the current context because "
                                            "processing instructions are not recognized here.",
                                            {entity->name ? entity->name : ""}));
            break;
          case entity_kind::kNdata:
          case entity_kind::kExternalCdata:
          case entity_kind::kExternalSdata:
          case entity_kind::kCdata:
          case entity_kind::kSdata: break;  // counted, not expanded
          default: callHook(parser_hooks().entities.pushEntityText, entity); break;
        }
        continue;
      }
      if (referenceConsumed_) continue;
    }
    nextChar();
    if (c == kLineFeed) continue;
    if (c == '\t' || c == kCarriageReturn) c = ' ';
    add(static_cast<char>(c));
  }
}

// Separators collapse to one SPACE between tokens and vanish at both ends;
// each token is folded and checked.
void SgmlParser::normalizeTokens(std::string& value, int attribute, bool listType) {
  const AttributeDefinition* d = rules_.attribute(attribute);
  std::vector<std::string> tokens = splitTokens(value);
  if (tokens.empty()) {
    sgmlErrorWithName(sgml_err::kEmptyAttributeValue, "An attribute value literal can only be empty for a CDATA attribute.",
                      attribute);
    value.clear();
    return;
  }
  if (!listType && tokens.size() > 1)
    sgmlErrorWithName(sgml_err::kBadAttributeValue,
                      format_message_string("The value \"%1$s\" holds more than one token.", {value}).c_str(), attribute);
  bool entity = d && (d->declaredValue == declared_value::kEntity || d->declaredValue == declared_value::kEntities);
  bool fold = entity ? namecaseEntity() : namecaseGeneral();
  value.clear();
  for (std::string& token : tokens) {
    if (token.find_first_of("\"'") != std::string::npos)
      sgmlErrorWithName(sgml_err::kBadAttributeValue,
                        "Name token must only consist of alphabetic characters, digits, \"-\", or \".\"", attribute);
    else if (d)
      checkTokenSyntax(token, tokenKindOf(d->declaredValue), fold, false, attribute);
    if (!value.empty()) value.push_back(' ');
    value += token;
  }
}

std::unique_ptr<AttributeCheck> SgmlParser::checkTokenSyntax(std::string& token, TokenKind kind, bool fold,
                                                             bool returnResult, int attribute) {
  auto fail = [&](int error, const std::string& message, int position) -> std::unique_ptr<AttributeCheck> {
    if (returnResult) return std::make_unique<AttributeCheck>(AttributeCheck{error, message, position});
    sgmlErrorWithName(error, message.c_str(), attribute);
    return nullptr;
  };
  int namelen = quantity(Quantity::NAMELEN);
  if (static_cast<int>(token.size()) > namelen)
    return fail(sgml_err::kNameTooLong,
                format_message_string("The length of a name must not exceed NAMELEN (%1$d) characters. "
                                      "The value of NAMELEN can be increased using an SGML Declaration.",
                                      {namelen}),
                namelen);
  if (fold) upperCaseString(token);
  const CharClasses& k = classes_;
  int bad = -1;
  switch (kind) {
    case TokenKind::Name:
      bad = firstBadChar(token, [&k](int c, std::size_t i) { return i == 0 ? k.isNameStart(c) : k.isNameChar(c); });
      if (bad >= 0)
        return fail(sgml_err::kIncorrectCharacters,
                    "Name must start with an alphabetic character followed by alphabetic characters, digits, \"-\", or \".\"", bad);
      break;
    case TokenKind::Number:
      bad = firstBadChar(token, [&k](int c, std::size_t) { return k.isDigit(c); });
      if (bad >= 0) return fail(sgml_err::kIncorrectCharacters, "Number must only consist of digits.", bad);
      break;
    case TokenKind::NameToken:
      bad = firstBadChar(token, [&k](int c, std::size_t) { return k.isNameChar(c); });
      if (bad >= 0)
        return fail(sgml_err::kIncorrectCharacters,
                    "Name token must only consist of alphabetic characters, digits, \"-\", or \".\"", bad);
      break;
    case TokenKind::NumberToken:
      bad = firstBadChar(token, [&k](int c, std::size_t i) { return i == 0 ? k.isDigit(c) : k.isNameChar(c); });
      if (bad >= 0)
        return fail(sgml_err::kIncorrectCharacters,
                    "Number token must start with a digit followed by alphabetic characters, digits, \"-\", or \".\"", bad);
      break;
  }
  return nullptr;
}

std::unique_ptr<AttributeCheck> SgmlParser::checkAttributeValueSyntax(std::string& value, int declaredValue,
                                                                      bool returnResult, int attribute) {
  if (declaredValue == declared_value::kCdata) return nullptr;
  TokenKind kind = tokenKindOf(declaredValue);
  bool entity = declaredValue == declared_value::kEntity || declaredValue == declared_value::kEntities;
  bool fold = entity ? namecaseEntity() : namecaseGeneral();
  if (!declared_value::isList(declaredValue)) return checkTokenSyntax(value, kind, fold, returnResult, attribute);
  std::string rebuilt;
  int offset = 0;
  for (std::string& token : splitTokens(value)) {
    if (auto result = checkTokenSyntax(token, kind, fold, returnResult, attribute)) {
      result->position += offset;
      return result;
    }
    offset += static_cast<int>(token.size()) + 1;
    if (!rebuilt.empty()) rebuilt.push_back(' ');
    rebuilt += token;
  }
  value = rebuilt;
  return nullptr;
}

// Strict parses: each name must be a declared data entity.
void SgmlParser::checkEntityAttribute(const std::string& value, int attribute) {
  if (!strictMode()) return;
  for (const std::string& name : splitTokens(value)) {
    EntityDescription* entity = callHook(parser_hooks().entities.lookupEntity, name.c_str(), 0);
    if (!entity) {
      sgmlError(sgml_err::kGeneralEntityUndefined,
                format_message_string("Entity %1$s referenced in attribute %2$s is undefined.", {name, attributeName(attribute)}));
      continue;
    }
    int k = entity->kind;
    bool data = (k >= entity_kind::kSubdoc && k <= entity_kind::kExternalSdata) || k == entity_kind::kCdata ||
                k == entity_kind::kSdata;
    if (!data)
      sgmlError(sgml_err::kNotDataEntity, format_message_string("Entity %1$s referenced in attribute %2$s is not a data entity.",
                                                                {name, attributeName(attribute)}));
  }
}
