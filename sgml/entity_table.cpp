/*
 * Keeps a document's entities as fixed-size entries that hold offsets into one shared strings
 * buffer. The define methods append texts there and then point the entry at them; the queries
 * follow the offsets back, turning to the default entity where an entry is undefined. Because
 * texts are found by offset, removing one means correcting the later offsets in live and hidden
 * entries alike. Reading a stored table ends with a check of these offsets, and a failure empties
 * the table. The entity set lists must be attached before the default entity is defined, since its
 * definition may come from a set.
 */
#include "sgml/entity_table.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "libnvlocal/catch_frame.h"
#include "libnvlocal/file_stream.h"
#include "libnvlocal/le_word.h"
#include "libnvlocal/object_stream.h"
#include "sgml/entity_set_list.h"
#include "sgml/entity_set_table.h"

namespace {

// Indexed by kind, so the order must follow the Kind values. External and internal kinds share
// names: 4 and 7 both give CDATA, 5 and 8 both give SDATA.
constexpr const char* kKindNames[] = {nullptr, "EXTERNAL", "SUBDOC", "NDATA", "CDATA",
                                      "SDATA",  "TEXT",     "CDATA",  "SDATA", "PI"};
constexpr int kLastStoredKind = 13;

}  // namespace

EntityTable::EntityTable() : NameHashTable(kEntrySize, kIdRecordSize, 1) { resetStrings(); }

EntityTable::EntityTable(const EntityTable& other)
    : NameHashTable(other),
      default_(other.default_),
      defaultText_(other.defaultText_),
      rulesSets_(other.rulesSets_),
      applicationSets_(other.applicationSets_),
      strings_(other.strings_) {}

EntityTable::~EntityTable() = default;

ObjectBase* EntityTable::clone() { return new (std::nothrow) EntityTable(*this); }

// The single zero byte must be there before any text is stored, because offset 0 stands for "no
// text" throughout and the integrity check refuses an empty buffer.
void EntityTable::resetStrings() {
  strings_.truncate(0);
  strings_.appendZeros(1);  // offset 0: the empty text
}

// ---- fields ----

unsigned char* EntityTable::entry(uint16_t i) const { return hasId(i) ? nameEntry(i) : nullptr; }

// A Field value is itself the byte position in the entry, so SystemField reads bytes 17 to 20.
// These positions are not aligned, hence the bytewise load.
uint32_t EntityTable::field(uint16_t i, Field f) const {
  unsigned char* e = entry(i);
  return e ? load_le32(e + f) : 0;
}

void EntityTable::setField(uint16_t i, Field f, uint32_t value) {
  if (unsigned char* e = entry(i)) store_le32(e + f, value);
}

void EntityTable::setKind(uint16_t i, int kind) {
  if (unsigned char* e = entry(i)) store_le16(e + 7, static_cast<uint16_t>(kind));
}

void EntityTable::setOrigin(uint16_t i, int origin, uint16_t set) {
  unsigned char* e = entry(i);
  if (!e) return;
  e[4] = static_cast<unsigned char>(origin);
  store_le16(e + 5, set);
}

int EntityTable::origin(uint16_t i) const {
  unsigned char* e = entry(i);
  return e ? e[4] : static_cast<int>(DeclRef::None);
}

uint16_t EntityTable::setIndex(uint16_t i) const {
  unsigned char* e = entry(i);
  return e ? load_le16(e + 5) : kNone;
}

const char* EntityTable::stringAt(uint32_t offset) const {
  if (offset >= strings_.length()) return "";
  return reinterpret_cast<const char*>(strings_.at(offset));
}

// Null and empty texts share offset 0 and take no space. Other texts are appended without looking
// for an equal one, so storing "abc" twice uses eight bytes.
uint32_t EntityTable::storeString(const char* text) {
  if (!text || !*text) return 0;
  uint32_t at = strings_.length();
  strings_.appendSpan(ByteSpan(const_cast<char*>(text), static_cast<uint32_t>(std::strlen(text) + 1)));
  return at;
}

// ---- declaring and defining ----

uint16_t EntityTable::declare(const char* name) {
  uint16_t i = insert(name);
  if (i == kNone) return kNone;
  // resetEntry leaves the use word alone, so a new entry has to clear it here.
  store_le32(entry(i), 0);
  resetEntry(i);
  return i;
}

