// Fuzzes the hotlist's readers: the hotlist lines, the bookmark links and
// the INI hotlist lines of any bytes.  Whatever the bytes: no hotlist line
// is longer than a line of the file format, no description holds a line
// end, and a bookmark URL never holds the quote that ends it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/links/hotlist.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  for (const HotlistEntry& e : read_hotlist_lines(bytes)) {
    if (e.description.size() > 511 || e.url.size() > 511) std::abort();
    if (e.description.find_first_of("\r\n") != std::string::npos) std::abort();
  }
  for (const HotlistEntry& e : read_bookmark_links(bytes)) {
    if (e.url.empty() || e.url.size() > 511 || e.url.find('"') != std::string::npos) std::abort();
    if (e.description.size() > 511 || e.description.find(',') != std::string::npos) std::abort();
  }
  for (const HotlistEntry& e : read_ini_hotlist(bytes))
    if (e.url.find_first_of("\r\n") != std::string::npos) std::abort();
  return 0;
}
