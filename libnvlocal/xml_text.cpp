/*
 * Reads, stores and writes back a run of character data; the parent decides through rawMode
 * whether entities are translated, so the node must already be attached when parse or writeMarkup
 * runs under a raw element.
 */
#include "libnvlocal/xml_text.h"

#include "libnvlocal/xml_chars.h"
#include "libnvlocal/xml_element.h"
#include "libnvlocal/xml_entities.h"

namespace {

// Where a text run outside raw mode stops: a start tag, "</", "<!" or "<?".
bool ends_text_run(const char* p) {
  if (p[0] != '<') return false;
  unsigned char c = static_cast<unsigned char>(p[1]);
  // A '<' followed by anything else, as in "a < b", stays in the text.
  return xml_detail::is_ascii_letter(c) || c == '/' || c == '!' || c == '?';
}

}  // namespace

bool XMLText::rawMode() const { return parent_ && parent_->characterContent(); }

void XMLText::writeMarkup(std::string& out, bool) const {
  if (rawMode()) {
    out += text_;
    return;
  }
  xml_encode_entities(text_.c_str(), out);
}

void XMLText::parse(const char*& cursor, int&) {
  const char* p = cursor;
  if (rawMode()) {
    while (*p && !(p[0] == '<' && p[1] == '/')) ++p;
  } else {
    while (*p && !ends_text_run(p)) ++p;
  }
  if (p == cursor && *p) ++p;  // always make progress
  text_ = rawMode() ? std::string(cursor, p) : xml_decode_entities(cursor, p);
  cursor = p;
}

void XMLText::extractText(std::string& out, bool collapse) const {
  if (!collapse) {
    out += text_;
    return;
  }
  for (char c : text_) {
    bool space = xml_detail::is_space(static_cast<unsigned char>(c));
    // The test looks at out itself, so blanks also collapse across successive text nodes; a
    // leading blank is kept when out is empty.
    if (space && !out.empty() && out.back() == ' ') continue;
    out.push_back(space ? ' ' : c);
  }
}
