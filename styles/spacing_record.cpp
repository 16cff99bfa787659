/*
 * Moves a spacing record between its fields, a stream and a six-byte slot payload, without
 * checking or changing any value.
 */
#include "styles/spacing_record.h"

#include "libnvlocal/le_word.h"
#include "libnvlocal/object_stream.h"
#include "styles/stored_form.h"

void SpacingRecord::write(ObjectStream& stream) const {
  stream.put(bits).put(value).put(amount).put(second_amount);
}

void SpacingRecord::read(ObjectStream& stream) {
  if (!stored_bytes_left(stream, kStoredSize)) return;
  stream.get(&bits).get(&value).get(&amount).get(&second_amount);
}

// Goes byte by byte, so the address needs no alignment; load must use the same offsets.
void SpacingRecord::store(unsigned char* at) const {
  at[0] = bits;
  at[1] = value;
  store_le16(at + 2, amount);
  store_le16(at + 4, second_amount);
}

SpacingRecord SpacingRecord::load(const unsigned char* at) {
  SpacingRecord record;
  record.bits = at[0];
  record.value = at[1];
  record.amount = load_le16(at + 2);
  record.second_amount = load_le16(at + 4);
  return record;
}
