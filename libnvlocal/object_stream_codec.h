// ObjectStreamCodec: how a stream transfers whole objects of varying class.
//
// A stream with a codec installed sends every object transfer through it.
// The base codec creates nothing (readNew answers null, writeNew writes
// nothing) and lets an existing object read, write and size itself.
// Writers of object trees install a codec that prefixes each object with a
// class code, so that readNew can create the right class again.
#pragma once

#include <cstdint>

#include "libnvlocal/script_obj.h"

class ObjectStream;
class PersistentObject;

class ObjectStreamCodec : public ObjectBase {
 public:
  // Reads a class code and creates and reads an object; null for none.
  virtual PersistentObject* readNew(ObjectStream& stream);
  // Writes an object (or the code for none) so that readNew restores it.
  virtual ObjectStream& writeNew(PersistentObject* object, ObjectStream& stream);
  virtual ObjectStream& readInto(PersistentObject& object, ObjectStream& stream);
  virtual ObjectStream& write(PersistentObject& object, ObjectStream& stream);
  virtual uint32_t streamSize(PersistentObject& object, ObjectStream& stream);
};
