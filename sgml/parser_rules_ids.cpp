// ID and IDREF bookkeeping of one parse, and the CURRENT attribute values.
#include <algorithm>

#include "libnvlocal/format_message.h"
#include "sgml/parser_rules.h"
#include "sgml/sgml_messages.h"
#include "sgml/sgml_parser.h"

namespace {

constexpr int kDeclaredIdref = 4;
constexpr int kDeclaredIdrefs = 5;
constexpr std::size_t kMaxListedReferences = 12;
constexpr std::size_t kDetailLimit = 240;

std::string nameOf(int element) {
  // The name comes from the host's hook. A null answer becomes an empty string, because building a
  // std::string from null is not allowed.
  const char* name = sgml_parser().callHook(parser_hooks().elements.elementName,
                                            static_cast<ElementIndex>(element));
  return name ? name : "";
}

}  // namespace

void ParserRules::resetIdLists() {
  ids_.clear();
  currents_.clear();
}

void ParserRules::recordIdValue(const std::string& value, int declaredValue, int element) {
  if (!idTracking) return;
  // Everything but IDREFS is recorded whole as one value. Any kind other than IDREF then counts as
  // an ID, so callers must pass only ID and reference values.
  if (declaredValue != kDeclaredIdrefs) {
    recordOneId(value, declaredValue == kDeclaredIdref, element);
    return;
  }
  std::size_t start = 0;
  while (start < value.size()) {
    std::size_t end = value.find_first_of(" \t\r\n", start);
    if (end == std::string::npos) end = value.size();
    // Neighbouring blanks give empty pieces, which are dropped. In "a  b" the pieces are "a" at 0,
    // nothing at 2, and "b" at 3.
    if (end > start) recordOneId(value.substr(start, end - start), true, element);
    start = end + 1;
  }
}

void ParserRules::recordOneId(const std::string& value, bool reference, int element) {
  bool fold = sgml_parser().namecaseGeneral();
  // ids_ is kept sorted by compareNames, and inserting at the place found here keeps it so. The
  // fold setting must stay the same while the list is filled, or the binary search could miss
  // entries.
  auto place = std::lower_bound(ids_.begin(), ids_.end(), value, [&](const IdEntry& e, const std::string& key) {
    return compareNames(e.value.c_str(), key.c_str(), fold) < 0;
  });
  bool found = place != ids_.end() && compareNames(place->value.c_str(), value.c_str(), fold) == 0;
  if (!found) {
    ids_.insert(place, IdEntry{reference, value, static_cast<std::int16_t>(element)});
    return;
  }
  // A reference to a value already listed adds nothing, whether the entry came from an ID or from
  // an earlier reference.
  if (reference) return;
  if (!place->referenceOnly) {
    std::string earlier = nameOf(place->element);
    sgml_parser().sgmlError(rules_err::kDuplicateId, format_message_string("The ID attribute value \"%1$s\" in element %2$s has "
                                                      "already been used in previous element %3$s.",
                                                      {value, nameOf(element), earlier}));
  }
  // An ID that follows its references settles them here. After a duplicate the entry names the
  // later element, so a third use is reported against the second.
  place->referenceOnly = false;
  place->element = static_cast<std::int16_t>(element);
}

void ParserRules::checkIdReferences() {
  if (!idTracking) return;
  // The pointers look into ids_, which must not change until the message is built. At most 12
  // entries are gathered, however many are missing.
  std::vector<const IdEntry*> missing;
  for (const IdEntry& e : ids_)
    if (e.referenceOnly && missing.size() < kMaxListedReferences) missing.push_back(&e);
  if (missing.empty()) return;
  std::string text;
  if (missing.size() == 1) {
    text = format_message_string("Attribute IDREF=\"%1$s\" in element %2$s has no corresponding ID attribute "
                                 "value in the document.",
                                 {missing[0]->value, nameOf(missing[0]->element)});
  } else {
    text = "The following IDREF attribute values have no corresponding ID attribute values in the document: ";
    for (std::size_t i = 0; i < missing.size(); ++i) {
      std::string item = "\"" + missing[i]->value + "\" in element " + nameOf(missing[i]->element);
      if (i > 0) item = ", " + item;
      // The 5 spare characters leave room for the ending. Text that passes is at most 235 long,
      // and ".." with the final "." makes at most 238, under the limit of 240.
      if (item.size() + text.size() + 5 > kDetailLimit) {
        text += "..";
        break;
      }
      text += item;
    }
    text += ".";
  }
  SgmlParser& p = sgml_parser();
  // In fragment mode an unmatched reference is only a warning, with the same text.
  if (p.options().fragmentMode)
    p.sgmlWarning(4, text);
  else
    p.sgmlError(rules_err::kMissingIds, text);
}

const char* ParserRules::currentAttributeValue(int element, int attribute) const {
  const ElementRecord* r = this->element(element);
  if (!r) return nullptr;
  // The pointer handed out belongs to the entry in currents_. Setting a CURRENT value or calling
  // resetIdLists can make it invalid, so callers should copy what they want to keep.
  for (const CurrentEntry& c : currents_)
    if (c.firstAttribute == r->firstAttribute && c.attribute == attribute) return c.value.c_str();
  return nullptr;
}

// Keyed by the element's first attribute: the elements of one ATTLIST name
// group share their CURRENT values.
void ParserRules::setCurrentAttributeValue(int element, int attribute, const std::string& value) {
  const ElementRecord* r = this->element(element);
  if (!r) return;
  for (CurrentEntry& c : currents_)
    if (c.firstAttribute == r->firstAttribute && c.attribute == attribute) {
      c.value = value;
      return;
    }
  currents_.push_back(CurrentEntry{r->firstAttribute, static_cast<std::int16_t>(attribute), value});
}
