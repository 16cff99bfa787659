// The parser's rule tables: element lookup and declaration, stored images
// and installation, ID and IDREF checks, CURRENT values.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "tests/sgml/rules_test_support.h"

namespace {

// Exercises the parser's rule tables, which refer to one another by index and to their strings by
// offset. Tests fill them through the declaration calls, by installing a section, or by writing
// records directly, then check lookups and the matching driven by the content model. Results that
// are remembered between calls must follow such changes. A RulesTestHost owns the parser and
// gathers errors, alerts and questions, and calls that report run inside host.run. The ID checks
// work in two steps: values are recorded as they come and references are resolved at the end.
const std::vector<ElementSpec> kSmall = {
    {"doc", "(head,(p|list)*)", "--", "(note)"},
    {"head", "(#PCDATA)", "-O"},
    {"p", "(#PCDATA)", "-O"},
    {"list", "(item&p?)", "--", nullptr, "(list)"},
    {"item", "RCDATA", "OO"},
    {"note", "EMPTY", "--"},
};

TEST(ParserRules, DeclaringElements) {
  RulesTestHost host;
  ParserRules& r = host.parser().rules();
  // Being referred to is enough to create an element, with kUndeclaredModel in place of a model.
  // The later declaration fills the same record, so indexes already handed out stay good.
  int referred = r.lookupOrCreateElement("A");
  EXPECT_EQ(r.element(referred)->modelStart, kUndeclaredModel);
  EXPECT_EQ(r.documentTypeName, "A");  // the first element made names the type
  EXPECT_TRUE(r.declareElements({"A"}));
  EXPECT_EQ(r.lookupOrCreateElement("A"), referred);
  // Declared content such as EMPTY has no states, so modelStart holds the negated kind instead of
  // the index of a first state. Code that follows modelStart into the states has to check the sign
  // first.
  r.setDeclaredContent(declared::kEmpty);
  EXPECT_EQ(r.element(referred)->modelStart, -declared::kEmpty);
  EXPECT_FALSE(r.declareElements({"A"}));
  EXPECT_EQ(host.errors, std::vector<int>{32});
  EXPECT_EQ(host.alerts[0][1], "The element \"A\" has already been defined.");
}

TEST(ParserRules, ElementLookupSortedAndUnsorted) {
  RulesTestHost host;
  ParserRules& r = host.parser().rules();
  for (const char* name : {"B", "A", "C", "A"}) r.createElement(name);  // a second A
  EXPECT_EQ(r.defaultElementIndex("A", false), 1);  // the first in index order
  EXPECT_EQ(r.defaultElementIndex("Z", false), -1);
  // With true as second argument a miss gives -9 instead of -1, so a caller should test for a
  // negative index rather than for one value.
  EXPECT_EQ(r.defaultElementIndex("Z", true), -9);
  // The parser's hooks lead to the same tables: "C" was created third and has index 2.
  EXPECT_EQ(host.parser().callHook(parser_hooks().elements.elementIndex, "C", 0), 2);
  EXPECT_STREQ(host.parser().callHook(parser_hooks().elements.elementName, ElementIndex{0}), "B");
  EXPECT_STREQ(r.elementName(99), "");
  ParserRules sorted;
  for (const char* name : {"A", "B", "C", "D", "E"}) sorted.createElement(name);
  // Setting the flag does not sort anything; it is right here because the names were created in
  // ascending order. "BB" below would fall between B and C, and must be a miss rather than a
  // neighbour's index.
  sorted.sorted = true;
  for (int i = 0; i < 5; ++i) EXPECT_EQ(sorted.defaultElementIndex(sorted.elementName(i), false), i);
  EXPECT_EQ(sorted.defaultElementIndex("BB", false), -1);
}

// The name hash and the remembered transitions are derived from the
// tables: each change of the tables must show in the next lookup.
TEST(ParserRules, LookupsFollowEveryChangeOfTheTables) {
  RulesTestHost host;
  ParserRules& r = host.parser().rules();
  r.createElement("A");
  // The miss comes first on purpose: if this answer were remembered past the next createElement, B
  // would stay unknown.
  EXPECT_EQ(r.defaultElementIndex("B", false), -1);
  r.createElement("B");  // made after a lookup
  EXPECT_EQ(r.defaultElementIndex("B", false), 1);
  ElementSection renamed = r.section();
  // The section is a copy, so the rules see nothing of this until install. Records hold offsets
  // into elementNames, so a fresh string space makes the old offsets worthless and the names of
  // both elements are added again.
  renamed.elementNames = StringSpace();
  for (ElementRecord& e : renamed.elements) e.name = 0;
  renamed.elements[0].name = static_cast<std::int32_t>(renamed.elementNames.add("X"));
  renamed.elements[1].name = static_cast<std::int32_t>(renamed.elementNames.add("A"));
  r.install(renamed, false);  // as many elements, other names
  EXPECT_EQ(r.defaultElementIndex("A", false), 1);
  EXPECT_EQ(r.defaultElementIndex("B", false), -1);
  r.clear();
  EXPECT_EQ(r.defaultElementIndex("A", false), -1);

  ASSERT_TRUE(host.declare(kSmall));
  int doc = r.defaultElementIndex("DOC", false);
  int head = r.defaultElementIndex("HEAD", false);
  int start = r.element(doc)->modelStart;
  // Asking once before the change lets the transition be remembered; without this call the check
  // after install could not show a stale answer.
  int first = host.parser().contentModel().nextState(start, head);
  ASSERT_GE(first, 0);
  ElementSection changed = r.section();
  // A state's transitions lie in a row from firstTransition up to one with tag -1. The one for
  // HEAD is redirected to the start state itself, so that nextState must now answer start instead
  // of first.
  for (int i = changed.states[static_cast<std::size_t>(start)].firstTransition; changed.transitions[static_cast<std::size_t>(i)].tag != -1; ++i)
    if (changed.transitions[static_cast<std::size_t>(i)].tag == head) changed.transitions[static_cast<std::size_t>(i)].target = static_cast<std::int16_t>(start);
  r.install(changed, false);  // same sizes, another target
  EXPECT_EQ(host.parser().contentModel().nextState(start, head), start);
  // LIST has the model (item&p?), whose start state leads into an AND group; DOC begins with a
  // plain sequence.
  EXPECT_TRUE(r.stateEntersAndGroup(r.element(r.defaultElementIndex("LIST", false))->modelStart));
  EXPECT_FALSE(r.stateEntersAndGroup(start));
}

TEST(ParserRules, CompareNames) {
  EXPECT_EQ(ParserRules::compareNames("abc", "ABC", true), 0);
  EXPECT_NE(ParserRules::compareNames("abc", "ABC", false), 0);
  EXPECT_LT(ParserRules::compareNames("ab", "abc", true), 0);
  EXPECT_GT(ParserRules::compareNames("b", "A", true), 0);
}

TEST(ParserRules, InstalledSectionDrivesTheSameMatching) {
  RulesTestHost host;
  ASSERT_TRUE(host.declare(kSmall));
  ParserRules& r = host.parser().rules();
  // Sorting comes before the copy, so the section holds the final element numbers and the tables
  // can be compared one to one below.
  r.sortElementsByName();
  ElementSection section = r.section();
  EXPECT_TRUE(section.validate());
  // The stored form itself is the section's own concern; a copy of the
  // section is what rules hand over.
  ElementSection back = section;
  // In a script "+x" opens an element, "-x" closes it and "#" is text; the result shows "<X" and
  // ">X" in upper case. P comes before ITEM inside LIST, which the AND group allows although the
  // model names item first.
  const char* script = "+doc +head # -head +note -note +list +p -p +item -item -list -doc";
  std::string before = host.drive(script);
  EXPECT_EQ(before, "<DOC <HEAD # >HEAD <NOTE >NOTE <LIST <P >P <ITEM >ITEM >LIST >DOC");
  ParserRules fresh;
  fresh.install(back);
  EXPECT_EQ(fresh.elements, r.elements);
  EXPECT_EQ(fresh.states, r.states);
  EXPECT_EQ(fresh.transitions, r.transitions);
  EXPECT_EQ(fresh.tagGroups, r.tagGroups);
  EXPECT_EQ(fresh.inclusions, r.inclusions);
  EXPECT_EQ(fresh.exclusions, r.exclusions);
  EXPECT_EQ(fresh.defaultValues, r.defaultValues);
  // Installing over rules already in use replaces their tables, yet must not lose the document
  // type name the parse has set.
  r.install(back);
  EXPECT_TRUE(r.sorted);
  EXPECT_EQ(r.documentTypeName, "DOC");  // the parse's, kept
  EXPECT_TRUE(r.checkIntegrity());
  // The first run has moved the content model, so it is reset before the same script is driven
  // again.
  host.parser().contentModel().reset();
  EXPECT_EQ(host.drive(script), before);
}

TEST(ParserRules, SortingRenumbersEveryElementIndex) {
  RulesTestHost host;
  ASSERT_TRUE(host.declare(kSmall));
  const char* script = "+doc +head # -head +note -note +list +p -p +item -item -list +p -p -doc";
  // The result before sorting is the yardstick: element numbers also occur in transitions, tag
  // groups, inclusions and exclusions, and one left unchanged would alter the matching.
  std::string before = host.drive(script);
  ParserRules& r = host.parser().rules();
  int list = r.defaultElementIndex("LIST", false);
  // The returned vector maps old indexes to new ones. Sorted, the six names are DOC, HEAD, ITEM,
  // LIST, NOTE, P, so the entry for LIST's old index is 3.
  std::vector<std::int16_t> position = r.sortElementsByName();
  EXPECT_TRUE(r.sorted);
  EXPECT_TRUE(r.checkIntegrity());
  // Equal neighbours would pass as well; the check only demands that no name sorts before the one
  // in front of it.
  for (int i = 1; i < r.elementCount(); ++i) EXPECT_FALSE(ParserRules::nameBefore(r.elementName(i), r.elementName(i - 1)));
  EXPECT_EQ(r.defaultElementIndex("LIST", false), position[static_cast<std::size_t>(list)]);
  host.parser().contentModel().reset();
  EXPECT_EQ(host.drive(script), before);
  EXPECT_EQ(before, "<DOC <HEAD # >HEAD <NOTE >NOTE <LIST <P >P <ITEM >ITEM >LIST <P >P >DOC");
}

TEST(ParserRules, AttributeLookup) {
  RulesTestHost host;
  ParserRules& r = host.parser().rules();
  int e = r.createElement("IMG");
  AttributeDefinition align;
  align.name = static_cast<std::int32_t>(r.attributeNames.add("ALIGN"));
  align.declaredValue = 15;
  align.valueCount = 3;
  // A definition keeps just the offset of its first token and a count. The three tokens have to be
  // added one right after the other, with nothing else in between, for valueCount to cover them.
  align.firstValue = static_cast<std::int32_t>(r.valueStrings.add("LEFT"));
  r.valueStrings.add("RIGHT");
  r.valueStrings.add("CENTER");
  AttributeDefinition src;
  src.name = static_cast<std::int32_t>(r.attributeNames.add("SRC"));
  r.attributes = {align, src};
  // An element owns a run of the attribute table, given by its first index and a count: here 0 and
  // 2, meaning ALIGN and SRC.
  r.elements[static_cast<std::size_t>(e)].firstAttribute = 0;
  r.elements[static_cast<std::size_t>(e)].attributeCount = 2;
  EXPECT_EQ(r.attributeIndexForElement(e, "src"), 1);
  EXPECT_EQ(r.attributeIndexForElement(e, "WIDTH"), -1);
  // A token alone identifies its attribute: "center" is found, whatever its case, in the group of
  // attribute 0.
  EXPECT_EQ(r.attributeForToken("center", e), 0);
  EXPECT_EQ(r.attributeForToken("TOP", e), -1);
  EXPECT_TRUE(r.groupHoldsToken("RIGHT", 0));
  EXPECT_FALSE(r.groupHoldsToken("RIGHT", 1));
  EXPECT_STREQ(r.attributeNameAt(1), "SRC");
  EXPECT_STREQ(r.attributeNameAt(7), "");
  // Lookups are remembered, but answered from the tables as they are now:
  // the definitions trade places, and another element shares a name.
  r.attributes = {src, align};
  EXPECT_EQ(r.attributeIndexForElement(e, "src"), 0);
  EXPECT_EQ(r.attributeIndexForElement(e, "Align"), 1);
  int other = r.createElement("P");
  // P's run is the single entry 1, now ALIGN. SRC is in the table at 0 but outside that run, so
  // asking for it through P must fail even though IMG finds it.
  r.elements[static_cast<std::size_t>(other)].firstAttribute = 1;
  r.elements[static_cast<std::size_t>(other)].attributeCount = 1;
  // The second round repeats the questions once their answers may have been remembered, and mixes
  // two elements asking for the same name, so an answer kept by name alone would be wrong.
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(r.attributeIndexForElement(other, "ALIGN"), 1);
    EXPECT_EQ(r.attributeIndexForElement(other, "SRC"), -1);
    EXPECT_EQ(r.attributeIndexForElement(e, "SRC"), 0);
  }
}

