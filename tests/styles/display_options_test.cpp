/*
 * Exercises a set of display options from its construction through editing, conversion to other
 * rules, and storage. The fixture supplies rules with the elements P and A; most tests build
 * options, fill them from those rules and compare names, records or bytes. Styles, rulers, affixes
 * and matching rules live in separate stores joined by ids, so many checks look at one store after
 * a change made through another. Conversion needs options already filled from the old rules.
 * Storage tests write to memory or a file and read into fresh options, also from data cut short.
 */
#include "styles/display_options.h"

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "libnvlocal/app_services.h"
#include "sgml/compiled_rules.h"
#include "styles/property_list.h"
#include "styles/style_record_ex.h"
#include "stored_bytes.h"
#include "styles_test_support.h"

namespace {

using styles_test::ByteBuilder;
using styles_test::Bytes;
using styles_test::StylesTest;

class DisplayOptionsTest : public StylesTest {
 protected:
  // The base set-up runs first, then the elements are added. P comes before A here, so the tests
  // can tell the order of the rules from the alphabetical order of the styles.
  void SetUp() override {
    StylesTest::SetUp();
    EditableRules& elements = rules_.elementRules();
    p_ = elements.addElement("P", 1, 0, nullptr);
    a_ = elements.addElement("A", 1, 0, nullptr);
    const uint32_t numbers[5] = {1, 2, 3, 4, 5};
    rules_.identifier() = RulesIdentifier(numbers, "HTML", "", "html.dtd", "fixture.qvr");
  }

  // Walks the store by firstId and nextId, which gives the names in sorted order; the expected
  // lists below rely on that.
  std::vector<std::string> names(const DisplayOptions& options) {
    std::vector<std::string> all;
    // The cast is needed to call styles() on constant options; the walk itself only reads.
    const StyleSheetStore& styles = const_cast<DisplayOptions&>(options).styles();
    for (uint16_t id = styles.firstId(); id != StyleSheetStore::kNone; id = styles.nextId(id))
      all.push_back(styles.nameOf(id));
    return all;
  }

  StyleRule ruleFor(int32_t element, const char* name) {
    StyleRule rule;
    rule.setElementId(element);
    rule.setName(name);
    return rule;
  }

