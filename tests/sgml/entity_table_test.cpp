// Entity tables: the default entity, definitions and references into the
// rules' entity sets, removal, import and the stored form.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "libnvlocal/catch_frame.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/file_stream.h"
#include "libnvlocal/memory.h"
#include "rules_file_fixture.h"
#include "sgml/entity_set_list.h"
#include "sgml/entity_table.h"
#include "sgml_test_host.h"

namespace {

// The sample rules file read back: set 0 "ISO Latin 1" {amp, eacute},
// set 1 "Symbols" {logo}.
struct LoadedSets {
  LoadedSets() : file("entity_sets") {
    writeSample(rules, file);
    SgmlTestHost host;
    catch_frame([&] { openRulesFile(file.path().c_str(), contents); }, [] { set_pending_failure(nullptr); });
  }
  SampleRules rules;
  ScratchFile file;
  RulesFileContents contents;
};

std::string hex(const std::string& bytes) {
  std::string out;
  char b[4];
  for (unsigned char c : bytes) {
    std::snprintf(b, sizeof b, "%02x", c);
    out += b;
  }
  return out;
}

std::string storedForm(EntityTable& t, const ScratchFile& file) {
  {
    FileStream out(file.path().c_str(), ObjectStream::CreateUpdateBinary);
    t.write(out);
    EXPECT_EQ(out.tell(), static_cast<std::int64_t>(t.streamSize(out)));
  }
  return file.bytes();
}

bool readStored(EntityTable& t, const ScratchFile& file) {
  return catch_frame(
      [&] {
        FileStream in(file.path().c_str(), ObjectStream::ReadBinary);
        t.read(in);
      },
      [] { set_pending_failure(nullptr); });
}

std::string le(std::uint32_t value, int bytes) {
  std::string out;
  for (int b = 0; b < bytes; ++b) out += static_cast<char>((value >> (8 * b)) & 0xFF);
  return out;
}

// The stored form of a table holding the one local TEXT entity "a", with no
// default entity.
std::string oneEntityForm(std::uint32_t comment, std::uint32_t text, std::uint32_t defaultText,
                          const std::string& strings) {
  std::string entry = le(0, 4) + "\x01" + le(0xFFFF, 2) + le(EntityTable::Text, 2) + le(comment, 4) +
                      le(text, 4) + le(0, 4) + le(0, 4) + std::string(1, '\0');
  std::string record = le(0, 4) + le(0, 2) + entry;
  return le(static_cast<std::uint32_t>(record.size()), 4) + record + le(2, 4) + std::string("a\0", 2) +
         le(1, 2) + le(0xFFFF, 2) + le(defaultText, 4) + le(static_cast<std::uint32_t>(strings.size()), 4) +
         strings;
}

}  // namespace

TEST(EntityTable, UndefinedEntriesReadTheDefaultEntity) {
  LoadedSets sets;
  EntityTable t;
  t.setEntitySets(&sets.contents.entitySets, nullptr);
  std::uint16_t d = t.defaultIndex();
  ASSERT_NE(d, 0xFFFF);
  EXPECT_STREQ(t.nameAt(d), "#DEFAULT");
  EXPECT_EQ(t.useCount(d), 1u);
  std::uint16_t u = t.declare("nowhere");
  EXPECT_EQ(t.declare("nowhere"), 0xFFFF);
  EXPECT_TRUE(t.isUndefined(u));
  EXPECT_EQ(t.kind(u), EntityTable::Cdata);  // the default is undefined too: 0 reads as 7
  EXPECT_STREQ(t.text(u), "");
  EXPECT_STREQ(t.publicId(u), "NOT DEFINED");
  EXPECT_STREQ(t.kindName(u), "CDATA");
  // Unknown indexes read as undefined with empty texts.
  EXPECT_TRUE(t.isUndefined(4000));
  EXPECT_STREQ(t.nameAt(4000), "");
  EXPECT_STREQ(t.publicId(4000), "");
  // A second default is refused and takes no use.
  t.defineDefault("other", "x");
  EXPECT_EQ(t.defaultIndex(), d);
  EXPECT_EQ(t.useCount(d), 1u);
}

