// Element rules: pseudo-element lookups, checked indexes, elements,
// attributes and values gained at run time, the document form.
#include <gtest/gtest.h>

#include <string>

#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "libnvlocal/file_stream.h"
#include "rules_file_fixture.h"
#include "sgml/editable_rules.h"
#include "sgml/sgml_parser.h"

namespace {

// Exercises EditableRules on small tables built in memory or written to a scratch file and read
// back. Most tests start from sampleRules(), whose five elements stand in name order at the
// indexes given here, so the first element added gets index 5. A typical test edits the tables and
// looks names up again, since an addition can break the sorted order or shift attribute
// definitions. The parser test installs the tables in the shared parser and clears them at its
// end. Reads that may fail run inside catch_frame, whose handler drops the pending failure.
enum : int { kAnd = 0, kB = 1, kBody = 2, kHtml = 3, kP = 4 };

// Each call adopts the tables of a new SampleRules, so a test can edit its rules without changing
// what another test starts from.
EditableRules sampleRules(bool caseSensitive = false) {
  EditableRules r;
  r.setCaseSensitive(caseSensitive);
  r.adopt(SampleRules().elements);
  return r;
}

}  // namespace

// Pseudo-elements have negative ids, so they can never collide with an index into the element
// table.
TEST(EditableRules, PseudoElementLookups) {
  EditableRules r = sampleRules();
  struct Case {
    const char* name;
    int id;
  } cases[] = {{".COMMENT", -2}, {".PROCINS", -3}, {".MARKSEC", -4}, {".ENTREF", -5},
               {".CHARREF", -6}, {".DEFAULT", -1}, {"*", -1},        {".comment", -2}};
  for (const Case& c : cases) EXPECT_EQ(element_index_by_name(r, c.name), c.id) << c.name;
  EditableRules exact = sampleRules(true);
  // -1 is both the id of .DEFAULT and the answer for an unknown name. Under exact case ".comment"
  // therefore reads as -1, and a caller cannot tell the two apart by the id alone.
  EXPECT_EQ(element_index_by_name(exact, ".comment"), -1);
  EXPECT_EQ(element_index_by_name(exact, ".COMMENT"), -2);
  // Names and ids are not a strict inverse: "*" looks up as -1, yet -1 is named ".DEFAULT" and it
  // is -9 that reads back as "*". The gap at -7 answers null, as does an index past the table.
  for (int id : {-1, -2, -3, -4, -5, -6, -9}) EXPECT_NE(element_name(r, id), nullptr) << id;
  EXPECT_STREQ(element_name(r, -1), ".DEFAULT");
  EXPECT_STREQ(element_name(r, -9), "*");
  EXPECT_EQ(element_name(r, -7), nullptr);
  EXPECT_EQ(element_name(r, 99), nullptr);
  // A declared element of that name wins over the pseudo-element.
  r.addElement(".DEFAULT", 5, 0, nullptr);
  EXPECT_EQ(element_index_by_name(r, ".DEFAULT"), 5);
}

