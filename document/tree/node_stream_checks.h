// Checked reads for node records.  A node stream is outside data: every
// fixed field is read only when its bytes remain, and every stored length
// or count only when the bytes it promises remain, so damaged data raises
// the file-format failure instead of driving an allocation or a loop.
// When no catch frame is armed the raise returns; the helpers then answer
// zero and the read continues harmlessly over nothing.
#pragma once

#include <cstdint>

class ObjectStream;

// While one lives, the checks on its stream measure what remains against
// the size taken once at its start (asking a file stream for its size on
// every field would seek each time).
class NodeStreamLimit {
 public:
  explicit NodeStreamLimit(ObjectStream& stream);
  ~NodeStreamLimit();
  NodeStreamLimit(const NodeStreamLimit&) = delete;
  NodeStreamLimit& operator=(const NodeStreamLimit&) = delete;

 private:
  ObjectStream* saved_stream_;
  int64_t saved_end_;
};

// Raises the file-format failure for a damaged stream.
void raise_damaged_node_stream(ObjectStream& stream);
// True when `bytes` more bytes remain (or the stream cannot tell); raises
// the file-format failure and answers false otherwise.
bool node_stream_has(ObjectStream& stream, uint64_t bytes);
uint8_t read_u8(ObjectStream& stream);
uint16_t read_u16(ObjectStream& stream);
uint32_t read_u32(ObjectStream& stream);
// A stored 32-bit count of `unit`-byte items, checked against the rest.
uint32_t read_stored_length(ObjectStream& stream, uint32_t unit);