TEST(EntityTable, ReferencesIntoTheRulesSets) {
  LoadedSets sets;
  EntityTable t;
  t.setEntitySets(&sets.contents.entitySets, nullptr);
  DeclRef eacute = t.refByName("eacute");
  EXPECT_EQ(eacute.origin, DeclRef::RulesSets);
  EXPECT_EQ(eacute.index, 0);
  EXPECT_EQ(t.refName(eacute), "eacute");
  EXPECT_EQ(t.refKind(eacute), EntityTable::Sdata);
  EXPECT_EQ(t.refText(eacute), "[eacute]");
  EXPECT_EQ(t.setNameOfRef(eacute), "ISO Latin 1");
  EXPECT_FALSE(t.refIsCurrent(eacute));
  DeclRef logo = t.refByName("logo");
  EXPECT_EQ(logo.index, 1);
  EXPECT_EQ(t.refPublicId(logo), "-//Sample//ENTITY logo//EN");
  EXPECT_EQ(t.refSystemId(logo), "logo.gif");
  EXPECT_EQ(t.refNotation(logo), "GIF");
  EXPECT_TRUE(t.refIsExternalData(logo));
  EXPECT_EQ(t.refByName("missing").origin, DeclRef::None);

  std::uint16_t e = t.declare("eacute");
  t.defineFromRef(e, eacute);
  EXPECT_TRUE(t.isFromRulesSets(e));
  EXPECT_EQ(t.setIndex(e), 0);
  EXPECT_STREQ(t.text(e), "[eacute]");
  EXPECT_TRUE(t.refIsCurrent(eacute));
  EXPECT_EQ(t.refByName("eacute").origin, DeclRef::Local);  // the local entry now
  std::uint16_t g = t.declare("logo");
  t.defineFromRef(g, logo);
  EXPECT_STREQ(t.notationName(g), "GIF");
  EXPECT_TRUE(t.isExternalData(g));

  // Iterating one set.
  std::vector<std::string> names;
  DeclRef scope;
  scope.set(DeclRef::RulesSets, 0);
  for (DeclRef r = t.firstRef(scope); t.refIsSet(r); r = t.nextRef(r)) names.push_back(t.refName(r));
  EXPECT_EQ(names, (std::vector<std::string>{"amp", "eacute"}));
  // Every set table was released again.
  EXPECT_EQ(sets.contents.entitySets.useCountAt(0), 0);
  EXPECT_EQ(sets.contents.entitySets.useCountAt(1), 0);
}

TEST(EntityTable, RemovingKeepsTheOtherTexts) {
  EntityTable t;
  t.setEntitySets(nullptr, nullptr);
  std::uint16_t a = t.declare("a");
  t.defineInternal(a, EntityTable::Text, nullptr, "alpha");
  std::uint16_t b = t.declare("b");
  t.defineInternal(b, EntityTable::Cdata, "about b", "beta");
  std::uint16_t c = t.declare("c");
  t.defineExternalData(c, EntityTable::Ndata, nullptr, "-//P//EN", "c.gif", "GIF");
  t.setComment(a, "late comment");  // stored apart from a's text
  t.remove(b);
  EXPECT_FALSE(t.isValidIndex(b));
  EXPECT_STREQ(t.text(a), "alpha");
  EXPECT_STREQ(t.comment(a), "late comment");
  EXPECT_STREQ(t.systemId(c), "c.gif");
  EXPECT_STREQ(t.notationName(c), "GIF");
  t.remove(a);
  EXPECT_STREQ(t.publicId(c), "-//P//EN");
  EXPECT_STREQ(t.defaultText(), "NOT DEFINED");
  EXPECT_EQ(t.localCount(), 2);  // the default and c
  EXPECT_TRUE(t.checkIntegrity());
}

TEST(EntityTable, StashedEntriesKeepTheirDefinitionHidden) {
  EntityTable t;
  t.setEntitySets(nullptr, nullptr);
  std::uint16_t a = t.declare("a");
  t.defineInternal(a, EntityTable::Text, nullptr, "alpha");
  std::uint16_t first = 0xFFFF;
  std::uint16_t second = 0xFFFF;
  ASSERT_TRUE(t.stashEntry(a, &first));
  EXPECT_TRUE(t.isUndefined(a));
  EXPECT_STREQ(t.text(first), "alpha");
  EXPECT_FALSE(t.isValidIndex(first));  // hidden
  t.defineInternal(a, EntityTable::Text, nullptr, "again");
  ASSERT_TRUE(t.stashEntry(a, &second));  // a second stash beside the first
  EXPECT_NE(first, second);
  t.swapEntries(a, first);
  EXPECT_STREQ(t.text(a), "alpha");
  EXPECT_STREQ(t.text(second), "again");
  EXPECT_FALSE(t.stashEntry(999, &first));
  EXPECT_TRUE(t.checkIntegrity());
}