// Out-of-range and negative indexes must give a fixed answer and not read outside the tables. The
// answer depends on the method: -1 for numbers, null for names and values, "" for help and
// descriptions.
TEST(EditableRules, LookupsCheckTheirIndexes) {
  EditableRules r = sampleRules();
  EXPECT_EQ(r.elementIndexByName("body"), kBody);  // case-blind rules
  EXPECT_EQ(r.elementIndexByName("P"), kP);
  EXPECT_EQ(r.firstAttribute(-3), -1);
  EXPECT_EQ(r.attributeCount(-3), -1);
  // A negative state number stands for declared content that has no model states, as in the
  // records with modelStart -5 and declaredContent 5 below. Its kind is still answered, but it has
  // no transitions to count.
  EXPECT_EQ(r.stateKind(-5), 3);
  EXPECT_EQ(r.stateRequiredTransitions(-5), -1);
  // P owns definitions 0 (ALIGN) and 1 (ID), and B owns none. The lookup must stay within the
  // element's own range, so ID is not found for B although the definition exists.
  EXPECT_EQ(r.attributeIndexByName(kP, "align"), 0);
  EXPECT_EQ(r.attributeIndexByName(kP, "ID"), 1);
  EXPECT_EQ(r.attributeIndexByName(kB, "ID"), -1);
  EXPECT_EQ(r.attributeIndexByName(77, "ID"), -1);
  // A mere prefix of a stored name must not match.
  EXPECT_EQ(r.attributeIndexByName(kP, "alig"), -1);
  // The look-up follows the case rule when it changes.
  r.setCaseSensitive(true);
  EXPECT_EQ(r.attributeIndexByName(kP, "align"), -1);
  EXPECT_EQ(r.attributeIndexByName(kP, "ALIGN"), 0);
  r.setCaseSensitive(false);
  EXPECT_EQ(r.attributeIndexByName(kP, "Align"), 0);
  // ALIGN holds LEFT, CENTER and RIGHT at 0 to 2, so value 3 is the first one past the end.
  EXPECT_STREQ(r.attributeValue(0, 2), "RIGHT");
  EXPECT_EQ(r.attributeValue(0, 3), nullptr);
  EXPECT_EQ(r.attributeValueIndex(0, "center"), 1);
  EXPECT_STREQ(r.attributeDefault(0), "LEFT");
  EXPECT_EQ(r.attributeDefault(1), nullptr);
  EXPECT_STREQ(r.attributeHelp(0), "Alignment of the paragraph");
  EXPECT_STREQ(r.attributeHelp(1), "");
  EXPECT_STREQ(r.attributeHelp(5000), "");
  EXPECT_EQ(r.attributeName(-1), nullptr);
  EXPECT_EQ(r.attributeName(2), nullptr);
  EXPECT_TRUE(r.hasRequiredAttributes(kP));
  EXPECT_FALSE(r.hasRequiredAttributes(kB));
  // Inclusion lists end with -1. An element without a list, or an invalid index, still yields a
  // readable list that holds just the end mark, so callers can walk the result without a null
  // test.
  EXPECT_EQ(r.inclusionList(kBody)[0], kB);
  EXPECT_EQ(r.inclusionList(kP)[0], -1);
  EXPECT_EQ(r.inclusionList(-4)[0], -1);
  EXPECT_STREQ(r.elementDescription(kHtml), "the document");
  EXPECT_STREQ(r.elementDescription(kB), "");
  EXPECT_EQ(r.contentType(500), -1);
  EXPECT_EQ(r.transitionTag(10000), -1);
  EXPECT_TRUE(r.startTagOmissible(kHtml));
  EXPECT_FALSE(r.endTagOmissible(kP));
  EXPECT_TRUE(is_record_separator_or_space('\r'));
  EXPECT_FALSE(is_record_separator_or_space('x'));
}

TEST(EditableRules, TablesOutOfTheCaseRulesOrderAreSearchedLinearly) {
  ElementSection t = SampleRules().elements;  // "", B, BODY, HTML, P
  // Swapping the name offsets gives the order "", P, BODY, HTML, B. A binary search could miss
  // names here, so the rules must notice the disorder and still find P at B's old index and B at
  // P's.
  std::swap(t.elements[kB].name, t.elements[kP].name);
  EditableRules r;
  r.adopt(t);
  EXPECT_FALSE(r.isSorted());
  EXPECT_EQ(r.elementIndexByName("P"), kB);
  EXPECT_EQ(r.elementIndexByName("B"), kP);
  // Byte order differs from case-blind order for mixed case.
  ElementSection mixed;
  // Ignoring case, "a" comes before "B"; by bytes, 'B' (0x42) comes before 'a' (0x61). The same
  // two records are thus sorted under one rule and unsorted under the other, so a change of rule
  // has to judge the order again.
  for (const char* n : {"a", "B"}) {
    ElementRecord e;
    e.name = static_cast<std::int32_t>(mixed.elementNames.add(n));
    e.modelStart = -5;
    e.declaredContent = 5;
    mixed.elements.push_back(e);
  }
  EditableRules blind;
  blind.setCaseSensitive(false);
  blind.adopt(mixed);
  EXPECT_TRUE(blind.isSorted());
  blind.setCaseSensitive(true);  // "B" < "a" in byte order
  EXPECT_FALSE(blind.isSorted());
  EXPECT_EQ(blind.elementIndexByName("B"), 1);
  EXPECT_EQ(blind.elementIndexByName("b"), -1);
}