// One ATTLIST built step by step: "name" starts a definition, "=kind" sets
// its declared value, "(a b)" stores a group, "#kind" or "#kind:value" sets
// the default.
struct AttlistCase {
  std::vector<std::string> elements;
  std::vector<std::string> steps;
  std::vector<int> errors;
};

// The first row is a valid list. Others break one rule each: "src" repeats SRC (46), "y" repeats
// the token Y of another group (47), a second attribute has declared value 3 (56) or 10 (55), the
// default Z is not in (X Y) (43), and G is the seventh name where six are allowed (45). The rows
// for BR depend on the test declaring it EMPTY.
const AttlistCase kAttlists[] = {
    {{"IMG"}, {"SRC", "=0", "#0", "ALIGN", "=15", "(LEFT RIGHT)", "#4:LEFT"}, {}},
    {{"IMG"}, {"SRC", "=0", "#3", "src", "=0", "#3"}, {46}},
    {{"IMG"}, {"A", "=15", "(X Y)", "#3", "B", "=15", "(y z)", "#3"}, {47}},
    {{"IMG"}, {"A", "=3", "#3", "B", "=3", "#3"}, {56}},
    {{"IMG"}, {"A", "=3", "#4:x"}, {59}},
    {{"IMG"}, {"A", "=10", "(GIF)", "#3", "B", "=10", "(PNG)", "#3"}, {55}},
    {{"BR"}, {"A", "=10", "(GIF)", "#3"}, {57}},
    {{"BR"}, {"A", "=0", "#2"}, {58}},
    {{"IMG"}, {"A", "=15", "(X Y)", "#4:Z"}, {43}},
    {{"IMG"}, {"A", "#3", "B", "#3", "C", "#3", "D", "#3", "E", "#3", "F", "#3", "G", "#3"}, {45}},
};

