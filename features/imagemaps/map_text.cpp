/*
 * Converts between the markup of one image map and a list of area objects. Reading walks the
 * parsed nodes in document order, gathers comments until the next AREA, turns that element's
 * attributes into an AreaState and builds an area from it if its numbers fit. Writing goes the
 * other way and always uses the short shape names. The two halves must agree on escaping: what
 * append_escaped() writes, decoded() has to give back, or texts would change with each save.
 */
#include "features/imagemaps/map_text.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdint>
#include <cstring>
#include <strings.h>
#include <utility>

#include "libnvlocal/xml_element.h"
#include "libnvlocal/xml_entities.h"
#include "libnvlocal/xml_markup.h"
#include "libnvlocal/xml_node_iterator.h"

namespace {

// Searched in this order; the writer names shapes by the first three.
struct Shape {
  const char* name;
  char kind;
};
// The first three entries must stay the names to write, one for each kind, since write_map_text()
// looks no further.
constexpr Shape kShapes[] = {{"RECT", 'r'},      {"CIRCLE", 'c'}, {"POLY", 'p'},
                             {"RECTANGLE", 'r'}, {"CIRC", 'c'},   {"POLYGON", 'p'}};

// Null counts as blank, and so does byte 0xA0, the no-break space of Latin-1.
bool is_blank(const char* text) {
  if (!text) return true;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p)
    if (*p != '\t' && *p != '\n' && *p != '\r' && *p != ' ' && *p != 0xA0) return false;
  return true;
}

// Only the beginning has to match, in any case: "rectangle" already matches RECT, and "circ" falls
// through CIRCLE to CIRC. Blank or unknown words mean a rectangle.
char shape_kind(const char* value) {
  if (is_blank(value)) return 'r';
  for (const Shape& s : kShapes)
    if (strncasecmp(value, s.name, std::strlen(s.name)) == 0) return s.kind;
  return 'r';
}

// One COORDS piece: blanks, a sign, digits up to anything else; 0 without
// digits; limited to the 32-bit range.
int coordinate(const char* p, const char* end) {
  while (p < end && (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n')) ++p;
  bool negative = p < end && *p == '-';
  if (p < end && (*p == '-' || *p == '+')) ++p;
  int64_t value = 0;
  // The cap keeps the next multiplication by ten far inside 64 bits however many digits follow,
  // and still lies beyond the int range, so the final limit applies. " -15px" gives -15 and "12.7"
  // gives 12.
  for (; p < end && *p >= '0' && *p <= '9'; ++p) value = std::min<int64_t>(value * 10 + (*p - '0'), int64_t{1} << 32);
  value = negative ? -value : value;
  return static_cast<int>(std::max<int64_t>(INT_MIN, std::min<int64_t>(INT_MAX, value)));
}

// Gives one number more than there are commas, and an empty piece counts as 0: "10,,30" becomes
// 10, 0, 30. Blank text gives no numbers at all, not a single 0.
std::vector<int> coordinates_of(const char* value) {
  std::vector<int> out;
  if (is_blank(value)) return out;
  for (const char* p = value;;) {
    const char* comma = std::strchr(p, ',');
    const char* end = comma ? comma : p + std::strlen(p);
    out.push_back(coordinate(p, end));
    if (!comma) break;
    p = comma + 1;
  }
  return out;
}

// The byte a named reference stands for, or -1.
int named_reference(const std::string& name) {
  // Goes through the byte values and compares each one's entity name, so case matters. The two
  // quotes are tried by hand after the table.
  for (int byte = 1; byte < 256; ++byte)
    if (const char* known = xml_entity_name(static_cast<unsigned char>(byte)); known && name == known) return byte;
  if (name == "quot") return '"';
  if (name == "apos") return '\'';
  return -1;
}

// The value with its character references ("&#65;", "&#x41;", "&amp;")
// replaced by the bytes they stand for; anything else stays as written.
std::string decoded(const char* value) {
  std::string out;
  for (const char* p = value; *p;) {
    if (*p != '&') {
      out.push_back(*p++);
      continue;
    }
    const char* q = p + 1;
    long code = -1;
    if (*q == '#') {
      bool hex = q[1] == 'x' || q[1] == 'X';
      const char* digits = q + (hex ? 2 : 1);
      const char* d = digits;
      long number = 0;
      while (hex ? std::isxdigit(static_cast<unsigned char>(*d)) : std::isdigit(static_cast<unsigned char>(*d))) {
        // The limit stops a long run of digits from overflowing and is still above 255, so such a
        // number is refused below.
        number = std::min(number * (hex ? 16 : 10) + (std::isdigit(static_cast<unsigned char>(*d))
                                                          ? *d - '0'
                                                          : (std::tolower(static_cast<unsigned char>(*d)) - 'a' + 10)),
                          100000L);
        ++d;
      }
      // Only 1 to 255 fit a byte; "&#300;" and "&#0;" stay as written.
      if (d > digits && number > 0 && number < 256) code = number;
      q = d;
    } else {
      const char* n = q;
      while (std::isalnum(static_cast<unsigned char>(*n))) ++n;
      if (n > q) code = named_reference(std::string(q, n));
      q = n;
    }
    if (code < 0) {
      // Copies just the ampersand and goes on behind it, so the rest of an unknown reference is
      // read as ordinary text.
      out.push_back(*p++);
      continue;
    }
    out.push_back(static_cast<char>(code));
    // The closing semicolon is optional and is swallowed when present: "&lt; 5" and "&lt 5" both
    // give "< 5".
    p = *q == ';' ? q + 1 : q;
  }
  return out;
}

// The ampersand has to be escaped too: a typed "&lt;" would otherwise be read back as "<".
void append_escaped(std::string& out, const std::string& text) {
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      default:
        out.push_back(c);
    }
  }
}

