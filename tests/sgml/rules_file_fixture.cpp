/*
 * Builds a small set of rules tables by hand, writes it to a scratch file, and lets tests read or
 * replace the file's bytes. The element tables refer to one another by index and by string offset,
 * so a change to one list has to be carried through to the others. The path from tables to file
 * goes through a source record of pointers, which the rules-file writer follows. Tests that damage
 * a file take its bytes after writing, change them and put them back.
 */
#include "rules_file_fixture.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "libnvlocal/catch_frame.h"

namespace {

// Element indexes of the sample, in name order.
enum : std::int16_t { kAnd = 0, kB = 1, kBody = 2, kHtml = 3, kP = 4 };

// An element's index is its place in the vector, so the element() calls below must keep the order
// of the enum above.
ElementSection sampleElements() {
  ElementSection s;
  auto element = [&](const char* name, std::int16_t start, std::uint8_t content) {
    ElementRecord r;
    r.name = static_cast<std::int32_t>(s.elementNames.add(name));
    r.modelStart = start;
    r.declaredContent = content;
    s.elements.push_back(r);
  };
  // HTML: (BODY) ; BODY: (P|B)* ; P: (#PCDATA|B)* ; B: EMPTY ; anonymous (P & B).
  element("", 7, 7);
  element("B", -5, 5);
  element("BODY", 3, 1);
  element("HTML", 0, 1);
  element("P", 5, 0);
  s.elements[kHtml].minimisation = 3;
  s.elements[kHtml].description = static_cast<std::int32_t>(s.descriptions.add("the document"));
  s.elements[kBody].inclusions = 0;
  s.elements[kP].exclusions = 0;
  // Records hold an index into these lists, and -1 ends each list: BODY's inclusions start at 0
  // and hold B alone.
  s.inclusions = {kB, -1};
  s.exclusions = {kP, -1};
  // States: HTML 0-1, BODY 3, P 5, each model followed by a sentinel; the
  // AND element's entries (7, 8) point at its members' start states.
  s.states = {{0, 0, kBody}, {2, 3, -1}, {-1, -1, -1},    // HTML: 0, 1
              {3, 3, -1}, {-1, -1, -1},                   // BODY: 3
              {5, 3, -1}, {-1, -1, -1},                   // P: 5
              {3, 0, kP}, {5, 0, -1}, {-1, -1, -1}};      // AND: 7, members at states 3 and 5
  // A state's first number tells where its run starts here, and {-1, -1} ends the run. State 5
  // starts at entry 5, so #PCDATA or B leads back to state 5. State 1 starts at entry 2, an end
  // mark, so nothing may follow BODY.
  s.transitions = {{kBody, 1}, {-1, -1},               // state 0
                   {-1, -1},                           // state 1
                   {kFirstTagGroupTag, 3}, {-1, -1},   // state 3: tag group {P, B}
                   {kPcdataTag, 5}, {kB, 5}, {-1, -1}};  // state 5
  s.tagGroups = {kP, kB, -1};
  // Attributes: P has ALIGN (LEFT|CENTER|RIGHT) "LEFT" and ID #REQUIRED.
  AttributeDefinition align;
  align.name = static_cast<std::int32_t>(s.attributeNames.add("ALIGN"));
  align.declaredValue = 15;
  align.valueCount = 3;
  // Only the first value's offset and the count of 3 are stored, so CENTER and RIGHT must be added
  // straight after LEFT.
  align.firstValue = static_cast<std::int32_t>(s.enumeratedValues.add("LEFT"));
  s.enumeratedValues.add("CENTER");
  s.enumeratedValues.add("RIGHT");
  align.defaultKind = 4;
  align.defaultValue = static_cast<std::uint16_t>(s.defaultValues.add("LEFT"));
  align.flags = kAttrRequiredFlag;
  AttributeDefinition id;
  id.name = static_cast<std::int32_t>(s.attributeNames.add("ID"));
  id.declaredValue = 3;
  id.defaultKind = 0;
  s.attributes = {align, id};
  s.elements[kP].firstAttribute = 0;
  s.elements[kP].attributeCount = 2;
  s.hasHelp = true;
  s.helpIds = {static_cast<std::int32_t>(s.helpStrings.add("Alignment of the paragraph")), 0};
  return s;
}

}  // namespace

SampleRules::SampleRules() : elements(sampleElements()) {
  declaration = SgmlDeclaration::defaultInstance();
  declaration.setText("<!SGML \"ISO 8879:1986\" -- sample -->");
  // GIF is fully defined and PNG is only a name, which gives the tests one defined and one
  // undefined notation.
  notations.define("GIF", "", "gif.exe", "-//Sample//NOTATION GIF//EN");
  notations.addName("PNG");
  latin.addEntity("eacute", 8, "[eacute]", nullptr);
  latin.addEntity("amp", 7, "&#38;", nullptr);
  symbols.addEntity4("logo", 3, "-//Sample//ENTITY logo//EN", "logo.gif", "GIF", "extra");
  parameters.addEntity("HTML.Reserved", 6, "IGNORE", nullptr);
  parameters.addEntity("coreattrs", 6, "id ID #IMPLIED", nullptr);
  const std::uint32_t numbers[5] = {0x5F000000u, 1, 2, 3, 4};
  identifier = RulesIdentifier(numbers, "HTML", "-//Sample//DTD HTML//EN", "sample.dtd", "sample.qvr");
}

// The result points at this object's tables, so the object must outlive any use of it.
RulesFileSource SampleRules::source() {
  RulesFileSource s;
  s.identifier = identifier;
  s.declaration = &declaration;
  s.writeDeclarationText = true;
  s.elements = &elements;
  s.notations = &notations;
  s.entitySets = {{"ISO Latin 1", &latin}, {"Symbols", &symbols}};
  s.parameterEntities = &parameters;
  s.level = 2;
  return s;
}

// Only makes the name; the file appears when something writes it. The process id keeps parallel
// runs apart, but two objects with the same stem in one process share a path.
ScratchFile::ScratchFile(const std::string& stem) {
  path_ = "/tmp/qv_rules_" + stem + "_" + std::to_string(getpid()) + ".qvr";
}

ScratchFile::~ScratchFile() { std::remove(path_.c_str()); }

std::string ScratchFile::bytes() const {
  std::ifstream in(path_, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Truncates first, so a shorter content leaves no tail of the old one behind.
void ScratchFile::setBytes(const std::string& bytes) const {
  std::ofstream out(path_, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void writeSample(SampleRules& rules, const ScratchFile& file, bool editorType, int level) {
  RulesFileSource source = rules.source();
  source.editorType = editorType;
  source.level = level;
  bool ok = catch_frame([&] { writeRulesFile(file.path().c_str(), source); }, [] { set_pending_failure(nullptr); });
  // Stops the whole run, since a test without its sample file would prove nothing.
  if (!ok) std::abort();
}
