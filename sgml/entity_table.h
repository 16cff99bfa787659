// EntityTable: the general entities of one document, by stable 16-bit
// index: entities declared in the document, entities taken over from the
// entity sets of the rules or of the application (recorded by origin and
// set index), placeholders of entities defined nowhere, and the default
// entity that stands in for every undefined one.
//
// A NameHashTable whose name entries carry a 25-byte entry:
//   0  u32  use count x 2, plus the mark in bit 0
//   4  u8   origin (1 declared here, 2 a rules entity set, 3 an application set)
//   5  u16  set index
//   7  u16  kind: 0 undefined, 1 EXTERNAL, 2 SUBDOC, 3 NDATA, 4 CDATA, 5 SDATA
//           (external data), 6 TEXT, 7 CDATA, 8 SDATA, 9 PI (internal); 10-13
//           may be stored and belong to no class
//   9  u32  comment offset
//   13 u32  text offset (internal) or public identifier offset (external)
//   17 u32  system identifier offset
//   21 u32  notation name offset
// and 8-byte id records (two words, cleared on reset, not stored).  Texts
// live in a strings buffer of NUL-terminated texts; offset 0 is the empty
// text.  An undefined entry reads the default entity's data (its text
// reads empty); the default entity's text field holds the default text.
//
// References into entity sets are DeclRefs: origin, set index (`index`)
// and the entity's index (`localIndex`: in this table for origin 1, in the
// set's table otherwise).  Set tables are loaded while a query needs them;
// queries through references answer copies of the texts, since the set
// table may be unloaded when the query returns.
//
// Every query checks its index: an unknown index reads as undefined with
// empty texts.  In a table without a default entity an undefined entry
// reads kind 7 and empty texts.
//
// Stored form: the NameHashTable's stored form, the default index (u16),
// the default text offset (u32), then the strings as a ByteBuffer (u32
// length, bytes).  The set-list pointers are not stored; the owner attaches
// them again.  Reading checks every offset (each must start a text), origin,
// kind and the default index, and refuses (file-format failure, empty
// table) what breaks them.
#pragma once

#include <cstdint>
#include <string>

#include "libnvlocal/byte_buffer.h"
#include "libnvlocal/name_hash_table.h"
#include "sgml/decl_ref.h"

class EntitySetList;
class EntitySetTable;

class EntityTable : public NameHashTable {
 public:
  static constexpr uint16_t kEntrySize = 25;
  static constexpr uint16_t kIdRecordSize = 8;
  enum Kind : int {
    Undefined = 0, External = 1, Subdoc = 2, Ndata = 3, ExternalCdata = 4, ExternalSdata = 5,
    Text = 6, Cdata = 7, Sdata = 8, ProcessingInstruction = 9,
  };

  EntityTable();
  EntityTable(const EntityTable& other);
  ~EntityTable() override;
  ObjectBase* clone() override;

  ObjectStream& write(ObjectStream& stream) override;
  ObjectStream& read(ObjectStream& stream) override;
  uint32_t streamSize(ObjectStream& stream) override;

  // Attaches the two lists (not owned) and defines the default entity
  // "#DEFAULT" with the text "NOT DEFINED".
  void setEntitySets(EntitySetList* rulesSets, EntitySetList* applicationSets);
  void attachEntitySets(EntitySetList* rulesSets, EntitySetList* applicationSets);
  void defineDefault(const char* name, const char* text);
  uint16_t defaultIndex() const { return default_; }
  const char* defaultText() const { return stringAt(defaultText_); }

  // ---- declaring and defining ----
  uint16_t declare(const char* name);
  void resetEntry(uint16_t i);
  void defineInternal(uint16_t i, int kind, const char* comment, const char* text);
  void defineExternal(uint16_t i, int kind, const char* comment, const char* publicId, const char* systemId);
  void defineExternalData(uint16_t i, int kind, const char* comment, const char* publicId, const char* systemId,
                          const char* notation);
  void setInternal(uint16_t i, int kind, const char* comment, const char* text) {
    defineInternal(i, kind, comment, text);
  }
  void setExternal(uint16_t i, int kind, const char* comment, const char* publicId, const char* systemId) {
    defineExternal(i, kind, comment, publicId, systemId);
  }
  void setExternalData(uint16_t i, int kind, const char* comment, const char* publicId, const char* systemId,
                       const char* notation) {
    defineExternalData(i, kind, comment, publicId, systemId, notation);
  }
  void setComment(uint16_t i, const char* comment);
  void defineFromRef(uint16_t i, const DeclRef& ref);
  void defineFromSet(uint16_t i, const DeclRef& ref);
  // Copies entry `otherIndex` of `other`; true when the name was new here.
  // An undefined entry of the name takes the definition and keeps its use
  // count and mark.
  bool importEntity(const EntityTable& other, uint16_t otherIndex, uint16_t* outIndex);
  bool hideEntry(uint16_t i) { return hide(i) == i; }
  bool restoreEntry(uint16_t i) { return unhide(i) == i; }
  // Moves entry i's definition and id record into a new hidden entry with
  // the empty name and resets entry i; false (nothing changed) when it
  // cannot.
  bool stashEntry(uint16_t i, uint16_t* outIndex);
  void swapEntries(uint16_t a, uint16_t b);
  void remove(uint16_t i);