  CompiledRules rules_;
  int p_ = -1;
  int a_ = -1;
};

TEST_F(DisplayOptionsTest, NewOptionsHaveThePseudoAndElementEntries) {
  // The rules' nameless records (members of "&" groups) get no entry.
  ASSERT_GE(rules_.elementRules().addElement("", 7, 0, nullptr), 0);
  DisplayOptions options(nullptr);
  // The default style exists from construction; the other entries arrive only with
  // add_pseudo_styles.
  EXPECT_EQ(names(options), std::vector<std::string>{".DEFAULT"});
  add_pseudo_styles(options, rules_);
  EXPECT_EQ(names(options), (std::vector<std::string>{".AFFIX", ".COMMENT", ".DEFAULT", ".ENTITY", ".MARKSEC",
                                                      ".PROCINS", ".VERSION", "A", "P"}));
  // The same address is expected: the options refer to the rules they were filled from and do not
  // copy them, so those rules must outlive this use.
  EXPECT_EQ(options.rules(), &rules_.elementRules());
  EXPECT_EQ(options.styleKind(options.styleId("P")), 1);
  EXPECT_EQ(options.styleKind(options.styleId(".COMMENT")), 1);
  EXPECT_EQ(options.styleKind(options.styleId(".AFFIX")), 0);
  EXPECT_EQ(options.styleId("nothing"), DisplayOptions::kNone);
  EXPECT_STREQ(options.styleName(options.styleId("A")), "A");
  // An id outside the store gives an empty text, not a null pointer, so a caller can print it
  // directly.
  EXPECT_STREQ(options.styleName(0x4000), "");

  // The default style: block, no-fill, its own ruler with twelve relative
  // stops 640 units apart.
  const StyleRecord& def = *options.styleByName(".DEFAULT");
  EXPECT_EQ(options.defaultStyleId(), options.styleId(".DEFAULT"));
  EXPECT_EQ(def.kind(), 1);
  EXPECT_EQ(def.fillMode(), 1);
  EXPECT_EQ(def.justification(), 0);
  // The default style sets its own indents and tabs. Were it to use the shared ruler, those values
  // would show up in each style that has no ruler of its own, such as P below.
  ASSERT_NE(&options.rulerOf(def), &shared_default_ruler());
  EXPECT_EQ(options.rulerOf(def).indent(0).kind(), StyleKind::Pixels);
  TabStopList* tabs = options.tabListOf(def);
  ASSERT_NE(tabs, nullptr);
  // Stop 11 is the last of twelve, so the count has to be certain before it is read.
  ASSERT_EQ(tabs->count(), 12);
  EXPECT_EQ(tabs->stop(11).position, 640);
  EXPECT_TRUE(tabs->stop(11).relative);
  EXPECT_EQ(&options.rulerOf(*options.styleByName("P")), &shared_default_ruler());
}

TEST_F(DisplayOptionsTest, AddingAnExistingNameChangesNothing) {
  DisplayOptions options(nullptr);
  uint16_t id = options.addStyle("Note", 0, nullptr);
  StyleRecord* record = options.styleByName("Note");
  StyleRule rule = ruleFor(p_, "Note");
  // The second call asks for kind 1 and a rule, but the name is taken. It returns the old id, and
  // kind 0 without a rule remains, so a caller cannot use addStyle to change an entry.
  EXPECT_EQ(options.addStyle("Note", 1, &rule), id);
  EXPECT_EQ(options.styleByName("Note"), record);
  EXPECT_EQ(options.styleKind(id), 0);
  EXPECT_EQ(options.ruleOfStyle(id), nullptr);
}

TEST_F(DisplayOptionsTest, EntryTakenOutAndPutBackKeepsItsRule) {
  DisplayOptions options(nullptr);
  StyleRule rule = ruleFor(p_, "First P");
  rule.setPosition(1);
  uint16_t id = options.addStyle("First P", 1, &rule);
  ASSERT_NE(options.ruleOfStyle(id), nullptr);
  EXPECT_EQ(*options.ruleOfStyle(id), rule);

  // Taking an entry out moves the record and its rule into the returned object. The id becomes
  // invalid and the rule leaves the store at once, so no rule is left naming a style that is gone.
  std::unique_ptr<StyleEntryInfo> info = options.styleEntry(id);
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->name, "First P");
  EXPECT_FALSE(options.isValidStyleId(id));
  EXPECT_TRUE(options.ruleStore().empty());
  options.addStyle("Other", 0, nullptr);  // may take the freed id

  // The entry may come back under another id. Its rule must be tied to the new id: if the old one
  // were kept and "Other" had taken it, the rule would now apply to "Other".
  uint16_t back = options.addStyleFromInfo(info.get());
  ASSERT_NE(back, DisplayOptions::kNone);
  // The record has passed to the options; the null pointer keeps it from being owned twice.
  EXPECT_EQ(info->record, nullptr);
  ASSERT_NE(options.ruleOfStyle(back), nullptr);
  EXPECT_EQ(*options.ruleOfStyle(back), rule);
  EXPECT_EQ(options.ruleOfStyle(options.styleId("Other")), nullptr);
  EXPECT_EQ(options.styleEntry(0x4000), nullptr);
  EXPECT_EQ(options.addStyleFromInfo(nullptr), DisplayOptions::kNone);
}

