/*
 * Independent helpers for blank tests, URL building, white-space cleanup, element labels and file
 * removal. Those taking C strings treat null like an empty text, and the list and label functions
 * pass the text they find through xml_collapse_space.
 */
#include "libnvlocal/xml_util.h"

#include <cstdio>
#include <cstring>

#include "libnvlocal/xml_chars.h"
#include "libnvlocal/xml_element.h"
#include "libnvlocal/xml_node_iterator.h"
#include "libnvlocal/xml_text.h"

using xml_detail::is_space;

namespace {
bool space(char c) { return is_space(static_cast<unsigned char>(c)); }
}  // namespace

bool xml_text_is_blank(const char* text) {
  if (!text) return true;
  for (const char* p = text; *p; ++p)
    if (!space(*p)) return false;
  return true;
}

std::string xml_join_url(const char* relative, const char* base) {
  std::string rel = relative ? relative : "";
  std::string b = base ? base : "";
  std::size_t colon = rel.find(':');
  // Without a slash, find answers npos, the largest value, so "mailto:x" counts as having a
  // scheme, while "a/b:c" does not.
  if (colon != std::string::npos && colon < rel.find('/')) return rel;
  if (!rel.empty() && rel[0] == '/') {
    std::size_t slash = std::string::npos;
    for (int n = 0, from = 0; n < 3; ++n, from = static_cast<int>(slash) + 1) {
      slash = b.find('/', static_cast<std::size_t>(from));
      if (slash == std::string::npos) break;
    }
    if (slash != std::string::npos) b.resize(slash);
  }
  return b + rel;
}

std::string xml_file_url(const char* path) {
  std::string out = "file:///";
  for (const char* p = path ? path : ""; *p; ++p) {
    if (*p == ':') out.push_back('|');
    else if (*p == '\\') out.push_back('/');
    else if (space(*p)) out += "%20";
    else out.push_back(*p);
  }
  return out;
}

std::string xml_collapse_space(const char* text) {
  std::string out;
  bool pending = false;
  for (const char* p = text ? text : ""; *p; ++p) {
    if (space(*p)) {
      // White space is only noted here and written before the next visible character, so trailing
      // space never reaches out; leading space is not noted because out is still empty.
      pending = !out.empty();
      continue;
    }
    if (pending) out.push_back(' ');
    pending = false;
    out.push_back(*p);
  }
  return out;
}

std::vector<std::string> xml_comma_list(const char* text) {
  std::vector<std::string> items;
  const char* p = text ? text : "";
  while (*p) {
    const char* start = p;
    while (*p && *p != ',') ++p;
    std::string item = xml_collapse_space(std::string(start, p).c_str());
    if (!item.empty()) items.push_back(std::move(item));
    // Steps over a comma but not over the NUL, which must remain to end the outer loop.
    if (*p) ++p;
  }
  return items;
}

std::string xml_element_label(const XMLElement& element) {
  for (const char* name : {"alt", "src", "href", "class"}) {
    const char* value = element.attributeValue(name);
    if (value && !xml_text_is_blank(value)) return xml_collapse_space(value);
  }
  XMLNodeIterator it(const_cast<XMLElement*>(&element));
  for (XMLNode* node = it.next(); node; node = it.next()) {
    if (!node->isText()) continue;
    const char* text = static_cast<XMLText*>(node)->text();
    if (!xml_text_is_blank(text)) return xml_collapse_space(text);
  }
  return "(UNKNOWN)";
}

bool delete_named_file(const char* name) {
  if (!name || !*name) return false;
  return std::remove(name) == 0;
}