TEST(ParserRules, BuildingAttributeLists) {
  for (const AttlistCase& c : kAttlists) {
    RulesTestHost host;
    SgmlDeclRecord record = SgmlDeclRecord::makeDefault(true);
    // The limit has to be in the record before it is installed and applied, since the rules take
    // it from the declaration in force.
    record.quantity(Quantity::ATTCNT) = 6;
    host.parser().installSgmlDeclaration(record, StringSpace());
    host.parser().applySgmlDeclaration();
    ParserRules& r = host.parser().rules();
    r.declareElements({"BR"});
    r.setDeclaredContent(declared::kEmpty);
    host.run([&] {
      r.beginAttributeList(c.elements);
      for (const std::string& step : c.steps) {
        if (step[0] == '=') {
          r.setDeclaredValue(std::stoi(step.substr(1)));
        } else if (step[0] == '(') {
          std::vector<std::string> tokens;
          std::string token;
          // Tokens end at a blank or at the closing parenthesis. From "(X Y)" the loop sees "X Y)"
          // and stores X at the blank and Y at the parenthesis; without the latter the last token
          // would be lost.
          for (char ch : step.substr(1)) {
            if (ch == ' ' || ch == ')') {
              tokens.push_back(token);
              token.clear();
            } else {
              token.push_back(ch);
            }
          }
          r.storeValueGroup(tokens);
        } else if (step[0] == '#') {
          std::size_t colon = step.find(':');
          std::string value = colon == std::string::npos ? "" : step.substr(colon + 1);
          // For "#4:LEFT" the colon is at 2, so substr(1, 2) gives "4:", which stoi reads as 4.
          // Without a colon the whole rest is the number, and a null pointer says that there is no
          // default value.
          r.setAttributeDefault(colon == std::string::npos ? nullptr : value.c_str(), std::stoi(step.substr(1, colon)));
        } else {
          r.addAttributeDefinition(step);
        }
      }
      r.endAttributeList();
    });
    EXPECT_EQ(host.errors, c.errors) << c.steps[0] << " " << c.steps.back();
  }
}