// Makes the entry an undefined placeholder but keeps its use count and mark, since references to
// it may still exist. The old texts stay in the strings buffer; only the offsets are dropped.
void EntityTable::resetEntry(uint16_t i) {
  unsigned char* e = entry(i);
  if (!e) return;
  setOrigin(i, DeclRef::Local, kNone);
  setKind(i, Undefined);
  for (Field f : {CommentField, TextField, SystemField, NotationField}) setField(i, f, 0);
  // The default entity must go on showing the default text even when it has no definition of its
  // own.
  if (i == default_) setField(i, TextField, defaultText_);
  if (unsigned char* r = record(i)) std::memset(r, 0, kIdRecordSize);
}

// Stores the texts through `fill`; a failure cuts the strings back and
// clears the entry's offsets before it goes on.
template <class Fill>
void EntityTable::define(uint16_t i, int kind, Fill fill) {
  if (!entry(i)) return;
  // All texts stored by the fill step lie at or after this length, so cutting back to it removes
  // exactly what a failed definition added.
  uint32_t before = strings_.length();
  catch_frame(
      [&] {
        fill();
        // Kind and origin are set only once the texts are in place. The origin becomes Local here,
        // so a caller that takes an entity from elsewhere must set the origin after defining.
        setKind(i, kind);
        setOrigin(i, DeclRef::Local, kNone);
      },
      [&] {
        strings_.truncate(before);
        for (Field f : {CommentField, TextField, SystemField, NotationField}) setField(i, f, 0);
      });
}

void EntityTable::defineInternal(uint16_t i, int kind, const char* comment, const char* text) {
  define(i, kind, [&] {
    // Both texts are stored before any offset changes, so a failure while storing cannot leave an
    // entry with one new and one old text.
    uint32_t c = storeString(comment);
    uint32_t t = storeString(text);
    setField(i, CommentField, c);
    setField(i, TextField, t);
    setField(i, SystemField, 0);
    setField(i, NotationField, 0);
  });
}

void EntityTable::defineExternal(uint16_t i, int kind, const char* comment, const char* publicId,
                                 const char* systemId) {
  defineExternalData(i, kind, comment, publicId, systemId, nullptr);
}

void EntityTable::defineExternalData(uint16_t i, int kind, const char* comment, const char* publicId,
                                     const char* systemId, const char* notation) {
  define(i, kind, [&] {
    uint32_t c = storeString(comment);
    uint32_t p = storeString(publicId);
    uint32_t s = storeString(systemId);
    uint32_t n = storeString(notation);
    setField(i, CommentField, c);
    setField(i, TextField, p);
    setField(i, SystemField, s);
    setField(i, NotationField, n);
  });
}

void EntityTable::setComment(uint16_t i, const char* comment) {
  if (!entry(i)) return;
  setField(i, CommentField, storeString(comment));
}

// Does nothing once a default entity exists. If the name is already live, that entry becomes the
// default and its own text the default text; the text argument is then not used.
void EntityTable::defineDefault(const char* name, const char* text) {
  if (default_ != kNone || !name) return;
  uint16_t live = find(name);
  if (live != kNone) {
    default_ = live;
    defaultText_ = field(live, TextField);
  } else {
    uint32_t before = strings_.length();
    uint16_t made = kNone;
    catch_frame(
        [&] {
          // The name is looked up before it is declared here, so that the new, still undefined
          // entry is not what the lookup finds.
          DeclRef ref = refByName(name);
          defaultText_ = storeString(text);
          made = declare(name);
          if (made == kNone) return;
          default_ = made;
          if (ref.origin == DeclRef::RulesSets || ref.origin == DeclRef::ApplicationSets)
            defineFromRef(made, ref);
          else
            resetEntry(made);
        },
        [&] {
          if (made != kNone) removeId(made);
          strings_.truncate(before);
          default_ = kNone;
          defaultText_ = 0;
        });
  }
  // The table itself counts as one user of the default entity, so its use count does not start at
  // zero.
  if (default_ != kNone) retain(default_);
}

void EntityTable::setEntitySets(EntitySetList* rulesSets, EntitySetList* applicationSets) {
  // The lists come first because defineDefault may take the definition from one of them.
  attachEntitySets(rulesSets, applicationSets);
  defineDefault("#DEFAULT", "NOT DEFINED");
}