TEST(EditableRules, ReadsTheElementsSectionOfARulesFile) {
  SampleRules sample;
  ScratchFile file("editable_section");
  {
    // The enclosing block closes the stream before the file is opened again for reading.
    FileStream out(file.path().c_str(), ObjectStream::CreateUpdateBinary);
    sample.elements.write(out);
  }
  EditableRules r;
  r.setCaseSensitive(false);
  ASSERT_TRUE(catch_frame(
      [&] {
        FileStream in(file.path().c_str(), ObjectStream::ReadBinary);
        r.readFromRulesFile(in);
      },
      [] { set_pending_failure(nullptr); }));
  EXPECT_TRUE(r.isSorted());
  EXPECT_EQ(r.elementCount(), 5);
  // Tables fresh from a file may carry no mark of a run-time edit. Such edits set bits in these
  // flags, as the attribute test below shows with 4 for an added definition and 2 for an added
  // value.
  EXPECT_EQ(r.tables().attributes[0].flags & kAttrEditMarks, 0);
  EXPECT_EQ(r.elementIndexByName("html"), kHtml);
}

TEST(EditableRules, AddedElementsKeepIndexesAndAreFound) {
  EditableRules r = sampleRules();
  EXPECT_TRUE(r.isSorted());
  EXPECT_EQ(r.addElement("P", 1, 0, nullptr), -1);  // present
  EXPECT_EQ(r.addElement("p", 1, 0, nullptr), -1);  // present by the case rule
  // The third argument holds the tag omission flags; 2 lets the end tag be omitted. Content 5 has
  // no model, so the model start becomes -5.
  int empty = r.addElement("AAA", 5, 2, "added");
  int mixed = r.addElement("MIX", 0, 0, nullptr);
  EXPECT_EQ(empty, 5);
  EXPECT_EQ(mixed, 6);
  // New elements go to the end, which keeps existing indexes valid but puts AAA after P. The loop
  // below checks that every name is still found in the unsorted table.
  EXPECT_FALSE(r.isSorted());
  EXPECT_EQ(r.contentModelStart(empty), -5);
  EXPECT_EQ(r.contentModelStart(mixed), -1);  // not state 0 of another model
  EXPECT_TRUE(r.endTagOmissible(empty));
  EXPECT_STREQ(r.elementDescription(empty), "added");
  for (const char* n : {"AAA", "B", "BODY", "HTML", "MIX", "P"}) EXPECT_GE(r.elementIndexByName(n), 0) << n;
  EXPECT_EQ(r.elementIndexByName("P"), kP);
  EXPECT_TRUE(r.tables().validate());
  // Only a declared element can join the added list, and its name is matched by the case rule, so
  // "aaa" marks AAA.
  EXPECT_FALSE(r.addToAddedList("NONE"));
  EXPECT_TRUE(r.addToAddedList("aaa"));
  EXPECT_TRUE(r.isAddedElement(empty));
  EXPECT_FALSE(r.isAddedElement(kP));
  // The included element comes first and the owner of the list second. BODY's list goes from B, -1
  // to P, B, -1.
  EXPECT_TRUE(r.addInclusion(kP, kBody));  // in front of BODY's list
  EXPECT_TRUE(r.addInclusion(kB, kHtml));  // a new list
  EXPECT_EQ(r.inclusionList(kBody)[0], kP);
  EXPECT_EQ(r.inclusionList(kBody)[1], kB);
  EXPECT_EQ(r.inclusionList(kHtml)[0], kB);
  EXPECT_EQ(r.inclusionList(kHtml)[1], -1);
  EXPECT_TRUE(r.tables().validate());
}

