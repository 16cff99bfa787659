/*
 * Loads, saves and checks the compiled element tables of a rules stream. The stored form is a
 * record of 22 offset words that lead to the table blocks, with 0 for an absent table. Reading
 * follows the offsets into a local section, validates it and only then replaces the object's
 * tables. Writing makes the same checks first, reserves the record, writes the blocks while noting
 * their positions and goes back to fill the offsets in. The record encoders and decoders also
 * serve the document form through the encode and decode members.
 */
#include "sgml/element_section.h"

#include <limits>

#include "libnvlocal/catch_frame.h"
#include "libnvlocal/object_stream.h"
#include "sgml/rules_file_io.h"

using namespace rules_io;

namespace {

// Offset words of the 88-byte record, in stored order.
enum Word : int {
  // The enumerator value is the word's place: kElements is 7, so its offset sits at byte 28 of the
  // record. The words from 14 to 21 have no name here and are written as 0.
  kTagGroups, kAttributes, kDescriptions, kInclusions, kElementNames, kStates, kDefaults,
  kElements, kValues, kExclusions, kTransitions, kAttributeNames, kHelpStrings, kHelpIds,
  kWordCount = 22,
};

constexpr std::size_t kIndexLimit = 0x8000;  // entries a signed 16-bit index reaches

// The byte positions must match encodeElement one for one. The 16-bit fields come back signed,
// because -1 in an index field means none.
ElementRecord decodeElement(const unsigned char* at) {
  ElementRecord r;
  r.name = loadLong(at);
  r.modelStart = loadShort(at + 4);
  r.minimisation = at[6];
  r.declaredContent = at[7];
  r.inclusions = loadShort(at + 8);
  r.exclusions = loadShort(at + 10);
  r.firstAttribute = loadShort(at + 12);
  r.attributeCount = loadShort(at + 14);
  r.description = loadLong(at + 16);
  return r;
}

void encodeElement(const ElementRecord& r, unsigned char* at) {
  storeLong(at, r.name);
  storeShort(at + 4, r.modelStart);
  at[6] = r.minimisation;
  at[7] = r.declaredContent;
  storeShort(at + 8, r.inclusions);
  storeShort(at + 10, r.exclusions);
  storeShort(at + 12, r.firstAttribute);
  storeShort(at + 14, r.attributeCount);
  storeLong(at + 16, r.description);
}

AttributeDefinition decodeAttribute(const unsigned char* at) {
  AttributeDefinition a;
  a.name = loadLong(at);
  a.declaredValue = at[4];
  a.valueCount = at[5];
  a.firstValue = loadLong(at + 6);
  a.flags = at[10];
  a.defaultKind = at[11];
  // An unsigned offset: 40000 is loaded as -25536 and the cast turns it back into 40000.
  a.defaultValue = static_cast<std::uint16_t>(loadShort(at + 12));
  return a;
}

void encodeAttribute(const AttributeDefinition& a, unsigned char* at) {
  storeLong(at, a.name);
  at[4] = a.declaredValue;
  at[5] = a.valueCount;
  storeLong(at + 6, a.firstValue);
  at[10] = a.flags;
  at[11] = a.defaultKind;
  storeShort(at + 12, a.defaultValue);
}

DfaState decodeState(const unsigned char* at) {
  return DfaState{loadShort(at), loadShort(at + 2), loadShort(at + 4)};
}

DfaTransition decodeTransition(const unsigned char* at) { return DfaTransition{loadShort(at), loadShort(at + 2)}; }

// Returns where the length word was put, which becomes the table's offset word, so the position is
// taken before anything is written.
template <class T, class Encode>
std::int64_t writeRecords(ObjectStream& stream, const std::vector<T>& records, Encode encode) {
  std::int64_t position = stream.tell();
  std::vector<unsigned char> image(records.size() * T::kStoredSize);
  for (std::size_t i = 0; i < records.size(); ++i) encode(records[i], image.data() + i * T::kStoredSize);
  stream.put(static_cast<unsigned long>(image.size()));
  if (!image.empty())
    stream.putArray(reinterpret_cast<const char*>(image.data()), static_cast<std::uint32_t>(image.size()));
  return position;
}

std::int64_t writeSpace(ObjectStream& stream, const StringSpace& space) {
  std::int64_t position = stream.tell();
  space.write(stream);
  return position;
}

bool inTable(std::int64_t index, std::size_t size) { return index >= 0 && static_cast<std::size_t>(index) < size; }
// -1 (none) or an index of the table.
bool noneOrIn(std::int64_t index, std::size_t size) { return index == -1 || inTable(index, size); }

// A table of -1-terminated lists; entries of 0 or more are element indexes
// (tag groups may also hold -2, #PCDATA).
bool validLists(const std::vector<std::int16_t>& lists, std::size_t elements) {
  // With -1 as the last entry, a walk from any index of the table comes to an end inside it.
  if (!lists.empty() && lists.back() != -1) return false;
  for (std::int16_t entry : lists)
    if (entry >= 0 && !inTable(entry, elements)) return false;
  return true;
}

}  // namespace

