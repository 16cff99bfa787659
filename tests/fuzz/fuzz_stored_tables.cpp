// Reads stored tables from arbitrary bytes: a versioned header, then a name
// hash table, a record array, a name table, a byte buffer and a
// kind-string item, each in its own guarded block, then uses what was read.
// Damaged data must end in a failure or a consistent table, never a crash.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "libnvlocal/catch_frame.h"
#include "libnvlocal/file_stream.h"
#include "libnvlocal/kind_string_item.h"
#include "libnvlocal/name_hash_table.h"
#include "libnvlocal/record_array.h"

namespace {

template <class Body>
void guarded(Body&& body) {
  catch_frame(body, [] { set_pending_failure(nullptr); });
}

void exercise(NameHashTable& table) {
  for (uint16_t id = table.firstId(); id != NameHashTable::kNone; id = table.nextId(id))
    table.nameOf(id);
  uint16_t id = table.insert("fuzz");
  if (id != NameHashTable::kNone) table.hide(id);
  table.removeId(table.firstId());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> copy(data, data + size);
  std::FILE* file = fmemopen(copy.empty() ? nullptr : copy.data(), copy.size(), "rb");
  if (!file) return 0;
  reset_failure_state();
  FileStream stream(file, "fuzz input", ObjectStream::ReadBinary);
  guarded([&] {
    char release[33], name[33];
    short version = 0;
    const char* found = nullptr;
    stream.readHeader("DTD", release, &version, name, &found);
  });
  NameHashTable hash(2, 2, 0);
  guarded([&] { hash.read(stream); });
  guarded([&] { exercise(hash); });
  RecordArray records(3, 0);
  guarded([&] { records.read(stream); });
  guarded([&] {
    for (uint16_t id = records.firstUsed(); id != FixedArray::kNone; id = records.nextUsed(id))
      records.get(id);
    records.release(records.allocate());
    records.compact();
  });
  NameTable names(4, 0);
  names.setSorted(false);
  guarded([&] {
    names.read(stream);
    for (uint16_t i = 0; i < names.totalCount(); ++i) names.nameAt(i);
    names.add("x");
  });
  ByteBuffer buffer;
  guarded([&] { buffer.read(stream); });
  KindStringItem item;
  guarded([&] { item.read(stream); });
  reset_failure_state();
  return 0;
}
