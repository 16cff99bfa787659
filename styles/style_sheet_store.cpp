/*
 * Keeps style records by name: the hash table owns the names and ids, while each id's record bytes
 * hold a raw pointer that this class owns. Pointers enter and leave those bytes through setRecord
 * and lookup, and ownership passes to or from unique_ptr at the public methods. Copying and
 * reading both build the store inside a catch_frame whose handler clears it, so a failure part way
 * leaves no half-filled store.
 */
#include "styles/style_sheet_store.h"

#include <cstdio>
#include <new>

#include "libnvlocal/app_services.h"
#include "libnvlocal/catch_frame.h"
#include "libnvlocal/object_stream.h"
#include "styles/stored_form.h"
#include "styles/style_record_ex.h"

namespace {

constexpr uint16_t kGrowthCount = 0;

std::unique_ptr<NameHashTable> new_table() {
  return std::make_unique<NameHashTable>(0, static_cast<uint16_t>(sizeof(void*)), kGrowthCount);
}

}  // namespace

StyleSheetStore::StyleSheetStore() : table_(new_table()) {}

StyleSheetStore::StyleSheetStore(const StyleSheetStore& other) : PersistentObject(other) {
  // Remembered so that a failure already held before the clone is not mistaken for one the clone
  // caused.
  AppFail* held_before = held_failure();
  table_.reset(static_cast<NameHashTable*>(other.table_->clone()));
  if (!table_ || held_failure() != held_before) {
    // The names could not be copied: start empty and pass the failure on.
    bool made = table_ != nullptr;
    table_ = new_table();
    table_->setCaseSensitive(other.table_->isCaseSensitive());
    // A table that was made but is incomplete has its failure held, to be raised again; a null
    // clone raises a new one through raise_if_null.
    if (made)
      reraise_held_failure();
    else
      raise_if_null(nullptr);
    return;
  }
  // Each id holds null until its own clone is stored, so a clear after a failed clone deletes only
  // the clones and never a record of the other store.
  for (uint16_t id = firstId(); id != kNone; id = nextId(id)) setRecord(id, nullptr);
  catch_frame([&] {
    for (uint16_t id = firstId(); id != kNone; id = nextId(id)) {
      StyleRecord* original = other.lookup(id);
      auto* copy = static_cast<StyleRecord*>(original->clone());
      raise_if_null(copy);
      // Set from the original, so the copy refers to the same affix entry whatever clone did with
      // the id.
      copy->setAffixId(original->affixId());
      setRecord(id, copy);
    }
  }, [&] { clear(); });
}

StyleSheetStore::~StyleSheetStore() { deleteRecords(); }

ObjectBase* StyleSheetStore::clone() { return new (std::nothrow) StyleSheetStore(*this); }

// Overwrites the old pointer without deleting it; the caller must have taken or deleted that
// record first.
void StyleSheetStore::setRecord(uint16_t refid, StyleRecord* record) {
  store_pointer(table_->record(refid), record);
}

StyleRecord* StyleSheetStore::lookup(uint16_t refid) const {
  const unsigned char* at = table_->liveRecord(refid);
  return at ? load_pointer<StyleRecord>(at) : nullptr;
}

// The record is released only after the insert succeeds. A caller can tell a new entry from an
// existing name by whether its pointer was emptied.
uint16_t StyleSheetStore::add(const char* name, std::unique_ptr<StyleRecord>& record) {
  if (!name || !record) return kNone;
  uint16_t refid = table_->find(name);
  if (refid != kNone) return refid;
  refid = table_->insert(name);
  if (refid == kNone) return kNone;
  setRecord(refid, record.release());
  return refid;
}

StyleRecord* StyleSheetStore::get(uint16_t refid) {
  if (StyleRecord* record = lookup(refid)) return record;
  char line[32];
  std::snprintf(line, sizeof line, "RefID = %d", static_cast<int>(refid));
  const char* lines[] = {"Accessing a StyleSheetStore with an invalid RefID", line, nullptr};
  show_error_alert(lines);
  if (StyleRecord* record = lookup(0)) return record;
  // One object serves all stores, so a change made through it would show up in each later
  // fallback.
  static StyleRecord shared;
  return &shared;
}