TEST(EntityTable, ImportKeepsALocalDefinition) {
  EntityTable from;
  from.setEntitySets(nullptr, nullptr);
  std::uint16_t x = from.declare("x");
  from.defineInternal(x, EntityTable::Text, nullptr, "theirs");
  std::uint16_t y = from.declare("y");
  from.defineExternal(y, EntityTable::External, "c", "-//Y//EN", "y.ent");
  EntityTable to;
  to.setEntitySets(nullptr, nullptr);
  std::uint16_t mine = to.declare("x");
  to.defineInternal(mine, EntityTable::Text, nullptr, "mine");
  std::uint16_t out = 0;
  EXPECT_FALSE(to.importEntity(from, x, &out));
  EXPECT_STREQ(to.text(mine), "mine");
  EXPECT_TRUE(to.importEntity(from, y, &out));
  EXPECT_STREQ(to.systemId(out), "y.ent");
  EXPECT_STREQ(to.comment(out), "c");
  EXPECT_EQ(to.useCount(out), 0u);
  // Without a default, an undefined entity becomes the default.
  EntityTable bare;
  std::uint16_t u = from.declare("u");
  EXPECT_TRUE(bare.importEntity(from, u, &out));
  EXPECT_EQ(bare.defaultIndex(), out);
  EXPECT_STREQ(bare.defaultText(), "#UNDEFINED");
}

// References to a placeholder still count once it takes a definition.
TEST(EntityTable, ImportIntoAPlaceholderKeepsItsUsesAndMark) {
  EntityTable from;
  from.setEntitySets(nullptr, nullptr);
  std::uint16_t x = from.declare("x");
  from.defineInternal(x, EntityTable::Text, nullptr, "theirs");
  EntityTable to;
  to.setEntitySets(nullptr, nullptr);
  std::uint16_t placeholder = to.declare("x");
  to.retain(placeholder);
  to.retain(placeholder);
  to.mark(placeholder);
  std::uint16_t out = 0;
  EXPECT_FALSE(to.importEntity(from, x, &out));
  EXPECT_EQ(out, placeholder);
  EXPECT_STREQ(to.text(out), "theirs");
  EXPECT_EQ(to.useCount(out), 2u);
  EXPECT_TRUE(to.isMarked(out));
}

TEST(EntityTable, StoredFormGoldenBytesAndRoundTrip) {
  LoadedSets sets;
  EntityTable t;
  t.setEntitySets(&sets.contents.entitySets, nullptr);
  DeclRef inSet = t.refByName("eacute");  // before the local entry exists
  std::uint16_t e = t.declare("eacute");
  t.defineFromRef(e, inSet);
  std::uint16_t c = t.declare("c");
  t.defineInternal(c, EntityTable::Text, "n", "t");
  t.retain(c);
  t.mark(c);
  ScratchFile file("entity_table");
  std::string bytes = storedForm(t, file);
  // Names in byte order ("#DEFAULT", "c", "eacute"); each record: name
  // offset, id, then the 25-byte entry {uses x 2 + mark, origin, set index,
  // kind, comment, text, system, notation} and one pad byte.
  const std::string golden =
      "60000000"                                                                  // records: 3 x 32 bytes
      "00000000" "0000" "02000000" "01" "ffff" "0000" "00000000" "01000000" "00000000" "00000000" "00"  // #DEFAULT
      "10000000" "0200" "03000000" "01" "ffff" "0600" "16000000" "18000000" "00000000" "00000000" "00"  // c
      "09000000" "0100" "00000000" "02" "0000" "0800" "00000000" "0d000000" "00000000" "00000000" "00"  // eacute
      "12000000" "2344454641554c5400" "65616375746500" "6300"                    // names
      "0300"                                                                      // ids used up to 3
      "0000" "01000000"                                                           // default index, default text
      "1a000000" "00" "4e4f5420444546494e454400" "5b6561637574655d00" "6e00" "7400";  // strings
  EXPECT_EQ(hex(bytes), golden);

  EntityTable back;
  ASSERT_TRUE(readStored(back, file));
  back.attachEntitySets(&sets.contents.entitySets, nullptr);
  EXPECT_EQ(back.defaultIndex(), t.defaultIndex());
  for (std::uint16_t i : {t.defaultIndex(), e, c}) {
    EXPECT_STREQ(back.nameAt(i), t.nameAt(i));
    EXPECT_EQ(back.kind(i), t.kind(i));
    EXPECT_STREQ(back.text(i), t.text(i));
    EXPECT_STREQ(back.comment(i), t.comment(i));
    EXPECT_EQ(back.origin(i), t.origin(i));
    EXPECT_EQ(back.setIndex(i), t.setIndex(i));
  }
  EXPECT_EQ(back.useCount(c), 1u);
  EXPECT_TRUE(back.isMarked(c));
  EXPECT_TRUE(back.refIsCurrent(back.refInSet(1, DeclRef{DeclRef::RulesSets, 0, -1})));
  EXPECT_STREQ(back.publicId(back.declare("later")), "NOT DEFINED");

  // A text offset beyond the strings is refused; the table is left empty.
  std::string damaged = bytes;
  damaged[damaged.size() - t.strings().length() - 8 + 1] = 0x7F;  // the default text offset
  file.setBytes(damaged);
  EntityTable refused;
  EXPECT_FALSE(readStored(refused, file));
  EXPECT_EQ(refused.first(), 0xFFFF);
  EXPECT_TRUE(refused.checkIntegrity());

  // Two records naming one text are refused (removing one would cut the
  // other's name), and emptying the refused table trusts neither.
  damaged = bytes;
  damaged[4 + 32] = 0x09;  // "c" now names "eacute"'s text
  file.setBytes(damaged);
  EntityTable shared;
  EXPECT_FALSE(readStored(shared, file));
  EXPECT_EQ(shared.first(), 0xFFFF);
  EXPECT_NE(shared.declare("x"), 0xFFFF);
}

