/*
 * Keeps named entries in a hash table with fixed-size payloads, and their strings in one shared
 * byte buffer that the payloads refer to by offset. Payload access goes through field and
 * setField, which tolerate unknown ids, so a missing entry reads as zeros. storeText appends to
 * the buffer and cutText closes the gap a removed string leaves, renumbering live and hidden
 * entries alike. Code that moves or truncates buffer bytes must keep those offsets right. Reading
 * takes table and texts in the order write stored them, then checks the offsets.
 */
#include "sgml/name_dictionary.h"

#include <cstring>
#include <new>

#include "libnvlocal/catch_frame.h"
#include "libnvlocal/object_stream.h"
#include "sgml/parameter_entity_table.h"
#include "sgml/rules_file_io.h"

NameDictionary::NameDictionary() : NameHashTable(kPayloadSize, 0, 0) {
  catch_frame([&] { startTexts(); }, [] { hold_failure(); });
}

NameDictionary::NameDictionary(const NameDictionary& other)
    : NameHashTable(other), texts_(other.texts_), fallback_(other.fallback_) {}

NameDictionary::~NameDictionary() = default;

ObjectBase* NameDictionary::clone() { return new (std::nothrow) NameDictionary(*this); }

void NameDictionary::startTexts() {
  // The one zero byte occupies offset 0, so the first stored text lands at 1 and 0 is free to mean
  // no text.
  texts_.truncate(0);
  texts_.appendZeros(1);
}

int32_t NameDictionary::field(uint16_t id, Field f) const {
  // Each field takes 4 bytes, so kText (2) starts at byte 8. Hidden entries must be reachable here
  // too, since stashEntry and cutText work on them.
  const unsigned char* entry = hasId(id) ? nameEntry(id) : nullptr;
  return entry ? rules_io::loadLong(entry + 4 * f) : 0;
}

void NameDictionary::setField(uint16_t id, Field f, int32_t value) {
  unsigned char* entry = hasId(id) ? nameEntry(id) : nullptr;
  if (entry) rules_io::storeLong(entry + 4 * f, value);
}

const char* NameDictionary::textAt(int32_t offset) const {
  if (offset <= 0 || static_cast<uint32_t>(offset) >= texts_.length()) return "";
  return reinterpret_cast<const char*>(texts_.at(static_cast<uint32_t>(offset)));
}

int32_t NameDictionary::storeText(const char* text) {
  if (!text || !*text) return 0;
  if (texts_.length() == 0) startTexts();
  // The old length becomes the offset: after the leading NUL alone, "abc" goes to 1 and, with its
  // own NUL, puts the next text at 5.
  auto offset = static_cast<int32_t>(texts_.length());
  texts_.appendSpan(ByteSpan(const_cast<char*>(text), static_cast<uint32_t>(std::strlen(text) + 1)));
  return offset;
}

uint16_t NameDictionary::declare(const char* name) {
  uint16_t id = insert(name);
  if (id == kNone) return kNone;
  for (int f = kUses; f <= kComment; ++f) setField(id, static_cast<Field>(f), 0);
  ++changes_;
  return id;
}

bool NameDictionary::importEntry(const NameDictionary& other, uint16_t other_id, uint16_t* out_id) {
  *out_id = kNone;
  const char* name = other.nameAt(other_id);
  if (!name || isLive(find(name))) return false;
  uint16_t id = declare(name);
  if (id == kNone) return false;
  catch_frame(
      [&] {
        // An offset of 0 is passed on as null. The use count and mark are not copied, so the new
        // entry starts with neither.
        setText(id, other.field(other_id, kComment) ? other.comment(other_id) : nullptr,
                other.field(other_id, kText) ? other.text(other_id) : nullptr, other.entryValue(other_id));
      },
      [&] { removeId(id); });
  *out_id = id;
  return true;
}

void NameDictionary::setText(uint16_t id, const char* comment, const char* text, int32_t value) {
  if (!hasId(id)) return;
  // A null or empty comment keeps the present one, whereas a null or empty text clears the text
  // offset. A value of 0 leaves the old value.
  if (comment && *comment) setField(id, kComment, storeText(comment));
  int32_t commentAt = field(id, kComment);
  catch_frame([&] { setField(id, kText, storeText(text)); },
              [&] {
                // A comment stored by this call is the last text in the buffer, so truncating at
                // its offset removes nothing else. An older comment must not be cut this way, as
                // other texts may follow it.
                if (comment && *comment && commentAt > 0) {
                  texts_.truncate(static_cast<uint32_t>(commentAt));
                  setField(id, kComment, 0);
                }
              });
  if (value != 0) setField(id, kValue, value);
}

void NameDictionary::setComment(uint16_t id, const char* comment, int32_t value) {
  if (!hasId(id)) return;
  if (comment && *comment) setField(id, kComment, storeText(comment));
  // A positive value takes the place of the text; zero or less leaves both as they were.
  if (value > 0) {
    setField(id, kValue, value);
    setField(id, kText, 0);
  }
}

void NameDictionary::resetEntry(uint16_t id) {
  setField(id, kValue, 0);
  setField(id, kText, 0);
  setField(id, kComment, 0);
}

bool NameDictionary::hideEntry(uint16_t id) {
  ++changes_;
  return hide(id) == id;
}

bool NameDictionary::restoreEntry(uint16_t id) {
  ++changes_;
  return unhide(id) == id;
}

