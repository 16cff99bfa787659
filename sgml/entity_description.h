// Records the parser exchanges with its hosts through the hook tables.
#pragma once

#include <cstdint>

// Entity kinds.
namespace entity_kind {
inline constexpr int kUndefined = 0;
inline constexpr int kExternalText = 1;
inline constexpr int kSubdoc = 2;
inline constexpr int kNdata = 3;
inline constexpr int kExternalCdata = 4;
inline constexpr int kExternalSdata = 5;
inline constexpr int kText = 6;
inline constexpr int kCdata = 7;
inline constexpr int kSdata = 8;
inline constexpr int kProcessingInstruction = 9;
}  // namespace entity_kind

// What every entity hook passes: kinds 1 to 5 are external (the text comes
// from a file, null until read), 6 to 9 internal.  Texts are NUL-terminated
// where they exist; `text` may hold NULs of its own, so `length` counts.
struct EntityDescription {
  const char* name = nullptr;
  char* text = nullptr;
  std::int32_t length = 0;
  std::int32_t kind = 0;
  const char* publicId = nullptr;
  const char* systemId = nullptr;
  const char* notation = nullptr;
  std::uint8_t parameter = 0;
  std::uint8_t external = 0;
};

// Marked-section status passed to the markedSectionStart hook.
struct MarkedSectionStatus {
  std::uint16_t entityNameCount = 0;
  std::uint16_t status = 0;
  std::uint16_t statusAgain = 0;
};

// The attribute specification list of a start tag (built by the tag reader).
struct AttributeSpecList;

// Element indexes are 16-bit; -1 none, -9 a user element the host took.
using ElementIndex = std::int16_t;

// Marked-section status bits; the strongest present decides.
namespace marked_status {
inline constexpr int kTemp = 1;
inline constexpr int kInclude = 2;
inline constexpr int kRcdata = 4;
inline constexpr int kCdata = 8;
inline constexpr int kIgnore = 16;
}  // namespace marked_status
