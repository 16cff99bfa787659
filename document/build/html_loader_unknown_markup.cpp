/*
 * Answers the parser's questions about element and attribute names the rules lack. The parser
 * calls plain hook functions, which pass the question to the installed list. That tries known
 * corrections first, then the names to discard, and only then asks the application, whose answer
 * may discard the name, map it to a known one or declare it as an extension of the rules.
 * Corrections and discarded attributes are shared by the whole run; discarded elements belong to
 * one list and go back to the settings when it is destroyed.
 */
#include "document/build/html_loader_unknown_markup.h"

#include <strings.h>

#include <cstring>

#include "document/build/document_builder.h"
#include "document/build/document_builder_target.h"
#include "libnvlocal/rc_lookup.h"
#include "libnvlocal/rc_readers.h"
#include "sgml/compiled_rules.h"
#include "sgml/parser_hooks.h"
#include "sgml/sgml_messages.h"
#include "sgml/sgml_parser.h"
#include "sgml/user_extensions.h"

namespace {
namespace answer = unknown_markup_answer;
using Pairs = std::vector<std::pair<std::string, std::string>>;

// The list the hooks use. It is not owned: install_element_manager sets it and the list's
// destructor clears it.
UnknownMarkupList* g_list = nullptr;

bool same_name(const std::string& a, const char* b) { return b && strcasecmp(a.c_str(), b) == 0; }

// Items "wrong/right" separated by ";"; stops at the first item without "/".
void read_pairs(const std::string& text, Pairs& pairs) {
  // The first "/" splits an item, so "A/B/C" turns A into "B/C", and "A/" gives an empty right
  // side. An empty item has no "/" and ends the reading too.
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find(';', at);
    if (end == std::string::npos) end = text.size();
    std::string item = text.substr(at, end - at);
    std::size_t slash = item.find('/');
    if (slash == std::string::npos) return;
    pairs.emplace_back(item.substr(0, slash), item.substr(slash + 1));
    at = end + 1;
  }
}

// The flag, not an empty list, tells whether the setting was read, since a list may rightly be
// empty. Pairs from the setting come before the built-in ones, and as searches run from the front,
// they win.
Pairs& pairs_from(Pairs& pairs, bool& read, const char* setting, const char* builtIn) {
  if (read) return pairs;
  read = true;
  read_pairs(getrc_string(setting, "").value_or(""), pairs);
  read_pairs(builtIn, pairs);
  return pairs;
}

// Kept outside the functions that own the lists so that forgetRunLists can reset them.
bool misspelled_elements_read = false;
bool misspelled_attributes_read = false;

// Handed to the application with the question, so that it can test a name against the rules; the
// context is the CompiledRules passed beside it.
bool is_element_of(const char* name, void* context) {
  CompiledRules* rules = static_cast<CompiledRules*>(context);
  return rules && name && rules->elementRules().elementIndexByName(name) >= 0;
}

// The hooks carry no object, so they go through g_list; a list must be installed and alive
// whenever the parser calls them.
ElementIndex hook_element_index(const char* name, int noAsk) { return g_list->elementIndex(name, noAsk); }
const char* hook_element_name(ElementIndex e) { return g_list->elementName(e); }
int hook_attribute(const char* name, ElementIndex e) { return g_list->attributeIndex(name, e); }
const char* hook_token(ElementIndex e, const char* v) { return g_list->tokenValueReplacement(e, v); }
const char* hook_group(int a, const char* v) { return g_list->groupValueReplacement(a, v); }
}  // namespace

// ---- the application's defaults: keep the markup ----

int LoaderApplication::askUnknownElement(UnknownElementRecord& record, bool (*)(const char*, void*), void*) {
  record.declaredContent = 4;  // ANY: whatever the element holds stays inside it
  return answer::kUseName;
}
int LoaderApplication::askUnknownAttribute(UnknownAttributeRecord&) { return answer::kUseName; }
void LoaderApplication::hideInWysiwyg(const char*) {}

LoaderApplication& batch_loader_application() {
  static LoaderApplication application;
  return application;
}

// The last list installed gets the calls. The hooks themselves stay set when a list is destroyed.
void install_element_manager(UnknownMarkupList* list) {
  g_list = list;
  ElementManagerFunctions& h = parser_hooks().elements;
  h.elementIndex = hook_element_index;
  h.elementName = hook_element_name;
  h.undeclaredAttribute = hook_attribute;
  h.undeclaredTokenValue = hook_token;
  h.unlistedTokenValue = hook_group;
}

// ---- the run's lists ----

std::vector<std::pair<std::string, std::string>>& UnknownMarkupList::misspelledElements() {
  static Pairs pairs;
  return pairs_from(pairs, misspelled_elements_read, "misspelled_elements", "");
}

std::vector<std::pair<std::string, std::string>>& UnknownMarkupList::misspelledAttributes() {
  static Pairs pairs;
  return pairs_from(pairs, misspelled_attributes_read, "misspelled_attributes",
                    "WDITH/WIDTH;WITH/WIDTH;HALIGN/ALIGN;VALUE/CONTENT");
}