void EntityTable::attachEntitySets(EntitySetList* rulesSets, EntitySetList* applicationSets) {
  rulesSets_ = rulesSets;
  applicationSets_ = applicationSets;
}

bool EntityTable::importEntity(const EntityTable& other, uint16_t otherIndex, uint16_t* outIndex) {
  uint16_t x = kNone;
  bool isNew = false;
  const char* name = other.nameAt(otherIndex);
  if (!other.entry(otherIndex)) {
    if (outIndex) *outIndex = kNone;
    return false;
  }
  uint16_t here = find(name);
  if (here != kNone) {
    // A definition already here wins over the imported one; only a placeholder is filled in.
    if (!isUndefined(here)) {
      if (outIndex) *outIndex = here;
      return false;
    }
    x = here;
  } else if (!other.isUndefined(otherIndex) || default_ != kNone) {
    x = insert(name);
    isNew = x != kNone;
    if (isNew) {
      store_le32(entry(x), 0);
      resetEntry(x);
    }
  } else {
    // An undefined entity arriving in a table without a default entity becomes that default, with
    // the text "#UNDEFINED".
    defineDefault(name, "#UNDEFINED");
    x = default_;
    isNew = x != kNone;
  }
  if (x != kNone) {
    bool copied = catch_frame(
        [&] {
          // The stored kind is read directly because kind() would put the default entity's kind in
          // place of 0 and so hide that the entry is undefined.
          int k = other.entry(otherIndex) ? load_le16(other.entry(otherIndex) + 7) : static_cast<int>(Undefined);
          if (k == Undefined)
            resetEntry(x);
          else if (isExternalDataKind(k))
            defineExternalData(x, k, other.comment(otherIndex), other.publicId(otherIndex),
                               other.systemId(otherIndex), other.notationName(otherIndex));
          else if (isExternalKind(k))
            defineExternal(x, k, other.comment(otherIndex), other.publicId(otherIndex), other.systemId(otherIndex));
          else
            defineInternal(x, k, other.comment(otherIndex), other.text(otherIndex));
        },
        [&] {
          if (isNew && x != default_) removeId(x);
          x = kNone;
        });
    // A new entry starts unused (cleared above); a placeholder that was
    // here keeps its word, since the references to it still count.
    if (copied && x != kNone) setOrigin(x, other.origin(otherIndex), other.setIndex(otherIndex));
  }
  if (outIndex) *outIndex = x;
  return isNew;
}

bool EntityTable::stashEntry(uint16_t i, uint16_t* outIndex) {
  if (!entry(i)) return false;
  uint16_t s = insert("");
  if (s == kNone) return false;
  // Hiding takes the empty name out of the live names before entry i is touched, so a failure up
  // to here only has to remove the new id.
  if (hide(s) == kNone) {
    removeId(s);
    return false;
  }
  std::memcpy(entry(s), entry(i), kEntrySize);
  std::memcpy(record(s), record(i), kIdRecordSize);
  // The whole entry was copied, use word included, while the reset keeps the word of entry i; both
  // entries therefore hold the same count and mark afterwards.
  resetEntry(i);
  if (outIndex) *outIndex = s;
  return true;
}

// Exchanges definitions, use words and id records, while names and indexes stay where they are.
// default_ is an index, so it then refers to the other definition.
void EntityTable::swapEntries(uint16_t a, uint16_t b) {
  unsigned char* ea = entry(a);
  unsigned char* eb = entry(b);
  if (!ea || !eb || a == b) return;
  unsigned char t[kEntrySize];
  std::memcpy(t, ea, kEntrySize);
  std::memcpy(ea, eb, kEntrySize);
  std::memcpy(eb, t, kEntrySize);
  unsigned char r[kIdRecordSize];
  std::memcpy(r, record(a), kIdRecordSize);
  std::memcpy(record(a), record(b), kIdRecordSize);
  std::memcpy(record(b), r, kIdRecordSize);
}

