/*
 * Keeps face names with a 16-bit index each and stores them as two runs: the names, then the
 * indexes. Both writing and reading walk the live ids in the same order, which is all that ties an
 * index to its name in the stream.
 */
#include "styles/face_name_table.h"

#include <new>

#include "libnvlocal/catch_frame.h"
#include "libnvlocal/le_word.h"
#include "libnvlocal/object_stream.h"
#include "styles/stored_form.h"

namespace {
constexpr uint16_t kGrowthCount = 0;
}  // namespace

FaceNameTable::FaceNameTable() : NameHashTable(0, 2, kGrowthCount) {}

ObjectBase* FaceNameTable::clone() { return new (std::nothrow) FaceNameTable(*this); }

// A name already present answers kNone and keeps its first index; the caller does not get the
// existing id.
uint16_t FaceNameTable::addFace(const char* name, uint16_t face_index) {
  if (!name || find(name) != kNone) return kNone;
  uint16_t id = insert(name);
  if (id != kNone) store_le16(record(id), face_index);
  return id;
}

uint16_t FaceNameTable::faceIndexOf(uint16_t id) const {
  const unsigned char* at = liveRecord(id);
  return at ? load_le16(at) : kNone;
}

uint16_t FaceNameTable::idOfFaceIndex(uint16_t face_index) const {
  for (uint16_t id = firstId(); id != kNone; id = nextId(id))
    if (faceIndexOf(id) == face_index) return id;
  return kNone;
}

void FaceNameTable::clear() {
  // Each pass asks for the first id again, because the id just removed can no longer be stepped
  // from. Hidden ids are not met by this walk and need their own.
  for (uint16_t id = firstId(); id != kNone; id = firstId()) removeId(id);
  for (uint16_t id = firstHiddenId(); id != kNone; id = firstHiddenId()) removeId(id);
}

ObjectStream& FaceNameTable::write(ObjectStream& stream) {
  NameHashTable::write(stream);
  for (uint16_t id = firstId(); id != kNone; id = nextId(id)) stream.put(faceIndexOf(id));
  return stream;
}

// Two bytes for each live id follow the names, so three faces add 6 bytes.
uint32_t FaceNameTable::streamSize(ObjectStream& stream) {
  return NameHashTable::streamSize(stream) + 2u * liveCount();
}

ObjectStream& FaceNameTable::read(ObjectStream& stream) {
  clear();
  catch_frame(
      [&] {
        // Even the fixed part of the names' form must be there (the table is empty now).
        if (!stored_bytes_left(stream, NameHashTable::streamSize(stream))) return;
        NameHashTable::read(stream);
        // The count is known only once the names are read, so the room for the indexes is checked
        // here and not together with the names.
        if (!stored_bytes_left(stream, 2u * liveCount())) return;
        for (uint16_t id = firstId(); id != kNone; id = nextId(id)) {
          uint16_t face_index = kNone;
          stream.get(&face_index);
          store_le16(record(id), face_index);
        }
      },
      [&] { clear(); });
  return stream;
}