std::vector<std::string>& UnknownMarkupList::discardedAttributes() {
  static std::vector<std::string> names;
  return names;
}

void UnknownMarkupList::forgetRunLists() {
  // The flags are reset last: the accessors read the settings when a flag is false, so resetting
  // first would refill the lists, set the flags again and leave the cleared lists marked as read.
  misspelledElements().clear();
  misspelledAttributes().clear();
  misspelled_elements_read = misspelled_attributes_read = false;
  discardedAttributes().clear();
}

// ---- the list ----

UnknownMarkupList::UnknownMarkupList(LoaderApplication* application, BuildTarget* target)
    : application_(application), target_(target) {
  // Empty items are skipped: "A;;B" gives A and B.
  std::string list = getrc_string("elements_to_discard", "").value_or("");
  std::size_t at = 0;
  while (at < list.size()) {
    std::size_t end = list.find(';', at);
    if (end == std::string::npos) end = list.size();
    if (end > at) discard_.push_back(list.substr(at, end - at));
    at = end + 1;
  }
  for (const char* builtIn : {"X-SAS-WINDOW", "BODYTEXT"})
    if (!isDiscarded(builtIn)) discard_.push_back(builtIn);
  // The built-in names alone are no reason to write the setting. Once another name is added, the
  // whole list is written, and the test above keeps the built-in ones from being doubled on the
  // next read.
  changed_ = false;
}

UnknownMarkupList::~UnknownMarkupList() {
  // A newer list may have been installed meanwhile; it must stay.
  if (g_list == this) g_list = nullptr;
  if (!changed_) return;
  // The pointers lead into the strings of discard_, which must stay unchanged until the call; the
  // null ends the array.
  std::vector<const char*> names;
  for (const std::string& name : discard_) names.push_back(name.c_str());
  names.push_back(nullptr);
  setrc_joined("elements_to_discard", names.data());
}

CompiledRules* UnknownMarkupList::rules() const { return target_ ? target_->compiledRules() : nullptr; }

// Must follow each declared extension, before its index goes back to the parser: the parser gets
// the extended tables first, then the target is told.
void UnknownMarkupList::reinstallRules() {
  CompiledRules* r = rules();
  if (!r) return;
  r->elementRules().installInParser();
  target_->rulesExtended();
}

bool UnknownMarkupList::isDiscarded(const char* name) const {
  for (const std::string& d : discard_)
    if (same_name(d, name)) return true;
  return false;
}

const char* UnknownMarkupList::elementName(ElementIndex element) {
  CompiledRules* r = rules();
  return r ? element_name(r->elementRules(), element) : nullptr;
}

ElementIndex UnknownMarkupList::elementIndex(const char* name, int noAsk) {
  CompiledRules* r = rules();
  int index = r ? names_.indexOf(r->elementRules(), name) : -1;
  // Only -1 and -9 lead on to the corrections and the question; other negative answers, such as
  // -2, go back as they are.
  if (index >= 0 || (index < -1 && index != -9)) return static_cast<ElementIndex>(index);
  if (noAsk) {
    // The end tag of a corrected misspelling ends the corrected element.
    ElementIndex corrected = correctedElement(name);
    return corrected >= 0 ? corrected : static_cast<ElementIndex>(-9);
  }
  return unknownElement(name);
}

ElementIndex UnknownMarkupList::correctedElement(const char* name) {
  CompiledRules* r = rules();
  if (!r) return -1;
  for (const auto& [wrong, right] : misspelledElements())
    if (same_name(wrong, name)) {
      // A pair whose right side is not in these rules is passed over, and a later pair for the
      // same name may still serve.
      int index = r->elementRules().elementIndexByName(right.c_str());
      if (index >= 0) return static_cast<ElementIndex>(index);
    }
  return -1;
}

ElementIndex UnknownMarkupList::unknownElement(const char* name) {
  CompiledRules* r = rules();
  if (ElementIndex corrected = correctedElement(name); corrected >= 0) return corrected;
  if (discardAllElements_ || isDiscarded(name)) return discardTag();
  UnknownElementRecord record;
  // The record holds at most 63 characters of the name, while the discard list and the corrections
  // take it in full, as they are compared with the name the parser gives.
  record.name = std::string(name).substr(0, 63);
  int a = application_->askUnknownElement(record, is_element_of, r);
  SgmlParser& p = sgml_parser();
  switch (a) {
    case answer::kAbort: p.sgmlError(0); return -9;
    case answer::kParserError: return -1;
    case answer::kDiscardName:
      discard_.push_back(name);
      // Makes the destructor save the name. Discarding all elements below sets no such mark, so
      // that answer ends with this list.
      changed_ = true;
      return discardTag();
    case answer::kDiscardAll:
    case answer::kDiscardAllToo: discardAllElements_ = true; return discardTag();
    // The tag's start goes back with its "<" as a reference, so it is read as text and not as a
    // tag again. For "<FOO x>" the input becomes "&lt;FOO x>"; the rest must not be dropped here.
    case answer::kReadAsText: p.pushOwnedInputSource("&lt;" + p.rawName(), false, false); return -9;
    default: return useElementName(name, record);
  }
}

