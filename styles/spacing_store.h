// SpacingStore: SpacingRecords held by value under 16-bit RefIDs.
//
// A RecordArray whose payload is one record in its six stored bytes.
// Stored form: as every typed store (slot count, live count, then each
// live RefID in ascending order with its record's six bytes), with the
// same checks on reading.
#pragma once

#include <cstdint>
#include <optional>

#include "libnvlocal/persistent_object.h"
#include "libnvlocal/record_array.h"
#include "styles/stored_form.h"
#include "styles/spacing_record.h"

class SpacingStore : public PersistentObject {
 public:
  static constexpr uint16_t kNone = 0xFFFF;

  SpacingStore();
  SpacingStore(const SpacingStore& other);
  SpacingStore& operator=(const SpacingStore&) = delete;
  ObjectBase* clone() override;

  // A copy of the record in a new slot: its RefID, kNone when no slot can
  // be had (after the out-of-memory failure; the store stays as it was).
  uint16_t add(const SpacingRecord& record);
  uint16_t addDefault() { return add(SpacingRecord{}); }
  // None when the RefID is not live.
  std::optional<SpacingRecord> record(uint16_t refid) const;
  void clear();

  bool isLive(uint16_t refid) const { return slots_.isUsed(refid); }
  uint16_t liveCount() const { return slots_.usedCount(); }
  const RecordArray& slots() const { return slots_; }

  ObjectStream& write(ObjectStream& stream) override;
  ObjectStream& read(ObjectStream& stream) override;
  uint32_t streamSize(ObjectStream& stream) override;

 private:
  void readBody(ObjectStream& stream);

  StoreSlots slots_;
};
