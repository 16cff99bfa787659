// The window's table sets in the window-state record: written after the
// path and title, read aside and handed over only when the whole record
// reads.
#include <memory>
#include <string>
#include <vector>

#include "features/tables/table_element_set.h"
#include "features/tables/table_set_hooks.h"
#include "libnvlocal/catch_frame.h"
#include "libnvlocal/persistent_object.h"
#include "tests/features/tables/stream_bytes.h"
#include "tests/features/tables/table_test_support.h"
#include "views/docwindow/window_state_record.h"

using tabletest::half;
using tabletest::name;
using tabletest::stream_of;

namespace {

// Stored bytes standing for one part of the record (or for its sets).
class RawPart : public PersistentObject {
 public:
  explicit RawPart(std::string bytes = "") : bytes_(std::move(bytes)) {}
  // The bytes go out as given, whatever count the record states, which lets a test pair a count
  // with sets that don't match it.
  ObjectStream& write(ObjectStream& stream) override {
    return stream.putArray(bytes_.data(), static_cast<uint32_t>(bytes_.size()));
  }
  ObjectStream& read(ObjectStream& stream) override { return stream; }
  // Must equal what write puts out, because record() compares the computed size of the whole
  // record with the size of the stream.
  uint32_t streamSize(ObjectStream&) override { return static_cast<uint32_t>(bytes_.size()); }

 private:
  std::string bytes_;
};

class TableElementSetRecord : public tabletest::TablesTest {
 protected:
  // The sets go first, while the document and rules that the base class releases are still there.
  void TearDown() override {
    for (TableElementSet* set : sets_) destroy_table_set(set);
    tabletest::TablesTest::TearDown();
  }
  // The stored order differs from the one make_table_set takes: here TBLROWS comes before TBLCDEF,
  // there after it.
  std::string setNames(const char* row) const {
    return half(-1) + name("TBLBODY") + name("TBLCDEFS") + name("TBLROWS") + name("TBLCDEF") + name(row) +
           name("TBLCELL");
  }
  // A record holding `count` and the sets' bytes.
  std::string record(uint32_t count, const std::string& sets) {
    RawPart part(sets);
    WindowStateRecord r;
    r.tableSets = &part;
    r.tableSetCount = count;
    r.windowNote = "note";
    auto stream = stream_of("");
    write_window_state(*stream, r, {1024, 768});
    // Holds the size calculation and the writer together: a part counted but not written, or the
    // reverse, shows up here for every record the tests build.
    EXPECT_EQ(static_cast<int64_t>(window_state_stream_size(*stream, r)), stream->size());
    return tabletest::bytes_of(*stream);
  }
  // Reads the record with the table editor's reader into sets_; false
  // when refused.
  bool read(const std::string& bytes, WindowStateRecord& r) {
    load("");
    r.readTableSets = [&](ObjectStream& s, uint32_t count) { return read_table_sets(s, *document_, count, sets_); };
    auto stream = stream_of(bytes);
    bool ok = false;
    // A refusal may come as a false result or as a raised failure. Both end as false, and the
    // failure is cleared so that the next read starts with none pending.
    catch_frame([&] { ok = read_window_state(*stream, r, {1024, 768}); },
                [&] {
                  ok = false;
                  set_pending_failure(nullptr);
                });
    return ok;
  }

  // Filled by read() and owned by the fixture, which destroys the sets in TearDown.
  std::vector<TableElementSet*> sets_;
};

TEST_F(TableElementSetRecord, SetsWrittenByTheWindowReadBackAndUnknownOnesAreDropped) {
  load("");
  std::unique_ptr<TableElementSet> generic(make_table_set(*document_, {"TBLBODY", "TBLCDEFS", "TBLCDEF", "TBLROWS",
                                                                      "TBLROW", "TBLCELL"}));
  std::unique_ptr<TableElementSet> grid(
      make_table_set(*document_, {"GRID", "TBLCDEFS", "TBLCDEF", "TBLROWS", "TBLROW", "TBLCELL"}));
  ASSERT_TRUE(generic && grid);
  // One element name the rules don't know is enough for no set to be made.
  EXPECT_EQ(make_table_set(*document_, {"TBLBODY", "TBLCDEFS", "TBLCDEF", "TBLROWS", "TBLROW", "NOCELL"}), nullptr);
  auto written = stream_of("");
  write_table_set(*written, generic.get());
  write_table_set(*written, grid.get());
  std::string stored = tabletest::bytes_of(*written);
  // Ties the hand-built bytes of setNames to what the real writer produces, so the damaged records
  // of the next test start from a true layout.
  EXPECT_EQ(stored.substr(0, setNames("TBLROW").size()), setNames("TBLROW"));

  WindowStateRecord r;
  // The count says 3 and three sets are stored, but the last names an unknown row element. It is
  // dropped without refusing the record, so two sets arrive, in stored order.
  ASSERT_TRUE(read(record(3, stored + setNames("NOROW")), r));
  EXPECT_EQ(r.windowNote, "note");
  ASSERT_EQ(sets_.size(), 2u);
  EXPECT_EQ(table_set_body_element(sets_[0]), element("TBLBODY"));
  EXPECT_EQ(table_set_body_element(sets_[1]), element("GRID"));
  EXPECT_EQ(sets_[1]->id(TableRole::Cell), element("TBLCELL"));
}

TEST_F(TableElementSetRecord, DamagedSetsRefuseTheRecordAndAppendNothing) {
  std::string good = setNames("TBLROW");
  std::vector<std::string> damaged = {
      record(1000000, good),  // more sets than bytes
      record(2, good + half(-1) + name("TBLBODY") + tabletest::word(300) + "TBLCDEFS"),
  };
  // Cut anywhere from the count to the end of the sets (the count stands
  // 20 bytes in).
  std::string full = record(2, good + good);
  // The count takes bytes 20 to 23 and the sets follow from 24. The first cut, at 20, loses the
  // whole count; the next, at 27, keeps the count and three bytes of the first set.
  for (size_t cut = 20; cut < 24 + 2 * good.size(); cut += 7) damaged.push_back(full.substr(0, cut));
  for (const std::string& bytes : damaged) {
    WindowStateRecord r;
    r.windowNote = "kept";
    EXPECT_FALSE(read(bytes, r)) << bytes.size();
    // Several of these records hold an intact first set before the damage. It must not be handed
    // over either, so the list stays empty.
    EXPECT_TRUE(sets_.empty()) << bytes.size();
    // The value set before the read has to survive, which shows that a refused record leaves the
    // caller's fields alone.
    EXPECT_EQ(r.windowNote, "kept");
    EXPECT_FALSE(r.windowStateSaved);
  }
}

TEST_F(TableElementSetRecord, WithoutAReaderARecordHoldingSetsIsRefused) {
  std::string bytes = record(1, setNames("TBLROW"));
  WindowStateRecord r;
  auto stream = stream_of(bytes);
  // Starts as true so that the test passes only if the read answers false or raises a failure.
  bool ok = true;
  catch_frame([&] { ok = read_window_state(*stream, r, {1024, 768}); },
              [&] {
                ok = false;
                set_pending_failure(nullptr);
              });
  EXPECT_FALSE(ok);
}

}  // namespace
