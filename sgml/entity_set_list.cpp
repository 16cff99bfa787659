/*
 * Keeps a list of named entity sets whose tables stay in their files until they are asked for.
 * Each set is a small record with offsets into two shared text buffers, for its name and its file,
 * and with the place of its table in that file; loaded tables sit in a parallel vector under the
 * same index. Reading a section fills the records only, and acquire later opens the file and reads
 * the table. Code that moves text in a buffer must adjust the offsets in the records.
 */
#include "sgml/entity_set_list.h"

#include <cstring>
#include <new>

#include "libnvlocal/catch_frame.h"
#include "libnvlocal/file_stream.h"
#include "sgml/entity_set_table.h"
#include "sgml/rules_file_io.h"

using namespace rules_io;

namespace {
constexpr uint16_t kPayload = 16;
constexpr uint32_t kMaxStored16 = 0xFFFF;
}  // namespace

EntitySetList::EntitySetList() : RecordArray(kPayload, 0) {}

// The copy starts with no tables and no uses: tables_ is not copied, since both lists would delete
// the same pointers, and the counts belong to callers of the other list.
EntitySetList::EntitySetList(const EntitySetList& other)
    : RecordArray(other), names_(other.names_), fileNames_(other.fileNames_), parent_(other.parent_) {
  for (uint16_t i = firstUsed(); i != kNone; i = nextUsed(i)) {
    SetFields f = fields(i);
    f.useCount = 0;
    setFields(i, f);
  }
}

EntitySetList::~EntitySetList() { dropTables(); }

ObjectBase* EntitySetList::clone() { return new (std::nothrow) EntitySetList(*this); }

void EntitySetList::dropTables() {
  for (EntitySetTable* t : tables_) delete t;
  tables_.clear();
}

EntitySetList::SetFields EntitySetList::fields(uint16_t i) const {
  SetFields f;
  // Layout: name at 0, file name at 4, origin at 8, table offset at 10, use count at 14, which
  // makes the 16 bytes of kPayload. setFields must use the same places.
  const unsigned char* p = get(i);
  if (!p) return f;
  f.name = loadLong(p);
  f.fileName = loadLong(p + 4);
  f.origin = static_cast<uint16_t>(loadShort(p + 8));
  f.tableOffset = static_cast<uint32_t>(loadLong(p + 10));
  f.useCount = static_cast<uint16_t>(loadShort(p + 14));
  return f;
}

void EntitySetList::setFields(uint16_t i, const SetFields& f) {
  unsigned char* p = get(i);
  if (!p) return;
  storeLong(p, f.name);
  storeLong(p + 4, f.fileName);
  storeShort(p + 8, f.origin);
  storeLong(p + 10, f.tableOffset);
  storeShort(p + 14, f.useCount);
}

// Only replaces the pointer; a table already there must be deleted by the caller first.
void EntitySetList::setTable(uint16_t i, EntitySetTable* table) {
  if (tables_.size() <= i) tables_.resize(static_cast<size_t>(i) + 1, nullptr);
  tables_[i] = table;
}

int32_t EntitySetList::appendText(ByteBuffer& buffer, const char* text, uint32_t length) {
  // The length before the append is the offset of the new text: with "A" and its NUL stored, the
  // next text starts at 2.
  auto offset = static_cast<int32_t>(buffer.length());
  buffer.appendSpan(ByteSpan(const_cast<char*>(text), length));
  return offset;
}

bool EntitySetList::textAt(const ByteBuffer& buffer, int32_t offset) {
  return offset >= 0 && static_cast<uint32_t>(offset) < buffer.length();
}

const char* EntitySetList::nameAt(uint16_t i) const {
  if (!isUsed(i) || !textAt(names_, fields(i).name)) return "";
  return reinterpret_cast<const char*>(names_.at(static_cast<uint32_t>(fields(i).name)));
}

const char* EntitySetList::fileNameAt(uint16_t i) const {
  if (!isUsed(i) || !textAt(fileNames_, fields(i).fileName)) return "";
  return reinterpret_cast<const char*>(fileNames_.at(static_cast<uint32_t>(fields(i).fileName)));
}

uint16_t EntitySetList::originAt(uint16_t i) const { return fields(i).origin; }
uint32_t EntitySetList::tableOffsetAt(uint16_t i) const { return fields(i).tableOffset; }
uint16_t EntitySetList::useCountAt(uint16_t i) const { return fields(i).useCount; }