bool NameDictionary::stashEntry(uint16_t id, uint16_t* out_id) {
  *out_id = kNone;
  if (!hasId(id)) return false;
  uint16_t stash = insert("");
  if (stash == kNone) return false;
  if (hide(stash) != stash) {
    removeId(stash);
    return false;
  }
  // Only offsets are handed over, so the string bytes stay put and still belong to one entry.
  // resetEntry does not touch kUses, so the original keeps its use count and mark and the stash
  // gets a copy of them.
  for (int f = kUses; f <= kComment; ++f) setField(stash, static_cast<Field>(f), field(id, static_cast<Field>(f)));
  resetEntry(id);
  *out_id = stash;
  return true;
}

void NameDictionary::swapEntries(uint16_t a, uint16_t b) {
  if (!hasId(a) || !hasId(b)) return;
  // The whole payload changes places, use count and mark included, while names and ids stay.
  for (int f = kUses; f <= kComment; ++f) {
    int32_t x = field(a, static_cast<Field>(f));
    setField(a, static_cast<Field>(f), field(b, static_cast<Field>(f)));
    setField(b, static_cast<Field>(f), x);
  }
  ++changes_;
}

bool NameDictionary::rename(uint16_t id, const char* name) {
  ++changes_;
  return renameId(name, id);
}

// Cuts one text out of the buffer and moves every later offset down.
void NameDictionary::cutText(int32_t offset) {
  if (offset <= 0 || static_cast<uint32_t>(offset) >= texts_.length()) return;
  auto n = static_cast<int32_t>(std::strlen(textAt(offset)) + 1);
  texts_.removeBytes(static_cast<uint32_t>(offset), static_cast<uint32_t>(n));
  auto lower = [&](uint16_t id) {
    for (Field f : {kText, kComment}) {
      int32_t at = field(id, f);
      // Cutting "abc" at 5 removes 4 bytes, so an offset of 9 becomes 5; offsets up to 5 keep
      // their value.
      if (at > offset) setField(id, f, at - n);
    }
  };
  for (uint16_t id = firstId(); id != kNone; id = nextId(id)) lower(id);
  // Hidden entries keep their payloads and can be restored, so their offsets must move as well.
  for (uint16_t id = firstHiddenId(); id != kNone; id = nextHiddenId(id)) lower(id);
}

void NameDictionary::remove(uint16_t id) {
  if (!hasId(id)) return;
  // Text and comment are cut one at a time, so entries whose two texts are
  // not adjacent (a comment set apart from its text) lose only their own.
  int32_t text = field(id, kText);
  int32_t comment = field(id, kComment);
  // Cleared before the cuts, so that cutText does not adjust offsets of the entry being removed.
  setField(id, kText, 0);
  setField(id, kComment, 0);
  // The higher offset goes first, because cutting the lower one would shift the other. With a
  // comment "hi" at 1 and its text at 4, cutting 1 first would move the text to 1 and leave 4
  // stale. An offset of 0 is ignored by cutText.
  if (text > comment) {
    cutText(text);
    cutText(comment);
  } else {
    cutText(comment);
    cutText(text);
  }
  removeId(id);
  ++changes_;
}

bool NameDictionary::isDeclared(const char* name) const {
  if (isLive(find(name))) return true;
  return fallback_ && fallback_->contains(name);
}

// The count is kept above the mark bit, hence steps of 2: 3 uses with the mark are 7, and one more
// use gives 9, which is 4 uses with the mark still set.
void NameDictionary::addUse(uint16_t id) { setField(id, kUses, field(id, kUses) + 2); }

void NameDictionary::release(uint16_t id) {
  // At zero uses nothing is subtracted, so the field cannot go negative or disturb the mark.
  if (useCount(id) > 0) setField(id, kUses, field(id, kUses) - 2);
}

void NameDictionary::mark(uint16_t id) { setField(id, kUses, field(id, kUses) | 1); }
void NameDictionary::unmark(uint16_t id) { setField(id, kUses, field(id, kUses) & ~1); }

void NameDictionary::clearMarks() {
  for (uint16_t id = firstId(); id != kNone; id = nextId(id)) unmark(id);
}

uint32_t NameDictionary::memoryUse() const { return unusedBytes() + texts_.blockSize(); }

uint32_t NameDictionary::shrinkAll() { return shrink() + texts_.releaseSpare(); }

ObjectStream& NameDictionary::write(ObjectStream& stream) {
  NameHashTable::write(stream);
  return texts_.write(stream);
}

ObjectStream& NameDictionary::read(ObjectStream& stream) {
  catch_frame(
      [&] {
        NameHashTable::read(stream);
        texts_.read(stream);
        // An empty buffer gets its leading NUL before the check, which rejects a length of 0.
        if (texts_.length() == 0) startTexts();
        if (!textsAreWellFormed()) rules_io::damaged(stream);
      },
      [&] {
        // Asks for the first id again on each round, since the id just removed is no longer a
        // place to continue from.
        for (uint16_t id = firstId(); id != kNone; id = firstId()) removeId(id);
        startTexts();
      });
  return stream;
}

uint32_t NameDictionary::streamSize(ObjectStream& stream) {
  return NameHashTable::streamSize(stream) + texts_.streamSize(stream);
}

bool NameDictionary::textsAreWellFormed() const {
  uint32_t used = texts_.length();
  // The final NUL makes strlen stop inside the buffer from whatever offset the loop below accepts.
  if (used == 0 || texts_.data()[used - 1] != '\0') return false;
  for (uint16_t id = firstId(); id != kNone; id = nextId(id))
    for (Field f : {kText, kComment}) {
      int32_t at = field(id, f);
      if (at < 0 || static_cast<uint32_t>(at) >= used) return false;
    }
  return true;
}
