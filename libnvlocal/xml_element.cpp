/*
 * Builds, edits and prints the elements of the tree. Parsing is recursive: parse() reads one
 * element's content, parseStartTag adds a child and calls parse() on it, and parseEndTag tells
 * whether the current level is done. All levels share one cursor and one counter, so a level that
 * returns leaves the cursor where its parent goes on. New nodes are appended before they read,
 * because depth() and ancestorNamed() follow the parent links. Editing methods detach a node
 * before linking it, and printing follows the order of the children.
 */
#include "libnvlocal/xml_element.h"

#include <cstring>

#include "libnvlocal/xml_chars.h"
#include "libnvlocal/xml_markup.h"
#include "libnvlocal/xml_text.h"

using xml_detail::equal_nocase;
using xml_detail::is_space;

namespace {

// Elements that never have content: no end tag is expected.
constexpr const char* kEmptyElements[] = {
    "AREA", "BASE", "BASEFONT", "BGSOUND", "BR", "EMBED", "FRAME", "HR", "IMG",
    "INPUT", "ISINDEX", "LINK", "META", "PARAM", "SND", "SPACER", "WBR", "DUMMY"};

// Elements whose content is taken raw.
constexpr const char* kCharacterContentElements[] = {"SCRIPT", "STYLE"};

// Structural elements get no ordinal.
constexpr const char* kStructuralElements[] = {
    "HTML", "HEAD", "LINK", "META", "TITLE", "BASE", "BODY", "SCRIPT", "FRAMESET",
    "NOFRAMES", "NOFRAME", "FRAME", "TBODY", "COLDEFS", "COLDEF", "ROWS"};

template <std::size_t N>
bool in_table(const char* const (&table)[N], const std::string& name) {
  for (const char* entry : table)
    if (equal_nocase(name.data(), name.size(), entry)) return true;
  return false;
}

bool is_quote(char c) { return c == '"' || c == '\''; }

// Tag and attribute names end at white space, a quote, ">" or "/".
bool ends_name(char c) {
  return c == '\0' || is_space(static_cast<unsigned char>(c)) || is_quote(c) || c == '>' ||
         c == '/';
}

bool at_tag_end(const char* p) { return *p == '\0' || *p == '>' || (p[0] == '/' && p[1] == '>'); }

// p must be on the opening quote. Without a closing one the result is the terminating NUL, so
// callers stop there.
const char* skip_quoted(const char* p) {
  char quote = *p++;
  while (*p && *p != quote) ++p;
  return *p ? p + 1 : p;
}

}  // namespace

void XMLAttribute::write(std::string& out, bool buffer_form) const {
  out.push_back(' ');
  out += name_;
  if (!has_value_) {
    if (buffer_form) out += "=\"\"";
    return;
  }
  char quote = quote_;
  // A value set by a caller may hold what ends an unquoted value.
  if (!quote && value_.find_first_of(" \t\r\n'\"<>/=") != std::string::npos) quote = '"';
  // A value holding a double quote goes into single quotes. An empty value gets quotes because
  // after a bare "=" the next attribute's name would be read as the value.
  if (value_.find('"') != std::string::npos) quote = '\'';
  else if (value_.find('\'') != std::string::npos || value_.empty()) quote = '"';
  out.push_back('=');
  if (quote) out.push_back(quote);
  out += value_;
  if (quote) out.push_back(quote);
}

XMLElement::XMLElement(const char* name) : name_(name ? name : "") {}

// Children must go here: once XMLNode's destructor runs, setFirstChild no longer reaches this
// class and first_child_ would not move on.
XMLElement::~XMLElement() { deleteChildren(); }

void XMLElement::deleteChildren() {
  while (first_child_) first_child_->destroy();
}

void XMLElement::childRemoved(XMLNode*) {}

void XMLElement::setFirstChild(XMLNode* child) {
  first_child_ = child;
  if (child) child->parent_ = this;
}

bool XMLElement::nameIs(const char* name) const {
  return name && equal_nocase(name_.data(), name_.size(), name);
}

// ---- attributes

const char* XMLElement::attributeValue(const char* name) const {
  // The first of several duplicates wins. Null means either no such attribute or one without a
  // value.
  for (const auto& a : attributes_)
    if (equal_nocase(name, std::strlen(name), a.name())) return a.value();
  return nullptr;
}

const XMLAttribute* XMLElement::attributeAt(std::size_t index) const {
  return index < attributes_.size() ? &attributes_[index] : nullptr;
}