  // ---- queries ----
  uint16_t indexOf(const char* name) const { return find(name); }
  uint16_t first() const { return firstId(); }
  uint16_t next(uint16_t i) const { return nextId(i); }
  bool isValidIndex(uint16_t i) const { return isLive(i); }
  const char* nameAt(uint16_t i) const;
  int kind(uint16_t i) const;
  const char* kindName(uint16_t i) const;  // null outside 1-9
  const char* comment(uint16_t i) const;
  const char* publicId(uint16_t i) const;
  const char* systemId(uint16_t i) const;
  const char* notationName(uint16_t i) const;
  const char* text(uint16_t i) const;
  int origin(uint16_t i) const;
  uint16_t setIndex(uint16_t i) const;
  bool isLocal(uint16_t i) const { return origin(i) == DeclRef::Local; }
  bool isFromRulesSets(uint16_t i) const { return origin(i) == DeclRef::RulesSets; }
  bool isFromApplicationSets(uint16_t i) const { return origin(i) == DeclRef::ApplicationSets; }
  bool isUndefined(uint16_t i) const;
  bool isInternal(uint16_t i) const { return isInternalKind(kind(i)); }
  bool isExternalData(uint16_t i) const { return isExternalDataKind(kind(i)); }
  bool isExternal(uint16_t i) const { return isExternalKind(kind(i)); }
  bool isDefaultEntity(uint16_t i) const { return i != kNone && i == default_; }
  uint16_t localCount() const;
  static bool isInternalKind(int k) { return k >= Text && k <= ProcessingInstruction; }
  static bool isExternalDataKind(int k) { return k >= Ndata && k <= ExternalSdata; }
  static bool isExternalKind(int k) { return k == External || k == Subdoc; }

  // ---- references ----
  DeclRef refByName(const char* name);
  DeclRef findInRulesSets(const char* name);
  DeclRef refForIndex(uint16_t i) const;
  DeclRef refInSet(uint16_t entityIndex, const DeclRef& set);
  DeclRef lookupInSet(const char* name, const DeclRef& scope);
  DeclRef firstRef(const DeclRef& scope);
  DeclRef nextRef(const DeclRef& ref);
  static bool refIsSet(const DeclRef& ref) { return ref.origin != DeclRef::None; }
  std::string setNameOfRef(const DeclRef& ref) const;
  std::string refName(const DeclRef& ref);
  int refKind(const DeclRef& ref);
  std::string refComment(const DeclRef& ref);
  std::string refText(const DeclRef& ref);
  std::string refPublicId(const DeclRef& ref);
  std::string refSystemId(const DeclRef& ref);
  std::string refNotation(const DeclRef& ref);
  bool refIsFromRulesSets(const DeclRef& ref) const;
  bool refIsFromApplicationSets(const DeclRef& ref) const;
  bool refIsLocal(const DeclRef& ref) const;
  bool refIsUndefined(const DeclRef& ref) { return refKind(ref) == Undefined; }
  bool refIsInternal(const DeclRef& ref) { return isInternalKind(refKind(ref)); }
  bool refIsExternalData(const DeclRef& ref) { return isExternalDataKind(refKind(ref)); }
  bool refIsExternal(const DeclRef& ref) { return isExternalKind(refKind(ref)); }
  bool refIsDefault(const DeclRef& ref) const;
  bool refIsCurrent(const DeclRef& ref);
  EntitySetTable* acquireSetTable(const DeclRef& ref);
  void releaseSetTable(const DeclRef& ref);

  // ---- uses and marks ----
  void retain(uint16_t i);
  void release(uint16_t i);
  uint32_t useCount(uint16_t i) const;
  void mark(uint16_t i);
  bool isMarked(uint16_t i) const;
  void clearMarks();

  // The strings buffer (for tests and the integrity check).
  const ByteBuffer& strings() const { return strings_; }
  // Every offset at the start of a text, origin and kind in range.
  bool checkIntegrity() const;

 private:
  enum Field : int { CommentField = 9, TextField = 13, SystemField = 17, NotationField = 21 };
  unsigned char* entry(uint16_t i) const;  // live or hidden, else null
  uint32_t field(uint16_t i, Field f) const;
  void setField(uint16_t i, Field f, uint32_t value);
  void setKind(uint16_t i, int kind);
  void setOrigin(uint16_t i, int origin, uint16_t setIndex);
  const char* stringAt(uint32_t offset) const;
  const char* defaultField(uint16_t i, Field f) const;
  uint32_t storeString(const char* text);
  template <class Fill>
  void define(uint16_t i, int kind, Fill fill);
  void removeString(uint32_t offset, uint16_t owner);
  EntitySetList* listOf(const DeclRef& ref) const;
  template <class Query>
  auto withSetEntity(const DeclRef& ref, Query query, decltype(query(nullptr, 0)) otherwise);
  void resetStrings();
  void becomeEmpty();

  uint16_t default_ = kNone;
  uint32_t defaultText_ = 0;
  EntitySetList* rulesSets_ = nullptr;
  EntitySetList* applicationSets_ = nullptr;
  ByteBuffer strings_;
};
