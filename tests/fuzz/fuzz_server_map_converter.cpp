// Server-side map files converted to MAP markup: any bytes in; the answer
// is "<MAP>" ... "</MAP>", every line of it is one well-formed AREA, and
// no URL lets a quote or a "<" through unescaped.  The markup written back
// as an NCSA or a CERN file reads back to the same markup, and any bytes
// read as MAP markup give server-map lines that each read back as one area.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "views/html/server_map_converter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  char* markup = convert_server_map_text(reinterpret_cast<const char*>(data), size, 2);
  if (!markup) std::abort();
  std::string_view text(markup);
  if (text.substr(0, 6) != "<MAP>\r" || text.size() < 13 || text.substr(text.size() - 7) != "</MAP>\r") std::abort();
  std::string_view areas = text.substr(6, text.size() - 13);
  while (!areas.empty()) {
    size_t end = areas.find('\r');
    if (end == std::string_view::npos) std::abort();
    std::string_view line = areas.substr(0, end);
    if (line.substr(0, 12) != "<AREA SHAPE=" || line.back() != '>') std::abort();
    size_t href = line.find(" HREF=\"");
    if (href == std::string_view::npos) std::abort();
    std::string_view url = line.substr(href + 7, line.size() - href - 9);
    if (url.find('"') != std::string_view::npos || url.find('<') != std::string_view::npos) std::abort();
    areas.remove_prefix(end + 1);
  }
  for (int mode : {0, 1}) {
    char* file = convert_server_map_text(markup, text.size(), mode);
    if (!file) std::abort();
    char* again = convert_server_map_text(file, std::strlen(file), 2);
    if (!again || text != again) std::abort();
    release_server_map_text(again);
    release_server_map_text(file);
  }
  release_server_map_text(markup);
  for (int mode : {0, 1}) {
    char* file = convert_server_map_text(reinterpret_cast<const char*>(data), size, mode);
    if (!file) std::abort();
    std::string_view lines(file);
    if (!lines.empty() && lines.back() != '\n') std::abort();
    size_t count = 0;
    for (char c : lines) count += c == '\n';
    char* back = convert_server_map_text(file, lines.size(), 2);
    if (!back) std::abort();
    size_t areas = 0;
    for (const char* p = back; (p = std::strstr(p, "<AREA")); ++p) ++areas;
    if (areas != count) std::abort();
    release_server_map_text(back);
    release_server_map_text(file);
  }
  if (convert_server_map_text(reinterpret_cast<const char*>(data), size, 3)) std::abort();
  return 0;
}
