// Reading and writing whole rules files.
//
// A rules file: "<!NV DTD>", the release line "3.0//<type>//80386" and its
// NUL, the enciphered 64-byte header of section offsets (rules_header.h),
// then the sections RulesID, SGMLDec, the optional stored declaration text,
// Elements, Notations, GEntities (with the entity tables of its sets) and
// PEntities, each at the offset the header gives.
//
// Rules files are outside data.  Each section must lie inside the file and
// pass its table's checks; a file failing any check is refused:
//  - the editor's reader (`readRulesFile`, `openRulesFile`) shows the alert
//    "The rules file" / name / "is not valid." and raises the silent
//    failure (an allocation failure travels on as it is);
//  - the parser library's loader (`loadRulesFileForParser`) reports a
//    parser error (193 bad header, 195 damaged section, 198 memory, and
//    193-196 from the release line) and answers false, so that its caller
//    abandons the parse.  Nothing ends the program.
// The entity tables of the sets are loaded (and checked) when first used.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "sgml/element_section.h"
#include "sgml/entity_set_list.h"
#include "sgml/notation_table.h"
#include "sgml/parameter_entity_table.h"
#include "sgml/rules_header.h"
#include "sgml/rules_identifier.h"
#include "sgml/sgml_declaration.h"

class EntitySetTable;
class ObjectStream;

// What a reader takes out of a rules file.
struct RulesFileContents {
  RulesHeader header;
  RulesIdentifier identifier;
  SgmlDeclaration declaration;  // with the stored text when the file has one
  ElementSection elements;
  NotationTable notations;
  EntitySetList entitySets;
  ParameterEntityTable parameterEntities;
};

// What the writer stores (the rules compiler assembles it).  Tables are
// not owned.
struct RulesFileSource {
  RulesIdentifier identifier;
  const SgmlDeclaration* declaration = nullptr;  // null: the default declaration
  bool writeDeclarationText = false;             // store the declaration's text
  const ElementSection* elements = nullptr;      // null: an empty section
  NotationTable* notations = nullptr;            // null: no notations
  std::vector<std::pair<std::string, EntitySetTable*>> entitySets;
  EntitySetTable* parameterEntities = nullptr;   // null: none
  int level = 1;                                 // 2 when a model uses an AND group
  bool editorType = true;                        // type level + 1000, else the bare level
};

// The editor's reader: the stream is positioned after the release line.
// Answers true with `out` filled; otherwise see the header comment (the
// failure is raised; with no catch frame armed it is left pending).
bool readRulesFile(ObjectStream& stream, RulesFileContents& out);
// Opens `path` with the versioned-header check (types 1001-1002) and reads
// it.  A file of the wrong kind raises the file-format failure.
bool openRulesFile(const char* path, RulesFileContents& out);

// The parser library's loader (release types 1-2); reports through the
// parser's diagnostics, so it runs inside the parser's abort point.  The
// notations are also defined in the parser's notation list.
bool loadRulesFileForParser(const char* path, RulesFileContents& out);

// Writes a whole rules file at the stream's position (normally its start):
// release line, placeholder header, sections, enciphered header.  Tables
// that do not fit their stored 16-bit fields, a missing identifier or a
// file whose offsets reach 0x10000000 raise the file-format failure.
void writeRulesFile(ObjectStream& stream, const RulesFileSource& source);
// The same into a new file; a failure is raised (the file may be partial).
void writeRulesFile(const char* path, const RulesFileSource& source);
