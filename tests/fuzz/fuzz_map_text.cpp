// The image map reader: any text read into areas, written back and read
// again, which must give the same text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "features/imagemaps/map_text.h"

namespace {

struct Owner : ImageMapAreaOwner {
  win::RECT imageRect() const override { return win::RECT{7, 9, 207, 159}; }
  win::HWND areaWindow() const override { return win::HWND(); }
  void invalidateArea(const win::RECT&) override {}
  bool highlightTool() const override { return false; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  Owner owner;
  MapText map = read_map_text(text.c_str(), owner);
  std::string written = write_map_text(map.name, map.areas);
  MapText again = read_map_text(written.c_str(), owner);
  if (write_map_text(again.name, again.areas) != written) std::abort();
  for (const auto& area : again.areas) {
    area->contains(10, 10);
    area->handleAt(10, 10);
    area->moveBy(-1000, 1000);
    area->dragHandle(1, 0, 0);
    area->copy();
  }
  return 0;
}
