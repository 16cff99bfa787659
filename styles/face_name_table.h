// FaceNameTable: the font face names the program knew when a binary styles
// file was saved, each with the face index it had then, so that reading
// the file can give every style the index its face has now.
//
// A NameHashTable whose id record is the 16-bit face index.  Stored form:
// the NameHashTable form, then for each live id in name order its face
// index (16-bit).  A damaged form raises its failure and leaves the table
// empty.
#pragma once

#include <cstdint>

#include "libnvlocal/name_hash_table.h"

class FaceNameTable : public NameHashTable {
 public:
  FaceNameTable();
  FaceNameTable(const FaceNameTable&) = default;
  ObjectBase* clone() override;

  // Adds the name with its face index; the name's id, kNone when the name
  // is present already or cannot be added (after the out-of-memory
  // failure).
  uint16_t addFace(const char* name, uint16_t face_index);
  // The face index of a live id; kNone when not live.
  uint16_t faceIndexOf(uint16_t id) const;
  // The id holding the face index (in name order); kNone when none.
  uint16_t idOfFaceIndex(uint16_t face_index) const;
  void clear();

  ObjectStream& write(ObjectStream& stream) override;
  ObjectStream& read(ObjectStream& stream) override;
  uint32_t streamSize(ObjectStream& stream) override;
};
