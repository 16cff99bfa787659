// FormatValueFactory: the object-stream codec through which a document's
// format values travel with its node stream (write_subtree, read_subtree).
//
// A value is stored as one byte, its kind, followed by its stored form
// (empty for every format value class).  A replaced box is stored as a
// block or inline value (kind 8 as 0, kind 9 as 1): its box is rebuilt
// when the display options are applied again.  Byte 0 reads back as no
// value, so an inline value comes back as none.  Reading makes the value of
// a stored kind 1 to 9 with no style; any other byte is damaged data and
// raises the file-format failure.
#pragma once

#include "libnvlocal/object_stream_codec.h"

class FormatValue;

class FormatValueFactory : public ObjectStreamCodec {
 public:
  PersistentObject* readNew(ObjectStream& stream) override;
  ObjectStream& writeNew(PersistentObject* object, ObjectStream& stream) override;
  // Nothing: a value's stored form is empty.
  ObjectStream& readInto(PersistentObject& object, ObjectStream& stream) override;
  ObjectStream& write(PersistentObject& object, ObjectStream& stream) override;
  uint32_t streamSize(PersistentObject& object, ObjectStream& stream) override;

  // A new value of a kind 0 to 9 with no style; null for any other code.
  static FormatValue* make(int kind);
  // The byte a value of that kind is stored as.
  static uint8_t storedCode(int kind);
};
