/*
 * Takes the current time at construction and passes it through an ObjectStream, where write and
 * read must keep the same field order.
 */
#include "libnvlocal/timestamped_object.h"

#include <ctime>

#include "libnvlocal/object_stream.h"

TimestampedObject::TimestampedObject() : created_(static_cast<uint32_t>(std::time(nullptr))) {}

ObjectStream& TimestampedObject::write(ObjectStream& stream) {
  // 4 + 2 + 2 + 2 bytes: a change here must also change kStoredSize, which streamSize reports.
  return stream.put(static_cast<unsigned int>(created_))
      .put(static_cast<unsigned short>(0))
      .put(static_cast<short>(0))
      .put(static_cast<short>(0));
}

ObjectStream& TimestampedObject::read(ObjectStream& stream) {
  unsigned int created = created_;
  unsigned short reserved = 0;
  short spare = 0;
  stream.get(&created).get(&reserved).get(&spare).get(&spare);
  created_ = created;
  return stream;
}

uint32_t TimestampedObject::streamSize(ObjectStream&) { return kStoredSize; }
