// Compiled rules and their identity; the rules builder's files read back
// into compiled rules.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>

#include "libnvlocal/catch_frame.h"
#include "libnvlocal/file_stream.h"
#include "rules_file_fixture.h"
#include "rules_test_support.h"
#include "sgml/compiled_rules.h"
#include "sgml/rules_builder.h"

namespace {

// The stamp, the system identifier and the file name are the only inputs that vary, so a test can
// change one of them and see what that alone does to equality.
RulesIdentifier identifier(std::uint32_t stamp, const char* system, const char* file) {
  const std::uint32_t numbers[5] = {stamp, 1, 2, 3, 4};
  return RulesIdentifier(numbers, "HTML", "-//P//DTD HTML//EN", system, file);
}

// A failure that leaves readFromFile early skips the assignment, so ok keeps its initial false and
// both kinds of refusal give the same answer. The handler clears the pending failure so that it
// does not outlast this call and disturb later steps of the test.
bool readCompiled(CompiledRules& rules, const std::string& path) {
  SgmlTestHost quiet;
  bool ok = false;
  catch_frame([&] { ok = rules.readFromFile(path.c_str()); }, [] { set_pending_failure(nullptr); });
  return ok;
}

// A model as text with element names instead of indexes: states numbered
// in the order they are reached from the start, transitions by tag name.
std::string describeModel(const ElementSection& t, int element) {
  // An index outside the element table becomes "?", so a damaged table shows up as a difference in
  // the text instead of an out-of-range read.
  auto name = [&](int e) -> std::string {
    if (e == kPcdataTag) return "#PCDATA";
    return e >= 0 && static_cast<std::size_t>(e) < t.elements.size() ? t.elementNames.at(t.elements[e].name) : "?";
  };
  const ElementRecord& r = t.elements[static_cast<std::size_t>(element)];
  std::string out = std::to_string(r.declaredContent) + "/" + std::to_string(r.minimisation) + ":";
  // There are no states to walk for a negative start, and declared content 7 marks the element
  // that stands for an AND group. The stored number is printed as it is.
  if (r.modelStart < 0 || r.declaredContent == 7) return out + std::to_string(r.modelStart);
  // State numbers may differ between two tables, so each state gets its position in the queue
  // instead. If the start is state 40 and the first new target is 57, they are written as 0 and 1.
  std::map<int, int> ordinal;
  std::vector<int> queue{r.modelStart};
  ordinal[r.modelStart] = 0;
  // The queue grows while it is walked, so its size must be read again on each pass. The ordinal
  // check below queues a state once, which ends the walk even when the model has loops.
  for (std::size_t q = 0; q < queue.size(); ++q) {
    const DfaState& s = t.states[static_cast<std::size_t>(queue[q])];
    out += " [" + std::to_string(s.kind) + " req " + (s.required >= 0 ? name(s.required) : "-") + "]";
    // The set sorts the moves and merges equal ones. The order of transitions still matters in one
    // way: it decides which new target gets the lower ordinal.
    std::set<std::string> moves;
    for (int i = s.firstTransition; i >= 0 && t.transitions[static_cast<std::size_t>(i)].tag != -1; ++i) {
      const DfaTransition& tr = t.transitions[static_cast<std::size_t>(i)];
      if (!ordinal.count(tr.target)) {
        ordinal[tr.target] = static_cast<int>(queue.size());
        queue.push_back(tr.target);
      }
      std::vector<int> tags;
      // A tag at or below kFirstTagGroupTag stands for a list in tagGroups, and its distance from
      // that constant is the offset: the constant itself gives 0, three less gives 3. Spelling out
      // the members up to the closing -1 makes a group read the same as single transitions to the
      // same target.
      if (tr.tag <= kFirstTagGroupTag)
        for (int g = kFirstTagGroupTag - tr.tag; t.tagGroups[static_cast<std::size_t>(g)] != -1; ++g)
          tags.push_back(t.tagGroups[static_cast<std::size_t>(g)]);
      else
        tags.push_back(tr.tag);
      for (int tag : tags) moves.insert(name(tag) + ">" + std::to_string(ordinal[tr.target]));
    }
    for (const std::string& m : moves) out += " " + m;
  }
  return out;
}

// Turns one exception list, which runs from the given position to a -1, into sorted names, so
// neither list order nor element numbering counts. A negative position means no list and gives an
// empty string. Each name is followed by a space.
std::string describeList(const ElementSection& t, const std::vector<std::int16_t>& list, int at) {
  std::set<std::string> names;
  for (int i = at; i >= 0 && list[static_cast<std::size_t>(i)] != -1; ++i)
    names.insert(t.elementNames.at(t.elements[static_cast<std::size_t>(list[static_cast<std::size_t>(i)])].name));
  std::string out;
  for (const std::string& n : names) out += n + " ";
  return out;
}

// A document type built through the parser's declaration steps.
struct BuiltDtd {
  BuiltDtd() {
    // EXPECT is used because the ASSERT macros return from the function and cannot be used in a
    // constructor. The AND group in "both" is there to make the parser add an element without a
    // name.
    EXPECT_TRUE(host.declare({
        {"doc", "(title, sec+)", "--"},
        {"title", "(#PCDATA)", "-O"},
        {"sec", "(title, (p|note)*)", "-O", "(fn)", nullptr},
        {"p", "(#PCDATA|em)*", "-O", nullptr, "(p)"},
        {"em", "(#PCDATA)", "--"},
        {"note", "(#PCDATA)", "--"},
        {"fn", "EMPTY", "-O"},
        {"both", "(title & p)", "--"},
    }));
    ParserRules& r = host.parser().rules();
    // The elements must be declared before this, since the lists attach to them by name. The names
    // are in upper case here because the parser has folded the declared ones.
    host.run([&] {
      r.beginAttributeList({"P"});
      r.addAttributeDefinition("ALIGN");
      r.setDeclaredValue(15);
      r.storeValueGroup({"LEFT", "RIGHT"});
      r.setAttributeDefault("LEFT", 4);
      r.addAttributeDefinition("ID");
      r.setDeclaredValue(3);
      r.setAttributeDefault(nullptr, 3);
      r.endAttributeList();
      r.beginAttributeList({"FN"});
      r.addAttributeDefinition("REF");
      r.setDeclaredValue(4);
      r.setAttributeDefault(nullptr, 0);
      r.endAttributeList();
    });
    // One notation has both identifiers and the other has neither, so the read-back test can tell
    // a defined notation from an undefined one.
    host.parser().notations.add("GIF", "-//P//NOTATION GIF//EN", "gif.exe", nullptr);
    host.parser().notations.add("PNG", nullptr, nullptr, nullptr);
  }