// The comment's text as it may stand between "<!--" and "-->".
std::string safe_comment(std::string text) {
  // The search resumes at the same spot, so longer runs are split completely: "a---b" becomes "a-
  // --b" and then "a- - -b". A dash at the very end gets a blank, or it would run into the closing
  // marker.
  for (size_t at = text.find("--"); at != std::string::npos; at = text.find("--", at)) text.insert(at + 1, 1, ' ');
  if (!text.empty() && text.back() == '-') text.push_back(' ');
  return text;
}

// The comment collected before an AREA without its markers.
std::string comment_text(std::string text) {
  // Longest marker first, and only one is removed; with "!" tried first the dashes would stay in
  // the text. "!-- home --" becomes " home ".
  for (const char* lead : {"!--", "!-", "!"})
    if (text.compare(0, std::strlen(lead), lead) == 0) {
      text.erase(0, std::strlen(lead));
      break;
    }
  if (text.size() >= 2 && text.compare(text.size() - 2, 2, "--") == 0) text.erase(text.size() - 2);
  return text;
}

// What one AREA's attributes give.
struct AreaState {
  // Stays 0 when no SHAPE was given, which read_map_text() takes as a rectangle.
  char kind = 0;
  std::vector<int> numbers;
  ImageMapAreaTexts texts;
  std::string extra;
};

// Attributes may come in any order, and a repeated one overrides the earlier. Names are compared
// without regard to case.
AreaState read_area(const XMLElement& area) {
  AreaState state;
  for (size_t i = 0; i < area.attributeCount(); ++i) {
    const XMLAttribute* a = area.attributeAt(i);
    const char* name = a->name();
    std::string value = a->value() ? decoded(a->value()) : std::string();
    bool blank = is_blank(value.c_str());
    if (strcasecmp(name, "SHAPE") == 0) {
      state.kind = shape_kind(value.c_str());
    } else if (strcasecmp(name, "COORDS") == 0) {
      state.numbers = coordinates_of(value.c_str());
    } else if (strcasecmp(name, "HREF") == 0) {
      // A blank value leaves the text empty, so white space alone never counts as a link.
      if (!blank) state.texts.url = value;
    } else if (strcasecmp(name, "ALT") == 0) {
      if (!blank) state.texts.alt = value;
    } else if (strcasecmp(name, "TARGET") == 0) {
      if (!blank) state.texts.target = value;
    } else {
      // Written back as it came: an attribute given without a value stays
      // without one.
      state.extra += ' ';
      // Each kept attribute starts with its own blank and is escaped here already, so the writer
      // appends the whole string unchanged.
      state.extra += name;
      if (!a->hasValue()) continue;
      state.extra += "=\"";
      append_escaped(state.extra, value);
      state.extra += '"';
    }
  }
  return state;
}

