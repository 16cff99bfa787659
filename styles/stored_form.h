// Helpers shared by the stored forms of the style records and stores.
//
// Readers of outside data check every length against the bytes the stream
// still holds before they allocate or loop, and raise the damaged-data
// failure for values that break the form's own rules.  A reader that calls
// these runs inside a catch frame, so a raise never returns to it.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "libnvlocal/record_array.h"
#include "styles/style_kinds.h"

class ObjectStream;

// The longest colour name a stored record may carry.
constexpr uint32_t kMaxStoredName = 0xFFFF;

// Kinds whose value is a number (lengths, percent, counts).
constexpr bool is_measure_kind(StyleKind kind) {
  switch (kind) {
    case StyleKind::Pixels:
    case StyleKind::Points:
    case StyleKind::Picas:
    case StyleKind::Millimetres:
    case StyleKind::Centimetres:
    case StyleKind::Inches:
    case StyleKind::MachineUnits:
    case StyleKind::Percent:
    case StyleKind::PositionCount:
      return true;
    case StyleKind::AdoptCurrent:
    case StyleKind::Boolean:
    case StyleKind::Enumeration:
    case StyleKind::FaceIndex:
    case StyleKind::FontStyle:
    case StyleKind::String:
      break;
  }
  return false;
}

// True when `bytes` more can be read; otherwise raises the read failure.
bool stored_bytes_left(ObjectStream& stream, uint64_t bytes);

// `length` bytes without a terminator, as a text (cut at an embedded NUL).
std::string read_stored_bytes(ObjectStream& stream, uint32_t length);
// `length` bytes and their NUL (a missing NUL is damaged data).
std::string read_stored_text(ObjectStream& stream, uint32_t length);

// The slots of a store: a RecordArray that allocates nothing before its
// first slot and then grows by whole steps of slots.
class StoreSlots : public RecordArray {
 public:
  StoreSlots(uint16_t payload_size, uint16_t step) : RecordArray(payload_size, 0), step_(step) {}
  StoreSlots(const StoreSlots&) = default;
  uint16_t growthStep() override { return step_; }

 private:
  uint16_t step_;
};

// A pointer kept in the payload bytes of a record (which need not be
// aligned for it).
template <class T>
T* load_pointer(const unsigned char* at) {
  T* pointer;
  std::memcpy(&pointer, at, sizeof pointer);
  return pointer;
}
template <class T>
void store_pointer(unsigned char* at, T* pointer) {
  std::memcpy(at, &pointer, sizeof pointer);
}
