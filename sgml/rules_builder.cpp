/*
 * Turns the parser's tables into a finished rules file. The parser's state is copied into an input
 * structure, working copies are trimmed and sorted, and the file is written once with its
 * checksums at zero. The header is then read back from the stream to find the sections, their
 * bytes are summed, and the identifier is written again over the first one. The stream must
 * therefore allow reading, writing and seeking.
 */
#include "sgml/rules_builder.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <ctime>

#include "libnvlocal/catch_frame.h"
#include "libnvlocal/file_stream.h"
#include "libnvlocal/object_stream.h"
#include "sgml/editable_rules.h"
#include "sgml/entity_description.h"
#include "sgml/rules_file.h"
#include "sgml/sgml_parser.h"

namespace {

// Built on the first call and kept for later ones.
const std::array<std::uint32_t, 256>& crcTable() {
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      // Eight rounds shift out one low bit each and fold in the polynomial when that bit was set.
      // For n = 128 seven shifts leave 1, and the eighth gives 0xEDB88320.
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  return table;
}

// The bytes [from, to) of the stream.
std::vector<unsigned char> bytesOf(ObjectStream& stream, std::int64_t from, std::int64_t to) {
  // An empty or reversed range gives no bytes; without the test a negative difference would become
  // a huge size.
  std::vector<unsigned char> bytes(to > from ? static_cast<std::size_t>(to - from) : 0);
  stream.seek(from);
  if (!bytes.empty()) stream.getArray(reinterpret_cast<char*>(bytes.data()), static_cast<std::uint32_t>(bytes.size()));
  return bytes;
}

std::uint32_t crcOf(ObjectStream& stream, std::int64_t from, std::int64_t to) {
  std::vector<unsigned char> bytes = bytesOf(stream, from, to);
  return crc32(bytes.data(), bytes.size());
}

// Past the tag and the release line we wrote (editor's types, which the
// library's line check refuses).
bool skipReleaseLine(ObjectStream& stream) {
  // The search for the closing NUL is bounded, so a stream without one ends in false after 64
  // bytes. `c` is preset to 1 so that a read which stores nothing is not taken for the NUL.
  for (int n = 0; n < 64; ++n) {
    char c = 1;
    stream.get(&c);
    if (c == '\0') return true;
  }
  return false;
}

void dropTexts(ElementSection& t) {
  t.descriptions = StringSpace();
  // The records' references are cleared together with the string space they point into.
  for (ElementRecord& e : t.elements) e.description = 0;
  t.hasHelp = false;
  t.helpStrings = StringSpace();
  t.helpIds.clear();
}

// A set table in the editor's order for entity names.
void fillTable(EntitySetTable& table, const std::vector<BuiltEntity>& entities, bool caseSensitive) {
  // The case rule is set before the first name is stored, because the table's order depends on it.
  table.setCaseSensitive(caseSensitive);
  for (const BuiltEntity& e : entities) storeBuiltEntity(table, e);
}

}  // namespace