// A polygon needs two points at least. An odd count passes here, and PolygonArea ignores the
// unpaired last number.
bool numbers_fit(char kind, size_t count) {
  switch (kind) {
    case 'c':
      return count == 3;
    case 'p':
      return count >= 4;
    default:
      return count == 4;
  }
}

}  // namespace

// Null text gives an empty document, no name and no areas. The areas hold on to the owner and to
// nodes of the document, so both must outlive them.
MapText read_map_text(const char* text, ImageMapAreaOwner& owner) {
  MapText map;
  map.document = std::make_unique<XMLDoc>();
  if (!text) return map;
  map.document->parse(text);
  bool seenMap = false;
  XMLNode* commentNode = nullptr;
  std::string comment;
  XMLNodeIterator it(map.document.get());
  for (XMLNode* node = it.next(); node; node = it.next()) {
    if (node->isMarkup()) {
      if (!seenMap) continue;
      // Several comments in a row are joined into one text, but only the first one's node is
      // remembered.
      if (!commentNode) commentNode = node;
      comment += static_cast<XMLMarkup*>(node)->text();
      continue;
    }
    if (!node->isElement()) continue;
    auto* element = static_cast<XMLElement*>(node);
    if (element->nameIs("MAP")) {
      const char* name = element->attributeValue("NAME");
      map.name = name ? std::optional<std::string>(decoded(name)) : std::nullopt;
      seenMap = true;
      continue;
    }
    if (!seenMap || !element->nameIs("AREA")) continue;
    AreaState state = read_area(*element);
    // Taken and reset before the checks below, so an AREA that is left out uses up its comment
    // instead of passing it on to the next one.
    XMLNode* before = commentNode;
    std::string collected = comment;
    commentNode = nullptr;
    comment.clear();
    char kind = state.kind ? state.kind : 'r';
    if (!numbers_fit(kind, state.numbers.size())) continue;
    std::unique_ptr<ImageMapArea> area = make_image_map_area(kind, owner);
    if (!area->loadFromCoordinates(state.numbers)) continue;
    area->texts() = state.texts;
    area->texts().comment = comment_text(collected);
    area->setNodes(element, before);
    area->setExtraAttributes(state.extra);
    map.areas.push_back(std::move(area));
  }
  return map;
}

std::string write_map_text(const std::optional<std::string>& name,
                           const std::vector<std::unique_ptr<ImageMapArea>>& areas) {
  std::string out = "<MAP";
  if (name) {
    out += " NAME=\"";
    append_escaped(out, *name);
    out += '"';
  }
  out += ">\n";
  for (const std::unique_ptr<ImageMapArea>& area : areas) {
    // Writing counts as saving: the areas are unchanged afterwards, so a caller that needs the
    // marks must read them first.
    area->clearChanged();
    const ImageMapAreaTexts& texts = area->texts();
    if (!texts.comment.empty()) out += "<!--" + safe_comment(texts.comment) + "-->";
    const Shape* shape = nullptr;
    for (size_t i = 0; i < 3 && !shape; ++i)
      if (kShapes[i].kind == area->kind()) shape = &kShapes[i];
    if (!shape) continue;
    out += " <AREA SHAPE=\"";
    out += shape->name;
    out += "\" COORDS=\"";
    const char* separator = "";
    for (int number : area->coordinates()) {
      out += separator;
      out += std::to_string(number);
      separator = ",";
    }
    // HREF is written even when empty, whereas ALT and TARGET appear only when they have text.
    out += "\" HREF=\"";
    append_escaped(out, texts.url);
    out += '"';
    for (auto [label, value] : {std::pair{" ALT=\"", &texts.alt}, std::pair{" TARGET=\"", &texts.target}}) {
      if (value->empty()) continue;
      out += label;
      append_escaped(out, *value);
      out += '"';
    }
    out += area->extraAttributes();
    out += ">\n";
  }
  out += "</MAP>";
  return out;
}