TEST(EditableRules, AddedAttributesShiftLaterDefinitions) {
  EditableRules r = sampleRules();
  EXPECT_EQ(r.attributeIndexByName(kP, "ID"), 1);  // looked up before the tables change
  const char* sizes[] = {"SMALL", "LARGE"};
  // B has no attributes: its first definition is appended (index 2).
  int size = r.addAttribute(kB, "SIZE", 15, sizes, 2, 4, "SMALL", false, "How big");
  EXPECT_EQ(size, 2);
  EXPECT_EQ(r.firstAttribute(kB), 2);
  EXPECT_EQ(r.attributeCount(kB), 1);
  // P (definitions 0-1) gains one after its last: B's definitions move up.
  int lang = r.addAttribute(kP, "LANG", 0, nullptr, 0, 0, nullptr, true, nullptr);
  EXPECT_EQ(lang, 2);
  EXPECT_EQ(r.attributeCount(kP), 3);
  EXPECT_EQ(r.firstAttribute(kB), 3);
  EXPECT_EQ(r.attributeIndexByName(kB, "SIZE"), 3);
  EXPECT_EQ(r.attributeIndexByName(kP, "LANG"), 2);
  EXPECT_EQ(r.attributeIndexByName(kP, "ID"), 1);
  // SIZE has moved from 2 to 3 because LANG took its place. Its values, default and help must be
  // reached through the new index, and B's first definition must follow.
  EXPECT_STREQ(r.attributeValue(3, 1), "LARGE");
  EXPECT_STREQ(r.attributeDefault(3), "SMALL");
  EXPECT_EQ(r.attributeDefaultKind(2), 0);
  // Help ids stay parallel to the definitions.
  EXPECT_STREQ(r.attributeHelp(0), "Alignment of the paragraph");
  EXPECT_STREQ(r.attributeHelp(2), "");
  EXPECT_STREQ(r.attributeHelp(3), "How big");
  EXPECT_EQ(r.tables().helpIds.size(), r.tables().attributes.size());
  EXPECT_TRUE(r.hasRequiredAttributes(kP));
  // Rules without help texts gain them parallel to every definition.
  EditableRules bare = sampleRules();
  // Works on a copy of the tables, takes the help texts out and adopts the result, which gives
  // consistent rules without help.
  ElementSection noHelp = bare.tables();
  noHelp.hasHelp = false;
  noHelp.helpIds.clear();
  noHelp.helpStrings = StringSpace();
  bare.adopt(noHelp);
  int first = bare.addAttribute(kHtml, "VERSION", 0, nullptr, 0, 3, nullptr, false, "Which version");
  // The first help text needs an id for every definition, not just the new one. The two sample
  // definitions gain ids that read as "", or the lookups by definition index would be out of step.
  EXPECT_EQ(bare.tables().helpIds.size(), bare.tables().attributes.size());
  EXPECT_STREQ(bare.attributeHelp(first), "Which version");
  EXPECT_STREQ(bare.attributeHelp(0), "");
  EXPECT_EQ(r.tables().attributes[2].flags & 4, 4);  // added at run time
  EXPECT_EQ(r.addAttribute(99, "X", 0, nullptr, 0, 3, nullptr, false, nullptr), -1);

  // A value added to ALIGN becomes its first; SIZE's values, stored later
  // in the same space, still read correctly.
  ASSERT_TRUE(r.addAttributeValue(0, "JUSTIFY"));
  EXPECT_EQ(r.attributeValueCount(0), 4);
  EXPECT_STREQ(r.attributeValue(0, 0), "JUSTIFY");
  EXPECT_STREQ(r.attributeValue(0, 1), "LEFT");
  EXPECT_STREQ(r.attributeValue(0, 3), "RIGHT");
  EXPECT_STREQ(r.attributeValue(3, 0), "SMALL");
  EXPECT_STREQ(r.attributeValue(3, 1), "LARGE");
  EXPECT_EQ(r.tables().attributes[0].flags & 2, 2);
  EXPECT_FALSE(r.addAttributeValue(1, "X"));   // ID has no value group
  EXPECT_FALSE(r.addAttributeValue(40, "X"));  // no such definition
  // Names added in small letters are found by the case rule in force,
  // before and after it changes.
  const char* const small[] = {"dir", "title", "style", "class", "onclick", "nowrap", "width", "valign"};
  for (const char* name : small) ASSERT_GE(r.addAttribute(kP, name, 0, nullptr, 0, 0, nullptr, false, nullptr), 0);
  for (const char* name : small) {
    std::string upper(name);
    // Holds for small ASCII letters only, which is all these names contain: 'd' (100) becomes 100
    // - 97 + 65 = 68, 'D'.
    for (char& c : upper) c = static_cast<char>(c - 'a' + 'A');
    const int found = r.attributeIndexByName(kP, upper.c_str());
    ASSERT_GE(found, 0) << name;
    // The match ignores case, but the name answered keeps the spelling it was added with.
    EXPECT_STREQ(r.attributeName(found), name);
  }
  r.setCaseSensitive(true);
  for (const char* name : small) {
    EXPECT_GE(r.attributeIndexByName(kP, name), 0) << name;
    // The longer name must miss, which shows that a hit compares the whole name and not just its
    // beginning.
    EXPECT_EQ(r.attributeIndexByName(kP, std::string(name).append("x").c_str()), -1) << name;
  }
  EXPECT_EQ(r.attributeIndexByName(kP, "DIR"), -1);
  EXPECT_TRUE(r.tables().validate());
}