TEST(EntityTable, EveryFailedAllocationLeavesASoundTable) {
  long n = 1;
  for (;; ++n) {
    EntityTable t;
    set_local_alloc_failure(n);
    bool ok = catch_frame(
        [&] {
          t.setEntitySets(nullptr, nullptr);
          std::uint16_t a = t.declare("a");
          t.defineInternal(a, EntityTable::Text, "about a", "alpha");
          std::uint16_t b = t.declare("b");
          t.defineExternalData(b, EntityTable::Ndata, nullptr, "-//B//EN", "b.gif", "GIF");
          t.setComment(b, "about b");
          t.remove(a);
        },
        [&] {
          EXPECT_EQ(current_failure()->kind(), AppFail::OutOfMemory) << n;
          set_pending_failure(nullptr);
        });
    bool fired = local_alloc_failure_fired();
    set_local_alloc_failure(0);
    EXPECT_TRUE(t.checkIntegrity()) << n;
    for (std::uint16_t i = t.first(); i != 0xFFFF; i = t.next(i)) {
      std::string text = t.isExternalData(i) && !t.isUndefined(i) ? t.systemId(i) : t.text(i);
      EXPECT_TRUE(text.empty() || text == "alpha" || text == "b.gif") << n << " " << t.nameAt(i);
    }
    if (ok) {
      EXPECT_STREQ(t.systemId(t.indexOf("b")), "b.gif");
      EXPECT_STREQ(t.comment(t.indexOf("b")), "about b");
      EXPECT_EQ(t.indexOf("a"), 0xFFFF);
    }
    if (!fired) break;
  }
  EXPECT_GT(n, 3);
}

// Removing a text cuts it out whole and moves the later offsets down: an
// offset inside a text would survive as garbage (past the strings, for the
// default text of the smallest such form), so reading refuses it.
TEST(EntityTable, ReadRefusesOffsetsThatStartNoText) {
  using namespace std::string_literals;
  const std::string strings = "\0xy\0z\0"s;  // "" at 0, "xy" at 1, "z" at 4
  struct Case {
    const char* what;
    std::uint32_t comment, text, defaultText;
    std::string strings;
    bool accepted;
  } cases[] = {
      {"whole texts", 4, 1, 0, strings, true},
      {"one text shared", 1, 1, 1, strings, true},
      {"default text inside the entity's text", 0, 1, 2, strings, false},
      {"comment inside a text", 2, 1, 0, strings, false},
      {"text at the NUL ending a text", 0, 3, 0, strings, false},
      {"offset 0 not the empty text", 0, 0, 0, "x\0"s, false},
  };
  ScratchFile file("entity_table_offsets");
  for (const Case& c : cases) {
    file.setBytes(oneEntityForm(c.comment, c.text, c.defaultText, c.strings));
    EntityTable t;
    EXPECT_EQ(readStored(t, file), c.accepted) << c.what;
    EXPECT_TRUE(t.checkIntegrity()) << c.what;
    if (!c.accepted) {
      EXPECT_EQ(t.first(), 0xFFFF) << c.what;
      continue;
    }
    EXPECT_STREQ(t.text(t.indexOf("a")), "xy") << c.what;
    std::uint16_t added = t.declare("fuzz");
    t.defineInternal(added, EntityTable::Text, "c", "t");
    t.remove(t.indexOf("a"));
    EXPECT_TRUE(t.checkIntegrity()) << c.what;
    EXPECT_STREQ(t.text(added), "t") << c.what;
    EXPECT_STREQ(t.comment(added), "c") << c.what;
  }
}