// The complement on entry undoes the one on exit, so a sum can be continued: passing the result
// for one range as `crc` for the next gives the sum of both joined. A length of 0 answers `crc`
// unchanged.
std::uint32_t crc32(const unsigned char* bytes, std::size_t length, std::uint32_t crc) {
  crc = ~crc;
  for (std::size_t i = 0; i < length; ++i) crc = crcTable()[(crc ^ bytes[i]) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

RulesBuildInput collectParserRules(SgmlParser& parser) {
  RulesBuildInput in;
  in.elements = parser.rules().section();
  if (parser.declaration())
    in.declaration.setDeclaration(*parser.declaration(), parser.declarationStrings());
  else
    in.declaration = SgmlDeclaration::defaultInstance();
  for (std::uint16_t i = 0; i < parser.notations.count(); ++i) {
    if (parser.notations.isDefined(i))
      in.notations.define(parser.notations.name(i), parser.notations.thirdText(i), parser.notations.systemId(i),
                          parser.notations.publicId(i));
    else
      in.notations.addName(parser.notations.name(i));
  }
  in.andGroupUsed = parser.modelCompiler().andGroupCompiled;
  in.docTypeName = parser.rules().documentTypeName;
  return in;
}

std::uint16_t storeBuiltEntity(EntitySetTable& table, const BuiltEntity& e) {
  const char* name = e.name.c_str();
  auto kind = static_cast<std::int16_t>(e.kind);
  // The range tests rely on neighbouring kind codes: 6 to 9 carry their own text, 3 to 5 name a
  // notation. An undefined entity stores its name alone, and the remaining kinds pass a null
  // notation.
  if (e.kind >= entity_kind::kText && e.kind <= entity_kind::kProcessingInstruction)
    return table.addEntity(name, kind, e.text.c_str(), nullptr);
  if (e.kind == entity_kind::kUndefined) return table.addName(name);
  return table.addEntity3(name, kind, e.publicId.c_str(), e.systemId.c_str(),
                          e.kind >= entity_kind::kNdata && e.kind <= entity_kind::kExternalSdata ? e.notation.c_str()
                                                                                                  : nullptr);
}

// Sorts a list of indexes first, then builds the old-to-new map and the reordered records from it.
// With elements C, A, B, byName becomes {1, 2, 0} and the map {2, 0, 1}, so a transition on C
// changes its tag from 0 to 2.
std::vector<std::int16_t> sortElementsForEditor(ElementSection& t, bool caseSensitive) {
  EditableRules order;
  order.setCaseSensitive(caseSensitive);
  auto name = [&](std::int16_t i) { return t.elementNames.at(t.elements[static_cast<std::size_t>(i)].name); };
  std::vector<std::int16_t> byName(t.elements.size());
  for (std::size_t i = 0; i < byName.size(); ++i) byName[i] = static_cast<std::int16_t>(i);
  std::stable_sort(byName.begin(), byName.end(), [&](std::int16_t a, std::int16_t b) {
    int c = order.compareNames(name(a), name(b));
    // Names that differ only in case may compare equal in the editor's order. The byte comparison
    // settles them, so "PARA" comes before "Para" whatever order they were declared in.
    return c != 0 ? c < 0 : std::strcmp(name(a), name(b)) < 0;
  });
  std::vector<std::int16_t> position(t.elements.size());
  std::vector<ElementRecord> records(t.elements.size());
  for (std::size_t i = 0; i < byName.size(); ++i) {
    position[static_cast<std::size_t>(byName[i])] = static_cast<std::int16_t>(i);
    records[i] = t.elements[static_cast<std::size_t>(byName[i])];
  }
  auto renumber = [&](std::int16_t& e) {
    // Values outside the element range, negative ones included, are not element indexes and stay
    // as they are.
    if (e >= 0 && static_cast<std::size_t>(e) < position.size()) e = position[static_cast<std::size_t>(e)];
  };
  // Each table that stores element indexes has to be renumbered here; one left out would point at
  // other elements once the records have moved.
  for (DfaState& s : t.states) renumber(s.required);
  for (DfaTransition& tr : t.transitions) renumber(tr.tag);
  for (std::int16_t& e : t.tagGroups) renumber(e);
  for (std::int16_t& e : t.inclusions) renumber(e);
  for (std::int16_t& e : t.exclusions) renumber(e);
  t.elements = std::move(records);
  return position;
}

void assembleRulesFile(ObjectStream& stream, const RulesBuildInput& input, const RulesBuildOptions& options) {
  const SgmlDeclRecord& decl = input.declaration.record();
  // Work is done on a copy, since dropping texts and sorting both change the section and the input
  // is const.
  ElementSection elements = input.elements;
  if (!options.saveDescriptions) dropTexts(elements);
  // The declaration says whether names are folded, while the sort asks whether case matters, hence
  // the negation.
  sortElementsForEditor(elements, !decl.namecaseGeneral);
  bool entityCase = !decl.namecaseEntity;
  // Sized once and not grown afterwards, because `source` keeps pointers to the elements.
  std::vector<EntitySetTable> sets(input.entitySets.size());
  RulesFileSource source;
  for (std::size_t i = 0; i < sets.size(); ++i) {
    fillTable(sets[i], input.entitySets[i].entities, entityCase);
    source.entitySets.emplace_back(input.entitySets[i].name, &sets[i]);
  }
  EntitySetTable parameters;
  fillTable(parameters, input.parameterEntities, entityCase);
  NotationTable notations = input.notations;

  // The first number is the time stamp. The checksums stay zero until the sections exist to be
  // summed.
  std::uint32_t numbers[5] = {options.stampCurrentTime ? static_cast<std::uint32_t>(std::time(nullptr)) : 0u, 0, 0, 0,
                              0};
  const std::string& docType = options.docTypeName.empty() ? input.docTypeName : options.docTypeName;
  source.identifier = RulesIdentifier(numbers, docType, options.publicId, options.systemId, options.fileName);
  source.declaration = &input.declaration;
  source.writeDeclarationText = options.writeDeclarationText;
  source.elements = &elements;
  source.notations = &notations;
  source.parameterEntities = &parameters;
  source.level = input.andGroupUsed ? 2 : 1;
  source.editorType = true;

  std::int64_t start = stream.tell();
  writeRulesFile(stream, source);
  // After a failed write there is no complete file to read back.
  if (failure_pending()) return;

  // The checksums cover the sections as written; the identifier keeps its
  // size, so it is rewritten in place.
  stream.seekEnd();
  std::int64_t end = stream.tell();
  stream.seek(start);
  RulesHeader header;
  if (!skipReleaseLine(stream) || !readRulesHeader(stream, false, header)) return;
  // Header offsets are absolute stream positions, so `start` is not added to them.
  auto at = [&](RulesSection s) { return static_cast<std::int64_t>(header.offset(s)); };
  // The header gives no end for Notations, so it is computed from the table's size. Starting the
  // entity sum there, not at the GEntities offset, takes in the set tables written ahead of that
  // offset.
  std::int64_t notationsEnd = at(RulesSection::Notations) + notations.streamSize(stream);
  numbers[RulesIdentifier::ECheckSum] = crcOf(stream, at(RulesSection::Elements), at(RulesSection::Notations));
  numbers[RulesIdentifier::NCheckSum] = crcOf(stream, at(RulesSection::Notations), notationsEnd);
  numbers[RulesIdentifier::GECheckSum] = crcOf(stream, notationsEnd, at(RulesSection::PEntities));
  numbers[RulesIdentifier::PECheckSum] = crcOf(stream, at(RulesSection::PEntities), end);
  // Built from the same strings as the first identifier, so only the numbers differ and the
  // rewrite does not run into the next section.
  RulesIdentifier identifier(numbers, docType, options.publicId, options.systemId, options.fileName);
  stream.seek(at(RulesSection::RulesId));
  identifier.write(stream);
  stream.seekEnd();
  stream.flush();
}

void assembleRulesFile(const char* path, const RulesBuildInput& input, const RulesBuildOptions& options) {
  FileStream file(path, ObjectStream::CreateUpdateBinary);
  // A failure held while the file was being opened is raised before the open state is tested.
  reraise_held_failure();
  if (!file.isOpen()) return;
  assembleRulesFile(file, input, options);
}
