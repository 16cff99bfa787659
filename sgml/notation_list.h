// NotationList: the parser's notations of the current document type, in
// definition order.
//
// Records {name, third text, system identifier, public identifier} as
// offsets into two string spaces (names, identifiers); a null or empty text
// is offset 0.  A notation is defined when its system identifier offset
// differs from its public identifier offset; one known only from a
// reference has both at 0.  Indexes are 16-bit and 4095 means no notation,
// so the list holds at most 4095 notations (0 to 4094).
//
// The Notations section of a rules file is read through NotationTable (so
// it gets that table's checks) and each record is defined in turn; it is
// written in the same form.
#pragma once

#include <cstdint>
#include <vector>

#include "sgml/string_space.h"

class ObjectStream;

class NotationList {
 public:
  static constexpr std::uint16_t kNone = 4095;

  void clear();
  std::uint16_t count() const { return static_cast<std::uint16_t>(records_.size()); }
  const char* name(std::uint16_t i) const;
  const char* systemId(std::uint16_t i) const;
  const char* publicId(std::uint16_t i) const;
  const char* thirdText(std::uint16_t i) const;
  // Index of the notation with exactly that name, 4095 when absent.
  std::uint16_t find(const char* name) const;
  // Appends a notation; 4095 (nothing added) when the list is full.
  std::uint16_t add(const char* name, const char* public_id, const char* system_id, const char* third_text);
  void setSystemId(std::uint16_t i, const char* text);
  void setPublicId(std::uint16_t i, const char* text);
  void setThirdText(std::uint16_t i, const char* text);
  bool isDefined(std::uint16_t i) const;
  // A reference (no identifiers) answers the index and changes nothing; a
  // definition completes a referred-to notation; defining a defined one is
  // parser error 79.  Runs inside the parser's abort point.
  std::uint16_t define(const char* name, const char* public_id, const char* system_id, const char* third_text);

  // The Notations section: read at the stream's position (failures raised),
  // written at it (answers the position).
  void read(ObjectStream& stream);
  std::int64_t write(ObjectStream& stream) const;

 private:
  struct Record {
    std::int32_t name = 0;
    std::int32_t third = 0;
    std::int32_t system = 0;
    std::int32_t publicId = 0;
  };
  const Record* at(std::uint16_t i) const { return i < records_.size() ? &records_[i] : nullptr; }
  std::int32_t store(const char* text);

  std::vector<Record> records_;
  StringSpace names_;
  StringSpace identifiers_;
};
