// TimestampedObject: a persistent creation time, stored at the front of
// binary display-options headers.
//
// Stored form (10 bytes): the time as an unsigned int (seconds since
// 1 January 1970), then three reserved 16-bit words written as 0 and
// skipped on reading.  A copy keeps the time of the object it copies.
#pragma once

#include <cstdint>

#include "libnvlocal/persistent_object.h"

class TimestampedObject : public PersistentObject {
 public:
  static constexpr uint32_t kStoredSize = 10;

  TimestampedObject();
  TimestampedObject(const TimestampedObject&) = default;

  uint32_t created() const { return created_; }
  void setCreated(uint32_t seconds) { created_ = seconds; }

  ObjectStream& write(ObjectStream& stream) override;
  ObjectStream& read(ObjectStream& stream) override;
  uint32_t streamSize(ObjectStream& stream) override;

 private:
  uint32_t created_;
};
