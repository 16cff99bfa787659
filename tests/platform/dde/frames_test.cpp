// The frame reader: whole frames back from any split of the stream, and a
// stream that breaks a rule stays broken.
#include "platform/dde/frames.h"

#include <gtest/gtest.h>

namespace {

using win::dde::encode_frame;
using win::dde::Frame;
using win::dde::FrameReader;
using win::dde::FrameType;

// Lowest byte first, as the frame header has it: 0x01020304 gives 04 03 02 01.
std::string le32(uint32_t v) {
  std::string s;
  for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>(v >> (8 * i)));
  return s;
}

TEST(DdeFrames, FramesComeBackWhateverTheSplit) {
  // The size 8 keeps the trailing zero byte, which must come back as data. The second frame's id
  // has four different bytes, so a wrong byte order would show.
  std::string stream = encode_frame(Frame{FrameType::Execute, 7, "", std::string("(+ 1 2)\0", 8)}) +
                       encode_frame(Frame{FrameType::Data, 0x01020304, "PIO", "3\r\n"}) +
                       encode_frame(Frame{FrameType::Disconnect, 0, "", ""});
  // Single bytes split every field, 5 cuts the first frame just after its length and type, and the
  // full size brings several frames in one feed.
  for (std::size_t piece : {std::size_t{1}, std::size_t{5}, stream.size()}) {
    FrameReader reader;
    std::vector<Frame> got;
    for (std::size_t at = 0; at < stream.size(); at += piece) {
      // The last piece may be shorter; substr cuts it at the end. One feed can complete several
      // frames, so next() is called until it is no longer Ready.
      reader.feed(std::string_view(stream).substr(at, piece));
      Frame f;
      while (reader.next(f) == FrameReader::Status::Ready) got.push_back(f);
    }
    ASSERT_EQ(got.size(), 3u) << "piece " << piece;
    EXPECT_EQ(got[0].data, std::string("(+ 1 2)\0", 8));
    EXPECT_EQ(got[1].transaction, 0x01020304u);
    EXPECT_EQ(got[1].item, "PIO");
    EXPECT_EQ(got[1].data, "3\r\n");
    EXPECT_EQ(got[2].type, FrameType::Disconnect);
    EXPECT_EQ(reader.buffered(), 0u);
  }
}

TEST(DdeFrames, BrokenStreamsAreRefusedFromTheirHeader) {
  // Type, transaction and item length: 7 bytes, the least a frame's length may state, as the
  // length does not count itself.
  const std::string fixed = std::string(1, '\x06') + le32(1) + std::string("\0\0", 2);
  struct Case {
    const char* what;
    // In "item past the frame" the length 9 leaves 2 bytes after the fixed 7, while the item
    // claims 3.
    std::string bytes;
  } cases[] = {
      // Judged from the length alone: no more bytes need to come.
      {"longer than 1 MiB", le32(win::dde::kMaxFrameLength + 1)},
      {"shorter than the fixed part", le32(6)},
      {"unknown type", le32(7) + std::string(1, '\x0E')},
      {"type zero", le32(7) + std::string(1, '\0')},
      {"item past the frame", le32(9) + std::string(1, '\x08') + le32(1) + std::string("\x03\0", 2)},
      {"length 0xFFFFFFFF", le32(0xFFFFFFFFu) + fixed},
  };
  for (const Case& c : cases) {
    FrameReader reader;
    reader.feed(c.bytes);
    Frame f;
    EXPECT_EQ(reader.next(f), FrameReader::Status::Broken) << c.what;
    // Nothing valid is taken after a break.
    reader.feed(encode_frame(Frame{FrameType::Ack, 1, "", ""}));
    EXPECT_EQ(reader.next(f), FrameReader::Status::Broken) << c.what;
    // A broken reader keeps no bytes, so feeding it further does not make it grow.
    EXPECT_EQ(reader.buffered(), 0u) << c.what;
  }
}

TEST(DdeFrames, TheLargestFrameIsAcceptedAndOneMoreByteIsNot) {
  std::string item(10, 'i');
  // The limit covers fixed part, item and data together: 1048576 - 7 - 10 leaves 1048559 bytes of
  // data.
  std::size_t room = win::dde::kMaxFrameLength - win::dde::kFixedPartLength - item.size();
  std::string largest = encode_frame(Frame{FrameType::Poke, 1, item, std::string(room, 'd')});
  ASSERT_FALSE(largest.empty());
  FrameReader reader;
  reader.feed(largest);
  Frame f;
  EXPECT_EQ(reader.next(f), FrameReader::Status::Ready);
  EXPECT_EQ(f.data.size(), room);
  // Over the limit the encoder returns an empty string, which no valid frame is, so callers can
  // test for it.
  EXPECT_TRUE(encode_frame(Frame{FrameType::Poke, 1, item, std::string(room + 1, 'd')}).empty());
  // Far below the frame limit, but 65536 does not fit the two bytes of the item length.
  EXPECT_TRUE(encode_frame(Frame{FrameType::Poke, 1, std::string(0x10000, 'i'), ""}).empty());
}

}  // namespace
