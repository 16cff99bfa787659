/*
 * Stores and loads the fixed-size header: the 10-byte time, then thirteen fields of 4 bytes, 62 in
 * all.
 */
#include "styles/display_options_header.h"

#include <new>

#include "libnvlocal/object_stream.h"
#include "styles/stored_form.h"

ObjectBase* DisplayOptionsHeader::clone() { return new (std::nothrow) DisplayOptionsHeader(*this); }

ObjectStream& DisplayOptionsHeader::write(ObjectStream& stream) {
  TimestampedObject::write(stream);
  for (int32_t field : fields_) stream.put(field);
  return stream;
}

ObjectStream& DisplayOptionsHeader::read(ObjectStream& stream) {
  if (!stored_bytes_left(stream, kStoredSize)) return stream;
  // Read into a local header first, so a failure that unwinds midway leaves this one unchanged.
  DisplayOptionsHeader header;
  header.TimestampedObject::read(stream);
  for (int32_t& field : header.fields_) stream.get(&field);
  *this = header;
  return stream;
}
