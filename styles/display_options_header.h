// DisplayOptionsHeader: the 62-byte header of a display options body: the
// creation time (the 10-byte TimestampedObject form), then thirteen 32-bit
// fields, all 0 but field 9, which is 1 when a rule store and a copy of
// the element rules follow the style store.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "libnvlocal/timestamped_object.h"

class DisplayOptionsHeader : public TimestampedObject {
 public:
  static constexpr uint32_t kStoredSize = 62;
  static constexpr int kFields = 13;

  DisplayOptionsHeader() { setCreated(0); }
  DisplayOptionsHeader(const DisplayOptionsHeader&) = default;
  // The time and the fields (the base keeps no other state worth copying).
  DisplayOptionsHeader& operator=(const DisplayOptionsHeader& other) {
    setCreated(other.created());
    fields_ = other.fields_;
    return *this;
  }
  ObjectBase* clone() override;

  // Field n, 1 to 13.
  int32_t field(int n) const { return fields_[static_cast<size_t>(n - 1)]; }
  void setField(int n, int32_t value) { fields_[static_cast<size_t>(n - 1)] = value; }
  bool hasRules() const { return field(9) == 1; }

  bool operator==(const DisplayOptionsHeader& other) const {
    return created() == other.created() && fields_ == other.fields_;
  }

  ObjectStream& write(ObjectStream& stream) override;
  ObjectStream& read(ObjectStream& stream) override;
  uint32_t streamSize(ObjectStream&) override { return kStoredSize; }

 private:
  std::array<int32_t, kFields> fields_{};
};