TEST(ParserRules, AttributeListGivesTheElementsTheirDefinitions) {
  RulesTestHost host;
  ParserRules& r = host.parser().rules();
  host.run([&] {
    // One list for two elements stores its definitions once, and both records point to the same
    // run, 0 and 1.
    r.beginAttributeList({"IMG", "PICTURE"});
    r.addAttributeDefinition("SRC");
    r.setAttributeDefault(nullptr, 0);
    r.addAttributeDefinition("ALIGN");
    r.setDeclaredValue(15);
    r.storeValueGroup({"LEFT", "RIGHT"});
    r.setAttributeDefault("RIGHT", 4);
    r.endAttributeList();
    // Beginning a second list for IMG is error 49, but IMG still gets a new, empty run at the end
    // of the table, index 2. PICTURE keeps the shared definitions.
    r.beginAttributeList({"IMG"});
  });
  EXPECT_EQ(host.errors, std::vector<int>{49});
  const ElementRecord* picture = r.element(host.index("PICTURE"));
  EXPECT_EQ(picture->firstAttribute, 0);
  EXPECT_EQ(picture->attributeCount, 2);
  const ElementRecord* img = r.element(host.index("IMG"));  // its list was begun again
  EXPECT_EQ(img->firstAttribute, 2);
  EXPECT_EQ(img->attributeCount, 0);
  EXPECT_EQ(r.attributes[0].flags, 1);  // a REQUIRED attribute in the list
  EXPECT_EQ(r.attributeForToken("LEFT", host.index("PICTURE")), 1);
  EXPECT_STREQ(r.defaultValues.c_str() + r.attributes[1].defaultValue, "RIGHT");
}

