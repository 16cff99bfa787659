/*
 * Checks the byte form in which a table element set is stored and read back. A record written now
 * starts with the 16-bit value -1, followed by six names, each behind a 32-bit length; an older
 * record is just six 16-bit element ids. written() and read() carry a set to bytes and back, and
 * the tests compare bytes, ids and usable(). Two outcomes are kept apart: a damaged record makes
 * the read raise, while a well-formed record naming unknown elements is read without a failure but
 * leaves the set unusable.
 */
#include "features/tables/table_element_set.h"

#include <memory>
#include <string>
#include <vector>

#include "libnvlocal/catch_frame.h"
#include "tests/features/tables/stream_bytes.h"
#include "tests/features/tables/table_test_support.h"

using tabletest::half;
using tabletest::name;
using tabletest::stream_of;
using tabletest::word;

namespace {

class TableElementSetStream : public tabletest::TablesTest {
 protected:
  std::string written(TableElementSet& set) {
    auto stream = stream_of("");
    set.write(*stream);
    // streamSize has to announce exactly the number of bytes that write puts out.
    EXPECT_EQ(static_cast<int64_t>(set.streamSize(*stream)), stream->size());
    return tabletest::bytes_of(*stream);
  }
  // Reads the bytes into a fresh set; false when the read raised.
  bool read(const std::string& bytes, TableElementSet& set, const CompiledRules* rules) {
    // Starting from a new set keeps ids of an earlier lookup out of the result and supplies the
    // rules against which names are resolved, so callers may pass in a set made with nullptr.
    set = TableElementSet(rules);
    auto stream = stream_of(bytes);
    bool ok = true;
    catch_frame([&] { set.read(*stream); },
                [&] {
                  ok = false;
                  // The failure is cleared here so that it does not stay pending after the
                  // expected raise; the caller learns of it through the false result.
                  set_pending_failure(nullptr);
                });
    return ok;
  }
  std::string generic() const {
    // The rows container is stored before the column definition, unlike the order lookupNames
    // takes, where the column definition comes third and the rows container fourth.
    return half(-1) + name("TBLBODY") + name("TBLCDEFS") + name("TBLROWS") + name("TBLCDEF") + name("TBLROW") +
           name("TBLCELL");
  }
};

TEST_F(TableElementSetStream, TheHtmlSetIsStoredByNamesInStoredOrder) {
  CompiledRules html;
  bool loaded = false;
  std::string path = std::string(QV_BINARY_DIR) + "/bin/qvapp4.qvr";
  catch_frame([&] { loaded = html.readFromFile(path.c_str()); }, [] { set_pending_failure(nullptr); });
  ASSERT_TRUE(loaded) << path;
  TableElementSet set(&html);
  ASSERT_TRUE(set.lookupNames({"NVTBODY", "COLDEFS", "COLDEF", "ROWS", "TR", "TD"}));
  // The explicit length is needed because the lengths contain zero bytes, at which a plain C
  // string would end. It adds up as 2 for the marker, then 11 + 11 + 8 + 10 + 6 + 6 for the names
  // with their 4-byte lengths, which makes 54.
  std::string golden("\xFF\xFF"
                     "\x07\x00\x00\x00" "NVTBODY" "\x07\x00\x00\x00" "COLDEFS" "\x04\x00\x00\x00" "ROWS"
                     "\x06\x00\x00\x00" "COLDEF" "\x02\x00\x00\x00" "TR" "\x02\x00\x00\x00" "TD",
                     54);
  EXPECT_EQ(written(set), golden);
  TableElementSet back(nullptr);
  ASSERT_TRUE(read(golden, back, &html));
  for (int r = 1; r <= 6; ++r)
    EXPECT_EQ(back.id(static_cast<TableRole>(r)), set.id(static_cast<TableRole>(r))) << r;
}

TEST_F(TableElementSetStream, ANameOver128BytesIsStoredAsItsFirst128AndReadsBackUnusable) {
  // One W and 199 X make 200 characters, and the lookup below succeeds, so the whole name is an
  // element of the rules.
  std::string longName = "W" + std::string(199, 'X');
  TableElementSet set(rules_.get());
  ASSERT_TRUE(set.lookupNames({longName, "TBLCDEFS", "TBLCDEF", "TBLROWS", "TBLROW", "TBLCELL"}));
  std::string bytes = written(set);
  // Only the first name is cut: 2 + 132 + 12 + 11 + 11 + 10 + 11 gives 189 bytes. The stored
  // length is 128 too, so the following names still start where the reader expects them.
  EXPECT_EQ(bytes.size(), 2u + 4 + 128 + (4 + 8) + (4 + 7) + (4 + 7) + (4 + 6) + (4 + 7));
  EXPECT_EQ(bytes.substr(2, 4 + 128), name(longName.substr(0, 128)));
  TableElementSet back(nullptr);
  EXPECT_TRUE(read(bytes, back, rules_.get()));
  // The 128 characters left are no element name of the rules, so the record reads cleanly but its
  // body stays unknown.
  EXPECT_FALSE(back.usable());
}

TEST_F(TableElementSetStream, OlderIdsAndNamesReadBackUnknownOnesLeaveTheSetUnusable) {
  int body = element("TBLBODY"), defs = element("TBLCDEFS"), def = element("TBLCDEF");
  int rows = element("TBLROWS"), row = element("TBLROW"), cell = element("TBLCELL");
  // An older record has no marker: its first half-word is already the body's id, which is how it
  // differs from a record starting with -1.
  auto ids = [](std::vector<int> v) {
    std::string bytes;
    for (int id : v) bytes += half(static_cast<int16_t>(id));
    return bytes;
  };
  std::string noRow = half(-1) + name("TBLBODY") + name("TBLCDEFS") + name("TBLROWS") + name("TBLCDEF") +
                      name("NOROW") + name("TBLCELL");
  // The stored length is 8 and covers the NUL and the X after it. A reader that stopped at the NUL
  // would see TBLROW and wrongly accept the record.
  std::string withNul = half(-1) + name("TBLBODY") + name("TBLCDEFS") + name("TBLROWS") + name("TBLCDEF") +
                        name(std::string("TBLROW\0X", 8)) + name("TBLCELL");
  struct Case {
    const char* what;
    std::string bytes;
    bool usable;
  } cases[] = {
      {"names", generic(), true},
      {"older ids", ids({body, defs, rows, def, row, cell}), true},
      {"a name the rules lack", noRow, false},
      {"a name holding a NUL", withNul, false},
      {"an older id past the rules", ids({body, defs, rows, def, row, 30000}), false},
      {"an older negative id", ids({body, defs, -5, def, row, cell}), false},
  };
  for (const Case& c : cases) {
    TableElementSet set(nullptr);
    ASSERT_TRUE(read(c.bytes, set, rules_.get())) << c.what;
    EXPECT_EQ(set.usable(), c.usable) << c.what;
    if (!c.usable) continue;
    // These two ids would be swapped if the reader took the stored order for the order of
    // lookupNames.
    EXPECT_EQ(set.id(TableRole::Rows), rows) << c.what;
    EXPECT_EQ(set.id(TableRole::ColumnDef), def) << c.what;
    EXPECT_EQ(set.id(TableRole::Cell), cell) << c.what;
  }
}

TEST_F(TableElementSetStream, TruncatedAndOverlongRecordsRaiseTheFileFormatFailure) {
  std::string good = generic();
  std::vector<std::string> damaged;
  // The complete record has 68 bytes, so this gives the 68 prefixes of 0 to 67 bytes, including
  // cuts inside the marker, a length or a name.
  for (size_t cut = 0; cut < good.size(); ++cut) damaged.push_back(good.substr(0, cut));
  // Here all 129 announced bytes are present, so it is the limit of 128 that refuses the name, not
  // a missing end. The next two announce more bytes than follow, the first with the largest 32-bit
  // length.
  damaged.push_back(half(-1) + word(129) + std::string(129, 'A'));
  damaged.push_back(half(-1) + word(0xFFFFFFFFu) + "TBLBODY");
  damaged.push_back(half(-1) + name("TBLBODY") + word(100) + "TBLCDEFS");
  for (const std::string& bytes : damaged) {
    TableElementSet set(nullptr);
    EXPECT_FALSE(read(bytes, set, rules_.get())) << bytes.size();
    EXPECT_FALSE(set.usable()) << bytes.size();
  }
}

}  // namespace