// Changes every duplicate and keeps its quote; a null value leaves the attribute without one.
void XMLElement::setAttribute(const char* name, const char* value) {
  bool found = false;
  for (auto& a : attributes_) {
    if (!equal_nocase(name, std::strlen(name), a.name())) continue;
    a.setValue(value);
    found = true;
  }
  if (!found) attributes_.emplace_back(name, value, '"');
}

bool XMLElement::removeAttribute(const char* name) {
  std::size_t before = attributes_.size();
  std::erase_if(attributes_, [&](const XMLAttribute& a) {
    return equal_nocase(name, std::strlen(name), a.name());
  });
  return attributes_.size() != before;
}

bool XMLElement::hasClass(const char* class_name) const {
  const char* list = attributeValue("class");
  if (!list || !class_name) return false;
  std::string wanted = class_name;
  // Only commas separate entries: "a b, c" holds "a b" and "c", so asking for "a" answers false.
  // Empty entries are passed over.
  for (const char* p = list; *p;) {
    while (*p == ',' || is_space(static_cast<unsigned char>(*p))) ++p;
    const char* start = p;
    while (*p && *p != ',') ++p;
    const char* end = p;
    while (end > start && is_space(static_cast<unsigned char>(end[-1]))) --end;
    if (end > start && equal_nocase(start, static_cast<std::size_t>(end - start), class_name))
      return true;
  }
  return false;
}

// ---- children

XMLNode* XMLElement::childAt(std::size_t index) const {
  XMLNode* child = first_child_;
  for (; child && index > 0; --index) child = child->next_;
  return child;
}

std::size_t XMLElement::childCount() const {
  std::size_t count = 0;
  for (XMLNode* child = first_child_; child; child = child->next_) ++count;
  return count;
}

XMLNode* XMLElement::lastChild() const {
  XMLNode* child = first_child_;
  while (child && child->next_) child = child->next_;
  return child;
}

void XMLElement::appendChild(XMLNode* child) {
  // Detached before lastChild() is asked, or a child that is already last would be linked to
  // itself.
  child->detach();
  XMLNode* last = lastChild();
  if (!last) {
    setFirstChild(child);
    return;
  }
  insertAfter(child, last);
}

void XMLElement::insertAfter(XMLNode* child, XMLNode* after) {
  if (!after || after->parent_ != this) {
    appendChild(child);
    return;
  }
  child->detach();
  child->parent_ = this;
  child->previous_ = after;
  child->next_ = after->next_;
  if (after->next_) after->next_->previous_ = child;
  after->next_ = child;
}

void XMLElement::insertAt(XMLNode* child, std::size_t index) {
  if (index == 0) {
    // Detached before the old head is read, or a node that is already first would become its own
    // next sibling.
    child->detach();
    XMLNode* old_first = first_child_;
    setFirstChild(child);
    child->next_ = old_first;
    if (old_first) old_first->previous_ = child;
    return;
  }
  // With three children, index 3 inserts after the last one; a larger index finds nothing and
  // appends.
  XMLNode* before = childAt(index - 1);
  if (before) insertAfter(child, before);
  else appendChild(child);
}

bool XMLElement::deleteChildAt(std::size_t index) {
  XMLNode* child = childAt(index);
  if (!child) return false;
  child->destroy();
  return true;
}

// ---- output

void XMLElement::writeMarkup(std::string& out, bool buffer_form) const {
  out.push_back('<');
  out += name_;
  for (const auto& a : attributes_) a.write(out, buffer_form);
  out.push_back('>');
  for (XMLNode* child = first_child_; child; child = child->next_) child->writeMarkup(out, buffer_form);
  // An element ended by an ancestor's end tag or by the end of the text stays unclosed.
  if (!closed_) return;
  out += "</";
  out += name_;
  out.push_back('>');
}

void XMLElement::extractText(std::string& out, bool collapse) const {
  for (XMLNode* child = first_child_; child; child = child->next_) child->extractText(out, collapse);
}

// ---- parsing

int XMLElement::depth() const {
  int depth = 0;
  for (const XMLElement* e = parent_; e; e = e->parent_) ++depth;
  return depth;
}

bool XMLElement::ancestorNamed(const char* name, std::size_t length) const {
  // The root is left out, so an end tag named like the document counts as stray.
  for (const XMLElement* e = parent_; e && e->parent_; e = e->parent_)
    if (equal_nocase(name, length, e->name())) return true;
  return false;
}

