// EntitySetList: the general entity sets of a rules file (its GEntities
// section), whose tables are loaded from the file only when first needed.
//
// One RecordArray record per set, addressed by a stable 16-bit index:
// {name offset (names buffer), file-name offset (file-names buffer),
// origin, table offset in that file, use count}; the loaded table of each
// set is kept beside the records (null until loaded).  Both buffers hold
// NUL-terminated texts.  The parent list (not owned) is the application's
// own list, which the owner sets.
//
// A copy refers to the same files and offsets but starts with no table
// loaded, so each list deletes only what it loaded.
//
// GEntities section: unsigned 16-bit set count, then per set an unsigned
// 16-bit name length (NUL included), the name and its NUL, and the
// unsigned 32-bit offset of the set's entity table (EntitySetTable).
//
// Saved form (write/read): the record array, the names buffer, the
// file-names buffer, an unsigned 16-bit one-past-the-highest-used index,
// the number of live sets and per live set {index, name offset, file-name
// offset, origin, table offset}.  Readers of either form check every
// offset and index and refuse (file-format failure) what does not fit.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "libnvlocal/byte_buffer.h"
#include "libnvlocal/record_array.h"

class EntitySetTable;

class EntitySetList : public RecordArray {
 public:
  EntitySetList();
  EntitySetList(const EntitySetList& other);
  EntitySetList& operator=(const EntitySetList&) = delete;
  ~EntitySetList() override;
  ObjectBase* clone() override;

  ObjectStream& write(ObjectStream& stream) override;
  ObjectStream& read(ObjectStream& stream) override;
  uint32_t streamSize(ObjectStream& stream) override;

  // Reads a GEntities section at the stream's position; the sets take the
  // stream's display name as their file.  A set that fails to read leaves
  // the list as it was before it, and the failure goes on.
  bool readFromStream(uint16_t origin, ObjectStream& stream);
  // Writes every set's table, then the GEntities section; answers the
  // section's position.  More than 65535 sets or a longer name raise the
  // file-format failure before anything is written.
  static int64_t writeSection(ObjectStream& stream,
                              const std::vector<std::pair<std::string, EntitySetTable*>>& sets);

  void setParent(EntitySetList* parent) { parent_ = parent; }
  EntitySetList* parent() const { return parent_; }

  bool isValidIndex(uint16_t i) const { return isUsed(i); }
  uint16_t first() const { return firstUsed(); }
  uint16_t next(uint16_t i) const { return nextUsed(i); }
  const char* nameAt(uint16_t i) const;
  const char* fileNameAt(uint16_t i) const;
  uint16_t originAt(uint16_t i) const;
  uint32_t tableOffsetAt(uint16_t i) const;
  uint16_t useCountAt(uint16_t i) const;

  // Loading: acquire loads the set's table from its file when it is not
  // loaded (a failure leaves it unloaded) and counts a user either way;
  // release deletes a loaded table at use count 0, else counts one user
  // less.
  EntitySetTable* acquire(uint16_t i);
  void release(uint16_t i);
  void loadAll();
  void releaseAll();
  bool isLoaded(uint16_t i) const { return table(i) != nullptr; }
  EntitySetTable* table(uint16_t i) const { return i < tables_.size() ? tables_[i] : nullptr; }

  // Deletes the set's table and record and its texts.
  void removeSet(uint16_t i);
  uint32_t memoryUse() const;
  void shrink();

 private:
  struct SetFields {
    int32_t name = 0;
    int32_t fileName = 0;
    uint16_t origin = 0;
    uint32_t tableOffset = 0;
    uint16_t useCount = 0;
  };
  SetFields fields(uint16_t i) const;
  void setFields(uint16_t i, const SetFields& f);
  void setTable(uint16_t i, EntitySetTable* table);
  void readOneSet(uint16_t origin, ObjectStream& stream);
  void dropTables();
  static int32_t appendText(ByteBuffer& buffer, const char* text, uint32_t length);
  static bool textAt(const ByteBuffer& buffer, int32_t offset);

  ByteBuffer names_;
  ByteBuffer fileNames_;
  EntitySetList* parent_ = nullptr;
  std::vector<EntitySetTable*> tables_;
};
