// Fuzzes the recognition of design-time-control comments: whatever a
// page's comment holds, the answer is consistent (a start is a block, an
// OBJECT position lies inside the text and points at "<OBJECT", a start
// always has one) and the scan ends.
#include <strings.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "features/controls/design_time_controls.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  const controls::DesignerControlComment comment = controls::isDesignerControlComment(text);
  if (comment.isStart && !comment.isBlock) std::abort();
  if (comment.isStart && comment.objectAt == std::string_view::npos) std::abort();
  if (comment.objectAt != std::string_view::npos &&
      (comment.objectAt + 7 > text.size() || strncasecmp(text.data() + comment.objectAt, "<OBJECT", 7) != 0))
    std::abort();
  if (comment.isBlock && strncasecmp(text.data(), "METADATA", 8) != 0) std::abort();
  return 0;
}
