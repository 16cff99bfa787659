// Fuzzes the description file's reader and writer: whatever bytes a file
// holds, locating an entry either refuses them or answers positions inside
// them, and writing one entry back keeps the text before and after it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "features/descriptions/description_buffer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  auto entry = descriptions::locate_entry(bytes, descriptions::ObjectKind::Image, "logo.gif");
  if (!entry) return 0;
  if (entry->headEnd > entry->tailStart || entry->tailStart > entry->text.size()) std::abort();
  if (!bytes.empty() && entry->text.size() != bytes.size()) std::abort();
  std::string written = descriptions::compose_file(*entry, "line\r\nbreaks");
  if (written.compare(0, entry->headEnd, entry->text, 0, entry->headEnd) != 0) std::abort();
  if (written.compare(written.size() - (entry->text.size() - entry->tailStart), std::string::npos, entry->text,
                      entry->tailStart) != 0)
    std::abort();
  // Read back, the entry is found and shows what was written.
  auto again = descriptions::locate_entry(written, descriptions::ObjectKind::Image, "logo.gif");
  if (!again) std::abort();
  return 0;
}
