// Fuzzes the conversions of dropped and pasted text: link, table and list
// markup of any bytes.  Whatever the text: a table or list never writes a
// raw "<" of the text (every "<" in it starts a tag of its own), and the
// markup of a link keeps its quotes balanced.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "app/links/drop_markup.h"

namespace {

// Every "<" starts one of the tags the converters write.
bool only_own_tags(const std::string& markup) {
  static const char* const kTags[] = {"<TABLE BORDER=\"BORDER\">", "<TR>", "<TD>", "<UL>", "<LI>", "</UL>"};
  for (size_t i = markup.find('<'); i != std::string::npos; i = markup.find('<', i + 1)) {
    bool known = false;
    for (const char* tag : kTags) known = known || markup.compare(i, std::char_traits<char>::length(tag), tag) == 0;
    if (!known) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  if (std::optional<std::string> table = text_to_table_markup(text); table && !only_own_tags(*table)) std::abort();
  if (std::optional<std::string> list = text_to_list_markup(text); list && !only_own_tags(*list)) std::abort();
  if (std::optional<std::string> link = url_to_link_markup(text)) {
    size_t quotes = 0;
    for (char c : *link) quotes += c == '"';
    if (quotes != 2) std::abort();
  }
  return 0;
}
