/*
 * Stores and restores a window's view state as a fixed sequence of fields, some of them written by
 * the parts themselves. Nothing in the stream marks whether a part is present, so the reader must
 * supply the same parts as the writer, and the write, read and size functions must change
 * together. Reading gathers the record's own values in locals and assigns them after the last
 * check has passed.
 */
#include "views/docwindow/window_state_record.h"

#include <vector>

#include "libnvlocal/object_stream.h"
#include "libnvlocal/persistent_object.h"

namespace {

constexpr uint32_t kIgnoredSections = 1u << 0;
constexpr uint32_t kTableSets = 1u << 1;
constexpr uint32_t kPathAndTitle = 1u << 2;
constexpr uint32_t kScreenSize = 1u << 3;
// 2 + 4 + 8 = 14, or 15 when ignored sections are shown.
constexpr uint32_t kWrittenFlags = kTableSets | kPathAndTitle | kScreenSize;
constexpr int kReservedWords = 7;

void write_part(ObjectStream& stream, PersistentObject* part) {
  if (part) part->write(stream);
}

void read_part(ObjectStream& stream, PersistentObject* part) {
  if (part) part->read(stream);
}

uint32_t part_size(ObjectStream& stream, PersistentObject* part) { return part ? part->streamSize(stream) : 0; }

// Whether `bytes` more are there; raises the file-format failure if not.
bool available(ObjectStream& stream, uint64_t bytes) {
  int64_t left = stream.remaining();
  // A negative count means that the stream cannot tell how much is left, and the read goes ahead.
  // The 64-bit sum keeps large lengths from wrapping.
  if (left < 0 || static_cast<uint64_t>(left) >= bytes) return true;
  raise_damaged_data(stream);
  return false;
}

bool read_flag(ObjectStream& stream, bool* flag) {
  if (!available(stream, 1)) return false;
  unsigned char byte = 0;
  stream.get(&byte);
  *flag = byte != 0;
  return true;
}

bool read_word(ObjectStream& stream, uint32_t* word) {
  if (!available(stream, 4)) return false;
  stream.get(word);
  return true;
}

}  // namespace

void write_window_state(ObjectStream& stream, WindowStateRecord& record, ScreenSize screen) {
  write_part(stream, record.bookmarks);
  write_part(stream, record.selection);
  for (bool flag : {record.showTags, record.formatTags, record.showEntitiesAsText, record.showComments})
    stream.put(static_cast<unsigned char>(flag ? 1 : 0));
  stream.put(static_cast<uint32_t>(record.windowNote.size()));
  stream.putArray(record.windowNote.data(), static_cast<uint32_t>(record.windowNote.size()));
  write_part(stream, record.carets);
  stream.put(kWrittenFlags | (record.showIgnoredMarkedSections ? kIgnoredSections : 0));
  write_part(stream, record.document);
  // Without a part to write the sets the count goes out as 0, so a reader does not look for sets
  // that are not there.
  stream.put(record.tableSets ? record.tableSetCount : uint32_t{0});
  if (record.tableSetCount) write_part(stream, record.tableSets);
  // A screen of 1024 by 768 is stored as 0x04000300.
  stream.put((static_cast<uint32_t>(screen.width) << 16) | screen.height);
  for (int i = 0; i < kReservedWords; ++i) stream.put(uint32_t{0});
  record.windowStateSaved = true;
}

bool read_window_state(ObjectStream& stream, WindowStateRecord& record, ScreenSize screen) {
  // The parts are read straight into their objects, so a refusal further on leaves those already
  // read changed; the promise to keep old values covers the record's own fields.
  read_part(stream, record.bookmarks);
  read_part(stream, record.selection);
  bool flags[4];
  for (bool& flag : flags)
    if (!read_flag(stream, &flag)) return false;
  uint32_t noteLength = 0;
  // The length is checked before the string is allocated, so a damaged one cannot ask for a huge
  // block.
  if (!read_word(stream, &noteLength) || !available(stream, noteLength)) return false;
  std::string note(noteLength, '\0');
  stream.getArray(note.data(), noteLength);
  read_part(stream, record.carets);
  uint32_t bits = 0;
  if (!read_word(stream, &bits)) return false;
  if (bits & kPathAndTitle) read_part(stream, record.document);
  uint32_t count = 0;
  // The count word is present even without bit 1 and has to be consumed to stay in step.
  if (!read_word(stream, &count)) return false;
  // A set count is read only with bit 1; without a reader for the sets a
  // record holding any is refused rather than misread.
  if ((bits & kTableSets) && count != 0) {
    if (!record.readTableSets) {
      raise_damaged_data(stream);
      return false;
    }
    if (!record.readTableSets(stream, count)) return false;
  }
  uint32_t size = 0;
  // One check covers the 28 reserved bytes, so the loop below needs none.
  if (!read_word(stream, &size) || !available(stream, 4 * kReservedWords)) return false;
  for (int i = 0; i < kReservedWords; ++i) {
    uint32_t reserved;
    stream.get(&reserved);
  }
  record.showTags = flags[0];
  record.formatTags = flags[1];
  record.showEntitiesAsText = flags[2];
  record.showComments = flags[3];
  record.showIgnoredMarkedSections = (bits & kIgnoredSections) != 0;
  record.windowNote = std::move(note);
  record.windowStateSaved = true;
  // Without bit 3 the stored size means nothing and placementStale keeps its value; otherwise both
  // width and height must match for the placement to hold.
  if (bits & kScreenSize) record.placementStale = (size >> 16) != screen.width || (size & 0xFFFF) != screen.height;
  return true;
}

// The fixed fields come to 48 bytes: 4 flags, 4 for the note length, 4 each for the flag word, set
// count and screen size, and 28 reserved.
uint32_t window_state_stream_size(ObjectStream& stream, WindowStateRecord& record) {
  return part_size(stream, record.bookmarks) + part_size(stream, record.selection) + 4 + 4 +
         static_cast<uint32_t>(record.windowNote.size()) + part_size(stream, record.carets) + 4 +
         part_size(stream, record.document) + 4 + (record.tableSetCount ? part_size(stream, record.tableSets) : 0) +
         4 + 4 * kReservedWords;
}
