// The window-state record: its stored bytes, the flags read back, the
// screen size deciding whether the placement is stale, and damaged
// records refused without keeping half of them.
#include "views/docwindow/window_state_record.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "libnvlocal/file_stream.h"
#include "libnvlocal/persistent_object.h"

namespace {

// A part stored as one marker byte, standing for the bookmark list, the
// selection, the caret list and the document object.
class Marker : public PersistentObject {
 public:
  // The byte to write and the byte read are kept apart, so seen stays 0 until the record really
  // reads this part. streamSize must agree with the one byte that write puts out.
  explicit Marker(unsigned char byte) : byte_(byte) {}
  ObjectStream& write(ObjectStream& stream) override { return stream.put(byte_); }
  ObjectStream& read(ObjectStream& stream) override { return stream.get(&seen); }
  uint32_t streamSize(ObjectStream&) override { return 1; }
  unsigned char seen = 0;

 private:
  unsigned char byte_;
};

// Four different bytes make a swapped order of parts visible in the stored bytes. The record gets
// pointers into this object, so the tests declare Parts before the record, and it is destroyed
// after it.
struct Parts {
  Marker bookmarks{0xB1}, selection{0x5E}, carets{0xCA}, document{0xD0};
  void attach(WindowStateRecord& record) {
    record.bookmarks = &bookmarks;
    record.selection = &selection;
    record.carets = &carets;
    record.document = &document;
  }
};

// Rewinds after putting the bytes, so a reader starts at the first one. Without an argument the
// file is empty and ready to be written.
std::unique_ptr<FileStream> temp_stream(const std::string& bytes = {}) {
  auto stream = std::make_unique<FileStream>(std::tmpfile(), "temp", ObjectStream::CreateUpdateBinary);
  stream->putArray(bytes.data(), static_cast<uint32_t>(bytes.size()));
  stream->rewind();
  return stream;
}

std::string all_bytes(FileStream& stream) {
  stream.rewind();
  std::string bytes(static_cast<size_t>(stream.size()), '\0');
  stream.getArray(bytes.data(), static_cast<uint32_t>(bytes.size()));
  return bytes;
}

// Four bytes, lowest first: word(1000000), which is 0x000F4240, gives 40 42 0F 00.
std::string word(uint32_t v) {
  return {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16), static_cast<char>(v >> 24)};
}

// The whole record for a two-letter note is 54 bytes: two markers, four fixed bytes, the note's
// length at offset 6 and its text at 10, the caret marker at 12, the flags at 13, the document
// marker at 17, the count at 18, the screen at 22 and seven zero words.
std::string golden(uint32_t flags, uint32_t count, uint32_t screen) {
  std::string bytes = "\xB1\x5E";
  // The length is given because a plain literal would end at its first zero byte.
  bytes += std::string("\x01\x00\x01\x00", 4);
  bytes += word(2) + "hi" + "\xCA" + word(flags) + "\xD0" + word(count) + word(screen);
  for (int i = 0; i < 7; ++i) bytes += word(0);
  return bytes;
}

TEST(WindowStateRecord, StoredBytesForBothFlagValues) {
  for (bool ignored : {false, true}) {
    Parts parts;
    WindowStateRecord record;
    parts.attach(record);
    record.showTags = true;
    record.showEntitiesAsText = true;
    record.showIgnoredMarkedSections = ignored;
    record.windowNote = "hi";
    auto stream = temp_stream();
    write_window_state(*stream, record, {1024, 768});
    EXPECT_TRUE(record.windowStateSaved);
    // The lowest flag bit follows showIgnoredMarkedSections, hence 14 or 15. The screen is one
    // word with the width in the upper half: 1024 by 768 is 0x04000300.
    std::string expected = golden(ignored ? 15 : 14, 0, (1024u << 16) | 768u);
    EXPECT_EQ(all_bytes(*stream), expected) << ignored;
    EXPECT_EQ(window_state_stream_size(*stream, record), expected.size());
  }
}

TEST(WindowStateRecord, ReadingBackTheFlagsAndThePlacement) {
  struct Case {
    uint32_t flags;
    uint16_t width, height;
    bool stale;
    bool documentRead;
  } const cases[] = {
      {14, 1024, 768, false, true},  // the same screen: the placement holds
      {14, 800, 600, true, true},    // another screen: stale
      {15, 1024, 768, false, true},
      {0, 1024, 768, true, false},   // nothing meaningful: one ignored value
  };
  for (const Case& c : cases) {
    Parts parts;
    WindowStateRecord record;
    parts.attach(record);
    // With bit 2 set the count is 0; with flags of 0 it is 77, which must not get the record
    // refused.
    auto stream = temp_stream(golden(c.flags, (c.flags & 2) ? 0 : 77, (1024u << 16) | 768u));
    ASSERT_TRUE(read_window_state(*stream, record, {c.width, c.height})) << c.flags;
    EXPECT_EQ(record.placementStale, c.stale) << c.flags;
    EXPECT_TRUE(record.windowStateSaved);
    // These values are expected in all four cases, also with flags of 0; only
    // showIgnoredMarkedSections is checked against its bit.
    EXPECT_TRUE(record.showTags);
    EXPECT_FALSE(record.formatTags);
    EXPECT_TRUE(record.showEntitiesAsText);
    EXPECT_EQ(record.showIgnoredMarkedSections, (c.flags & 1) != 0);
    EXPECT_EQ(record.windowNote, "hi");
    EXPECT_EQ(parts.carets.seen, 0xCA);
    EXPECT_EQ(parts.document.seen, c.documentRead ? 0xD0 : 0) << c.flags;
  }
}

TEST(WindowStateRecord, DamagedRecordsAreRefusedWholly) {
  std::string good = golden(14, 0, (1024u << 16) | 768u);
  std::string longNote = good;
  // Offset 6 holds the note's length, which now claims far more text than the stream has.
  longNote.replace(6, 4, word(1000000));
  std::string withSets = golden(14, 3, (1024u << 16) | 768u);
  std::vector<std::string> damaged = {longNote, withSets};
  // Cuts the 54 bytes at 0, 3, 6 and so on up to 51, which gives 18 short records beside the two
  // altered ones.
  for (size_t cut = 0; cut < good.size(); cut += 3) damaged.push_back(good.substr(0, cut));
  for (const std::string& bytes : damaged) {
    Parts parts;
    WindowStateRecord record;
    parts.attach(record);
    record.windowNote = "kept";
    auto stream = temp_stream(bytes);
    bool refused = false;
    // A refusal may come as a false result or as a failure caught by the frame, and both count.
    // The handler clears the pending failure so the next record starts without it.
    catch_frame([&] { refused = !read_window_state(*stream, record, {1024, 768}); },
                [&] {
                  refused = true;
                  set_pending_failure(nullptr);
                });
    EXPECT_TRUE(refused) << bytes.size();
    // Cuts near the end leave the stored note readable in full, so the old text survives only if
    // nothing is taken over until the whole record has been read.
    EXPECT_EQ(record.windowNote, "kept") << bytes.size();
    EXPECT_FALSE(record.windowStateSaved);
    EXPECT_TRUE(record.placementStale);
  }
}

}  // namespace