  RulesBuildInput input() {
    // Elements and notations come from the parser, while the entities are filled in by hand. "amp"
    // and "Amp" differ in case only and are given out of order, which makes the sorting and the
    // case-sensitive lookup visible.
    RulesBuildInput in = collectParserRules(host.parser());
    in.entitySets = {{"Latin", {{"eacute", 8, "[eacute]", "", "", ""}, {"amp", 7, "&#38;", "", "", ""},
                                {"Amp", 7, "&", "", "", ""}}},
                     {"Pictures", {{"logo", 3, "", "-//P//ENTITY logo//EN", "logo.gif", "GIF"}}}};
    in.parameterEntities = {{"coreattrs", 6, "id ID #IMPLIED", "", "", ""}};
    return in;
  }

  RulesTestHost host;
};

RulesBuildOptions options() {
  RulesBuildOptions o;
  o.publicId = "-//P//DTD Doc//EN";
  o.systemId = "doc.dtd";
  o.fileName = "doc.qvr";
  return o;
}

}  // namespace

TEST(RulesIdentifier, EqualityIgnoresTheFileName) {
  EXPECT_TRUE(identifier(5, "a.dtd", "one.qvr").equals(identifier(5, "a.dtd", "two.qvr")));
  EXPECT_FALSE(identifier(5, "a.dtd", "one.qvr").equals(identifier(6, "a.dtd", "one.qvr")));
  EXPECT_FALSE(identifier(5, "a.dtd", "x").equals(identifier(5, "b.dtd", "x")));
  RulesIdentifier id = identifier(5, "html.dtd", "x");
  // The extension of the system identifier does not count: html.ent matches the stored html.dtd,
  // but htm.dtd does not. The document type name must match in case as well.
  EXPECT_TRUE(id.matchesIds("HTML", "-//P//DTD HTML//EN", "html.ent"));
  EXPECT_FALSE(id.matchesIds("HTML", "-//P//DTD HTML//EN", "htm.dtd"));
  EXPECT_FALSE(id.matchesIds("html", "-//P//DTD HTML//EN", "html.dtd"));
  // The new name is much longer than the old "x", so the check of the system identifier below
  // shows that its neighbour was left intact.
  id.setFileName("/rules/long/path.qvr");
  EXPECT_STREQ(id.fileName(), "/rules/long/path.qvr");
  EXPECT_STREQ(id.systemId(), "html.dtd");
}

