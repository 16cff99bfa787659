// EditableRules: the reduced copy kept inside documents and display
// options (element records and names, attribute definitions and names).
#include <vector>

#include "libnvlocal/catch_frame.h"
#include "libnvlocal/object_stream.h"
#include "sgml/editable_rules.h"
#include "sgml/rules_file_io.h"

namespace {

// Encodes the whole table into one buffer, then puts its byte length and the bytes as a single
// block. An empty table is the length 0 alone; three elements at 20 bytes give the length 60 and
// then 60 bytes.
template <class T>
void writeImages(ObjectStream& stream, const std::vector<T>& records) {
  std::vector<unsigned char> image(records.size() * T::kStoredSize);
  for (std::size_t i = 0; i < records.size(); ++i) records[i].encode(image.data() + i * T::kStoredSize);
  stream.put(static_cast<unsigned long>(image.size()));
  if (!image.empty()) stream.putArray(reinterpret_cast<const char*>(image.data()), static_cast<std::uint32_t>(image.size()));
}

template <class T>
std::vector<T> readImages(ObjectStream& stream) {
  std::vector<T> out;
  rules_io::readRecords(stream, T::kStoredSize, out, [](const unsigned char* at) { return T::decode(at); });
  return out;
}

// The checks a rules file's reader makes, for the tables this form keeps.
bool reducedTablesAreSound(const ElementSection& t) {
  for (const ElementRecord& e : t.elements) {
    if (!t.elementNames.contains(e.name) || e.declaredContent > 7 || e.attributeCount < 0) return false;
    // A start of -1 goes only with a count of 0; any other start must be 0 or more and its run
    // must end inside the table. A start of 5 with 3 attributes needs at least 8 definitions.
    if (e.firstAttribute == -1 ? e.attributeCount != 0
                               : e.firstAttribute < 0 || static_cast<std::size_t>(e.firstAttribute) +
                                                                 static_cast<std::size_t>(e.attributeCount) >
                                                             t.attributes.size())
      return false;
  }
  for (const AttributeDefinition& a : t.attributes)
    if (!t.attributeNames.contains(a.name) || a.declaredValue > 15 || a.defaultKind > 5) return false;
  return true;
}

}  // namespace

std::uint32_t EditableRules::documentStreamSize() const {
  // Must add up to what writeToDocument puts: the + 4 terms here are the length words of the two
  // record blocks, and the one on return is the leading count itself. Two elements and three
  // attributes take 40 + 4 and 42 + 4 bytes, plus the two name tables.
  auto size = static_cast<std::uint32_t>(t_.elements.size() * ElementRecord::kStoredSize + 4 +
                                         t_.elementNames.streamSize() +
                                         t_.attributes.size() * AttributeDefinition::kStoredSize + 4 +
                                         t_.attributeNames.streamSize());
  return size + 4;
}

ObjectStream& EditableRules::writeToDocument(ObjectStream& stream) const {
  stream.put(static_cast<unsigned long>(documentStreamSize() - 4));
  writeImages(stream, t_.elements);
  t_.elementNames.write(stream);
  writeImages(stream, t_.attributes);
  t_.attributeNames.write(stream);
  return stream;
}

ObjectStream& EditableRules::readFromDocument(ObjectStream& stream) {
  // Everything is collected in this local section, so both early returns leave the rules as they
  // were.
  ElementSection t;
  t.elements = readImages<ElementRecord>(stream);
  t.elementNames.read(stream);
  t.attributes = readImages<AttributeDefinition>(stream);
  t.attributeNames.read(stream);
  if (failure_pending()) return stream;  // no frame armed: the failure waits for the caller
  if (!reducedTablesAreSound(t)) {
    rules_io::damaged(stream);
    return stream;
  }
  // Only these tables travel; the rest (automata, lists, values) stays
  // empty and every index into it reads as "none".
  for (ElementRecord& e : t.elements) {
    // A negative start is kept: it names no state, whereas 0 or more would point into an automaton
    // that did not travel.
    if (e.modelStart >= 0) e.modelStart = -1;
    e.inclusions = e.exclusions = -1;
    e.description = 0;
  }
  for (AttributeDefinition& a : t.attributes) {
    a.valueCount = 0;
    a.firstValue = 0;
    if (a.hasDefaultText()) a.defaultValue = 0;
    a.flags &= static_cast<std::uint8_t>(~kAttrEditMarks);
  }
  adopt(std::move(t));
  return stream;
}