// Cuts one text out of the strings when no other entry shares it and it is
// not the default text, then moves every later offset down.
void EntityTable::removeString(uint32_t offset, uint16_t owner) {
  if (offset == 0 || offset >= strings_.length() || offset == defaultText_) return;
  // Hidden entries hold offsets into the same buffer, so they count both for sharing and for the
  // correction.
  auto each = [&](auto visit) {
    for (uint16_t i = firstId(); i != kNone; i = nextId(i)) visit(i);
    for (uint16_t i = firstHiddenId(); i != kNone; i = nextHiddenId(i)) visit(i);
  };
  bool shared = false;
  each([&](uint16_t i) {
    for (Field f : {CommentField, TextField, SystemField, NotationField})
      shared = shared || (i != owner && field(i, f) == offset);
  });
  if (shared) return;
  auto length = static_cast<uint32_t>(std::strlen(stringAt(offset)) + 1);
  strings_.removeBytes(offset, length);
  each([&](uint16_t i) {
    for (Field f : {CommentField, TextField, SystemField, NotationField}) {
      uint32_t v = field(i, f);
      // With a text "abc" cut at offset 10, four bytes go, and an offset of 20 becomes 16.
      if (v > offset) setField(i, f, v - length);
    }
  });
  if (defaultText_ > offset) defaultText_ -= length;
}

void EntityTable::remove(uint16_t i) {
  if (!entry(i)) return;
  // Each text separately: a comment set later lies apart from the texts.
  for (Field f : {CommentField, TextField, SystemField, NotationField}) {
    // The offset is read afresh in each round, because cutting the previous text may have moved
    // it. Clearing the field before the cut leaves no offset to the removed text.
    uint32_t offset = field(i, f);
    setField(i, f, 0);
    removeString(offset, i);
  }
  if (i == default_) default_ = kNone;
  removeId(i);
}

// ---- queries ----

const char* EntityTable::nameAt(uint16_t i) const {
  const char* n = hasId(i) ? nameOf(i) : nullptr;
  return n ? n : "";
}

bool EntityTable::isUndefined(uint16_t i) const {
  unsigned char* e = entry(i);
  return !e || load_le16(e + 7) == Undefined;
}

int EntityTable::kind(uint16_t i) const {
  unsigned char* e = entry(i);
  int k = e ? load_le16(e + 7) : static_cast<int>(Undefined);
  // An undefined entry takes the default entity's kind, say 6; if that is 0 as well, or there is
  // no default, the answer is 7. Use isUndefined to tell such entries apart, as this never returns
  // 0.
  if (k == Undefined && default_ != kNone && entry(default_)) k = load_le16(entry(default_) + 7);
  return k == Undefined ? Cdata : k;
}

const char* EntityTable::kindName(uint16_t i) const {
  int k = kind(i);
  return k >= 1 && k <= 9 ? kKindNames[k] : nullptr;
}

// The field of the entry, or of the default entity for an undefined entry.
const char* EntityTable::defaultField(uint16_t i, Field f) const {
  if (!entry(i)) return "";
  if (!isUndefined(i)) return stringAt(field(i, f));
  if (default_ == kNone) return "";
  return stringAt(field(default_, f));
}

const char* EntityTable::comment(uint16_t i) const { return defaultField(i, CommentField); }
const char* EntityTable::publicId(uint16_t i) const { return defaultField(i, TextField); }
const char* EntityTable::systemId(uint16_t i) const { return defaultField(i, SystemField); }
const char* EntityTable::notationName(uint16_t i) const { return defaultField(i, NotationField); }
// Reads the same field as publicId, but an undefined entry gives the empty text here instead of
// the default entity's.
const char* EntityTable::text(uint16_t i) const { return isUndefined(i) ? "" : stringAt(field(i, TextField)); }

uint16_t EntityTable::localCount() const {
  uint16_t n = 0;
  // Counts live entries only. Placeholders are included, since a reset entry has the origin Local.
  for (uint16_t i = firstId(); i != kNone; i = nextId(i)) n += isLocal(i);
  return n;
}

// ---- uses and marks ----

void EntityTable::retain(uint16_t i) {
  // One use is a step of 2, which leaves the mark in bit 0 untouched: a marked entry with two uses
  // holds 5, and a release makes it 3.
  if (unsigned char* e = entry(i)) store_le32(e, load_le32(e) + 2);
}

void EntityTable::release(uint16_t i) {
  unsigned char* e = entry(i);
  // A word of 0 or 1 means no uses, so it is left alone instead of wrapping round.
  if (e && load_le32(e) >= 2) store_le32(e, load_le32(e) - 2);
}

uint32_t EntityTable::useCount(uint16_t i) const {
  unsigned char* e = entry(i);
  return e ? load_le32(e) >> 1 : 0;
}

