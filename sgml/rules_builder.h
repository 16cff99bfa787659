// Rules builder: assembles a whole rules file (the editor's format, type
// 1001 or 1002) from the parser's state after a document type definition
// has been parsed: the rule tables, the SGML declaration, the notations,
// the general entity sets and the parameter entities.
//
// The choices the file format leaves to the compiler, made once here:
//  - time stamp: 0 unless the caller asks for the current time, so that
//    building the same definition twice gives the same bytes;
//  - checksums: CRC-32 (the zip polynomial) of the bytes of the written
//    sections: ECheckSum of Elements, NCheckSum of Notations, GECheckSum of
//    the GEntities section with its sets' tables, PECheckSum of PEntities;
//  - element records are sorted by name with the comparison the editor's
//    element lookup uses (byte order when general names are not folded,
//    NAMECASE GENERAL NO; cp1252 case-blind order otherwise, ties in byte
//    order), and every element index of the tables is renumbered;
//  - entity sets and parameter entities are sorted the same way under
//    NAMECASE ENTITY;
//  - entities are stored with the field mapping of EntitySetTable
//    (TextOrPublicId, SystemId, NotationName; the fourth text empty);
//  - the type is 1002 when a model group used the AND connector, else 1001;
//  - element descriptions and attribute help texts are kept when asked.
// The builder never changes the parser's state.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sgml/element_section.h"
#include "sgml/entity_set_table.h"
#include "sgml/notation_table.h"
#include "sgml/sgml_declaration.h"

class ObjectStream;
class SgmlParser;

// One entity as the builder stores it.
struct BuiltEntity {
  std::string name;
  int kind = 0;  // entity_kind codes
  std::string text;  // internal kinds (6-9)
  std::string publicId;
  std::string systemId;
  std::string notation;  // external data (3-5)
};

struct BuiltEntitySet {
  std::string name;
  std::vector<BuiltEntity> entities;
};

// Everything a rules file holds, before sorting.
struct RulesBuildInput {
  ElementSection elements;
  SgmlDeclaration declaration;
  NotationTable notations;
  std::vector<BuiltEntitySet> entitySets;
  std::vector<BuiltEntity> parameterEntities;
  bool andGroupUsed = false;
  std::string docTypeName;  // the document type declaration's name
};

struct RulesBuildOptions {
  std::string docTypeName;  // empty: the input's document type name
  std::string publicId;
  std::string systemId;
  std::string fileName;  // stored in the identifier
  bool stampCurrentTime = false;
  bool writeDeclarationText = true;
  bool saveDescriptions = true;
};

// The parser's tables, declaration and notations (entity sets and
// parameter entities come from the entity manager: the caller adds them).
RulesBuildInput collectParserRules(SgmlParser& parser);

// Stores one entity in a set table with the mapping above; 0xFFFF when the
// name is already there.
std::uint16_t storeBuiltEntity(EntitySetTable& table, const BuiltEntity& entity);

// Element records in the editor's name order, every element index of the
// tables renumbered; answers the map from old index to new.
std::vector<std::int16_t> sortElementsForEditor(ElementSection& tables, bool caseSensitive);

// Writes the rules file to `stream` (a file open for update: the builder
// reads the written sections back for the checksums).  Tables that cannot
// be stored raise the file-format failure.
void assembleRulesFile(ObjectStream& stream, const RulesBuildInput& input, const RulesBuildOptions& options);
void assembleRulesFile(const char* path, const RulesBuildInput& input, const RulesBuildOptions& options);

// CRC-32 of a byte range (zip polynomial, initial and final complement).
std::uint32_t crc32(const unsigned char* bytes, std::size_t length, std::uint32_t crc = 0);
