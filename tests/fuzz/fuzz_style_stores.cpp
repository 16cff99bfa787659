// Stored style records and stores from arbitrary bytes: the first byte
// picks a record or store kind, the rest is read as its stored form.  A
// form that reads must size and write itself consistently, read back from
// what it wrote to the same bytes, and survive its property list, text
// form, copies and lookups; a damaged form must end in a failure with the
// object empty, never a crash or a leak.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "libnvlocal/app_services.h"
#include "libnvlocal/catch_frame.h"
#include "libnvlocal/file_stream.h"
#include "libnvlocal/memory_stream.h"
#include "libnvlocal/rc_init.h"
#include "styles/affix_record.h"
#include "styles/color_map.h"
#include "styles/face_name_table.h"
#include "styles/global_style_record.h"
#include "styles/property_list.h"
#include "styles/rule_store.h"
#include "styles/ruler_record.h"
#include "styles/spacing_store.h"
#include "styles/stored_form.h"
#include "styles/style_record_ex.h"
#include "styles/style_sheet_store.h"
#include "styles/style_store.h"
#include "styles/style_text_writer.h"
#include "styles/tab_stop_list.h"
#include "tests/fuzz/quiet_configuration.h"

namespace {

// Called once, for the first input; a null answer makes the entry point return without looking at
// the bytes.
ColorMap* set_up() {
  if (!fuzz_host::startQuietConfiguration()) return nullptr;
  return new ColorMap;  // the program-wide map, kept for the run
}

// A rule: element id, then a counted name.
class FuzzRule : public StoredRule {
 public:
  static std::unique_ptr<StoredRule> make() { return std::make_unique<FuzzRule>(); }
  int32_t elementId() const override { return element_; }
  std::unique_ptr<StoredRule> cloneRule() const override { return std::make_unique<FuzzRule>(*this); }
  // The stored form is four bytes of element id, four of length, then the name, so a three-byte
  // name takes 11 bytes. read() and streamSize() must follow the same layout, because round_trip
  // compares the store's size with the bytes written.
  void write(ObjectStream& stream) const override {
    stream.put(element_).put(static_cast<uint32_t>(name_.size()));
    stream.putArray(name_.data(), static_cast<uint32_t>(name_.size()));
  }
  void read(ObjectStream& stream) override {
    uint32_t length = 0;
    // With fewer than eight bytes left the rule keeps its element id of -1 and its empty name.
    if (!stored_bytes_left(stream, 8)) return;
    stream.get(&element_).get(&length);
    name_ = read_stored_bytes(stream, length);
  }
  uint32_t streamSize() const override { return 8 + static_cast<uint32_t>(name_.size()); }