TEST(EditableRules, InstallsCopiesOfItsTablesInTheParser) {
  EditableRules r = sampleRules();
  r.installInParser();
  ParserRules& p = sgml_parser().rules();
  EXPECT_EQ(p.elements, r.tables().elements);
  EXPECT_EQ(p.states, r.tables().states);
  EXPECT_TRUE(p.sorted);
  // The parser holds copies, so this change reaches it only through the second install.
  r.addElement("A", 5, 0, nullptr);
  r.installInParser();
  EXPECT_FALSE(sgml_parser().rules().sorted);  // appended out of order: searched linearly
  EXPECT_EQ(sgml_parser().rules().defaultElementIndex("A", false), 5);
  // The parser is shared by the tests, so the sample tables must not stay installed in it.
  sgml_parser().rules().clear();
}

TEST(EditableRules, DocumentFormRoundTripAndDamage) {
  EditableRules r = sampleRules();
  ScratchFile file("editable_doc");
  {
    FileStream out(file.path().c_str(), ObjectStream::CreateUpdateBinary);
    r.writeToDocument(out);
    // The size announced must match the bytes written exactly, including the leading count that
    // readBack consumes.
    EXPECT_EQ(out.tell(), static_cast<std::int64_t>(r.documentStreamSize()));
  }
  auto readBack = [&](EditableRules& back) {
    bool ok = catch_frame(
        [&] {
          FileStream in(file.path().c_str(), ObjectStream::ReadBinary);
          unsigned long count = 0;
          // The count ahead of the tables is taken off here, because readFromDocument expects the
          // stream to stand just behind it.
          in.get(&count);
          back.readFromDocument(in);
        },
        [] { set_pending_failure(nullptr); });
    return ok;
  };
  EditableRules back;
  back.setCaseSensitive(false);
  ASSERT_TRUE(readBack(back));
  ASSERT_EQ(back.elementCount(), 5);
  for (int e = 0; e < 5; ++e) {
    EXPECT_STREQ(back.elementName(e), r.elementName(e));
    EXPECT_EQ(back.firstAttribute(e), r.firstAttribute(e));
  }
  EXPECT_EQ(back.attributeIndexByName(kP, "ID"), 1);
  EXPECT_EQ(back.attributeValue(0, 0), nullptr);  // values do not travel
  EXPECT_TRUE(back.tables().validate());

  // An attribute range beyond the definitions is refused.
  std::string bytes = file.bytes();
  // Two four-byte fields precede the element records of 20 bytes each, so this is byte 4 + 4 + 4 *
  // 20 + 14 = 102. Nine definitions starting at 0 exceed the two that the table has.
  bytes[4 + 4 + kP * 20 + 14] = 9;  // P's attribute count
  file.setBytes(bytes);
  // Starts from filled rules, not empty ones, so that a read which failed halfway and left partial
  // tables behind would show.
  EditableRules damaged = sampleRules();
  EXPECT_FALSE(readBack(damaged));
  EXPECT_EQ(damaged.elementCount(), 5);  // unchanged
  EXPECT_EQ(damaged.attributeCount(kP), 2);
}
