/*
 * Reads one markup node into raw text and writes that text back between angle brackets, alike in
 * both output forms.
 */
#include "libnvlocal/xml_markup.h"

void XMLMarkup::writeMarkup(std::string& out, bool) const {
  out.push_back('<');
  out += text_;
  out.push_back('>');
}

void XMLMarkup::parse(const char*& cursor, int&) {
  const char* start = *cursor == '<' ? cursor + 1 : cursor;
  const char* p = start;
  while (*p && *p != '>') {
    if (p[0] == '-' && p[1] == '-') {
      // An unclosed comment takes the rest of the text.
      for (p += 2; *p && !(p[0] == '-' && p[1] == '-');) ++p;
      if (*p) p += 2;
      continue;
    }
    ++p;
  }
  text_.assign(start, p);
  cursor = *p == '>' ? p + 1 : p;
}