TEST_F(DisplayOptionsTest, BlockStyleGetsItsOwnRulerOnce) {
  DisplayOptions options(nullptr);
  uint16_t id = options.addStyle("P", 1, nullptr);
  StyleRecord& record = *options.styleById(id);
  // Counted before the first change, so later checks can tell a newly made ruler from one made by
  // the default style.
  uint16_t rulers = options.rulers().liveCount();
  PropertyList list;
  list.append(StyleValue::withMeasure(10, StyleKind::Pixels, StyleProperty::LeftIndent));
  // A style without its own ruler gets one when a ruler property is applied. Only the left indent
  // becomes 10; the next indent still adopts the current value, and the shared ruler must stay
  // untouched.
  options.applyProperties(record, list);
  ASSERT_TRUE(options.rulers().isLive(record.rulerId()));
  uint16_t ruler = record.rulerId();
  EXPECT_EQ(options.rulers().liveCount(), rulers + 1);
  EXPECT_EQ(options.rulerOf(record).indent(0).number(), 10);
  EXPECT_TRUE(options.rulerOf(record).indent(1).isAdoptCurrent());
  EXPECT_TRUE(shared_default_ruler().indent(0).isAdoptCurrent());

  // The second application finds the ruler made by the first and changes it in place. Making
  // another would leave the first behind in the store, which the unchanged count rules out.
  list[0].set(20, StyleKind::Pixels);
  options.applyProperties(record, list);
  EXPECT_EQ(record.rulerId(), ruler);
  EXPECT_EQ(options.rulers().liveCount(), rulers + 1);
  EXPECT_EQ(options.rulerOf(record).indent(0).number(), 20);

  // A prefix gives the record affixes shown in the ".AFFIX" style.
  uint16_t affix_style = options.addStyle(".AFFIX", 0, nullptr);
  PropertyList prefix;
  prefix.append(StyleValue::withString("* ", StyleProperty::Prefix));
  options.applyProperties(record, prefix);
  ASSERT_TRUE(options.styleHasAffixes(id));
  EXPECT_STREQ(options.affixesOfStyle(id)->prefix(), "* ");
  EXPECT_EQ(options.affixesOfStyle(id)->prefixStyle(), affix_style);

  // Taking the entry out and removing its parts empties the stores again.
  std::unique_ptr<StyleEntryInfo> info = options.styleEntry(id);
  // The ruler and the affixes sit in stores of their own, outside the style record. The counts
  // return to the values from before the two applications.
  options.removeStyleParts(*info);
  EXPECT_EQ(options.rulers().liveCount(), rulers);
  EXPECT_EQ(options.affixes().liveCount(), 0);
}

// The kind goes from 1 to 0 and back. Bold is checked after both steps and face 3 at the end, so
// neither direction may rebuild the font from defaults.
TEST_F(DisplayOptionsTest, PlainAndBlockConversionsKeepTheFontPart) {
  DisplayOptions options(nullptr);
  uint16_t id = options.addStyle("B", 1, nullptr);
  options.styleById(id)->setStyleBits(font_style::kBold);
  options.styleById(id)->setFaceIndex(3);
  options.makeStylePlain(id);
  EXPECT_EQ(options.styleKind(id), 0);
  EXPECT_EQ(options.styleById(id)->font().styleBits(), font_style::kBold);
  options.makeStyleExtended(id);
  EXPECT_EQ(options.styleKind(id), 1);
  EXPECT_EQ(options.styleById(id)->font().styleBits(), font_style::kBold);
  EXPECT_EQ(options.styleById(id)->font().faceIndex(), 3);
}

TEST_F(DisplayOptionsTest, CopiesAndCounts) {
  DisplayOptions options(nullptr);
  add_pseudo_styles(options, rules_);
  StyleRule rule = ruleFor(a_, "Link");
  options.addStyle("Link", 0, &rule);
  options.setFileName("x.stl");
  options.addModifications(3);
  // The copy takes over names, file name, modification count and rules, but has its own records: a
  // change to P in one must not reach the other.
  std::unique_ptr<DisplayOptions> copy = options.clone();
  EXPECT_EQ(names(*copy), names(options));
  EXPECT_STREQ(copy->fileName(), "x.stl");
  EXPECT_EQ(copy->modificationCount(), 3);
  EXPECT_EQ(*copy->ruleOfStyle(copy->styleId("Link")), rule);
  EXPECT_NE(copy->styleByName("P"), options.styleByName("P"));
  // Three less two leaves one.
  options.subtractModifications(2);
  EXPECT_EQ(options.modificationCount(), 1);
  // Null clears the name, and fileName then returns null instead of an empty text.
  options.setFileName(nullptr);
  EXPECT_EQ(options.fileName(), nullptr);
}

