/*
 * Builds small rule tables in memory, turns their #FIXED attribute declarations into extension and
 * base sets, counts uses against them and compares the report lines that result. Data runs from a
 * vector of Attr through make_rules into EditableRules, then through a short-lived
 * FixedAttributeList into ExtensionSets. Loading has to come before counting, because the note
 * calls look up what loading declared and give null for anything else. One test checks the
 * attribute list by itself, and the last one runs the same path over the compiled HTML rules, or
 * is skipped when they are absent.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "document/model/extension_sets.h"
#include "document_fixture.h"
#include "sgml/attribute_spec_list.h"
#include "sgml/editable_rules.h"
#include "sgml/fixed_attribute_list.h"

namespace {

// Small rules: HTML with the set lists, TABLE, IMG and P with #FIXED
// declarations given per case.
struct Attr {
  // Has to be one of the four elements make_rules adds, since the row is attached by looking this
  // name up.
  const char* element;
  const char* name;
  // Rows with 5 are collected as fixed declarations. Rows with 3 carry no value and rows with 4 a
  // plain default, and neither kind declares anything for a set.
  int defaultKind;
  const char* value;
};

// All elements go in before the first attribute, so the rows may name them in any order. The
// element order here also fixes the order in which fixed attributes are collected later.
EditableRules make_rules(const std::vector<Attr>& attrs) {
  EditableRules r;
  for (const char* e : {"HTML", "TABLE", "IMG", "P"}) r.addElement(e, 1, 0, nullptr);
  for (const Attr& a : attrs)
    r.addAttribute(r.elementIndexByName(a.element), a.name, declared_value::kCdata, nullptr, 0, a.defaultKind,
                   a.value, false, nullptr);
  return r;
}

// The value is a run of quoted pairs, a key and then a display name. X1 is the prefix that
// declaring attributes such as X1-ELEMENT use, and a set can be found by either string.
const Attr kSets{"HTML", "HTML-EXTENSION-TYPES", default_kind::kFixed, "'X1' 'First browser' 'X2' 'Second browser'"};
const Attr kBase{"HTML", "BASE-TYPES", default_kind::kFixed, "'B1' 'Old browser'"};

// The list is freed as soon as the sets are loaded, so the tests also depend on the sets not
// needing it afterwards. A failed ASSERT here leaves this helper but not the calling test.
void load(ExtensionSets& sets, const EditableRules& rules) {
  FixedAttributeList* fixed = newFixedAttributeList();
  ASSERT_NE(fixed, nullptr);
  fixed->collect(rules);
  sets.load(*fixed, rules);
  freeFixedAttributeList(fixed);
}

// One use as the validation walk counts it.
struct Use {
  const char* element;
  const char* attribute;  // null: the element itself
  const char* value;
};

// One attribute use can raise two counters: IMG ALIGN "TextTop" counts for the declared value
// TEXTTOP and again for the attribute ALIGN. It does not count for the element, which needs a use
// with a null attribute. A null record means no set declares the item, so nothing is counted.
void count(ExtensionSets& sets, const EditableRules& rules, const Use& use) {
  int element = rules.elementIndexByName(use.element);
  if (!use.attribute) {
    if (ExtensionUsage* u = sets.noteElement(element)) ++u->count;
    return;
  }
  int attribute = rules.attributeIndexByName(element, use.attribute);
  if (ExtensionUsage* u = sets.noteAttributeValue(element, attribute, use.value)) ++u->count;
  if (ExtensionUsage* u = sets.noteAttribute(element, attribute)) ++u->count;
}

// "(no set)" keeps an undeclared key apart from a set that exists but has no uses, which gives an
// empty string.
std::string report(ExtensionSets& sets, const char* key) {
  ExtensionSet* set = sets.findSet(key);
  if (!set) return "(no set)";
  std::string text;
  for (const std::string& line : set->reportLines()) text += line + "\n";
  return text;
}

TEST(ExtensionSets, DeclarationsAndUsesGiveTheReportLines) {
  struct Case {
    const char* what;
    std::vector<Attr> attrs;
    std::vector<Use> uses;
    const char* key;
    const char* expected;  // the set's report lines
  } cases[] = {
      {"attribute list, one used twice",
       {kSets, {"TABLE", "BGCOLOR", 3, nullptr}, {"TABLE", "BORDER", 3, nullptr},
        {"TABLE", "X1-ATTRIBUTE", 5, "BGCOLOR;BORDER"}},
       {{"TABLE", "BORDER", "1"}, {"TABLE", "BORDER", "2"}},
       "X1",
       "attribute BORDER for element TABLE (2 times)\n"},
      {"value compared ignoring case",
       {kSets, {"IMG", "ALIGN", 3, nullptr}, {"IMG", "X2-ATTRVAL", 5, "ALIGN:ABSMIDDLE;ALIGN:"}},
       {{"IMG", "ALIGN", "absmiddle"}, {"IMG", "ALIGN", "left"}},
       "Second browser",
       "value ABSMIDDLE for attribute ALIGN on element IMG\n"},
      {"elements first, then attributes, then values; text after the dot ignored",
       {kSets, {"IMG", "ALIGN", 3, nullptr}, {"IMG", "X1-ATTRVAL", 5, "ALIGN:TEXTTOP"},
        {"IMG", "X1-ATTRIBUTE", 5, "ALIGN"}, {"IMG", "X1-ELEMENT.2", 5, "IMG"}},
       {{"IMG", "ALIGN", "TextTop"}, {"IMG", nullptr, nullptr}},
       "X1",
       "element IMG\nattribute ALIGN for element IMG\nvalue TEXTTOP for attribute ALIGN on element IMG\n"},
      {"unknown key, unknown kind, undeclared attribute and non-fixed defaults ignored",
       {kSets, {"P", "ALIGN", 3, nullptr}, {"P", "X9-ELEMENT", 5, "P"}, {"P", "X1-Element", 5, "P"},
        {"P", "X1-ATTRIBUTE", 5, "NOSUCH;ALIGN"}, {"TABLE", "X1-ELEMENT", 4, "TABLE"}},
       {{"P", nullptr, nullptr}, {"P", "ALIGN", "left"}, {"TABLE", nullptr, nullptr}},
       "X1",
       "attribute ALIGN for element P\n"},
      {"unused set reports nothing",
       {kSets, {"P", "X1-ELEMENT", 5, "P"}},
       {},
       "X1",
       ""},
      {"no HTML-EXTENSION-TYPES: no set at all, base sets neither",
       {kBase, {"P", "B1-ELEMENT", 5, "P"}},
       {{"P", nullptr, nullptr}},
       "B1",
       "(no set)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EditableRules rules = make_rules(c.attrs);
    ExtensionSets sets;
    load(sets, rules);
    for (const Use& u : c.uses) count(sets, rules, u);
    EXPECT_EQ(report(sets, c.key), c.expected);
    // Comparing with the one expected text is enough because no row uses a set other than the one
    // its key names.
    EXPECT_EQ(sets.anyUsed(), std::string(c.expected) != "" && std::string(c.expected) != "(no set)");
  }
}

// P is declared by two extension sets and one base set, TABLE by X2 alone. The test raises a
// single counter and looks at it through all three sets.
TEST(ExtensionSets, TwoSetsShareOneRecordAndUsedSetsAreWalkedInOrder) {
  EditableRules rules = make_rules({kSets, kBase, {"P", "X1-ELEMENT", 5, "P"}, {"P", "X2-ELEMENT", 5, "P"},
                                    {"P", "B1-ELEMENT", 5, "P"}, {"TABLE", "X2-ELEMENT", 5, "TABLE"},
                                    // A key known already is not added again.
                                    {"HTML", "BASE-TYPES.AGAIN", 5, "'X1' 'Other'"}});
  ExtensionSets sets;
  load(sets, rules);
  int p = rules.elementIndexByName("P");
  ExtensionUsage* use = sets.noteElement(p);
  ASSERT_NE(use, nullptr);
  ++use->count;
  // HTML carries the declarations but is not itself declared by a set, so there is no record for
  // it.
  EXPECT_EQ(sets.noteElement(rules.elementIndexByName("HTML")), nullptr);
  EXPECT_EQ(report(sets, "X1"), "element P\n");
  EXPECT_EQ(report(sets, "X2"), "element P\n");
  EXPECT_EQ(report(sets, "B1"), "element P\n");

  std::vector<std::string> used;
  // The position of the walk is kept inside the sets: firstUsedSet starts it and nextUsedSet
  // carries it on until null.
  for (ExtensionSet* s = sets.firstUsedSet(ExtensionSets::Kind::Extension); s;
       s = sets.nextUsedSet(ExtensionSets::Kind::Extension))
    used.push_back(s->name());
  EXPECT_EQ(used, (std::vector<std::string>{"First browser", "Second browser"}));
  ASSERT_NE(sets.firstUsedSet(ExtensionSets::Kind::Base), nullptr);
  EXPECT_EQ(sets.firstUsedSet(ExtensionSets::Kind::Base)->name(), "Old browser");
  EXPECT_EQ(sets.nextUsedSet(ExtensionSets::Kind::Base), nullptr);

  // Clearing drops the counts but keeps the declarations, so TABLE can be noted again without
  // another load. X1 then has no use, and the walk starts at X2.
  sets.clearUsage();
  EXPECT_FALSE(sets.anyUsed());
  EXPECT_EQ(sets.firstUsedSet(ExtensionSets::Kind::Extension), nullptr);
  ++sets.noteElement(rules.elementIndexByName("TABLE"))->count;
  ASSERT_NE(sets.firstUsedSet(ExtensionSets::Kind::Extension), nullptr);
  EXPECT_EQ(sets.firstUsedSet(ExtensionSets::Kind::Extension)->key(), "X2");
}

TEST(FixedAttributeList, CollectsFixedDefaultsInElementOrderAndInternsNames) {
  EditableRules rules = make_rules({{"P", "X1-ELEMENT", 5, "P"},
                                    {"HTML", "VERSION", 3, nullptr},
                                    {"IMG", "X1-ELEMENT", 5, "IMG"},
                                    {"HTML", "X1-ELEMENT", 5, "H"},
                                    {"IMG", "ALT", 4, "none"}});
  FixedAttributeList list;
  // Each call appends instead of replacing: three rows are fixed, so 25 rounds give 75 entries.
  // VERSION and ALT are left out.
  for (int i = 0; i < 25; ++i) list.collect(rules);  // grows past its first room
  ASSERT_EQ(list.count(), 75);
  EXPECT_EQ(list.room() % FixedAttributeList::kRoomStep, 0U);
  std::vector<std::string> order;
  for (int i = 0; i < 3; ++i) order.push_back(rules.elementName(list.at(i).element));
  // P was declared first but comes last, because entries follow the element index and not the
  // order of declaration.
  EXPECT_EQ(order, (std::vector<std::string>{"HTML", "IMG", "P"}));
  EXPECT_EQ(list.at(0).name, list.at(1).name);  // one interned name
  const FixedAttributeEntry* img = list.find(rules.elementIndexByName("IMG"), "X1-ELEMENT");
  ASSERT_NE(img, nullptr);
  EXPECT_STREQ(FixedAttributeList::fixedValue(*img, rules), "IMG");
  EXPECT_EQ(list.find(rules.elementIndexByName("IMG"), "ALT"), nullptr);  // a plain default
  EXPECT_EQ(list.find(rules.elementIndexByName("TABLE"), "X1-ELEMENT"), nullptr);
  // Passes if the call returns: freeing null has to be accepted.
  freeFixedAttributeList(nullptr);
}

TEST(ExtensionSets, TheProductRulesDeclareTheirSets) {
  auto compiled = doctest::html_rules();
  if (!compiled) GTEST_SKIP() << "no compiled rules at " << doctest::html_rules_path();
  const EditableRules& rules = compiled->elementRules();
  ExtensionSets sets;
  load(sets, rules);
  for (const char* key : {"NS", "MS"}) {
    ASSERT_NE(sets.findSet(key), nullptr) << key;
    // Looking a set up by its key and by its display name has to lead to the same object.
    EXPECT_EQ(sets.findSet(sets.findSet(key)->name().c_str()), sets.findSet(key));
  }
  // An ASSERT, because the two lines after it index into the list.
  ASSERT_EQ(sets.sets(ExtensionSets::Kind::Base).size(), 2U);
  EXPECT_EQ(sets.sets(ExtensionSets::Kind::Base)[0]->key(), "H20");
  EXPECT_EQ(sets.sets(ExtensionSets::Kind::Base)[1]->name(), "HTML 3.2");
  EXPECT_EQ(sets.findSet("NS")->name(), "Netscape Navigator");
  int body = rules.elementIndexByName("BODY");
  ExtensionUsage* margin = sets.noteAttribute(body, rules.attributeIndexByName(body, "MARGINWIDTH"));
  ASSERT_NE(margin, nullptr);
  ++margin->count;
  EXPECT_EQ(report(sets, "Netscape Navigator"), "attribute MARGINWIDTH for element BODY\n");
}

}  // namespace
