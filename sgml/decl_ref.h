// DeclRef: a small reference to a declaration: where it lives (its origin)
// and its index there.
//
// Origins: 0 none, 1 the referring table itself, 2 the entity sets of the
// rules file, 3 the application's entity sets.  The stored form is 3 bytes
// {origin, signed 16-bit index}; the extended form adds a signed 16-bit
// local index (5 bytes).  One program-wide extended reference stays
// cleared and serves as the empty reference.
#pragma once

#include <cstdint>

struct DeclRef {
  enum Origin : std::uint8_t { None = 0, Local = 1, RulesSets = 2, ApplicationSets = 3 };

  std::uint8_t origin = None;
  std::int16_t index = -1;
  std::int16_t localIndex = -1;  // extended form only

  void clear() {
    origin = None;
    index = -1;
  }
  void clearExtended() {
    clear();
    localIndex = -1;
  }
  void set(std::uint8_t o, std::int16_t i) {
    origin = o;
    index = i;
  }
  void copy(const DeclRef& other) { set(other.origin, other.index); }
  // Origin 1 when the local index is not -1, else 0; index -1.
  void fromLocalIndex(std::int16_t local) {
    origin = local != -1 ? Local : None;
    index = -1;
    localIndex = local;
  }
  void copyWithLocal(const DeclRef& other, std::int16_t local) {
    copy(other);
    localIndex = local;
  }
  bool operator==(const DeclRef&) const = default;

  static const DeclRef& empty();
};
