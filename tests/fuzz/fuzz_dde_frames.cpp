// Fuzzes the conversation frame reader with any bytes, fed in pieces whose
// sizes the input's first byte picks.  Whatever arrives: every frame read
// fits the size limits and encodes back to the bytes it came from, and the
// reader never keeps more than one frame's worth of bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/dde/frames.h"

using win::dde::FrameReader;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  std::size_t piece = 1 + data[0] % 64;
  std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  FrameReader reader;
  std::string taken;
  for (std::size_t at = 0; at < bytes.size(); at += piece) {
    std::string_view part = bytes.substr(at, piece);
    reader.feed(part);
    win::dde::Frame frame;
    FrameReader::Status status;
    while ((status = reader.next(frame)) == FrameReader::Status::Ready) {
      std::string again = win::dde::encode_frame(frame);
      if (again.empty() || bytes.substr(taken.size(), again.size()) != again) std::abort();
      taken += again;
    }
    if (status == FrameReader::Status::Broken) return 0;
    if (reader.buffered() > 4 + win::dde::kMaxFrameLength + piece) std::abort();
  }
  return 0;
}