std::unique_ptr<StyleRecord> StyleSheetStore::set(uint16_t refid, std::unique_ptr<StyleRecord>& record) {
  if (!isLive(refid)) return nullptr;
  std::unique_ptr<StyleRecord> old(lookup(refid));
  setRecord(refid, record.release());
  return old;
}

std::unique_ptr<StyleRecord> StyleSheetStore::take(uint16_t refid) {
  if (!isLive(refid)) return nullptr;
  std::unique_ptr<StyleRecord> record(lookup(refid));
  // The pointer is fetched and nulled while the id is still live; after removeId, lookup would no
  // longer find it.
  setRecord(refid, nullptr);
  table_->removeId(refid);
  return record;
}

// Leaves the names live with null records, a state fit only for destruction or for clear, which
// then removes the names.
void StyleSheetStore::deleteRecords() {
  for (uint16_t id = firstId(); id != kNone; id = nextId(id)) {
    delete lookup(id);
    setRecord(id, nullptr);
  }
}

void StyleSheetStore::clear() {
  deleteRecords();
  // Asks for the first id anew each turn, since the id just removed is no place to continue from.
  for (uint16_t id = firstId(); id != kNone; id = firstId()) table_->removeId(id);
}

// A block record that breaks before but not after gives 0x0001 | 0x0200 = 0x0201, which readBody
// turns back into the same two settings.
uint32_t StyleSheetStore::kind_word(const StyleRecord& record) {
  if (record.kind() == 0) return 0;
  uint32_t word = kBlockKind;
  if (!record.breakBefore()) word |= kNoBreakBefore;
  if (!record.breakAfter()) word |= kNoBreakAfter;
  return word;
}

ObjectStream& StyleSheetStore::write(ObjectStream& stream) {
  // The names go first because reading needs the ids, in the same order, to know which record
  // comes next.
  table_->write(stream);
  for (uint16_t id = firstId(); id != kNone; id = nextId(id)) {
    StyleRecord* record = lookup(id);
    stream.put(kind_word(*record));
    record->write(stream);
  }
  return stream;
}

uint32_t StyleSheetStore::streamSize(ObjectStream& stream) {
  uint32_t size = table_->streamSize(stream);
  for (uint16_t id = firstId(); id != kNone; id = nextId(id)) size += 4 + lookup(id)->streamSize(stream);
  return size;
}

ObjectStream& StyleSheetStore::read(ObjectStream& stream) {
  clear();
  catch_frame([&] { readBody(stream); }, [&] { clear(); });
  return stream;
}

// The names' form read over the end of the data would come back as an
// empty table, so even its fixed part must be there.
void StyleSheetStore::readBody(ObjectStream& stream) {
  if (!stored_bytes_left(stream, table_->streamSize(stream))) return;  // the empty table's size
  table_->read(stream);
  // Each live id needs at least its 4-byte kind word, so a count too large for the data is caught
  // before any record is made.
  if (!stored_bytes_left(stream, uint64_t{liveCount()} * 4)) return;
  for (uint16_t id = firstId(); id != kNone; id = nextId(id)) {
    if (!stored_bytes_left(stream, 4)) return;
    uint32_t word = 0;
    stream.get(&word);
    std::unique_ptr<StyleRecord> record;
    if (word == 0) {
      record = std::make_unique<StyleRecord>();
    } else {
      record = std::make_unique<StyleRecordEx>();
      record->setBreakBefore(!(word & kNoBreakBefore));
      record->setBreakAfter(!(word & kNoBreakAfter));
    }
    // The store owns the record before its contents are read, so if that read fails, clear deletes
    // it.
    StyleRecord* placed = record.release();
    setRecord(id, placed);
    placed->read(stream);
  }
}