ElementIndex UnknownMarkupList::useElementName(const char* oldName, const UnknownElementRecord& record) {
  CompiledRules* r = rules();
  if (!r) return -1;
  int known = r->elementRules().elementIndexByName(record.name.c_str());
  if (known >= 0) {
    // Remembered for the run, so later start tags with this spelling are not asked about and end
    // tags, which come with noAsk, find the same element.
    misspelledElements().emplace_back(oldName, record.name);
    return static_cast<ElementIndex>(known);
  }
  int made = declare_element_extension(*r, record.name.c_str(), record.declaredContent, record.block,
                                       record.preserveSpace, record.description.c_str());
  if (made < 0) return -1;
  reinstallRules();
  if (record.hide) application_->hideInWysiwyg(record.name.c_str());
  return static_cast<ElementIndex>(made);
}

// The parser leaves the rest of a tag answered -9 in the input, so it is
// dropped here: up to and including ">".  A "<" ends it too but stays, as
// it starts the next tag.  Without either within 256 characters nothing is
// dropped.
ElementIndex UnknownMarkupList::discardTag() {
  constexpr std::size_t kLimit = 256;
  SgmlParser& p = sgml_parser();
  std::string read;
  while (read.size() < kLimit) {
    // Looked at before it is taken, so that a "<" stays in the input. At the end of the input what
    // was read stays dropped.
    int c = p.peekChar();
    if (c < 0 || c == '<') return -9;
    p.nextChar();
    if (c == '>') return -9;
    read.push_back(static_cast<char>(c));
  }
  p.pushBackString(read);
  return -9;
}

void UnknownMarkupList::addDiscardedAttribute(const char* name) { discardedAttributes().push_back(name); }

// Gives the attribute's index, -2 when the attribute is to be dropped, or -1 to leave the error to
// the parser.
int UnknownMarkupList::attributeIndex(const char* name, ElementIndex element) {
  CompiledRules* r = rules();
  if (!r || !name) return -1;
  const EditableRules& er = r->elementRules();
  for (const auto& [wrong, right] : misspelledAttributes()) {
    if (!same_name(wrong, name)) continue;
    if (right.empty()) return -2;
    // A correction holds only where the element has the corrected attribute. HALIGN on an element
    // without ALIGN goes on to the discarded names and the question.
    int index = er.attributeIndexByName(element, right.c_str());
    if (index >= 0) return index;
  }
  for (const std::string& d : discardedAttributes())
    if (same_name(d, name)) return -2;
  if (discardAllAttributes_) {
    // The flag ends with this list, but the names are kept for the run: a later list still drops
    // them, on whatever element they stand.
    addDiscardedAttribute(name);
    return -2;
  }
  UnknownAttributeRecord record;
  record.name = std::string(name).substr(0, 63);
  const char* elementName = er.elementName(element);
  record.elementName = elementName ? elementName : "";
  int first = er.firstAttribute(element);
  // A negative first index means no attributes. The limit of 63 counts the names taken, not the
  // attributes passed over.
  for (int i = 0; first >= 0 && i < er.attributeCount(element) && record.attributeNames.size() < 63; ++i)
    if (er.attributeDefaultKind(first + i) != 5) record.attributeNames.push_back(er.attributeName(first + i));
  int a = application_->askUnknownAttribute(record);
  switch (a) {
    case answer::kAbort: sgml_parser().sgmlError(0); return -2;
    case answer::kParserError: return -1;
    case answer::kDiscardName: addDiscardedAttribute(name); return -2;
    case answer::kDiscardAll:
    case answer::kDiscardAllToo:
      discardAllAttributes_ = true;
      addDiscardedAttribute(name);
      return -2;
    default: return useAttributeName(name, element, record);
  }
}

int UnknownMarkupList::useAttributeName(const char* name, ElementIndex element, const UnknownAttributeRecord& record) {
  CompiledRules* r = rules();
  int known = r->elementRules().attributeIndexByName(element, record.name.c_str());
  if (known >= 0) {
    // Stored without the element, so the correction is also tried on other elements that have the
    // attribute.
    misspelledAttributes().emplace_back(name, record.name);
    return known;
  }
  std::vector<std::string> values;
  // Blanks separate the values and runs of them give no empty value: "left  right" gives two.
  // Values after the 64th are left out.
  std::size_t at = 0;
  while (at < record.values.size() && values.size() < 64) {
    std::size_t end = record.values.find(' ', at);
    if (end == std::string::npos) end = record.values.size();
    if (end > at) values.push_back(record.values.substr(at, end - at));
    at = end + 1;
  }
  // Taken only once values is complete, since a growing vector would move its strings and leave
  // the pointers dangling.
  std::vector<const char*> pointers;
  for (const std::string& v : values) pointers.push_back(v.c_str());
  int declaredValue = values.empty() ? 0 : 15;
  int made = declare_attribute_extension(*r, element, record.name.c_str(), declaredValue,
                                         pointers.empty() ? nullptr : pointers.data(), static_cast<int>(pointers.size()),
                                         3, nullptr, false, record.help.empty() ? nullptr : record.help.c_str());
  if (made < 0) return -1;
  reinstallRules();
  return made;
}
