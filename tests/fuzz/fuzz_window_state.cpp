// Fuzzes the window-state record reader: any bytes are either refused (the
// failure raised inside the catch frame, the record's fields unchanged and
// no table set kept) or read; a record read is written again and reads
// back to the same fields and the same table sets.  The sets are read with
// the product's rules when they are found, else with none (every stored
// set then drops).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "document/model/document.h"
#include "features/tables/table_element_set.h"
#include "features/tables/table_set_hooks.h"
#include "sgml/compiled_rules.h"
#include "tests/fuzz/product_rules_host.h"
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

// The sets a record read, given back when the input is done.
struct Sets {
  std::vector<TableElementSet*> list;
  ~Sets() {
    for (TableElementSet* set : list) destroy_table_set(set);
  }
};

// The document the sets are read for: with the product's rules when found.
Document& set_document() {
  static Document* document = [] {
    static CompiledRules rules;
    bool loaded = false;
    if (fuzz_host::startWithProductRules()) {
      std::string path = fuzz_host::rulesFolder() + "/qvapp4.qvr";
      catch_frame([&] { loaded = rules.readFromFile(path.c_str()); }, [] { set_pending_failure(nullptr); });
    }
    return loaded ? Document::withRules(&rules) : new Document();
  }();
  return *document;
}

// Writes the sets one after another, as the window does.
class SetsPart : public PersistentObject {
 public:
  explicit SetsPart(Sets& sets) : sets_(sets) {}
  ObjectStream& write(ObjectStream& stream) override {
    for (TableElementSet* set : sets_.list) write_table_set(stream, set);
    return stream;
  }
  uint32_t streamSize(ObjectStream& stream) override {
    uint32_t size = 0;
    for (TableElementSet* set : sets_.list) size += table_set_size(stream, set);
    return size;
  }

 private:
  Sets& sets_;
};

bool read_record(ObjectStream& stream, WindowStateRecord& record, Sets& sets) {
  record.readTableSets = [&](ObjectStream& s, uint32_t count) {
    return read_table_sets(s, set_document(), count, sets.list);
  };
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
  Sets sets;
  if (!read_record(*stream, record, sets)) {
    check(record.windowNote == "before" && !record.windowStateSaved && record.placementStale);
    return 0;
  }
  SetsPart setsPart(sets);
  record.tableSets = &setsPart;
  record.tableSetCount = static_cast<uint32_t>(sets.list.size());
  for (TableElementSet* set : sets.list) check(set->usable());
  auto again = std::make_unique<FileStream>(std::tmpfile(), "again", ObjectStream::CreateUpdateBinary);
  write_window_state(*again, record, {800, 600});
  check(again->size() == static_cast<int64_t>(window_state_stream_size(*again, record)));
  again->rewind();
  Parts readParts;
  WindowStateRecord copy;
  readParts.attach(copy);
  Sets copySets;
  check(read_record(*again, copy, copySets));
  check(copySets.list.size() == sets.list.size());
  for (size_t i = 0; i < sets.list.size(); ++i)
    for (int role = 1; role <= 6; ++role)
      check(copySets.list[i]->id(static_cast<TableRole>(role)) == sets.list[i]->id(static_cast<TableRole>(role)));
  check(copy.windowNote == record.windowNote && copy.showTags == record.showTags &&
        copy.formatTags == record.formatTags && copy.showEntitiesAsText == record.showEntitiesAsText &&
        copy.showComments == record.showComments &&
        copy.showIgnoredMarkedSections == record.showIgnoredMarkedSections);
  check(copy.placementStale);  // written on another screen
  return 0;
}