 private:
  int32_t element_ = -1;
  std::string name_;
};

using Bytes = std::vector<unsigned char>;

// Gives the object's binary form as bytes. open_memstream sets buffer and length only on a flush
// or close, so the flush must come before the copy. The free stands outside the block so that the
// FileStream is gone before its memory is.
Bytes written(PersistentObject& object) {
  char* buffer = nullptr;
  size_t length = 0;
  Bytes bytes;
  {
    FileStream stream(open_memstream(&buffer, &length), "fuzz output", ObjectStream::WriteBinary);
    object.write(stream);
    stream.flush();
    bytes.assign(buffer, buffer + length);
  }
  std::free(buffer);
  return bytes;
}

// Reads the object from the bytes; true when no failure arrived.
bool read_from(PersistentObject& object, Bytes bytes) {
  // fmemopen wants writable memory, which the by-value parameter supplies; it also outlives the
  // stream. If an empty input gets no file, the answer is false, as for a damaged form.
  std::FILE* file = fmemopen(bytes.empty() ? nullptr : bytes.data(), bytes.size(), "rb");
  if (!file) return false;
  FileStream stream(file, "fuzz input", ObjectStream::ReadBinary);
  return catch_frame([&] { object.read(stream); }, [] { set_pending_failure(nullptr); });
}

// Ends a failure raised by the body here and clears it, so the next step still runs. A check that
// fails inside still stops the process, since it traps instead of raising a failure.
template <class Body>
void guarded(Body&& body) {
  catch_frame(body, [] { set_pending_failure(nullptr); });
}

// Traps instead of using assert, so the checks also hold in builds with NDEBUG.
void check(bool holds) {
  if (!holds) __builtin_trap();
}

// What every readable object must do.
void round_trip(PersistentObject& object, const std::function<std::unique_ptr<PersistentObject>()>& fresh) {
  // What the object writes is the reference, not the fuzz input, which may hold further bytes
  // after the stored form.
  Bytes first = written(object);
  check(object.streamSize(*std::make_unique<MemoryStream>(16)) == first.size());
  std::unique_ptr<PersistentObject> again = fresh();
  check(read_from(*again, first));
  check(written(*again) == first);
  // A clone that fails or gives null is accepted; one that is made must write the same bytes as
  // its source.
  guarded([&] {
    std::unique_ptr<ObjectBase> copy(object.clone());
    if (!copy) return;
    // A copied record has no affixes of its own.
    if (auto* record = dynamic_cast<StyleRecord*>(copy.get()))
      record->setAffixId(static_cast<StyleRecord&>(object).affixId());
    check(written(*static_cast<PersistentObject*>(copy.get())) == first);
  });
  // The text form is compared with nothing; it only has to return or end in a failure.
  guarded([&] {
    MemoryStream text(64);
    StyleTextMode text_mode;
    object.write(text);
  });
}

// Comparing these vectors demands the same number of values, in the same order, with the same
// text.
std::vector<std::string> texts_of(const PropertyList& list) {
  std::vector<std::string> texts;
  for (const StyleValue& value : list) texts.push_back(value.toText());
  return texts;
}

// A record made from a record's property list gives the same list.
void exercise_record(StyleRecord& record, const StyleRecordLinks& links) {
  PropertyList list;
  record.toPropertyList(list, links);
  std::unique_ptr<StyleRecord> back;
  if (record.kind() == 1)
    back = std::make_unique<StyleRecordEx>();
  else
    back = std::make_unique<StyleRecord>();
  back->applyProperties(list);
  // The affix id is carried over by hand before the second list is made, so the comparison does
  // not depend on applyProperties setting it.
  back->setAffixId(record.affixId());
  PropertyList again;
  back->toPropertyList(again, links);
  check(texts_of(again) == texts_of(list));
}

// The walk comes first, while the store is still as it was read; remove and add then change it.
// Ids 0 and slotLimit() are asked for without knowing whether they are live, and the answers are
// ignored.
template <class Store>
void exercise_store(Store& store) {
  for (uint16_t id = store.firstLive(); id != StyleStore::kNone; id = store.nextLive(id)) check(store.lookup(id));
  store.get(0);
  store.get(store.slotLimit());
  store.remove(0);
  guarded([&] {
    // The record type comes from the return type of lookup, which decltype does not call. Since
    // made is passed as an lvalue, it still frees the record if add fails before taking it.
    auto made = std::make_unique<std::remove_pointer_t<decltype(store.lookup(0))>>();
    store.add(made);
  });
}

// Returning the base pointer gives each instance the same function type, which the choice between
// two records and the table of kinds below both need.
template <class T>
std::unique_ptr<PersistentObject> make() {
  return std::make_unique<T>();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static ColorMap* map = set_up();
  if (!map || size == 0) return 0;
  reset_failure_state();
  Bytes bytes(data + 1, data + size);
  // The remainder is 0 to 14 and each value has a case; a first byte of 17 gives 2, a RulerRecord.
  switch (data[0] % 15) {
    case 0:
    case 1: {
      auto fresh = data[0] % 15 == 0 ? make<StyleRecord> : make<StyleRecordEx>;
      std::unique_ptr<PersistentObject> record = fresh();
      if (!read_from(*record, bytes)) break;
      round_trip(*record, fresh);
      guarded([&] { exercise_record(static_cast<StyleRecord&>(*record), StyleRecordLinks{}); });
      break;
    }
    case 2:
    case 3:
    case 4:
    case 5: {
      // Cases 2 to 5 index this table from 0, so case 4 takes kinds[2], the AffixRecord.
      std::function<std::unique_ptr<PersistentObject>()> kinds[] = {make<RulerRecord>, make<TabStopList>,
                                                                    make<AffixRecord>, make<GlobalStyleRecord>};
      auto& fresh = kinds[data[0] % 15 - 2];
      std::unique_ptr<PersistentObject> object = fresh();
      if (!read_from(*object, bytes)) break;
      round_trip(*object, fresh);
      if (auto* tabs = dynamic_cast<TabStopList*>(object.get())) {
        TabStopList parsed;
        // The list's own text is parsed into a new list, but the two are not compared.
        guarded([&] { parsed.addFromText(tabs->text().c_str()); });
      }
      break;
    }
    case 6: {
      RulerStore store;
      if (!read_from(store, bytes)) break;
      // Must precede exercise_store, which alters the store.
      round_trip(store, make<RulerStore>);
      exercise_store(store);
      break;
    }
    case 7: {
      TabListStore store;
      if (!read_from(store, bytes)) break;
      round_trip(store, make<TabListStore>);
      exercise_store(store);
      break;
    }
    case 8: {
      AffixStore store;
      if (!read_from(store, bytes)) break;
      round_trip(store, make<AffixStore>);
      exercise_store(store);
      break;
    }
    case 9: {
      ItemStore store;
      if (!read_from(store, bytes)) break;
      round_trip(store, make<ItemStore>);
      exercise_store(store);
      break;
    }
    case 10: {
      SpacingStore store;
      if (!read_from(store, bytes)) break;
      round_trip(store, make<SpacingStore>);
      guarded([&] { store.addDefault(); });
      break;
    }
    case 11: {
      RuleStore store(&FuzzRule::make);
      if (!read_from(store, bytes)) break;
      // A lambda is needed because make<T> cannot pass the rule factory to the constructor.
      round_trip(store, [] { return std::make_unique<RuleStore>(&FuzzRule::make); });
      // Each id the walk for element 1 gives must belong to a rule with that element id.
      for (uint16_t id = store.firstForElement(1); id != RuleStore::kNone; id = store.nextForElement(1, id))
        check(store.ruleOf(id)->elementId() == 1);
      store.takeByStyle(store.styleOf(0));
      break;
    }
    case 12: {
      StyleSheetStore store;
      if (!read_from(store, bytes)) break;
      round_trip(store, make<StyleSheetStore>);
      for (uint16_t id = store.firstId(); id != StyleSheetStore::kNone; id = store.nextId(id)) {
        StyleRecord* record = store.lookup(id);
        check(record != nullptr);
        guarded([&] { exercise_record(*record, StyleRecordLinks{}); });
      }
      // An id equal to the slot count and id 0 are tried after the walk, whether or not they are
      // in use.
      store.get(store.table().ids().slotCount());
      store.take(0);
      break;
    }
    case 13: {
      FaceNameTable faces;
      if (!read_from(faces, bytes)) break;
      round_trip(faces, make<FaceNameTable>);
      for (uint16_t id = faces.firstId(); id != FaceNameTable::kNone; id = faces.nextId(id))
        faces.idOfFaceIndex(faces.faceIndexOf(id));
      break;
    }
    case 14: {
      SpacingRecord record;
      // At most the first six bytes are read: an input of four gives four, one of ten gives six.
      // The record is only read, with no round trip.
      Bytes six(bytes.begin(), bytes.begin() + std::min<size_t>(bytes.size(), 6));
      std::FILE* file = fmemopen(six.empty() ? nullptr : six.data(), six.size(), "rb");
      if (!file) break;
      FileStream stream(file, "fuzz input", ObjectStream::ReadBinary);
      guarded([&] { record.read(stream); });
      break;
    }
  }
  // Also reached by the early breaks, so a form that failed to read leaves no failure state for
  // the next input.
  reset_failure_state();
  return 0;
}
