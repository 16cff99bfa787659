// Name dictionaries and declaration references.
#include <gtest/gtest.h>

#include "libnvlocal/catch_frame.h"
#include "libnvlocal/file_stream.h"
#include "rules_file_fixture.h"
#include "sgml/decl_ref.h"
#include "sgml/entity_set_table.h"
#include "sgml/name_dictionary.h"
#include "sgml/parameter_entity_table.h"
#include "sgml/rules_file_io.h"

// Exercises name dictionaries, declaration references and entity set lists, whose entries are
// reached by index, with 0xFFFF as the dictionary's answer for no entry. A dictionary entry is
// made by declare and then filled through the index it returned. Stored forms go to a scratch
// file, have their length compared with streamSize, and are read into a fresh object inside
// catch_frame, which turns a failed read into false. A second declare of a live name is refused
// and must leave texts, value and change count alone.
TEST(NameDictionary, DeclareTwiceLeavesTheEntry) {
  NameDictionary d;
  std::uint16_t id = d.declare("draft");
  ASSERT_NE(id, 0xFFFF);
  d.setText(id, "a comment", "INCLUDE", 2);
  std::uint32_t changes = d.changeCount();
  EXPECT_EQ(d.declare("draft"), 0xFFFF);
  EXPECT_STREQ(d.text(id), "INCLUDE");
  EXPECT_STREQ(d.comment(id), "a comment");
  EXPECT_EQ(d.entryValue(id), 2);
  EXPECT_EQ(d.changeCount(), changes);
}

TEST(NameDictionary, RemoveMovesLaterTextsOnly) {
  NameDictionary d;
  std::uint16_t a = d.declare("a"), b = d.declare("b"), c = d.declare("c");
  d.setText(a, "ca", "ta", 0);
  d.setText(b, "cb", "tb", 0);
  d.setText(c, nullptr, "tc", 0);
  d.setComment(a, "late comment", 0);  // a's comment now lies apart from its text
  // Cutting out "cb" and "tb" shifts the bytes behind them, so c's text offset has to drop while
  // a's text, which lies in front, must stay where it is.
  d.remove(b);
  EXPECT_FALSE(d.isValidIndex(b));
  EXPECT_STREQ(d.text(a), "ta");
  EXPECT_STREQ(d.text(c), "tc");
  // Both of a's pieces go, although they are not adjacent. What remains is 1 byte for the NUL, 3
  // for "tc" and 3 for the replaced "ca", each with its terminator: 7 in all.
  d.remove(a);
  EXPECT_STREQ(d.text(c), "tc");
  // The leading NUL, "tc" and a's first comment, which setComment replaced
  // without cutting it out.
  EXPECT_EQ(d.texts().length(), 7u);
}

TEST(NameDictionary, FallbackUsesAndMarks) {
  ParameterEntityTable rules;
  rules.add("HTML.Reserved");
  NameDictionary d;
  EXPECT_FALSE(d.isDeclared("HTML.Reserved"));
  // The dictionary is given an address, so rules has to outlive it; being declared first, it is
  // destroyed last.
  d.setFallback(&rules);
  EXPECT_TRUE(d.hasFallback());
  EXPECT_TRUE(d.isDeclared("HTML.Reserved"));
  std::uint16_t id = d.declare("x");
  d.addUse(id);
  d.mark(id);
  // The release cancels the one addUse and brings the count back to 0. Marks are kept apart from
  // the count, so only clearMarks removes the mark.
  d.release(id);
  EXPECT_EQ(d.useCount(id), 0u);
  EXPECT_TRUE(d.isMarked(id));
  d.clearMarks();
  EXPECT_FALSE(d.isMarked(id));
}

TEST(NameDictionary, ImportStashAndHide) {
  NameDictionary from, to;
  std::uint16_t src = from.declare("ent");
  from.setText(src, "why", "text", 5);
  std::uint16_t got = 0;
  ASSERT_TRUE(to.importEntry(from, src, &got));
  EXPECT_STREQ(to.text(got), "text");
  EXPECT_STREQ(to.comment(got), "why");
  EXPECT_FALSE(to.importEntry(from, src, &got));  // already live
  std::uint16_t stash = 0;
  // Stashing moves the contents to a second, hidden entry: the value 5 can be read through the
  // stash index, while the entry still found as "ent" has lost its text.
  ASSERT_TRUE(to.stashEntry(to.indexOf("ent"), &stash));
  EXPECT_FALSE(to.isValidIndex(stash));  // hidden
  EXPECT_EQ(to.entryValue(stash), 5);
  EXPECT_FALSE(to.hasText(to.indexOf("ent")));
  // The index is fetched before hiding because it is what restoreEntry needs to bring the entry
  // back.
  std::uint16_t id = to.indexOf("ent");
  EXPECT_TRUE(to.hideEntry(id));
  EXPECT_FALSE(to.isValidIndex(id));
  EXPECT_TRUE(to.restoreEntry(id));
  EXPECT_TRUE(to.isValidIndex(id));
}