// The id table may be shorter than the definitions; those past its end have no help, which is 0.
std::int32_t ElementSection::helpOffset(std::size_t definition) const {
  return hasHelp && definition < helpIds.size() ? helpIds[definition] : 0;
}

// The limits follow the stored field widths: signed 16-bit indexes, and an unsigned 16-bit offset
// for default texts. Tag group entry n is named by the tag kFirstTagGroupTag - n, which has to fit
// 16 bits too, hence the smaller limit for that table.
bool ElementSection::fitsStoredForm() const {
  return elements.size() <= kIndexLimit && attributes.size() <= kIndexLimit && states.size() <= kIndexLimit &&
         transitions.size() <= kIndexLimit && inclusions.size() <= kIndexLimit &&
         exclusions.size() <= kIndexLimit && tagGroups.size() <= kIndexLimit + kFirstTagGroupTag &&
         defaultValues.usedLength() <= 0x10000 && helpIds.size() <= attributes.size();
}

void ElementSection::read(ObjectStream& stream) {
  // The second callable empties the section when a failure is raised in the first, so no earlier
  // tables outlive it.
  catch_frame(
      [&] {
        if (!stream.checkAvailable(kRecordSize)) return;
        std::uint32_t words[kWordCount] = {};
        for (std::uint32_t& w : words) {
          unsigned long v = 0;
          stream.get(&v);
          w = static_cast<std::uint32_t>(v);
        }
        auto at = [&](Word w) { return seekInside(stream, words[w], 4); };
        auto present = [&](Word w) { return words[w] != 0; };
        ElementSection s;
        if (present(kElements)) {
          // No seek may come between these two reads: the names are taken from where the record
          // block ends, and the kElementNames word is not consulted.
          if (!at(kElements) || !readRecords(stream, ElementRecord::kStoredSize, s.elements, decodeElement)) return;
          s.elementNames.read(stream);  // the names follow the records
        }
        if (present(kAttributes) && (!at(kAttributes) || !readRecords(stream, AttributeDefinition::kStoredSize,
                                                                      s.attributes, decodeAttribute)))
          return;
        auto space = [&](Word w, StringSpace& into) {
          if (present(w) && at(w)) into.read(stream);
        };
        space(kDescriptions, s.descriptions);
        space(kAttributeNames, s.attributeNames);
        space(kValues, s.enumeratedValues);
        space(kDefaults, s.defaultValues);
        if (present(kStates) && (!at(kStates) || !readRecords(stream, DfaState::kStoredSize, s.states, decodeState)))
          return;
        if (present(kTransitions) &&
            (!at(kTransitions) || !readRecords(stream, DfaTransition::kStoredSize, s.transitions, decodeTransition)))
          return;
        auto shorts = [&](Word w, std::vector<std::int16_t>& into) {
          if (present(w) && at(w)) readShorts(stream, into);
        };
        shorts(kTagGroups, s.tagGroups);
        shorts(kInclusions, s.inclusions);
        shorts(kExclusions, s.exclusions);
        // The help string word alone decides hasHelp; ids are read only along with the texts they
        // point into.
        if (present(kHelpStrings)) {
          s.hasHelp = true;
          space(kHelpStrings, s.helpStrings);
          if (present(kHelpIds) && at(kHelpIds)) readLongs(stream, s.helpIds);
        }
        if (!s.validate()) {
          damaged(stream);
          return;
        }
        for (AttributeDefinition& a : s.attributes) a.flags &= static_cast<std::uint8_t>(~kAttrEditMarks);
        *this = std::move(s);
      },
      [&] { clear(); });
}

// The record images, for the element rules' document form.
ElementRecord ElementRecord::decode(const unsigned char* at) { return decodeElement(at); }
void ElementRecord::encode(unsigned char* at) const { encodeElement(*this, at); }
AttributeDefinition AttributeDefinition::decode(const unsigned char* at) { return decodeAttribute(at); }
void AttributeDefinition::encode(unsigned char* at) const { encodeAttribute(*this, at); }

