// The 64-byte section header of a rules file and the file's release line.
//
// A rules file begins with the versioned header "<!NV DTD>" and the release
// line "3.0//<type>//80386" with its NUL, then these 64 bytes, stored
// enciphered (DES, twelve rounds, key from `rules_header_key`).  Deciphered
// they are sixteen little-endian 32-bit words: seven section offsets
// (absolute file positions) and nine reserved words that must be zero.  A
// header is valid when every offset is below 0x10000000 and every reserved
// word is zero; the readers of the sections check that each offset also
// lies inside the file.
//
// Format types: the level is 1, or 2 when a model group uses the AND
// connector; the editor's files carry the level plus 1000 (1001, 1002),
// the parser library's own loader and writer use the bare level.
#pragma once

#include <array>
#include <cstdint>

#include "libnvlocal/des_cipher.h"

class ObjectStream;

inline constexpr const char* kRulesFileType = "DTD";
inline constexpr const char* kRulesRelease = "3.0";
inline constexpr const char* kRulesMachine = "80386";
inline constexpr std::uint16_t kRulesTypeBase = 1000;  // editor type = level + base
inline constexpr std::uint32_t kRulesHeaderSize = 64;
inline constexpr std::uint32_t kRulesOffsetLimit = 0x10000000;

// Header words, in stored order.
enum class RulesSection : int {
  Elements = 0,
  PEntities = 1,
  Notations = 2,
  DeclarationText = 3,  // 0 when the file stores no declaration text
  SgmlDec = 4,
  GEntities = 5,
  RulesId = 6,
};
inline constexpr int kRulesSectionCount = 7;

struct RulesHeader {
  std::array<std::uint32_t, kRulesHeaderSize / 4> words{};

  std::uint32_t offset(RulesSection s) const { return words[static_cast<int>(s)]; }
  void setOffset(RulesSection s, std::uint32_t v) { words[static_cast<int>(s)] = v; }

  // The deciphered stored image and back.
  void encode(std::uint8_t* image) const;
  static RulesHeader decode(const std::uint8_t* image);
};

// Whether a deciphered header image is valid (see the header comment).
bool checkRulesHeader(const std::uint8_t* image);

// The header key: the cipher's key function over the setting
// `rules_header_key` (shared with the rules compiler).
DesKey rulesFileKey();

// Reads the 64 bytes at the stream's position, deciphers and checks them.
// A valid header answers true.  An invalid one, with `report`, shows the
// alert "The rules file" / the stream's name / "is not valid." and raises
// the silent failure; without `report` it answers false.  A short file
// raises the stream's read failure.
bool readRulesHeader(ObjectStream& stream, bool report, RulesHeader& header);

// The writer's two steps: 64 zero bytes where the header goes (answers
// their position), and, once the sections are written, the enciphered
// header over them (the stream is left at its end).
std::int64_t writeRulesHeaderPlaceholder(ObjectStream& stream);
void writeRulesHeader(ObjectStream& stream, std::int64_t position, const RulesHeader& header);

// The versioned header with the release line for `type` (1001/1002 for the
// editor's files, 1/2 for the parser library's).
void writeRulesReleaseLine(ObjectStream& stream, std::uint16_t type);

// The parser library's check of the tag and the release line: errors 193
// (not a rules file), 194 (corrupted or malformed release), 195 (type not
// 1 or 2), 196 (machine) through the parser's diagnostics when `report`;
// answers whether the line is acceptable.  The stream is left after the
// line's NUL.
bool readReleaseLine(ObjectStream& stream, const char* path, bool report);

// Shows the three-line alert for an invalid rules file.
void reportInvalidRulesFile(ObjectStream& stream);