TEST(NameDictionary, StoredFormRoundTripsAndDamageIsRefused) {
  NameDictionary d;
  d.setText(d.declare("one"), "c1", "t1", 1);
  d.setText(d.declare("two"), nullptr, "t2", 0);
  ScratchFile file("dictionary");
  {
    FileStream out(file.path().c_str(), ObjectStream::CreateUpdateBinary);
    d.write(out);
    EXPECT_EQ(out.tell(), static_cast<std::int64_t>(d.streamSize(out)));
  }
  NameDictionary back;
  {
    FileStream in(file.path().c_str(), ObjectStream::ReadBinary);
    ASSERT_TRUE(catch_frame([&] { back.read(in); }, [] { set_pending_failure(nullptr); }));
  }
  EXPECT_STREQ(back.text(back.indexOf("one")), "t1");
  EXPECT_STREQ(back.comment(back.indexOf("one")), "c1");
  EXPECT_STREQ(back.text(back.indexOf("two")), "t2");
  std::string bytes = file.bytes();
  // The texts are the last part of the stored form, preceded by their 4-byte length. Here they
  // take 1 + 3 + 3 + 3 = 10 bytes, so the length field starts 14 bytes before the end.
  std::size_t texts = bytes.size() - back.texts().length() - 4;
  rules_io::storeLong(reinterpret_cast<unsigned char*>(bytes.data()) + texts, 3);  // texts cut short
  file.setBytes(bytes);
  NameDictionary bad;
  FileStream in(file.path().c_str(), ObjectStream::ReadBinary);
  // The length 3 no longer agrees with the entries and the bytes that follow, so read fails, and
  // the dictionary must be left without entries.
  EXPECT_FALSE(catch_frame([&] { bad.read(in); }, [] { set_pending_failure(nullptr); }));
  EXPECT_EQ(bad.first(), 0xFFFF);
}

TEST(DeclRef, LocalIndexForms) {
  DeclRef r;
  // Starting from a filled reference shows that -1 resets origin and index too, and not just the
  // local index.
  r.set(DeclRef::RulesSets, 4);
  r.fromLocalIndex(-1);
  EXPECT_EQ(r.origin, DeclRef::None);
  EXPECT_EQ(r.index, -1);
  EXPECT_EQ(r.localIndex, -1);
  r.fromLocalIndex(7);
  EXPECT_EQ(r.origin, DeclRef::Local);
  EXPECT_EQ(r.localIndex, 7);
  EXPECT_EQ(DeclRef::empty(), DeclRef());
}

TEST(EntitySetList, SavedFormAndRemovingSets) {
  SampleRules rules;
  ScratchFile rulesFile("sets");
  writeSample(rules, rulesFile);
  RulesFileContents contents;
  ASSERT_TRUE(catch_frame([&] { openRulesFile(rulesFile.path().c_str(), contents); },
                          [] { set_pending_failure(nullptr); }));
  EntitySetList& sets = contents.entitySets;
  ScratchFile saved("sets_saved");
  {
    FileStream out(saved.path().c_str(), ObjectStream::CreateUpdateBinary);
    sets.write(out);
    EXPECT_EQ(out.tell(), static_cast<std::int64_t>(sets.streamSize(out)));
  }
  EntitySetList back;
  {
    FileStream in(saved.path().c_str(), ObjectStream::ReadBinary);
    ASSERT_TRUE(catch_frame([&] { back.read(in); }, [] { set_pending_failure(nullptr); }));
  }
  ASSERT_EQ(back.usedCount(), 2);
  EXPECT_STREQ(back.nameAt(1), "Symbols");
  // The offset locates the set's table in the rules file, not in the saved list, so saving must
  // carry it over unchanged. The rules file therefore has to exist for as long as tables may still
  // be loaded.
  EXPECT_EQ(back.tableOffsetAt(1), sets.tableOffsetAt(1));
  // Removing a set does not renumber the others: "Symbols" is still set 1 afterwards.
  back.removeSet(0);
  EXPECT_FALSE(back.isValidIndex(0));
  EXPECT_STREQ(back.nameAt(1), "Symbols");  // offsets moved down with the cut
  EXPECT_STREQ(back.fileNameAt(1), rulesFile.path().c_str());
  ASSERT_NE(back.acquire(1), nullptr);  // still loads from the rules file
  EntitySetList copy(back);
  EXPECT_FALSE(copy.isLoaded(1));  // a copy loads its own tables
}