std::int64_t ElementSection::write(ObjectStream& stream) const {
  // Both checks run before the record is begun, so a refused section is not left half written; -1
  // tells the caller that there is no position.
  if (!fitsStoredForm() || !validate()) {
    refuseToWrite(stream);
    return -1;
  }
  std::int64_t position = stream.tell();
  std::uint32_t words[kWordCount] = {};
  // Holds the place of the 88-byte record with zeros; the offsets are known only once the blocks
  // behind it are written.
  for (std::uint32_t w : words) stream.put(static_cast<unsigned long>(w));
  auto set = [&](Word w, std::int64_t at) { words[w] = static_cast<std::uint32_t>(at); };
  set(kElements, writeRecords(stream, elements, encodeElement));
  set(kElementNames, writeSpace(stream, elementNames));
  set(kDescriptions, writeSpace(stream, descriptions));
  set(kAttributes, writeRecords(stream, attributes, encodeAttribute));
  set(kAttributeNames, writeSpace(stream, attributeNames));
  set(kValues, writeSpace(stream, enumeratedValues));
  set(kDefaults, writeSpace(stream, defaultValues));
  set(kStates, writeRecords(stream, states, [](const DfaState& d, unsigned char* at) {
        storeShort(at, d.firstTransition);
        storeShort(at + 2, d.kind);
        storeShort(at + 4, d.required);
      }));
  set(kTransitions, writeRecords(stream, transitions, [](const DfaTransition& t, unsigned char* at) {
        storeShort(at, t.tag);
        storeShort(at + 2, t.target);
      }));
  set(kTagGroups, writeShorts(stream, tagGroups));
  set(kInclusions, writeShorts(stream, inclusions));
  set(kExclusions, writeShorts(stream, exclusions));
  // Without help both words stay 0, which read takes as absent.
  if (hasHelp) {
    set(kHelpStrings, writeSpace(stream, helpStrings));
    set(kHelpIds, writeLongs(stream, helpIds));
  }
  // Goes back to put the real offsets over the zeros, then returns to the end so that what is
  // written next does not land on the blocks.
  stream.seek(position);
  for (std::uint32_t w : words) stream.put(static_cast<unsigned long>(w));
  stream.seekEnd();
  return position;
}

bool ElementSection::validate() const {
  // States that belong to AND-group elements point at states, not transitions.
  std::vector<bool> andMember(states.size(), false);
  // This pass has to finish before the states are checked below. An AND-group start of 4 with the
  // next sentinel at 9 marks states 4 to 8; the bound on i ends the walk even when no sentinel
  // follows.
  for (const ElementRecord& e : elements) {
    if (e.declaredContent != static_cast<std::uint8_t>(DeclaredContent::AndGroup) || e.modelStart < 0) continue;
    for (std::size_t i = static_cast<std::size_t>(e.modelStart); i < states.size() && !states[i].isSentinel(); ++i)
      andMember[i] = true;
  }
  for (const ElementRecord& e : elements) {
    if (!elementNames.contains(e.name) || e.declaredContent > 7) return false;
    // A negative start names no state and passes; addElement stores such values for elements
    // without an automaton.
    if (e.modelStart >= 0 && !inTable(e.modelStart, states.size())) return false;
    if (!noneOrIn(e.inclusions, inclusions.size()) || !noneOrIn(e.exclusions, exclusions.size())) return false;
    if (e.attributeCount < 0 || (e.firstAttribute == -1 && e.attributeCount != 0)) return false;
    if (e.firstAttribute != -1 &&
        (!inTable(e.firstAttribute, attributes.size()) ||
         static_cast<std::size_t>(e.firstAttribute) + static_cast<std::size_t>(e.attributeCount) > attributes.size()))
      return false;
    if (e.description != 0 && !descriptions.contains(e.description)) return false;
  }
  for (const AttributeDefinition& a : attributes) {
    if (!attributeNames.contains(a.name) || a.declaredValue > 15 || a.defaultKind > 5) return false;
    // The values lie one after another, so the run of valueCount strings is checked from the first
    // offset on.
    if (a.hasValueGroup() && !enumeratedValues.holdsStrings(a.firstValue, a.valueCount)) return false;
    if (a.hasDefaultText() && !defaultValues.contains(a.defaultValue)) return false;
  }
  if (!states.empty() && !states.back().isSentinel()) return false;
  for (std::size_t i = 0; i < states.size(); ++i) {
    const DfaState& d = states[i];
    std::size_t targets = andMember[i] ? states.size() : transitions.size();
    if (!noneOrIn(d.firstTransition, targets)) return false;
    if (d.required >= 0 && !inTable(d.required, elements.size())) return false;
  }
  if (!transitions.empty() && transitions.back().tag != -1) return false;
  for (const DfaTransition& t : transitions) {
    if (t.tag >= 0 && !inTable(t.tag, elements.size())) return false;
    // Tags from kFirstTagGroupTag down stand for groups: that tag itself is entry 0 and the next
    // lower one is entry 1.
    if (t.tag <= kFirstTagGroupTag && !inTable(kFirstTagGroupTag - t.tag, tagGroups.size())) return false;
    // A tag of -1 is an end mark, so its target is not looked at.
    if (t.tag != -1 && !inTable(t.target, states.size())) return false;
  }
  if (!validLists(tagGroups, elements.size()) || !validLists(inclusions, elements.size()) ||
      !validLists(exclusions, elements.size()))
    return false;
  for (std::int32_t help : helpIds)
    if (help != 0 && !helpStrings.contains(help)) return false;
  return true;
}
