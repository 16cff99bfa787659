// The SGML declaration record: what a parsed (or defaulted) declaration
// fixes, in the field order of its 274-byte stored image.
//
// In memory the record is a plain struct of typed fields; its stored image
// is written and read field by field (little-endian, reserved bytes zero)
// by `encode` and `decode`, never as raw memory.  Texts the record names
// (added name characters, replaced delimiters) live in the declaration's
// string space and are referred to by offset; offset 0 is the empty string.
#pragma once

#include <array>
#include <cstdint>

class ByteReader;
class ByteWriter;

// Capacities, in stored order.
enum class Capacity : int {
  TOTALCAP, ENTCAP, ENTCHCAP, ELEMCAP, GRPCAP, EXGRPCAP, EXNMCAP, ATTCAP, ATTCHCAP,
  AVGRPCAP, NOTCAP, NOTCHCAP, IDCAP, IDREFCAP, MAPCAP, LKSETCAP, LKNMCAP,
};
inline constexpr int kCapacityCount = 17;

// Quantities, in stored order.
enum class Quantity : int {
  ATTCNT, ATTSPLEN, BSEQLEN, DTAGLEN, DTEMPLEN, ENTLVL, GRPCNT, GRPGTCNT, GRPLVL,
  LITLEN, NAMELEN, NORMSEP, PILEN, TAGLEN, TAGLVL,
};
inline constexpr int kQuantityCount = 15;

// Keyword of a capacity or quantity, and the reverse lookup (-1: none).
const char* capacityName(int index);
int capacityIndex(const char* keyword);
const char* quantityName(int index);
int quantityIndex(const char* keyword);

// The reference quantity set (strict) or the lenient defaults.
std::array<std::int32_t, kQuantityCount> defaultQuantities(bool strict);

struct SgmlDeclRecord {
  static constexpr int kStoredSize = 274;

  std::array<std::int32_t, kCapacityCount> capacities{};
  std::int16_t scope = 0;      // 0 DOCUMENT, 1 INSTANCE
  std::int16_t shunchar = 1;   // 0 character numbers only, 1 NONE, 2 CONTROLS
  std::uint32_t lcnmstrt = 0;  // string-space offsets of the naming lists
  std::uint32_t ucnmstrt = 0;
  std::uint32_t lcnmchar = 0;
  std::uint32_t ucnmchar = 0;
  std::uint8_t namecaseGeneral = 1;
  std::uint8_t namecaseEntity = 0;
  std::uint32_t firstDelimiter = 0;  // offset of the first replaced delimiter
  std::int32_t delimiterCount = 0;
  std::int16_t shortref = 0;  // 0 SGMLREF, 1 NONE
  std::array<std::int32_t, kQuantityCount> quantities{};
  std::uint8_t datatag = 0, omittag = 0, rank = 0, shorttag = 0;
  std::uint8_t simple = 0, implicit = 0, explicitLink = 0;
  std::int32_t explicitCount = 0;
  std::uint8_t concur = 0;
  std::int32_t concurCount = 0;
  std::uint8_t subdoc = 0;
  std::int32_t subdocCount = 0;
  std::uint8_t formal = 0;

  std::int32_t& quantity(Quantity q) { return quantities[static_cast<int>(q)]; }
  std::int32_t quantity(Quantity q) const { return quantities[static_cast<int>(q)]; }

  // The default declaration: capacities 35000, no naming rules or replaced
  // delimiters, quantities by strictness, every feature NO.
  static SgmlDeclRecord makeDefault(bool strict);

  void encode(ByteWriter& out) const;
  // Reads 274 bytes; false (record unchanged) on a short read.
  bool decode(ByteReader& in);

  bool operator==(const SgmlDeclRecord&) const = default;
};
