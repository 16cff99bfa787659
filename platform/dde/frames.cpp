/*
 * Encodes frames to bytes and cuts a received byte stream back into frames. The owner passes
 * received bytes to feed() and then calls next() until it stops answering Ready. start_ marks how
 * far buffer_ has been consumed: next() moves it and feed() drops what lies before it. Once
 * broken_ is set it stays set, and later bytes are ignored.
 */
#include "platform/dde/frames.h"

namespace win::dde {

namespace {

void put_u32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

void put_u16(std::string& out, uint16_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>(v >> 8));
}

uint32_t get_u32(const char* p) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(p[i]);
  return v;
}

uint16_t get_u16(const char* p) {
  return static_cast<uint16_t>(static_cast<unsigned char>(p[0]) |
                               (static_cast<unsigned char>(p[1]) << 8));
}

bool known_type(uint8_t t) {
  return t >= static_cast<uint8_t>(FrameType::Connect) &&
         t <= static_cast<uint8_t>(FrameType::Disconnect);
}

}  // namespace

std::string encode_frame(const Frame& frame) {
  // Empty stands for failure, which no real frame can be: a Request for "A1" has a rest of 7 + 2 =
  // 9 and 13 bytes in all.
  if (frame.item.size() > 0xFFFF) return {};
  std::size_t rest = kFixedPartLength + frame.item.size() + frame.data.size();
  if (rest > kMaxFrameLength) return {};
  std::string out;
  out.reserve(4 + rest);
  put_u32(out, static_cast<uint32_t>(rest));
  out.push_back(static_cast<char>(frame.type));
  put_u32(out, frame.transaction);
  put_u16(out, static_cast<uint16_t>(frame.item.size()));
  out += frame.item;
  out += frame.data;
  return out;
}

void FrameReader::feed(std::string_view bytes) {
  if (broken_) return;
  // Consumed bytes are dropped once per feed, not once per frame, so many small frames do not each
  // move the buffer.
  if (start_ > 0) {
    buffer_.erase(0, start_);
    start_ = 0;
  }
  buffer_.append(bytes);
}

// Judges the header of the next frame as soon as its bytes are in.
FrameReader::Status FrameReader::check_header() {
  // Offsets from the frame's start: length 0, type 4, transaction 5, item length 9, item 11.
  std::size_t have = buffer_.size() - start_;
  const char* p = buffer_.data() + start_;
  if (have >= 4) {
    uint32_t length = get_u32(p);
    if (length < kFixedPartLength || length > kMaxFrameLength) return Status::Broken;
  }
  if (have >= 5 && !known_type(static_cast<uint8_t>(p[4]))) return Status::Broken;
  if (have >= 4 + kFixedPartLength) {
    uint32_t length = get_u32(p);
    // The subtraction cannot wrap below 0: the length test above has already passed when this many
    // bytes are in.
    if (get_u16(p + 9) > length - kFixedPartLength) return Status::Broken;
  }
  return Status::NeedMore;
}

FrameReader::Status FrameReader::next(Frame& out) {
  if (broken_) return Status::Broken;
  if (check_header() == Status::Broken) {
    broken_ = true;
    buffer_.clear();
    start_ = 0;
    return Status::Broken;
  }
  std::size_t have = buffer_.size() - start_;
  if (have < 4 + kFixedPartLength) return Status::NeedMore;
  const char* p = buffer_.data() + start_;
  uint32_t length = get_u32(p);
  if (have < 4 + static_cast<std::size_t>(length)) return Status::NeedMore;
  uint16_t item_length = get_u16(p + 9);
  out.type = static_cast<FrameType>(static_cast<uint8_t>(p[4]));
  out.transaction = get_u32(p + 5);
  out.item.assign(p + 4 + kFixedPartLength, item_length);
  // For an item of 2 bytes the data starts at 4 + 7 + 2 = 13; a length of 9 then leaves 4 + 9 - 13
  // = 0 bytes of data.
  std::size_t data_at = 4 + kFixedPartLength + item_length;
  out.data.assign(p + data_at, 4 + length - data_at);
  start_ += 4 + length;
  if (start_ == buffer_.size()) {
    buffer_.clear();
    start_ = 0;
  }
  return Status::Ready;
}

}  // namespace win::dde