TEST(CompiledRules, ReadsARulesFileAndCopiesSafely) {
  SampleRules sample;
  ScratchFile file("compiled");
  writeSample(sample, file);
  auto* rules = new CompiledRules();
  ASSERT_TRUE(readCompiled(*rules, file.path()));
  EXPECT_TRUE(rules->identifier().equals(sample.identifier));
  EXPECT_FALSE(rules->elementRules().isCaseSensitive());  // NAMECASE GENERAL YES
  EXPECT_EQ(rules->elementRules().elementIndexByName("body"), 2);
  EXPECT_EQ(rules->elementRules().attributeIndexByName(4, "align"), 0);
  EXPECT_STREQ(rules->notations().nameAt(0), "GIF");
  EXPECT_TRUE(rules->parameterEntities().contains("coreattrs"));
  ASSERT_NE(rules->sgmlDeclaration().text(), nullptr);
  auto* copy = static_cast<CompiledRules*>(rules->clone());
  // The original goes before the copy is used, so anything the clone still shared with it would
  // show in the checks that follow.
  delete rules;
  EXPECT_EQ(copy->elementRules().elementIndexByName("P"), 4);
  EXPECT_EQ(copy->sgmlDeclaration().record(), sample.declaration.record());
  delete copy;

  // A damaged file is refused.
  std::string bytes = file.bytes();
  // Three bytes are cut from the end, and the read goes into a fresh object so that nothing from
  // the good file can answer for it.
  file.setBytes(bytes.substr(0, bytes.size() - 3));
  CompiledRules refused;
  EXPECT_FALSE(readCompiled(refused, file.path()));
}

TEST(RulesBuilder, SortsElementsInTheEditorsOrder) {
  struct Case {
    bool caseSensitive;
    std::vector<std::string> order;
  } cases[] = {{true, {"B", "Z", "a"}}, {false, {"a", "B", "Z"}}};
  for (const Case& c : cases) {
    ElementSection t;
    // Before sorting, Z is 0, a is 1 and B is 2; the inclusion list and the element that owns it
    // are set below by these numbers.
    for (const char* n : {"Z", "a", "B"}) {
      ElementRecord r;
      r.name = static_cast<std::int32_t>(t.elementNames.add(n));
      r.modelStart = -5;
      r.declaredContent = 5;
      t.elements.push_back(r);
    }
    t.inclusions = {1, -1};  // "a"
    t.elements[0].inclusions = 0;
    sortElementsForEditor(t, c.caseSensitive);
    std::vector<std::string> order;
    for (const ElementRecord& r : t.elements) order.push_back(t.elementNames.at(r.name));
    EXPECT_EQ(order, c.order);
    // Z lands at 1 in B, Z, a and at 2 in a, B, Z. Its list must still name "a", whose own index
    // has moved from 1 to 2 or 0, so the sort has to renumber list entries too.
    int z = c.caseSensitive ? 1 : 2;
    EXPECT_EQ(describeList(t, t.inclusions, t.elements[static_cast<std::size_t>(z)].inclusions), "a ");
  }
}