bool EntitySetList::readFromStream(uint16_t origin, ObjectStream& stream) {
  if (!stream.checkAvailable(2)) return false;
  uint16_t count = 0;
  stream.get(&count);
  // Sets read before a failure stay in the list; only the one that failed is undone.
  for (uint16_t n = 0; n < count; ++n) {
    readOneSet(origin, stream);
    if (failure_pending()) return false;  // no frame armed: the failure waits for the caller
  }
  return true;
}

void EntitySetList::readOneSet(uint16_t origin, ObjectStream& stream) {
  uint16_t id = allocate();
  if (id == kNone) {
    raise_if_null(nullptr);
    return;
  }
  uint32_t names_before = names_.length();
  uint32_t files_before = fileNames_.length();
  catch_frame(
      [&] {
        uint16_t length = 0;
        if (!stream.checkAvailable(2)) return;
        stream.get(&length);
        // The length counts the NUL, so 0 is invalid, and 4 more bytes hold the table offset:
        // "ISO" has length 4 and needs 8.
        if (length == 0 || !stream.checkAvailable(length + 4u)) {
          damaged(stream);
          return;
        }
        std::vector<char> name(length);
        stream.getArray(name.data(), length);
        // The last byte is tested first so that strlen stops inside the vector; the length test
        // then refuses a NUL within the name.
        if (name.back() != '\0' || std::strlen(name.data()) + 1 != length) {
          damaged(stream);
          return;
        }
        SetFields f;
        f.name = appendText(names_, name.data(), length);
        const char* file = stream.displayName();
        f.fileName = appendText(fileNames_, file, static_cast<uint32_t>(std::strlen(file) + 1));
        unsigned long offset = 0;
        stream.get(&offset);
        int64_t size = stream.size();
        // At least 8 bytes must follow the offset: in a file of 100 bytes, 92 passes and 93 does
        // not. A negative size skips the test.
        if (size >= 0 && static_cast<int64_t>(offset) + 8 > size) {
          damaged(stream);
          return;
        }
        f.tableOffset = static_cast<uint32_t>(offset);
        f.origin = origin;
        setFields(id, f);
        setTable(id, nullptr);
      },
      [&] {
        // The qualified call frees the record; the class's own release deals with uses and the
        // table instead.
        RecordArray::release(id);
        names_.truncate(names_before);
        fileNames_.truncate(files_before);
      });
}

int64_t EntitySetList::writeSection(ObjectStream& stream,
                                    const std::vector<std::pair<std::string, EntitySetTable*>>& sets) {
  // Checks all sets before the first byte goes out. The 1 is for the NUL, so a name may have up to
  // 65534 bytes.
  bool fits = sets.size() <= kMaxStored16;
  for (const auto& [name, table] : sets) fits = fits && table && name.size() + 1 <= kMaxStored16;
  if (!fits) {
    refuseToWrite(stream);
    return -1;
  }
  // The tables go first because the directory after them needs their offsets; the answer is the
  // directory's position, where readFromStream has to start.
  std::vector<int64_t> offsets;
  for (const auto& set : sets) {
    offsets.push_back(stream.tell());
    set.second->write(stream);
  }
  int64_t position = stream.tell();
  stream.put(static_cast<uint16_t>(sets.size()));
  for (size_t i = 0; i < sets.size(); ++i) {
    const std::string& name = sets[i].first;
    stream.put(static_cast<uint16_t>(name.size() + 1));
    stream.putArray(name.c_str(), static_cast<uint32_t>(name.size() + 1));
    stream.put(static_cast<unsigned long>(offsets[i]));
  }
  return position;
}

EntitySetTable* EntitySetList::acquire(uint16_t i) {
  if (!isUsed(i)) return nullptr;
  if (!table(i)) {
    auto* loaded = new (std::nothrow) EntitySetTable();
    raise_if_null(loaded);
    if (!loaded) return nullptr;
    // A failure in opening or reading is cleared by the second block, so the caller learns of it
    // only from the null answer.
    bool ok = catch_frame(
        [&] {
          FileStream file(fileNameAt(i), ObjectStream::ReadBinary);
          reraise_held_failure();
          if (!seekInside(file, tableOffsetAt(i), 4)) return;
          loaded->read(file);
        },
        [] { set_pending_failure(nullptr); });
    if (ok)
      setTable(i, loaded);
    else
      delete loaded;
  }
  SetFields f = fields(i);
  ++f.useCount;
  setFields(i, f);
  return table(i);
}

void EntitySetList::release(uint16_t i) {
  if (!isUsed(i)) return;
  SetFields f = fields(i);
  // From a count of 1, a release brings it to 0 and keeps the table; a further release at 0
  // deletes it.
  if (f.useCount == 0) {
    delete table(i);
    setTable(i, nullptr);
    return;
  }
  --f.useCount;
  setFields(i, f);
}