TEST_F(DisplayOptionsTest, ConversionFollowsRenamedElements) {
  int cls = rules_.elementRules().addAttribute(p_, "CLASS", 0, nullptr, 0, 0, nullptr, false, nullptr);
  ASSERT_GE(cls, 0);
  DisplayOptions options(nullptr);
  add_pseudo_styles(options, rules_);
  StyleRule on_p = ruleFor(p_, "Note");
  on_p.conditions().push_back({cls, "note", false});
  // This rule names A only as an ancestor. That is enough to lose it in the conversion, since A
  // has no counterpart in the new rules.
  on_p.ancestors() = {StyleRule::kAnyAncestors, a_};
  options.addStyle("Note", 1, &on_p);
  StyleRule in_a = ruleFor(p_, "In A");
  in_a.ancestors() = {a_};
  options.addStyle("In A", 1, &in_a);
  options.addStyle("Loose", 0, nullptr);  // no rule: dropped
  options.styleByName("P")->setStyleBits(font_style::kItalic);

  // New rules: A renamed LINK, P kept at another index with its attribute.
  CompiledRules renamed;
  EditableRules& e = renamed.elementRules();
  // LINK takes the first place, so P moves to another index. The attribute added to LINK comes
  // before CLASS for the same reason: a conversion that kept the old numbers would be noticed.
  int link = e.addElement("LINK", 1, 0, nullptr);
  int p = e.addElement("P", 1, 0, nullptr);
  e.addAttribute(link, "HREF", 0, nullptr, 0, 0, nullptr, false, nullptr);
  int new_cls = e.addAttribute(p, "CLASS", 0, nullptr, 0, 0, nullptr, false, nullptr);
  new_cls = e.attributeIndexByName(p, "CLASS");

  // Mapping only P and CLASS works; the rule naming A fails unchanged.
  StyleRule simple = ruleFor(p_, "x");
  simple.conditions().push_back({cls, "v", false});
  ASSERT_TRUE(options.convertStyleEntry(simple, e));
  EXPECT_EQ(simple.elementId(), p);
  EXPECT_EQ(simple.conditions()[0].attribute, new_cls);
  // Works on a copy, so the original is there to compare with after the refusal. A rule that
  // cannot be mapped completely must not be left half converted.
  StyleRule failing = in_a;
  EXPECT_FALSE(options.convertStyleEntry(failing, e));
  EXPECT_EQ(failing, in_a);

  // "Note" and "In A" go because they need A, "Loose" goes because it has no rule, and the style A
  // goes with its element. LINK gets a new entry, while P keeps its record, as its italic bit
  // shows.
  convert_display_options_entries(options, renamed);
  EXPECT_EQ(names(options), (std::vector<std::string>{".AFFIX", ".COMMENT", ".DEFAULT", ".ENTITY", ".MARKSEC",
                                                      ".PROCINS", ".VERSION", "LINK", "P"}));
  EXPECT_EQ(options.rules(), &e);
  EXPECT_EQ(options.styleByName("P")->font().styleBits(), font_style::kItalic);
  EXPECT_TRUE(options.ruleStore().empty());
}

std::vector<std::string> g_question;
int g_answer = 0;
// Appends without clearing, so a test has to empty the list itself before it expects a new
// question.
int record_question(const char* const* lines, const char* first, const char* second) {
  for (int i = 0; lines[i]; ++i) g_question.push_back(lines[i]);
  g_question.push_back(first);
  g_question.push_back(second);
  return g_answer;
}