void XMLElement::parse(const char*& cursor, int& counter) {
  // Raw content is handed to a text node first; content that starts with an end tag gets none.
  if (character_content_ && *cursor && !(cursor[0] == '<' && cursor[1] == '/')) {
    auto* text = new XMLText;
    appendChild(text);
    text->parse(cursor, counter);
  }
  // Each pass must move the cursor or return, or the loop would not end. A "<" that starts no tag
  // or markup, as in "<3", goes to a text node.
  while (*cursor) {
    if (cursor[0] == '<' && xml_detail::is_ascii_letter(static_cast<unsigned char>(cursor[1]))) {
      parseStartTag(cursor, counter);
      continue;
    }
    if (cursor[0] == '<' && cursor[1] == '/') {
      if (parseEndTag(cursor, counter)) return;
      continue;
    }
    XMLNode* node;
    if (cursor[0] == '<' && (cursor[1] == '!' || cursor[1] == '?')) node = new XMLMarkup;
    else node = new XMLText;
    appendChild(node);
    node->parse(cursor, counter);
  }
}

void XMLElement::parseStartTag(const char*& cursor, int& counter) {
  const char* p = cursor + 1;
  const char* name_start = p;
  while (!ends_name(*p)) ++p;
  auto* element = new XMLElement(std::string(name_start, p).c_str());
  appendChild(element);
  cursor = p;
  element->parseAttributes(cursor);
  bool has_content = true;
  if (cursor[0] == '/' && cursor[1] == '>') {
    cursor += 2;
    has_content = false;
  } else if (*cursor == '>') {
    ++cursor;
  }
  if (in_table(kEmptyElements, element->name_)) has_content = false;
  element->character_content_ = in_table(kCharacterContentElements, element->name_);
  // The number is taken before the content is read, which keeps document order: in "<HTML><P><B>"
  // HTML gets 0, P 1 and B 2.
  if (!in_table(kStructuralElements, element->name_)) element->ordinal_ = ++counter;
  // Elements at depth 1000 still read content, those at 1001 do not, which bounds the recursion.
  if (has_content && element->depth() <= kMaxNesting) element->parse(cursor, counter);
}

// Name, then white space, "/" and "=" (noting "="), then the value.
void XMLElement::parseAttributes(const char*& cursor) {
  const char* p = cursor;
  while (!at_tag_end(p)) {
    // A quoted string with no name is dropped whole, so a ">" inside it does not end the tag.
    if (is_quote(*p)) {
      p = skip_quoted(p);
      continue;
    }
    if (is_space(static_cast<unsigned char>(*p)) || *p == '/' || *p == '=') {
      ++p;
      continue;
    }
    // The tests above rule out every character that ends a name, so the name has at least one
    // character and the loop advances.
    const char* name_start = p;
    while (!ends_name(*p) && *p != '=') ++p;
    std::string name(name_start, p);
    bool has_value = false;
    while (*p && (is_space(static_cast<unsigned char>(*p)) || *p == '=' || (*p == '/' && p[1] != '>'))) {
      if (*p == '=') has_value = true;
      ++p;
    }
    if (!has_value) {
      attributes_.emplace_back(std::move(name), nullptr, 0);
      continue;
    }
    if (is_quote(*p)) {
      char quote = *p++;
      const char* value_start = p;
      while (*p && *p != quote) ++p;
      attributes_.emplace_back(std::move(name), std::string(value_start, p).c_str(), quote);
      if (*p) ++p;
      continue;
    }
    // An unquoted value also ends at "/" and "=": a=b/c gives a the value b, then an attribute c
    // without a value.
    const char* value_start = p;
    while (!ends_name(*p) && *p != '=') ++p;
    attributes_.emplace_back(std::move(name), std::string(value_start, p).c_str(), 0);
  }
  cursor = p;
}

// Cursor at "</".  True when the element's content ends here.
bool XMLElement::parseEndTag(const char*& cursor, int& counter) {
  const char* name = cursor + 2;
  const char* p = name;
  while (!ends_name(*p)) ++p;
  std::size_t length = static_cast<std::size_t>(p - name);
  // An end tag with no name closes the current element.
  bool own = length == 0 || equal_nocase(name, length, name_.c_str());
  // The root (the document) is never closed by an end tag: what follows a
  // stray one is still read.
  if (own && parent_) {
    closed_ = true;
    while (*p && *p != '>') p = is_quote(*p) ? skip_quoted(p) : p + 1;
    cursor = *p ? p + 1 : p;
    return true;
  }
  // The cursor stays on the tag, so each level in between returns and the named ancestor reads it
  // as its own: in "<UL><LI>one</UL>" LI ends unclosed and UL is closed.
  if (length > 0 && ancestorNamed(name, length)) return true;
  auto* markup = new XMLMarkup;
  appendChild(markup);
  markup->parse(cursor, counter);
  return false;
}
