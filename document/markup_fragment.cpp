/*
 * Parses HTML fragments into a build target, and packs a list of strings into one text and back.
 * Packing escapes each string and ends it with ";", so a bare ";" can only end a field. Splitting
 * relies on this: it cuts at ";" first and unescapes each field afterwards.
 */
#include "document/markup_fragment.h"

#include <cctype>
#include <cstring>

#include "document/html_loader.h"

bool parse_html_fragment_into(BuildTarget& target, const char* text, bool keepWhiteSpace) {
  HtmlLoader loader(nullptr);
  loader.setFragment(true);
  loader.setKeepWhiteSpace(keepWhiteSpace);
  return loader.parseText(target, text, text ? static_cast<std::int32_t>(std::strlen(text)) : 0);
}

std::string percent_escape(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '"': out += "%22"; break;
      case '%': out += "%25"; break;
      case '\'': out += "%27"; break;
      case ';': out += "%3B"; break;
      case '\\': out += "%5C"; break;
      default: out += c; break;
    }
  }
  return out;
}

std::string join_percent_escaped(const std::vector<const char*>& texts) {
  std::string out;
  // A null text becomes an empty field, which keeps the positions: "a;b" and null give "a%3Bb;;".
  for (const char* t : texts) out += percent_escape(t ? t : "") + ";";
  return out;
}

namespace {
int hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}
}  // namespace

void percent_unescape(std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%' || i + 2 > text.size()) {
      out += text[i];
      continue;
    }
    // "%%" also stands for one percent sign.
    if (text[i + 1] == '%') {
      out += '%';
      ++i;
      continue;
    }
    // "%3B" gives 3 * 16 + 11 = 59, the ";". A "%" without two hex digits after it stays as it is.
    if (i + 2 < text.size() && hex(text[i + 1]) >= 0 && hex(text[i + 2]) >= 0) {
      out += static_cast<char>(hex(text[i + 1]) * 16 + hex(text[i + 2]));
      i += 2;
      continue;
    }
    out += text[i];
  }
  text = out;
}

std::vector<std::string> split_percent_escaped(const std::string& text, int count) {
  std::vector<std::string> fields;
  std::size_t at = 0;
  for (int i = 0; i < count; ++i) {
    std::size_t end = text.find(';', at);
    // Text after the last ";" is dropped, so fewer than count fields may come back.
    if (end == std::string::npos) break;
    std::string field = text.substr(at, end - at);
    percent_unescape(field);
    fields.push_back(field);
    at = end + 1;
  }
  return fields;
}