std::string writeTemp(const char* name, const std::string& text) {
  std::string path = (std::filesystem::temp_directory_path() / name).string();
  // Binary mode keeps "\r\n" as the two bytes the tests want to read back. The unnamed stream is
  // destroyed at the end of the statement, so the file is complete and closed before its path is
  // returned.
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

TEST(ParserRules, DescriptionsAndAttributeHelp) {
  RulesTestHost host;
  ParserRules& r = host.parser().rules();
  int img = r.createElement("IMG");
  int p = r.createElement("P");
  AttributeDefinition def;
  def.name = static_cast<std::int32_t>(r.attributeNames.add("SRC"));
  r.attributes = {def};
  r.elements[static_cast<std::size_t>(img)].firstAttribute = 0;
  r.elements[static_cast<std::size_t>(img)].attributeCount = 1;
  EXPECT_STREQ(r.attributeHelpAt(0), "");
  // Covers both quote characters, both line endings, an indented line and names in lower case. The
  // element "unknown" is not in the tables and must be skipped without an error.
  std::string descriptions = writeTemp("qv_descriptions.txt", "img \"An image\"\r\n  p 'A paragraph'\nunknown \"x\"\n");
  // IMG has no ALT attribute, so the second entry is passed over in the same way.
  std::string help = writeTemp("qv_help.txt", "img src \"Where the image is\"\nimg alt \"none\"\n");
  host.run([&] {
    r.readDescriptions(descriptions.c_str());
    r.readAttributeHelp(help.c_str());
  });
  EXPECT_TRUE(host.errors.empty());
  EXPECT_STREQ(r.elementDescriptionAt(img), "An image");
  EXPECT_STREQ(r.elementDescriptionAt(p), "A paragraph");
  EXPECT_STREQ(r.attributeHelpAt(0), "Where the image is");
  EXPECT_EQ(host.parser().errorPhase(), ErrorPhase::None);
  // A bad entry is an error in the descriptions phase.
  std::string bad = writeTemp("qv_bad_descriptions.txt", "img noliteral");
  host.run([&] { r.readDescriptions(bad.c_str()); });
  EXPECT_EQ(host.errors, std::vector<int>{9});
  EXPECT_EQ(host.alerts.back()[0].rfind("Error in the element descriptions: ", 0), 0u) << host.alerts.back()[0];
  // A missing file is warning 5 and leaves no descriptions.
  host.run([&] { r.readDescriptions("/nonexistent/qv_descriptions.txt"); });
  ASSERT_EQ(host.questions.size(), 1u);
  EXPECT_EQ(host.questions[0][1], "The file /nonexistent/qv_descriptions.txt could not be opened.");
  EXPECT_STREQ(r.elementDescriptionAt(img), "");
  std::remove(descriptions.c_str());
  std::remove(help.c_str());
  std::remove(bad.c_str());
}

struct IdStep {
  const char* value;
  int declaredValue;  // 3 ID, 4 IDREF, 5 IDREFS
  const char* element;
};

struct IdCase {
  std::vector<IdStep> steps;
  std::vector<int> errors;
  const char* detail;  // of the last error, or null
};

// Row one refers to x1 before the ID exists, which is valid. In row two x1 and X1 count as the
// same value. In "p q  r" the double blank yields no empty name, and only q stays unresolved. A
// single missing value and several have different message texts.
const IdCase kIds[] = {
    {{{"x1", 4, "A"}, {"x1", 3, "B"}}, {}, nullptr},
    {{{"x1", 3, "A"}, {"X1", 3, "B"}},
     {92},
     "The ID attribute value \"X1\" in element B has already been used in previous element A."},
    {{{"x1", 4, "A"}}, {93}, "Attribute IDREF=\"x1\" in element A has no corresponding ID attribute value in the document."},
    {{{"p q  r", 5, "A"}, {"p", 3, "B"}, {"r", 3, "B"}},
     {93},
     "Attribute IDREF=\"q\" in element A has no corresponding ID attribute value in the document."},
    {{{"p", 4, "A"}, {"q", 4, "B"}},
     {93},
     "The following IDREF attribute values have no corresponding ID attribute values in the document: \"p\" in "
     "element A, \"q\" in element B."},
};

std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (std::size_t i = 1; i < lines.size(); ++i) text += (i > 1 ? " " : "") + lines[i];
  return text;
}

