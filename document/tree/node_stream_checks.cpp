/*
 * Guards node reads by comparing the bytes wanted with the bytes left. The innermost
 * NodeStreamLimit supplies the end for its own stream; other streams are asked directly.
 */
#include "document/tree/node_stream_checks.h"

#include "libnvlocal/object_stream.h"

namespace {
ObjectStream* limited_stream = nullptr;
int64_t limited_end = -1;

int64_t bytes_left(ObjectStream& stream) {
  if (&stream != limited_stream || limited_end < 0) return stream.remaining();
  return limited_end - stream.tell();
}
}  // namespace

// Limits nest: each saves the one before and restores it, so they must end in reverse order.
NodeStreamLimit::NodeStreamLimit(ObjectStream& stream)
    : saved_stream_(limited_stream), saved_end_(limited_end) {
  limited_end = stream.size();
  limited_stream = &stream;
}

NodeStreamLimit::~NodeStreamLimit() {
  limited_stream = saved_stream_;
  limited_end = saved_end_;
}

void raise_damaged_node_stream(ObjectStream& stream) { raise_damaged_data(stream); }

bool node_stream_has(ObjectStream& stream, uint64_t bytes) {
  int64_t left = bytes_left(stream);
  // A negative remainder means the stream cannot tell, and the read is let through.
  if (left < 0 || bytes <= static_cast<uint64_t>(left)) return true;
  raise_damaged_node_stream(stream);
  return false;
}

uint8_t read_u8(ObjectStream& stream) {
  uint8_t v = 0;
  if (node_stream_has(stream, 1)) stream.get(&v);
  return v;
}

uint16_t read_u16(ObjectStream& stream) {
  uint16_t v = 0;
  if (node_stream_has(stream, 2)) stream.get(&v);
  return v;
}

uint32_t read_u32(ObjectStream& stream) {
  uint32_t v = 0;
  if (node_stream_has(stream, 4)) stream.get(&v);
  return v;
}

uint32_t read_stored_length(ObjectStream& stream, uint32_t unit) {
  uint32_t n = read_u32(stream);
  // Widened before multiplying: 0x80000000 items of 2 bytes would wrap to 0 in 32 bits.
  if (!node_stream_has(stream, static_cast<uint64_t>(n) * unit)) return 0;
  return n;
}
