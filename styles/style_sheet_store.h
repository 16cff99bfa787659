// StyleSheetStore: the named style entries of a style sheet: style names
// mapped to RefIDs (the style ids), each with its owned style record.
//
// A NameHashTable whose id record is one record pointer; names are walked
// in name order.  Every live id holds its record.  The store hides no
// names.
//
// Ownership as in StyleStore: add and set take the record only when they
// store it; take hands it back; clear and the destructor delete.  A copy
// clones every record and keeps each record's affix RefID, because the
// affix store is copied along with the style sheet under the same RefIDs.
//
// get is for callers that trust their RefID: an invalid one is reported
// with the alert "Accessing a StyleSheetStore with an invalid RefID" /
// "RefID = %d" and answers the record of RefID 0, or when that is not live
// a shared default plain record (which callers must not change).
//
// Stored form: the NameHashTable form (names and ids), then for each live
// RefID in name order a 32-bit kind word and the record's stored form.
// The kind word: 0 for a StyleRecord; 1 for a StyleRecordEx, plus 0x0100
// when break-before is off and 0x0200 when break-after is off.  Reading
// makes a StyleRecordEx for any word but 0.  A damaged form raises its
// failure and leaves the store empty.
#pragma once

#include <cstdint>
#include <memory>

#include "libnvlocal/name_hash_table.h"
#include "libnvlocal/persistent_object.h"
#include "styles/style_record.h"

class StyleSheetStore : public PersistentObject {
 public:
  static constexpr uint16_t kNone = 0xFFFF;
  static constexpr uint32_t kBlockKind = 0x0001;
  static constexpr uint32_t kNoBreakBefore = 0x0100;
  static constexpr uint32_t kNoBreakAfter = 0x0200;

  StyleSheetStore();
  StyleSheetStore(const StyleSheetStore& other);
  StyleSheetStore& operator=(const StyleSheetStore&) = delete;
  ~StyleSheetStore() override;
  ObjectBase* clone() override;

  // The RefID of the name.  A name already present answers its RefID and
  // keeps its record (the given one stays the caller's); kNone without a
  // name or record, or when the name cannot be added (after the out-of-memory failure, the store then
  // as it was).
  uint16_t add(const char* name, std::unique_ptr<StyleRecord>& record);
  StyleRecord* get(uint16_t refid);
  // Null when the RefID is not live (no alert).
  StyleRecord* lookup(uint16_t refid) const;
  StyleRecord* lookupByName(const char* name) const { return lookup(find(name)); }
  // Puts the record in place of a live RefID's record and answers the old
  // one; nothing happens (null, the record stays the caller's) for a RefID
  // that is not live.
  std::unique_ptr<StyleRecord> set(uint16_t refid, std::unique_ptr<StyleRecord>& record);
  // The record, its name removed; null when the RefID is not live.
  std::unique_ptr<StyleRecord> take(uint16_t refid);
  std::unique_ptr<StyleRecord> takeByName(const char* name) { return take(find(name)); }
  void clear();

  void setCaseSensitive(bool on) { table_->setCaseSensitive(on); }
  uint16_t find(const char* name) const { return name ? table_->find(name) : kNone; }
  const char* nameOf(uint16_t refid) const { return table_->nameOf(refid); }
  bool isLive(uint16_t refid) const { return table_->isLive(refid); }
  uint16_t liveCount() const { return table_->liveCount(); }
  // Live RefIDs in name order; kNone at the end.
  uint16_t firstId() const { return table_->firstId(); }
  uint16_t nextId(uint16_t refid) const { return table_->nextId(refid); }
  const NameHashTable& table() const { return *table_; }

  ObjectStream& write(ObjectStream& stream) override;
  ObjectStream& read(ObjectStream& stream) override;
  uint32_t streamSize(ObjectStream& stream) override;

  // The kind word of a record.
  static uint32_t kind_word(const StyleRecord& record);

 private:
  void setRecord(uint16_t refid, StyleRecord* record);
  void deleteRecords();
  void readBody(ObjectStream& stream);

  std::unique_ptr<NameHashTable> table_;
};
