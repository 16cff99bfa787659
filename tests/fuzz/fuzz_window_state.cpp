// Fuzzes the window-state record reader: any bytes are either refused (the
// failure raised inside the catch frame, the record's fields unchanged) or
// read; a record read is written again and reads back to the same fields.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "views/docwindow/window_state_record.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "libnvlocal/file_stream.h"
#include "libnvlocal/persistent_object.h"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

// A part stored as one byte, standing for the bookmark list, selection,
// caret list and document object.
class Byte : public PersistentObject {
 public:
  ObjectStream& write(ObjectStream& stream) override { return stream.put(value); }
  ObjectStream& read(ObjectStream& stream) override { return stream.get(&value); }
  uint32_t streamSize(ObjectStream&) override { return 1; }
  unsigned char value = 0;
};

struct Parts {
  Byte bookmarks, selection, carets, document;
  void attach(WindowStateRecord& record) {
    record.bookmarks = &bookmarks;
    record.selection = &selection;
    record.carets = &carets;
    record.document = &document;
  }
};

std::unique_ptr<FileStream> stream_of(const uint8_t* data, size_t size) {
  auto stream = std::make_unique<FileStream>(std::tmpfile(), "fuzz", ObjectStream::CreateUpdateBinary);
  stream->putArray(reinterpret_cast<const char*>(data), static_cast<uint32_t>(size));
  stream->rewind();
  return stream;
}

bool read_record(ObjectStream& stream, WindowStateRecord& record) {
  bool ok = false;
  catch_frame([&] { ok = read_window_state(stream, record, {1024, 768}); },
              [&] {
                ok = false;
                set_pending_failure(nullptr);
              });
  return ok;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 16) return 0;
  Parts parts;
  WindowStateRecord record;
  parts.attach(record);
  record.windowNote = "before";
  auto stream = stream_of(data, size);
  if (!read_record(*stream, record)) {
    check(record.windowNote == "before" && !record.windowStateSaved && record.placementStale);
    return 0;
  }
  auto again = std::make_unique<FileStream>(std::tmpfile(), "again", ObjectStream::CreateUpdateBinary);
  write_window_state(*again, record, {800, 600});
  check(again->size() == static_cast<int64_t>(window_state_stream_size(*again, record)));
  again->rewind();
  Parts readParts;
  WindowStateRecord copy;
  readParts.attach(copy);
  check(read_record(*again, copy));
  check(copy.windowNote == record.windowNote && copy.showTags == record.showTags &&
        copy.formatTags == record.formatTags && copy.showEntitiesAsText == record.showEntitiesAsText &&
        copy.showComments == record.showComments &&
        copy.showIgnoredMarkedSections == record.showIgnoredMarkedSections);
  check(copy.placementStale);  // written on another screen
  return 0;
}
