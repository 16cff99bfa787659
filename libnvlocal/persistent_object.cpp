/*
 * Supplies defaults that move no bytes, for classes with nothing to save.
 */
#include "libnvlocal/persistent_object.h"

ObjectStream& PersistentObject::write(ObjectStream& stream) { return stream; }

ObjectStream& PersistentObject::read(ObjectStream& stream) { return stream; }

uint32_t PersistentObject::streamSize(ObjectStream&) { return 0; }