TEST(ParserRules, IdReferences) {
  for (const IdCase& c : kIds) {
    RulesTestHost host;
    ParserRules& r = host.parser().rules();
    r.createElement("A");
    r.createElement("B");
    host.run([&] {
      for (const IdStep& s : c.steps) r.recordIdValue(s.value, s.declaredValue, host.index(s.element));
      // The check belongs after the last value, because an ID may follow the references to it.
      r.checkIdReferences();
    });
    EXPECT_EQ(host.errors, c.errors) << c.steps[0].value;
    if (c.detail) {
      ASSERT_FALSE(host.alerts.empty());
      EXPECT_EQ(joined(host.alerts.back()), c.detail);
    }
  }
}

// At most twelve values are collected; the detail text stops at 240
// characters with "..".
TEST(ParserRules, ThirteenUnresolvedReferences) {
  RulesTestHost host;
  ParserRules& r = host.parser().rules();
  r.createElement("E");
  host.run([&] {
    // Values run from "a" to "m", all from element index 0, which is E.
    for (char c = 'a'; c < 'a' + 13; ++c) r.recordIdValue(std::string(1, c), 4, 0);
    r.checkIdReferences();
  });
  ASSERT_EQ(host.errors, std::vector<int>{93});
  std::string text = joined(host.alerts[0]);
  // The introduction takes 96 characters and an entry such as "a" in element E takes 16, or 18
  // with its separator, so the text up to "g" has 220. The three dots are the mark of the cut
  // followed by the full stop.
  EXPECT_NE(text.find("\"g\" in element E..."), std::string::npos) << text;
  EXPECT_EQ(text.find("\"h\""), std::string::npos) << text;
}

