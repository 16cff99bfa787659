/*
 * Collects notations as records of offsets into two string spaces and hands out record positions
 * as indexes. define looks a name up, adds it when new, completes one that was only referred to,
 * or reports a redefinition. Records are not reordered or removed singly, so an index holds until
 * clear. read and write pass through a temporary NotationTable, and read feeds its records to
 * define.
 */
#include "sgml/notation_list.h"

#include <cstring>

#include "libnvlocal/catch_frame.h"
#include "libnvlocal/format_message.h"
#include "libnvlocal/object_stream.h"
#include "sgml/notation_table.h"
#include "sgml/rules_file_io.h"
#include "sgml/sgml_parser.h"

namespace {
constexpr int kErrNotationRedeclared = 79;
bool isEmpty(const char* text) { return !text || !*text; }
}  // namespace

void NotationList::clear() {
  records_.clear();
  names_ = StringSpace();
  identifiers_ = StringSpace();
}

std::int32_t NotationList::store(const char* text) {
  return isEmpty(text) ? 0 : static_cast<std::int32_t>(identifiers_.add(text));
}

const char* NotationList::name(std::uint16_t i) const {
  return at(i) ? names_.at(static_cast<std::uint32_t>(at(i)->name)) : "";
}
const char* NotationList::systemId(std::uint16_t i) const {
  return at(i) ? identifiers_.at(static_cast<std::uint32_t>(at(i)->system)) : "";
}
const char* NotationList::publicId(std::uint16_t i) const {
  return at(i) ? identifiers_.at(static_cast<std::uint32_t>(at(i)->publicId)) : "";
}
const char* NotationList::thirdText(std::uint16_t i) const {
  return at(i) ? identifiers_.at(static_cast<std::uint32_t>(at(i)->third)) : "";
}

std::uint16_t NotationList::find(const char* text) const {
  // A linear search by exact, case-sensitive name; a null text is looked up as the empty name.
  for (std::uint16_t i = 0; i < count(); ++i)
    if (std::strcmp(name(i), text ? text : "") == 0) return i;
  return kNone;
}

std::uint16_t NotationList::add(const char* text, const char* public_id, const char* system_id,
                                const char* third_text) {
  // Stops at 4095 records, so the last index given out is 4094 and none can equal kNone. Duplicate
  // names are not checked here; define does that.
  if (records_.size() >= kNone) return kNone;
  Record r;
  r.name = static_cast<std::int32_t>(names_.add(text ? text : ""));
  r.publicId = store(public_id);
  r.system = store(system_id);
  r.third = store(third_text);
  records_.push_back(r);
  return static_cast<std::uint16_t>(records_.size() - 1);
}

void NotationList::setSystemId(std::uint16_t i, const char* text) {
  if (i < records_.size()) records_[i].system = store(text);
}
void NotationList::setPublicId(std::uint16_t i, const char* text) {
  if (i < records_.size()) records_[i].publicId = store(text);
}
void NotationList::setThirdText(std::uint16_t i, const char* text) {
  if (i < records_.size()) records_[i].third = store(text);
}

bool NotationList::isDefined(std::uint16_t i) const { return at(i) && at(i)->system != at(i)->publicId; }

std::uint16_t NotationList::define(const char* text, const char* public_id, const char* system_id,
                                   const char* third_text) {
  // Empty identifiers become null, so the reference test below needs to look only for null.
  if (isEmpty(public_id)) public_id = nullptr;
  if (isEmpty(system_id)) system_id = nullptr;
  if (isEmpty(third_text)) third_text = nullptr;
  std::uint16_t i = find(text);
  if (i == kNone) return add(text, public_id, system_id, third_text);
  // Tested before isDefined, so referring again to a defined notation is no error. A third text
  // without identifiers is ignored for a known name.
  if (!public_id && !system_id) return i;
  if (isDefined(i)) {
    sgml_parser().sgmlError(kErrNotationRedeclared,
                            format_message_string("The notation name \"%1$s\" has already been defined.", {text}));
    return i;
  }
  // The record is filled in place: a name first referred to at index 0 keeps index 0 once defined,
  // so indexes already handed out stay valid.
  setSystemId(i, system_id);
  setPublicId(i, public_id);
  setThirdText(i, third_text);
  return i;
}

void NotationList::read(ObjectStream& stream) {
  NotationTable table;
  table.read(stream);
  if (failure_pending()) return;
  if (table.count() >= kNone) {
    rules_io::damaged(stream);
    return;
  }
  // Records are added to what the list already holds, as nothing is cleared here. Those without
  // identifiers enter as references.
  for (std::uint16_t i = 0; i < table.count(); ++i)
    define(table.nameAt(i), table.publicId(i), table.systemId(i), table.thirdText(i));
}

std::int64_t NotationList::write(ObjectStream& stream) const {
  NotationTable table;
  // The table takes its texts in the order third, system, public, unlike define in this class.
  for (std::uint16_t i = 0; i < count(); ++i)
    table.define(name(i), thirdText(i), systemId(i), publicId(i));
  // Taken before writing, so the answer is where the section starts.
  std::int64_t position = stream.tell();
  table.write(stream);
  return position;
}