void EntityTable::mark(uint16_t i) {
  if (unsigned char* e = entry(i)) store_le32(e, load_le32(e) | 1u);
}

bool EntityTable::isMarked(uint16_t i) const {
  unsigned char* e = entry(i);
  return e && (load_le32(e) & 1u) != 0;
}

void EntityTable::clearMarks() {
  // Only live entries are visited; a hidden entry keeps its mark.
  for (uint16_t i = firstId(); i != kNone; i = nextId(i)) store_le32(entry(i), load_le32(entry(i)) & ~1u);
}

// ---- stored form ----

ObjectStream& EntityTable::write(ObjectStream& stream) {
  NameHashTable::write(stream);
  stream.put(static_cast<unsigned short>(default_));
  stream.put(static_cast<unsigned long>(defaultText_));
  strings_.write(stream);
  return stream;
}

uint32_t EntityTable::streamSize(ObjectStream& stream) {
  // Must add up to what write puts out: 2 bytes for the default index and 4 for the default text
  // offset, between the names and the strings.
  return NameHashTable::streamSize(stream) + 2 + 4 + strings_.streamSize(stream);
}

ObjectStream& EntityTable::read(ObjectStream& stream) {
  catch_frame(
      [&] {
        NameHashTable::read(stream);
        unsigned short d = kNone;
        unsigned long t = 0;
        stream.get(&d);
        stream.get(&t);
        strings_.read(stream);
        default_ = d;
        defaultText_ = static_cast<uint32_t>(t);
        // The check works on the members, so it can run only after they have been set; when it
        // refuses them, the failure path empties the table again.
        if (!checkIntegrity()) raise_damaged_data(stream);
      },
      [&] { becomeEmpty(); });
  return stream;
}

// Empties the names by reading the stored form of an empty table: removing
// names one by one would trust the damaged names just refused.
void EntityTable::becomeEmpty() {
  static unsigned char emptyForm[10] = {};  // no records, no names, ids used up to 0
  default_ = kNone;
  defaultText_ = 0;
  resetStrings();
  std::FILE* file = fmemopen(emptyForm, sizeof emptyForm, "rb");
  if (!file) return;
  FileStream empty(file, "empty entity table", ObjectStream::ReadBinary);
  // This runs while a failure is being handled. That failure is set aside during the second read
  // and put back afterwards, so the caller still gets the original one.
  AppFail* pending = detach_pending_failure();
  NameHashTable::read(empty);
  restore_pending_failure(pending);
}

bool EntityTable::checkIntegrity() const {
  // Every name its own text: removing a name cuts its text out.
  std::vector<int32_t> nameOffsets;
  for (uint16_t i = 0, n = names().totalCount(); i < n; ++i) nameOffsets.push_back(names().nameOffsetAt(i));
  std::sort(nameOffsets.begin(), nameOffsets.end());
  if (std::adjacent_find(nameOffsets.begin(), nameOffsets.end()) != nameOffsets.end()) return false;
  uint32_t used = strings_.length();
  const unsigned char* text = strings_.data();
  // The closing NUL guarantees that a text read from any offset within the buffer ends inside it.
  if (used == 0 || text[0] != '\0' || text[used - 1] != '\0') return false;
  // Every offset starts a text: removing a text cuts it whole and moves the
  // later offsets down, which an offset inside it would not survive.
  auto startsText = [&](uint32_t offset) { return offset < used && (offset == 0 || text[offset - 1] == '\0'); };
  if (!startsText(defaultText_) || (default_ != kNone && !hasId(default_))) return false;
  auto sound = [&](uint16_t i) {
    unsigned char* e = entry(i);
    if (e[4] > DeclRef::ApplicationSets || load_le16(e + 7) > kLastStoredKind) return false;
    for (Field f : {CommentField, TextField, SystemField, NotationField})
      if (!startsText(load_le32(e + f))) return false;
    return true;
  };
  for (uint16_t i = firstId(); i != kNone; i = nextId(i))
    if (!sound(i)) return false;
  // Hidden entries can come back through restoreEntry, and removeString adjusts their offsets too,
  // so they must meet the same rules.
  for (uint16_t i = firstHiddenId(); i != kNone; i = nextHiddenId(i))
    if (!sound(i)) return false;
  return true;
}
