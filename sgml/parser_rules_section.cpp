// The `Elements` section of rules files as the parser library writes and
// reads it.
#include <array>

#include "sgml/byte_order.h"
#include "sgml/parser_rules.h"

namespace {

// Byte positions of the table offsets in the 88-byte section record.
enum Slot : std::size_t {
  // Each value is a byte position, and dividing by 4 gives the index in the offsets arrays:
  // kElementRecords, 28, is entry 7. The 14 slots take 56 bytes; the other 32 of the record stay
  // zero when written.
  kTagGroups = 0,
  kAttributeDefs = 4,
  kDescriptions = 8,
  kInclusions = 12,
  kElementNames = 16,
  kStates = 20,
  kDefaultValues = 24,
  kElementRecords = 28,
  kValueStrings = 32,
  kExclusions = 36,
  kTransitions = 40,
  kAttributeNames = 44,
  kHelpStrings = 48,
  kHelpIds = 52,
};
constexpr std::size_t kRecordSize = 88;

std::size_t writeBlock(ByteWriter& out, const std::string& bytes) {
  // The position returned is that of the length word, not of the first byte, because readBlock
  // expects to find the length there.
  std::size_t at = out.position();
  out.u32(static_cast<std::uint32_t>(bytes.size()));
  out.bytes(bytes.data(), bytes.size());
  return at;
}

// A block's bytes; false when the offset or length lies outside the data.
bool readBlock(ByteReader& in, std::uint32_t offset, std::string& out) {
  out.clear();
  // Offset 0 stands for a table that was not written, such as the help slots without help strings.
  // It reads as an empty block and is no error.
  if (offset == 0) return true;
  if (!in.seek(offset)) return false;
  std::uint32_t length = in.u32();
  // The length is compared with what is left before anything is allocated, so a damaged length
  // cannot ask for a huge buffer.
  if (!in.ok() || length > in.remaining()) return false;
  out.resize(length);
  return in.bytes(out.data(), length);
}

std::span<const std::uint8_t> span(const std::string& s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

}  // namespace

std::size_t ParserRules::writeElementSection(ByteWriter& out) {
  // Sorting comes before encoding, since readElementSection installs the tables as already sorted.
  sortElementsByName();
  EncodedRuleTables t = encodeStored();
  std::size_t section = out.position();
  // The record is reserved as zeros because the offsets are known only once the blocks behind it
  // are written. The loop at the end patches them in, entry 7 going to section + 28.
  out.zeros(kRecordSize);
  std::array<std::uint32_t, 14> offsets{};
  auto put = [&](Slot slot, const std::string& bytes) {
    offsets[slot / 4] = static_cast<std::uint32_t>(writeBlock(out, bytes));
  };
  put(kElementRecords, t.elementRecords);
  put(kElementNames, t.elementNames);  // right after the records: read as one name table
  put(kDescriptions, descriptions);
  put(kAttributeDefs, t.attributeDefs);
  put(kAttributeNames, t.attributeNames);
  put(kValueStrings, t.valueStrings);
  put(kDefaultValues, t.defaultValues);
  put(kStates, t.states);
  put(kTransitions, t.transitions);
  put(kTagGroups, t.tagGroups);
  put(kInclusions, t.inclusions);
  put(kExclusions, t.exclusions);
  if (hasHelpStrings) {
    put(kHelpStrings, helpStrings.bytes());
    ByteWriter ids;
    // One id is written per attribute, with 0 where helpIds is shorter, so the table always
    // matches the definitions.
    for (std::size_t i = 0; i < attributes.size(); ++i) ids.i32(i < helpIds.size() ? helpIds[i] : 0);
    put(kHelpIds, ids.data());
  }
  for (std::size_t i = 0; i < offsets.size(); ++i) out.patchU32(section + 4 * i, offsets[i]);
  return section;
}

bool ParserRules::readElementSection(ByteReader& in, std::size_t offset) {
  std::array<std::uint32_t, 14> offsets{};
  if (!in.seek(offset)) return false;
  for (std::uint32_t& o : offsets) o = in.u32();
  if (!in.ok()) return false;
  auto at = [&](Slot slot) { return offsets[slot / 4]; };
  std::array<std::string, 14> blocks;
  for (Slot slot : {kTagGroups, kAttributeDefs, kInclusions, kElementNames, kStates, kDefaultValues, kElementRecords,
                    kValueStrings, kExclusions, kTransitions, kAttributeNames, kHelpStrings, kHelpIds})
    if (!readBlock(in, at(slot), blocks[slot / 4])) {
      // A bad block empties the rules, so the caller is not left with tables that belong to no
      // readable section.
      clear();
      return false;
    }
  // The spans only point into blocks; they copy nothing. The array must therefore stay alive and
  // unchanged until installStored has returned.
  StoredRuleTables t;
  t.elementRecords = span(blocks[kElementRecords / 4]);
  t.elementNames = span(blocks[kElementNames / 4]);
  t.attributeDefs = span(blocks[kAttributeDefs / 4]);
  t.attributeNames = span(blocks[kAttributeNames / 4]);
  t.valueStrings = span(blocks[kValueStrings / 4]);
  t.defaultValues = span(blocks[kDefaultValues / 4]);
  t.states = span(blocks[kStates / 4]);
  t.transitions = span(blocks[kTransitions / 4]);
  t.tagGroups = span(blocks[kTagGroups / 4]);
  t.inclusions = span(blocks[kInclusions / 4]);
  t.exclusions = span(blocks[kExclusions / 4]);
  t.sorted = true;
  if (!installStored(t)) return false;
  const std::string& ids = blocks[kHelpIds / 4];
  // Help is taken up only when its slot was written and the ids are whole 32-bit numbers.
  // Otherwise the rules load without it and the call still succeeds.
  if (at(kHelpStrings) != 0 && ids.size() % 4 == 0) {
    hasHelpStrings = true;
    ByteWriter spaced;
    // readBlock took the length off, and helpStrings.read expects it in front of the bytes, so the
    // block is put together again in that form.
    spaced.u32(static_cast<std::uint32_t>(blocks[kHelpStrings / 4].size()));
    spaced.bytes(blocks[kHelpStrings / 4].data(), blocks[kHelpStrings / 4].size());
    ByteReader space(spaced.data());
    helpStrings.read(space);
    ByteReader idReader(ids);
    helpIds.clear();
    while (idReader.remaining() >= 4) helpIds.push_back(idReader.i32());
  }
  return true;
}