TEST_F(DisplayOptionsTest, ConversionAsksBeforeSavingOverAnExistingFile) {
  app_services().ask_want_to_cancel = record_question;
  std::string path = (dir_ / "html.stl").string();
  // Reads the file anew at each call, so the content before and after a conversion can be
  // compared.
  auto file_bytes = [&] {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  CompiledRules renamed;
  renamed.elementRules().addElement("LINK", 1, 0, nullptr);
  renamed.elementRules().addElement("P", 1, 0, nullptr);
  CompiledRules again;
  again.elementRules().addElement("EM", 1, 0, nullptr);
  // The last number differs from the fixture's 5, so these identifiers are not the one the options
  // were first filled from.
  const uint32_t numbers[5] = {1, 2, 3, 4, 6};
  renamed.identifier() = RulesIdentifier(numbers, "HTML", "", "html.dtd", "renamed.qvr");
  again.identifier() = RulesIdentifier(numbers, "HTML", "", "html.dtd", "again.qvr");

  // No file yet: saved without a question.
  DisplayOptions options(nullptr);
  add_pseudo_styles(options, rules_);
  options.setFileName(path.c_str());
  g_question.clear();
  // Converts the options in memory and writes them to the file name they hold; reading that file
  // back shows the entries of the new rules.
  convert_display_options(options, renamed);
  EXPECT_TRUE(g_question.empty());
  DisplayOptions saved(nullptr);
  ASSERT_TRUE(saved.readBinaryFile(path.c_str()));
  EXPECT_NE(saved.styleId("LINK"), DisplayOptions::kNone);

  // The file exists: asked; "Continue, without saving" leaves it alone.
  std::string before = file_bytes();
  g_answer = 1;
  convert_display_options(options, again);
  EXPECT_EQ(g_question, (std::vector<std::string>{
                            "The rules file has been changed.",
                            "The display options from " + path + " have been converted",
                            "to use the new rules.",
                            "",
                            "If you save the display options, the options for elements not found",
                            "in the new rules file will be lost.",
                            "Save display options to file now",
                            "Continue, without saving",
                        }));
  EXPECT_EQ(file_bytes(), before);
  // Declining to save affects only the file: the options in memory have already been converted and
  // hold EM.
  EXPECT_NE(options.styleId("EM"), DisplayOptions::kNone);

  // "Save display options to file now" saves them.
  g_answer = 0;
  g_question.clear();
  // Converts back from EM to LINK and P. The saved file must therefore hold LINK and no EM, which
  // also shows that saving happens after the conversion.
  convert_display_options(options, renamed);
  EXPECT_FALSE(g_question.empty());
  DisplayOptions resaved(nullptr);
  ASSERT_TRUE(resaved.readBinaryFile(path.c_str()));
  EXPECT_EQ(resaved.styleId("EM"), DisplayOptions::kNone);
  EXPECT_NE(resaved.styleId("LINK"), DisplayOptions::kNone);
  EXPECT_FALSE(failure_pending());
}

TEST_F(DisplayOptionsTest, ConversionKeepsMappedConditionalEntries) {
  DisplayOptions options(nullptr);
  add_pseudo_styles(options, rules_);
  StyleRule rule = ruleFor(p_, "First");
  rule.setPosition(1);
  options.addStyle("First", 1, &rule);
  const RuleStore& store = options.ruleStore();
  // The id of the stored rule is kept across the conversion, to show that the same entry is
  // updated rather than replaced.
  const uint16_t refid = store.findByStyle(options.styleId("First"));
  EXPECT_EQ(store.firstForElement(p_), refid);
  CompiledRules reordered;
  // A comes first here and P second, the reverse of the fixture, so the index of P changes while
  // its name stays.
  reordered.elementRules().addElement("A", 1, 0, nullptr);
  int p = reordered.elementRules().addElement("P", 1, 0, nullptr);
  convert_display_options_entries(options, reordered);
  // Ends the test if the rule was lost, as the next line reads through the pointer.
  ASSERT_NE(options.ruleOfStyle(options.styleId("First")), nullptr);
  EXPECT_EQ(options.ruleOfStyle(options.styleId("First"))->elementId(), p);
  // Matching finds the rule under the element it now names.
  EXPECT_EQ(store.firstForElement(p), refid);
}

TEST_F(DisplayOptionsTest, HeaderStoredFormAndFilling) {
  DisplayOptions options(nullptr);
  add_pseudo_styles(options, rules_);
  // Field 9 follows the rule store at the time of the call: 0 with no rules, and 1 after one has
  // been added and the header filled again.
  options.fillHeader();
  EXPECT_EQ(options.header().field(9), 0);
  EXPECT_GT(options.header().created(), 0u);
  StyleRule rule = ruleFor(p_, "r");
  options.addStyle("r", 0, &rule);
  options.fillHeader();
  EXPECT_EQ(options.header().field(9), 1);

  DisplayOptionsHeader header = options.header();
  // A fixed time makes the stored bytes predictable; the real one changes from run to run.
  header.setCreated(0x01020304);
  Bytes bytes = styles_test::written_bytes([&](ObjectStream& s) { header.write(s); });
  // The parts add up to 62 bytes: 4 for the time, 6 for three short numbers, 4, 28 zero bytes, 4
  // holding the value 1, and 16 zero bytes.
  Bytes expected = ByteBuilder().u32(0x01020304).u16(0).u16(0).u16(0).u32(0).add(Bytes(28, 0)).u32(1).add(Bytes(16, 0));
  EXPECT_EQ(bytes, expected);
  ASSERT_EQ(bytes.size(), DisplayOptionsHeader::kStoredSize);
  DisplayOptionsHeader back;
  EXPECT_TRUE(styles_test::read_bytes(bytes, [&](ObjectStream& s) { back.read(s); }));
  EXPECT_EQ(back, header);
  // The header read back differs from the one in the options only in its creation time, and that
  // alone prevents a match. Restoring the time makes them match.
  EXPECT_FALSE(options.headerMatches(back));
  back.setCreated(options.header().created());
  EXPECT_TRUE(options.headerMatches(back));
  DisplayOptionsHeader cut;
  // One missing byte is enough to refuse the header, and the object keeps its default values
  // instead of those read so far.
  EXPECT_FALSE(styles_test::read_bytes(Bytes(bytes.begin(), bytes.end() - 1), [&](ObjectStream& s) { cut.read(s); }));
  EXPECT_EQ(cut, DisplayOptionsHeader());
}

// Fonts whose faces the test names.
class NamedFaces : public FixedStyleFonts {
 public:
  explicit NamedFaces(std::vector<std::string> faces) : faces_(std::move(faces)) {}
  int faceCount() override { return static_cast<int>(faces_.size()); }
  // The returned text belongs to the list in this object, so it is valid only while the object
  // lives. The index must be below faceCount().
  const char* faceName(int i) override { return faces_[static_cast<size_t>(i)].c_str(); }
  int defaultFace() override { return 0; }

 private:
  std::vector<std::string> faces_;
};

TEST_F(DisplayOptionsTest, BodyReadsBackWithRulesAndRemappedFaces) {
  NamedFaces before({"Arial", "Courier", "Times", "Symbol", "Gone"});
  set_style_fonts(&before);
  DisplayOptions options(nullptr);
  add_pseudo_styles(options, rules_);
  StyleRule rule = ruleFor(p_, "Note");
  rule.ancestors() = {a_};
  options.addStyle("Note", 0, &rule);
  // Face numbers depend on the fonts present, so a stored style has to find its face again by
  // name. "Symbol" is number 3 now and 5 in the second list; "Gone" is missing there, which gives
  // -1.
  options.styleByName("P")->setFaceIndex(3);     // Symbol
  options.styleByName("Note")->setFaceIndex(4);  // Gone
  // Takes the entry out of the store and deletes it, so the written body lacks ".AFFIX". It is in
  // the list again after reading, which shows that reading adds missing pseudo styles.
  delete options.styles().takeByName(".AFFIX").release();

  Bytes bytes = styles_test::written_bytes([&](ObjectStream& s) { options.write(s); });
  // No fillHeader call came before, so writing itself must have filled the header.
  EXPECT_EQ(options.header().field(9), 1);
  // The size is worked out without writing and must agree with the bytes actually produced.
  EXPECT_EQ(options.size(*styles_test::stream_of({})), bytes.size());

  NamedFaces after({"Arial", "Courier", "Times", "Other", "Wide", "Symbol"});
  set_style_fonts(&after);
  DisplayOptions back(nullptr);
  ASSERT_TRUE(styles_test::read_bytes(bytes, [&](ObjectStream& s) { back.read(s); }));
  EXPECT_EQ(names(back), (std::vector<std::string>{".AFFIX", ".COMMENT", ".DEFAULT", ".ENTITY", ".MARKSEC",
                                                   ".PROCINS", ".VERSION", "A", "Note", "P"}));
  EXPECT_EQ(back.styleByName("P")->font().faceIndex(), 5);
  EXPECT_EQ(back.styleByName("Note")->font().faceIndex(), -1);
  ASSERT_NE(back.ruleOfStyle(back.styleId("Note")), nullptr);
  EXPECT_EQ(*back.ruleOfStyle(back.styleId("Note")), rule);
  ASSERT_NE(back.rules(), nullptr);
  EXPECT_STREQ(back.rules()->elementName(a_), "A");
  EXPECT_EQ(back.defaultStyleId(), back.styleId(".DEFAULT"));
  EXPECT_TRUE(back.rulesMatch(rules_.identifier()));
  std::unique_ptr<DisplayOptions> copy = back.clone();
  // Options read from a stream hold their rules themselves, and a copy gets another set. Sharing
  // one would tie the copy to the life of the original.
  EXPECT_NE(copy->rules(), back.rules());

  // Every cut of the body is refused without a leak.
  for (size_t cut = 0; cut < bytes.size(); cut += 7) {
    DisplayOptions partial(nullptr);
    EXPECT_FALSE(styles_test::read_bytes(Bytes(bytes.begin(), bytes.begin() + static_cast<long>(cut)),
                                         [&](ObjectStream& s) { partial.read(s); }))
        << cut;
  }
  // The two font lists are local to this test, so the fixture's fonts must be set again before
  // they go.
  set_style_fonts(fonts_);
}

TEST_F(DisplayOptionsTest, SavedFileReadsBackWithItsVersion) {
  DisplayOptions options(nullptr);
  add_pseudo_styles(options, rules_);
  std::string path = (dir_ / "html.stl").string();
  options.setFileName(path.c_str());
  options.addModifications(4);
  // Saving returns the number of modifications it has written, here 4, and sets the count back to
  // zero.
  EXPECT_EQ(options.saveBinaryFile(), 4);
  EXPECT_EQ(options.modificationCount(), 0);
  // Reads the first 40 bytes and cuts the text at the first zero byte, so the binary data after it
  // does not enter the comparison.
  auto header_of = [&] {
    std::ifstream in(path, std::ios::binary);
    std::string head(40, '\0');
    in.read(head.data(), 40);
    return head.substr(0, head.find('\0'));
  };
  EXPECT_EQ(options.header().field(9), 0);
  std::string v2 = header_of();
  // The number in the file's opening text depends on the content: 2 without rules, and 3 once a
  // rule is stored, together with field 9 of the header.
  EXPECT_NE(v2.find("//2//80386"), std::string::npos) << v2;
  DisplayOptions back(nullptr);
  ASSERT_TRUE(back.readBinaryFile(path.c_str()));
  EXPECT_EQ(names(back), names(options));

  StyleRule rule = ruleFor(p_, "Note");
  options.addStyle("Note", 0, &rule);
  options.saveBinaryFile();
  EXPECT_EQ(options.header().field(9), 1);
  EXPECT_NE(header_of().find("//3//80386"), std::string::npos);
  DisplayOptions again(nullptr);
  ASSERT_TRUE(again.readBinaryFile(path.c_str()));
  EXPECT_EQ(*again.ruleOfStyle(again.styleId("Note")), rule);

  // A missing file and one of another kind are both reported by the return value alone; no failure
  // may stay pending afterwards.
  EXPECT_FALSE(again.readBinaryFile((dir_ / "missing.stl").string().c_str()));
  std::ofstream(dir_ / "other.stl") << "not a styles file";
  EXPECT_FALSE(again.readBinaryFile((dir_ / "other.stl").string().c_str()));
  EXPECT_FALSE(failure_pending());
}

TEST_F(DisplayOptionsTest, FailedConstructionPassesTheFailureOnAndLeaksNothing) {
  // Each failing allocation point: the construction fails (the partial
  // default style undone; the sanitizer sees any leak) until none is left.
  int failures = 0;
  bool made = false;
  // The bound ends the loop if construction never succeeds. Each round resets the failure state
  // first and switches the injection off before its checks, so one round cannot disturb another.
  for (int n = 1; n < 60 && !made; ++n) {
    reset_failure_state();
    set_local_alloc_failure(n);
    std::unique_ptr<DisplayOptions> options;
    made = catch_frame([&] { options = std::make_unique<DisplayOptions>(nullptr); },
                       [] { set_pending_failure(nullptr); });
    set_local_alloc_failure(0);
    if (!made) {
      ++failures;
      // The pointer is assigned only after the constructor has finished, so a failed construction
      // leaves it empty.
      EXPECT_EQ(options, nullptr);
    } else {
      EXPECT_NE(options->defaultStyleId(), DisplayOptions::kNone);
    }
  }
  EXPECT_TRUE(made);
  EXPECT_GT(failures, 0);
}

TEST_F(DisplayOptionsTest, RuleStoredForm) {
  StyleRule rule = ruleFor(p_, "N");
  rule.setPosition(-1);
  rule.conditions().push_back({7, "note", false});
  rule.ancestors() = {a_, StyleRule::kAnyAncestors};
  // Position -1 is stored as 0xFFFFFFFF. The 8 before the condition item is the array's size in
  // bytes, and the 8 near the end covers two ancestors of 4 bytes, the second being the mark for
  // any ancestors, 0xFFFFFFF7 or -9.
  Bytes expected = ByteBuilder()
                       .u32(1).text("N").u8(0)
                       .u32(static_cast<uint32_t>(p_)).u32(0).u32(0xFFFFFFFF)
                       .u32(8).u32(7).u32(0)
                       .u32(7).u32(4).text("note").u8(0)
                       .u32(8).u32(static_cast<uint32_t>(a_)).u32(0xFFFFFFF7);
  Bytes bytes = styles_test::written_bytes([&](ObjectStream& s) { rule.write(s); });
  EXPECT_EQ(bytes, expected);
  EXPECT_EQ(rule.streamSize(), bytes.size());

  StyleRule back;
  EXPECT_TRUE(styles_test::read_bytes(bytes, [&](ObjectStream& s) { back.read(s); }));
  EXPECT_EQ(back, rule);
  // Tries each possible length, since the stored rule is short. A rule read in part must equal a
  // new one, so nothing of the cut data remains in it.
  for (size_t cut = 0; cut < bytes.size(); ++cut) {
    StyleRule partial;
    EXPECT_FALSE(styles_test::read_bytes(Bytes(bytes.begin(), bytes.begin() + static_cast<long>(cut)),
                                         [&](ObjectStream& s) { partial.read(s); }))
        << cut;
    EXPECT_EQ(partial, StyleRule()) << cut;
  }
  Bytes odd = bytes;
  // Offset 18 follows 4 bytes of length, the name with its zero byte, and three numbers of 4
  // bytes: 4 + 2 + 12. An item takes 8 bytes, so a size of 9 does not divide evenly.
  odd[18] = 9;  // a condition array that is no whole number of items
  EXPECT_FALSE(styles_test::read_bytes(odd, [&](ObjectStream& s) { back.read(s); }));

  EXPECT_EQ(rule.elementText(rules_.elementRules()), "P");
  // The mark for any ancestors is shown as a star, in the stored order after A.
  EXPECT_EQ(rule.ancestorText(rules_.elementRules()), "A,*");
  EXPECT_EQ(rule.positionText(), "#-1");
  // A rule without a position gives an empty text and no "#0".
  EXPECT_EQ(StyleRule().positionText(), "");
}

}  // namespace
