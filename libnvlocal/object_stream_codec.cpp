/*
 * Passes each transfer of an existing object to that object's own virtual methods. The two
 * operations for new objects leave the stream untouched, so writing and reading back stay in step.
 */
#include "libnvlocal/object_stream_codec.h"

#include "libnvlocal/persistent_object.h"

PersistentObject* ObjectStreamCodec::readNew(ObjectStream&) { return nullptr; }

ObjectStream& ObjectStreamCodec::writeNew(PersistentObject*, ObjectStream& stream) {
  return stream;
}

ObjectStream& ObjectStreamCodec::readInto(PersistentObject& object, ObjectStream& stream) {
  return object.read(stream);
}

ObjectStream& ObjectStreamCodec::write(PersistentObject& object, ObjectStream& stream) {
  return object.write(stream);
}

uint32_t ObjectStreamCodec::streamSize(PersistentObject& object, ObjectStream& stream) {
  return object.streamSize(stream);
}