TEST(RulesBuilder, AssembledFileReadsBackIntoCompiledRules) {
  BuiltDtd dtd;
  RulesBuildInput input = dtd.input();
  ScratchFile file("built");
  {
    SgmlTestHost quiet;
    ASSERT_TRUE(catch_frame([&] { assembleRulesFile(file.path().c_str(), input, options()); },
                            [] { set_pending_failure(nullptr); }));
  }
  // The explicit length of 17 takes the 16 visible characters and the closing null, which the
  // plain string constructor would drop.
  EXPECT_NE(file.bytes().find(std::string("3.0//1002//80386\0", 17)), std::string::npos);  // an AND group
  CompiledRules back;
  ASSERT_TRUE(readCompiled(back, file.path()));
  const EditableRules& rules = back.elementRules();
  EXPECT_TRUE(rules.isSorted());

  // Elements, attributes, exceptions and automata, compared by name.
  const ElementSection& before = input.elements;
  const ElementSection& after = rules.tables();
  ASSERT_EQ(after.elements.size(), before.elements.size());
  for (std::size_t i = 0; i < before.elements.size(); ++i) {
    const ElementRecord& r = before.elements[i];
    std::string name = before.elementNames.at(r.name);
    if (name.empty()) continue;  // the anonymous AND element is checked through BOTH
    // The file holds the elements sorted, so position i in the input says nothing about the
    // position read back; the name links the two.
    int j = rules.elementIndexByName(name.c_str());
    ASSERT_GE(j, 0) << name;
    EXPECT_EQ(describeModel(after, j), describeModel(before, static_cast<int>(i))) << name;
    EXPECT_EQ(describeList(after, after.inclusions, rules.inclusionsIndex(j)),
              describeList(before, before.inclusions, r.inclusions))
        << name;
    EXPECT_EQ(describeList(after, after.exclusions, rules.exclusionsIndex(j)),
              describeList(before, before.exclusions, r.exclusions))
        << name;
    // The counts must agree before the loop pairs attributes by position, or it would run into
    // those of another element.
    ASSERT_EQ(rules.attributeCount(j), r.attributeCount) << name;
    for (int a = 0; a < r.attributeCount; ++a)
      EXPECT_STREQ(rules.attributeName(rules.firstAttribute(j) + a),
                   before.attributeNames.at(before.attributes[static_cast<std::size_t>(r.firstAttribute + a)].name));
  }
  int p = rules.elementIndexByName("P");
  int align = rules.attributeIndexByName(p, "ALIGN");
  EXPECT_STREQ(rules.attributeValue(align, 1), "RIGHT");
  EXPECT_STREQ(rules.attributeDefault(align), "LEFT");
  int both = rules.elementIndexByName("BOTH");
  // The path goes from BOTH to its start state, to that state's first transition, whose tag is the
  // index of the nameless AND element. A negative tag would not be an element, hence the check
  // before it is used.
  int andElement = rules.transitionTag(rules.stateFirstTransition(rules.contentModelStart(both)));
  ASSERT_GE(andElement, 0);
  EXPECT_EQ(rules.contentType(andElement), 7);

  // Entities, in the order of the entity lookup (byte order: NAMECASE ENTITY NO).
  EntitySetTable* latin = back.entitySets().acquire(0);
  ASSERT_NE(latin, nullptr);
  ASSERT_EQ(latin->count(), 3);
  // In byte order "A" (65) comes before "a" (97), so Amp precedes amp although the input lists
  // them the other way round.
  EXPECT_STREQ(latin->nameAt(0), "Amp");
  EXPECT_STREQ(latin->nameAt(1), "amp");
  EXPECT_STREQ(latin->text(latin->indexOf("eacute"), EntitySetTable::TextOrPublicId), "[eacute]");
  back.entitySets().release(0);
  EntitySetTable* pictures = back.entitySets().acquire(1);
  ASSERT_NE(pictures, nullptr);
  std::uint16_t logo = pictures->indexOf("logo");
  EXPECT_EQ(pictures->kind(logo), 3);
  // One field serves two purposes: it held the replacement text for eacute and holds the public
  // identifier for this external entity.
  EXPECT_STREQ(pictures->text(logo, EntitySetTable::TextOrPublicId), "-//P//ENTITY logo//EN");
  EXPECT_STREQ(pictures->text(logo, EntitySetTable::SystemId), "logo.gif");
  EXPECT_STREQ(pictures->text(logo, EntitySetTable::NotationName), "GIF");
  back.entitySets().release(1);
  EXPECT_TRUE(back.parameterEntities().contains("coreattrs"));
  ASSERT_EQ(back.notations().count(), 2);
  EXPECT_STREQ(back.notations().nameAt(0), "GIF");
  EXPECT_STREQ(back.notations().systemId(0), "gif.exe");
  EXPECT_TRUE(back.notations().isUndefined(1));

  // The identity: fixed time stamp, checksums of the sections.
  const RulesIdentifier& id = back.identifier();
  EXPECT_STREQ(id.docTypeName(), "DOC");
  EXPECT_STREQ(id.publicId(), "-//P//DTD Doc//EN");
  EXPECT_STREQ(id.fileName(), "doc.qvr");
  EXPECT_EQ(id.number(RulesIdentifier::TimeStamp), 0u);
  // A checksum left at zero would mean that its section was never summed; the number in the
  // message tells which one.
  for (auto n : {RulesIdentifier::ECheckSum, RulesIdentifier::NCheckSum, RulesIdentifier::GECheckSum,
                 RulesIdentifier::PECheckSum})
    EXPECT_NE(id.number(n), 0u) << n;
}

