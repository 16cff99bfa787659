/*
 * Maps capacity and quantity keywords to array positions and back, supplies the default
 * quantities, and turns the declaration record into its fixed 274-byte image and back. The name
 * tables, the quantity value tables and the header's enums share one order, which is also the
 * stored order, so they must change together. The image carries no field tags: encode and decode
 * have to walk the same fields with the same widths, or whatever follows a mismatch is read from
 * the wrong place.
 */
#include "sgml/sgml_declaration_record.h"

#include <cstring>

#include "sgml/byte_order.h"

namespace {

const char* const kCapacityNames[kCapacityCount] = {
    "TOTALCAP", "ENTCAP",  "ENTCHCAP", "ELEMCAP", "GRPCAP",   "EXGRPCAP",
    "EXNMCAP",  "ATTCAP",  "ATTCHCAP", "AVGRPCAP", "NOTCAP",  "NOTCHCAP",
    "IDCAP",    "IDREFCAP", "MAPCAP",  "LKSETCAP", "LKNMCAP",
};

const char* const kQuantityNames[kQuantityCount] = {
    "ATTCNT", "ATTSPLEN", "BSEQLEN", "DTAGLEN", "DTEMPLEN", "ENTLVL", "GRPCNT",   "GRPGTCNT",
    "GRPLVL", "LITLEN",   "NAMELEN", "NORMSEP", "PILEN",    "TAGLEN", "TAGLVL",
};

//                                               ATTCNT ATTSPLEN BSEQLEN DTAGLEN DTEMPLEN ENTLVL
//                                               GRPCNT GRPGTCNT GRPLVL LITLEN NAMELEN NORMSEP
//                                               PILEN TAGLEN TAGLVL
constexpr std::array<std::int32_t, kQuantityCount> kReferenceQuantities = {
    40, 960, 960, 16, 16, 16, 32, 96, 16, 240, 8, 2, 240, 960, 24};
// Same positions as the reference set. Eleven values are larger, NAMELEN for instance going from 8
// to 32, while DTAGLEN, DTEMPLEN, GRPGTCNT and NORMSEP are equal in both.
constexpr std::array<std::int32_t, kQuantityCount> kLenientQuantities = {
    80, 2048, 2048, 16, 16, 64, 64, 96, 32, 2048, 32, 2, 2048, 2048, 48};

// Compares exactly, so "NAMELEN" gives 10 and "namelen" gives -1. The keyword must not be null,
// since strcmp reads it.
int indexIn(const char* const* names, int count, const char* keyword) {
  for (int i = 0; i < count; ++i)
    if (std::strcmp(names[i], keyword) == 0) return i;
  return -1;
}

}  // namespace

const char* capacityName(int index) {
  // An index outside the table, such as 17 or the -1 of a failed lookup, gives an empty string, so
  // the result is never null.
  return index >= 0 && index < kCapacityCount ? kCapacityNames[index] : "";
}
int capacityIndex(const char* keyword) { return indexIn(kCapacityNames, kCapacityCount, keyword); }
const char* quantityName(int index) {
  return index >= 0 && index < kQuantityCount ? kQuantityNames[index] : "";
}
int quantityIndex(const char* keyword) { return indexIn(kQuantityNames, kQuantityCount, keyword); }

std::array<std::int32_t, kQuantityCount> defaultQuantities(bool strict) {
  return strict ? kReferenceQuantities : kLenientQuantities;
}

// Sets just the two arrays, whose own initial values are zero; the other defaults come from the
// member initialisers in the struct.
SgmlDeclRecord SgmlDeclRecord::makeDefault(bool strict) {
  SgmlDeclRecord record;
  record.capacities.fill(35000);
  record.quantities = defaultQuantities(strict);
  return record;
}

// The numbers at the right are byte offsets within the image and serve as a check on the widths:
// 17 capacities of 4 bytes from offset 4 end at 72, and 15 quantities from 188 end at 248.
void SgmlDeclRecord::encode(ByteWriter& out) const {
  out.zeros(4);                                 // 0 reserved
  for (std::int32_t c : capacities) out.i32(c);  // 4 capacities
  out.u16(static_cast<std::uint16_t>(scope));   // 72
  out.zeros(12);                                // 74 reserved
  out.u16(static_cast<std::uint16_t>(shunchar));  // 86
  out.zeros(56);                                // 88 reserved
  out.u32(lcnmstrt);                            // 144
  out.u32(ucnmstrt);                            // 148
  out.u32(lcnmchar);                            // 152
  out.u32(ucnmchar);                            // 156
  out.u8(namecaseGeneral);                      // 160
  out.u8(namecaseEntity);                       // 161
  out.u32(firstDelimiter);                      // 162
  out.i32(delimiterCount);                      // 166
  out.u16(static_cast<std::uint16_t>(shortref));  // 170
  out.zeros(16);                                // 172 reserved
  for (std::int32_t q : quantities) out.i32(q);  // 188 quantities
  out.u8(datatag);                              // 248
  out.u8(omittag);
  out.u8(rank);
  out.u8(shorttag);
  out.u8(simple);        // 252
  out.u8(implicit);      // 253
  out.u8(explicitLink);  // 254
  // Starts at an odd offset, directly after the one-byte flags. The image has no alignment
  // padding, so it cannot be replaced by a copy of the struct's memory.
  out.i32(explicitCount);  // 255
  out.u8(concur);          // 259
  out.i32(concurCount);    // 260
  out.u8(subdoc);          // 264
  out.i32(subdocCount);    // 265
  out.u8(formal);          // 269
  out.zeros(4);            // 270 reserved
}

bool SgmlDeclRecord::decode(ByteReader& in) {
  if (in.remaining() < static_cast<std::size_t>(kStoredSize)) {
    in.skip(kStoredSize);  // marks the short read
    return false;
  }
  // Fields go into a local record that replaces this one only after the last read has succeeded.
  // Values are taken as stored; whether the string offsets fit a string space is for
  // SgmlDeclaration::offsetsInside to answer.
  SgmlDeclRecord r;
  in.skip(4);
  for (std::int32_t& c : r.capacities) c = in.i32();
  // Stored as 16 unsigned bits and turned back to signed, so 0xFFFF becomes -1.
  r.scope = static_cast<std::int16_t>(in.u16());
  in.skip(12);
  r.shunchar = static_cast<std::int16_t>(in.u16());
  in.skip(56);
  r.lcnmstrt = in.u32();
  r.ucnmstrt = in.u32();
  r.lcnmchar = in.u32();
  r.ucnmchar = in.u32();
  r.namecaseGeneral = in.u8();
  r.namecaseEntity = in.u8();
  r.firstDelimiter = in.u32();
  r.delimiterCount = in.i32();
  r.shortref = static_cast<std::int16_t>(in.u16());
  in.skip(16);
  for (std::int32_t& q : r.quantities) q = in.i32();
  r.datatag = in.u8();
  r.omittag = in.u8();
  r.rank = in.u8();
  r.shorttag = in.u8();
  r.simple = in.u8();
  r.implicit = in.u8();
  r.explicitLink = in.u8();
  r.explicitCount = in.i32();
  r.concur = in.u8();
  r.concurCount = in.i32();
  r.subdoc = in.u8();
  r.subdocCount = in.i32();
  r.formal = in.u8();
  // Passes over the last reserved bytes, so the reader ends exactly 274 bytes after its start.
  in.skip(4);
  if (!in.ok()) return false;
  *this = r;
  return true;
}