void EntitySetList::loadAll() {
  for (uint16_t i = first(); i != kNone; i = next(i)) acquire(i);
}

void EntitySetList::releaseAll() {
  // One release step for each loaded set: a count of 2 becomes 1, and a table goes only if its
  // count was 0.
  for (uint16_t i = first(); i != kNone; i = next(i))
    if (isLoaded(i)) release(i);
}

void EntitySetList::removeSet(uint16_t i) {
  if (!isUsed(i)) return;
  // The table goes whatever the use count, so pointers obtained from acquire end here.
  delete table(i);
  setTable(i, nullptr);
  SetFields gone = fields(i);
  auto cut = [&](ByteBuffer& buffer, int32_t offset, int32_t SetFields::*member) {
    if (!textAt(buffer, offset)) return;
    const char* text = reinterpret_cast<const char*>(buffer.at(static_cast<uint32_t>(offset)));
    // With texts at offsets 0, 2 and 5, removing the 3 bytes at 2 moves the last text to 2;
    // offsets up to the removed one stay.
    auto n = static_cast<int32_t>(std::strlen(text) + 1);
    buffer.removeBytes(static_cast<uint32_t>(offset), static_cast<uint32_t>(n));
    for (uint16_t j = first(); j != kNone; j = next(j)) {
      SetFields f = fields(j);
      if (f.*member > offset) {
        f.*member -= n;
        setFields(j, f);
      }
    }
  };
  cut(names_, gone.name, &SetFields::name);
  cut(fileNames_, gone.fileName, &SetFields::fileName);
  RecordArray::release(i);
}

uint32_t EntitySetList::memoryUse() const { return blockSize() + names_.blockSize() + fileNames_.blockSize(); }

void EntitySetList::shrink() {
  releaseSpare();
  names_.releaseSpare();
  fileNames_.releaseSpare();
}

ObjectStream& EntitySetList::write(ObjectStream& stream) {
  RecordArray::write(stream);
  names_.write(stream);
  fileNames_.write(stream);
  // The limit and each record's index are stored so that gaps survive and a set keeps its index
  // after reading. Use counts are left out.
  stream.put(usedLimit());
  stream.put(usedCount());
  for (uint16_t i = first(); i != kNone; i = next(i)) {
    SetFields f = fields(i);
    stream.put(i);
    stream.put(f.name);
    stream.put(f.fileName);
    stream.put(f.origin);
    stream.put(static_cast<unsigned long>(f.tableOffset));
  }
  return stream;
}

ObjectStream& EntitySetList::read(ObjectStream& stream) {
  dropTables();
  catch_frame(
      [&] {
        RecordArray::read(stream);
        names_.read(stream);
        fileNames_.read(stream);
        uint16_t limit = 0, count = 0;
        stream.get(&limit);
        stream.get(&count);
        if (count > limit) {
          damaged(stream);
          return;
        }
        reset(limit);
        for (uint16_t n = 0; n < count; ++n) {
          uint16_t index = 0;
          SetFields f;
          unsigned long offset = 0;
          stream.get(&index);
          stream.get(&f.name);
          stream.get(&f.fileName);
          stream.get(&f.origin);
          stream.get(&offset);
          f.tableOffset = static_cast<uint32_t>(offset);
          if (index >= limit || isUsed(index) || !textAt(names_, f.name) || !textAt(fileNames_, f.fileName)) {
            damaged(stream);
            return;
          }
          markUsed(index);
          setFields(index, f);
        }
        // Must wait until the used records are marked, so that just the gaps become free.
        rebuildFreeList();
        // With each offset inside its buffer and a NUL at the buffer's end, reading a text from
        // its offset cannot run past the buffer.
        bool terminated = (names_.length() == 0 || names_.data()[names_.length() - 1] == 0) &&
                          (fileNames_.length() == 0 || fileNames_.data()[fileNames_.length() - 1] == 0);
        if (!terminated) damaged(stream);
      },
      [&] {
        reset(0);
        rebuildFreeList();
        names_.truncate(0);
        fileNames_.truncate(0);
      });
  return stream;
}

uint32_t EntitySetList::streamSize(ObjectStream& stream) {
  // The 4 bytes are the limit and the count; the 16 for each set are index 2, name 4, file name 4,
  // origin 2 and table offset 4, so write and this sum must change together.
  return RecordArray::streamSize(stream) + names_.streamSize(stream) + fileNames_.streamSize(stream) + 4 +
         static_cast<uint32_t>(usedCount()) * 16;
}