TEST(RulesBuilder, AssemblingTwiceGivesTheSameBytesAndChecksumsFollowTheirSections) {
  BuiltDtd dtd;
  RulesBuildInput input = dtd.input();
  ScratchFile first("twice1");
  ScratchFile second("twice2");
  ScratchFile changed("twice3");
  SgmlTestHost quiet;
  assembleRulesFile(first.path().c_str(), input, options());
  assembleRulesFile(second.path().c_str(), input, options());
  // Without this check, two builds that both failed could leave equal files and pass the
  // comparison.
  ASSERT_FALSE(failure_pending());
  EXPECT_EQ(first.bytes(), second.bytes());
  // Only a general entity's text changes, so GECheckSum alone may differ. That one number is
  // enough to make the identifiers unequal, as the time stamp and the names are the same in both
  // files.
  input.entitySets[0].entities[0].text = "[e-acute]";
  assembleRulesFile(changed.path().c_str(), input, options());
  CompiledRules a;
  CompiledRules b;
  ASSERT_TRUE(readCompiled(a, first.path()));
  ASSERT_TRUE(readCompiled(b, changed.path()));
  const RulesIdentifier& x = a.identifier();
  const RulesIdentifier& y = b.identifier();
  EXPECT_EQ(x.number(RulesIdentifier::ECheckSum), y.number(RulesIdentifier::ECheckSum));
  EXPECT_EQ(x.number(RulesIdentifier::NCheckSum), y.number(RulesIdentifier::NCheckSum));
  EXPECT_EQ(x.number(RulesIdentifier::PECheckSum), y.number(RulesIdentifier::PECheckSum));
  EXPECT_NE(x.number(RulesIdentifier::GECheckSum), y.number(RulesIdentifier::GECheckSum));
  EXPECT_FALSE(x.equals(y));
  // The checksum of a known text.
  const char* check = "123456789";
  // This is the standard CRC-32 check value for these nine digits. The length leaves out the
  // terminating null, which would change the result.
  EXPECT_EQ(crc32(reinterpret_cast<const unsigned char*>(check), 9), 0xCBF43926u);
}