TEST(ParserRules, LongReferenceListIsCut) {
  RulesTestHost host;
  ParserRules& r = host.parser().rules();
  r.createElement("E");
  host.run([&] {
    // Twelve values stay within the number collected, so only the length can cause the cut: an
    // entry with its separator has 37 characters, 444 for twelve.
    for (char c = 'a'; c < 'a' + 12; ++c) r.recordIdValue(std::string(20, c), 4, 0);
    r.checkIdReferences();
  });
  std::string text = joined(host.alerts[0]);
  EXPECT_NE(text.find(".."), std::string::npos);
  // The bound lies a little above 240 to leave room for what follows the cut.
  EXPECT_LE(text.size(), 250u);
}

TEST(ParserRules, FragmentParseWarnsAndNoTrackingIsQuiet) {
  {
    RulesTestHost host;
    // A fragment may refer to IDs outside itself, so the same finding becomes a warning, which the
    // host records as a question and not as an error.
    host.parser().parseOptions().fragmentMode = true;
    ParserRules& r = host.parser().rules();
    r.createElement("E");
    host.run([&] {
      r.recordIdValue("gone", 4, 0);
      r.checkIdReferences();
    });
    EXPECT_TRUE(host.errors.empty());
    ASSERT_EQ(host.questions.size(), 1u);
    EXPECT_EQ(host.questions[0][0], "Warning: Missing ID attribute values.");
  }
  RulesTestHost host;
  ParserRules& r = host.parser().rules();
  // With tracking off, recordIdValue stores nothing, so the check has no references to complain
  // about.
  r.idTracking = false;
  r.recordIdValue("gone", 4, 0);
  r.checkIdReferences();
  EXPECT_TRUE(host.errors.empty());
  EXPECT_TRUE(r.idList().empty());
}

TEST(ParserRules, CurrentValuesAreSharedByAnAttlistGroup) {
  RulesTestHost host;
  ParserRules& r = host.parser().rules();
  int a = r.createElement("A");
  int b = r.createElement("B");
  int c = r.createElement("C");
  r.attributes.resize(2);
  // A and B point to the same definition, as after one ATTLIST for both, while C has its own. The
  // CURRENT value belongs to the definition, so a value set through A is seen through B.
  for (int e : {a, b}) {
    r.elements[static_cast<std::size_t>(e)].firstAttribute = 0;
    r.elements[static_cast<std::size_t>(e)].attributeCount = 1;
  }
  r.elements[static_cast<std::size_t>(c)].firstAttribute = 1;
  r.elements[static_cast<std::size_t>(c)].attributeCount = 1;
  EXPECT_EQ(r.currentAttributeValue(a, 0), nullptr);
  r.setCurrentAttributeValue(a, 0, "long value");
  EXPECT_STREQ(r.currentAttributeValue(b, 0), "long value");
  // A shorter value after a longer one must replace it whole, with no tail of "long value" left
  // behind.
  r.setCurrentAttributeValue(b, 0, "short");
  EXPECT_STREQ(r.currentAttributeValue(a, 0), "short");
  EXPECT_EQ(r.currentAttributeValue(c, 1), nullptr);
  r.setCurrentAttributeValue(c, 1, "other");
  EXPECT_STREQ(r.currentAttributeValue(c, 1), "other");
  EXPECT_STREQ(r.currentAttributeValue(a, 0), "short");
}

}  // namespace
