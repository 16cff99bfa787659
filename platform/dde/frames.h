// The frames of a conversation between two programs on a local socket.
//
// A frame is a 32-bit little-endian length of the rest, then an 8-bit
// type, a 32-bit little-endian transaction id, a 16-bit little-endian item
// length and the item's bytes, then the data (everything up to the length).
// Texts are UTF-8; a text sent as data carries its terminating NUL, and no
// data at all means "none".
//
// Invariants the reader keeps, since any program of the user may write:
//  - The length is checked against kMaxFrameLength and against the fixed
//    part and the item it announces before anything is kept beyond the
//    bytes actually received; nothing is ever sized from an unchecked
//    length.
//  - An unknown type, a length too short for the fixed part, too long, or
//    an item running past the frame makes the stream broken for good: the
//    owner closes the connection.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace win::dde {

enum class FrameType : uint8_t {
  Connect = 1,     // item: topic; data: service
  ConnectAck,      // the topic is served
  ConnectNak,      // not served; the server closes
  WildConnect,     // item: topic or empty; data: service or empty
  WildReply,       // data: service NUL topic NUL, pair after pair
  Execute,         // data: the command text
  Poke,            // item and data
  Request,         // item
  AdvStart,        // item
  AdvStop,         // item
  Data,            // item and data: a request's answer (its id) or advised data (id 0)
  Ack,             // data: the 16-bit acknowledgement word of the transaction id
  Disconnect,      // the sender ends the conversation
};

// The largest length of the rest of a frame (1 MiB).
constexpr uint32_t kMaxFrameLength = 1u << 20;
// The type, the transaction id and the item length.
constexpr uint32_t kFixedPartLength = 1 + 4 + 2;

struct Frame {
  FrameType type = FrameType::Disconnect;
  uint32_t transaction = 0;
  std::string item;
  std::string data;
};

// The bytes of a frame; empty when the item or the whole would be too long.
std::string encode_frame(const Frame& frame);

// Takes the bytes of a stream as they come and answers whole frames.
class FrameReader {
 public:
  enum class Status { NeedMore, Ready, Broken };
  void feed(std::string_view bytes);
  // The next whole frame into `out` (Ready); NeedMore until more bytes
  // come; Broken once the stream broke a rule (and ever after).
  Status next(Frame& out);
  std::size_t buffered() const { return buffer_.size() - start_; }

 private:
  Status check_header();

  std::string buffer_;
  std::size_t start_ = 0;  // first byte of the next frame
  bool broken_ = false;
};

}  // namespace win::dde
