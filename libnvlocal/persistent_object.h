// PersistentObject: the base of every object that can be saved.
//
// A persistent object writes, reads and sizes itself through an
// ObjectStream.  The three operations agree: streamSize answers exactly the
// number of bytes write produces, and read consumes exactly that many.  The
// defaults store nothing.
#pragma once

#include <cstdint>

#include "libnvlocal/script_obj.h"

class ObjectStream;

class PersistentObject : public ObjectBase {
 public:
  virtual ObjectStream& write(ObjectStream& stream);
  virtual ObjectStream& read(ObjectStream& stream);
  virtual uint32_t streamSize(ObjectStream& stream);
};
