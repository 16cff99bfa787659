/*
 * Translates between bytes and entity names through one table of 256 names, built on first use and
 * only read afterwards. Encoding looks a name up by its byte; decoding either computes a number
 * from digits or searches the names in byte order for a prefix. Both work on single bytes, and an
 * empty name means that the byte has no entity.
 */
#include "libnvlocal/xml_entities.h"

#include <array>
#include <cstdio>
#include <cstring>

#include "libnvlocal/xml_chars.h"

namespace {

// 160 to 255; null where the name is numeric.
constexpr const char* kLatin1Names[96] = {
    "nbsp",   "iexcl",  "cent",   "pound",  "curren", "yen",    "brvbar", "sect",
    nullptr,  "copy",   "ordf",   "laquo",  "not",    "horbar", "reg",    nullptr,
    "deg",    "plusmn", "sup2",   "sup3",   nullptr,  "micro",  "para",   "middot",
    nullptr,  "sup1",   "ordm",   "raquo",  "frac14", "frac12", "frac34", "iquest",
    "Agrave", "Aacute", "Acirc",  "Atilde", "Auml",   "Aring",  "AElig",  "Ccedil",
    "Egrave", "Eacute", "Ecirc",  "Euml",   "Igrave", "Iacute", "Icirc",  "Iuml",
    "ETH",    "Ntilde", "Ograve", "Oacute", "Ocirc",  "Otilde", "Ouml",   "times",
    "Oslash", "Ugrave", "Uacute", "Ucirc",  "Uuml",   "Yacute", "THORN",  "szlig",
    "agrave", "aacute", "acirc",  "atilde", "auml",   "aring",  "aelig",  "ccedil",
    "egrave", "eacute", "ecirc",  "euml",   "igrave", "iacute", "icirc",  "iuml",
    "eth",    "ntilde", "ograve", "oacute", "ocirc",  "otilde", "ouml",   "divide",
    "oslash", "ugrave", "uacute", "ucirc",  "uuml",   "yacute", "thorn",  "yuml"};

// Covers the control bytes except tab, line feed and carriage return, and the four values above
// 160 that kLatin1Names leaves null.
bool has_numeric_name(int b) {
  return (b >= 1 && b <= 8) || b == 11 || b == 12 || (b >= 14 && b <= 31) ||
         (b >= 127 && b <= 159) || b == 168 || b == 175 || b == 180 || b == 184;
}

struct EntityTable {
  std::array<std::string, 256> names;
  EntityTable() {
    names['"'] = "quot";
    names['&'] = "amp";
    names['<'] = "lt";
    names['>'] = "gt";
    for (int b = 160; b < 256; ++b)
      if (kLatin1Names[b - 160]) names[b] = kLatin1Names[b - 160];
    for (int b = 1; b < 256; ++b) {
      if (!has_numeric_name(b)) continue;
      char name[8];
      std::snprintf(name, sizeof name, "#%d", b);
      names[b] = name;
    }
  }
};

const EntityTable& table() {
  static const EntityTable instance;
  return instance;
}

// The first byte whose entity name starts with the n characters of name.
unsigned char lookup_prefix(const char* name, std::size_t n) {
  // With no characters to compare every name matches, so byte 1 would be the answer.
  if (n == 0) return 0;
  const auto& names = table().names;
  // A full name is not needed: "sup" gives 178, since "sup2" comes before "sup1" at 185. An
  // unknown name gives 0.
  for (int b = 1; b < 256; ++b)
    if (names[b].size() >= n && std::memcmp(names[b].data(), name, n) == 0)
      return static_cast<unsigned char>(b);
  return 0;
}

}  // namespace

const char* xml_entity_name(unsigned char byte) {
  // The pointer stays valid, as the table is not changed after it is built.
  const std::string& name = table().names[byte];
  return name.empty() ? nullptr : name.c_str();
}

std::string xml_decode_entities(const char* begin, const char* end) {
  std::string out;
  out.reserve(static_cast<std::size_t>(end - begin));
  for (const char* p = begin; p < end;) {
    if (*p != '&') {
      out.push_back(*p++);
      continue;
    }
    ++p;
    unsigned value = 0;
    if (p < end && *p == '#') {
      // Reducing at each digit avoids overflow: 8364 goes 8, 83, 68, 172.
      for (++p; p < end && *p >= '0' && *p <= '9'; ++p) value = (value * 10 + (*p - '0')) % 256;
    } else {
      const char* name = p;
      while (p < end && *p != ';' && xml_detail::is_print(static_cast<unsigned char>(*p)) &&
             !xml_detail::is_space(static_cast<unsigned char>(*p)))
        ++p;
      value = lookup_prefix(name, static_cast<std::size_t>(p - name));
    }
    if (p < end && *p == ';') ++p;
    // A blank stands in for 0 so that a reference cannot put a NUL into the text. An "&" before a
    // blank has an empty name and ends up here too.
    out.push_back(value ? static_cast<char>(value) : ' ');
  }
  return out;
}

void xml_encode_entities(const char* text, std::string& out) {
  for (const char* p = text; *p; ++p) {
    // Expects decoded text: the ampersand of "&lt;" would itself be encoded, giving "&amp;lt;".
    const char* name = xml_entity_name(static_cast<unsigned char>(*p));
    if (!name) {
      out.push_back(*p);
      continue;
    }
    out.push_back('&');
    out += name;
    out.push_back(';');
  }
}
