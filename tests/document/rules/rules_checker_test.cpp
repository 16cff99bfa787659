// The rules checker on small rules: the symbol sets, stepping compiled
// models (sequence, choice, AND groups, inclusions, exclusions, ANY),
// prefix validity, the permissions and lists, and the validation walk.
#include "document/rules/rules_checker.h"

#include <gtest/gtest.h>

#include <sstream>

#include "document/tree/doc_location.h"
#include "document/tree/doc_node.h"
#include "document/tree/element_node.h"
#include "document/tree/text_node.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "tests/document/rules/rules_checker_test_support.h"

using checktest::make_rules;
using checktest::names;
using checktest::Prompts;
using checktest::Tree;

namespace {

// Small grammar shared by the tests. The fourth field holds inclusions and the fifth exclusions:
// SEC lets FN appear at any depth inside it, while FN forbids a further FN below itself. META and
// GROUPED carry the AND groups, and the single-letter elements are EMPTY, so they can serve as
// plain symbols in a sequence.
const std::vector<ElementSpec>& book_elements() {
  static const std::vector<ElementSpec> elements = {
      {"DOC", "(TITLE, SEC+)", "--"},
      {"TITLE", "(#PCDATA)", "--"},
      {"SEC", "(TITLE, (PARA | LIST)*)", "--", "(FN)"},
      {"PARA", "(#PCDATA | EM | FN)*", "--"},
      {"EM", "(#PCDATA)", "--"},
      {"FN", "(PARA+)", "--", nullptr, "(FN)"},
      {"LIST", "(ITEM+)", "--"},
      {"ITEM", "(PARA+)", "--"},
      {"META", "(A & B & C?)", "--"},
      {"GROUPED", "((A & B & C?), TAIL)", "--"},
      {"CH", "(A | B)", "--"},
      {"A", "EMPTY", "--"},
      {"B", "EMPTY", "--"},
      {"C", "EMPTY", "--"},
      {"TAIL", "EMPTY", "--"},
      {"CODE", "CDATA", "--"},
      {"RC", "RCDATA", "--"},
      {"BOX", "ANY", "--"},
      {"LINE", "(EM, #PCDATA)", "--"},
  };
  return elements;
}

// Gives each test a fresh set of rules and a checker over them. Most tests build a Tree from
// markup, hand its selection to the checker and then ask a question.
class CheckerTest : public testing::Test {
 protected:
  void SetUp() override {
    // The failure state is shared beyond this object, so it is reset before the test's own work
    // starts.
    reset_failure_state();
    rules = make_rules(book_elements());
    checker.setRules(rules.get());
  }
  int id(const char* name) const { return rules->elementIndexByName(name); }
  // Steps the model of `element` over blank-separated names from its start.
  bool accepts(const char* element, const char* sequence) {
    // The group stack belongs to the checker and not to the state number, so it is emptied first.
    // Otherwise an AND group left half finished by one row could affect the next.
    checker.clearGroupStack();
    RulesCheckState set(9, rules.get());
    std::istringstream in(sequence);
    // "#" stands for text and becomes symbol -2; other names become element indexes. A result of
    // -1 from runSymbols means some symbol had no place in the model.
    for (std::string name; in >> name;) set.append(name == "#" ? -2 : id(name.c_str()), false, false);
    int s = checker.startState(id(element));
    return checker.runSymbols(s, set) != -1;
  }
  // Selects first, because the list is worked out for the checker's current selection. The null
  // skip set means no element is left out of the result.
  std::string list(RulesChecker::ListKind kind, const Tree& t) {
    t.select(checker);
    RulesCheckState out(9, rules.get());
    checker.elementList(kind, out, nullptr);
    return names(out);
  }

  // Owns the rules that the checker refers to by plain pointer. It is declared before the checker,
  // so it is destroyed after it.
  std::unique_ptr<EditableRules> rules;
  RulesChecker checker;
};

// Covers order, not completeness. In META the members may come in any order but once each: "B A C"
// passes, while "B C B" fails at the second B. For GROUPED the model can go on to TAIL once A and
// B are both there, with or without C.
TEST_F(CheckerTest, StepsSequencesChoicesAndAndGroups) {
  struct Case {
    const char* element;
    const char* sequence;
    bool accepted;
  } cases[] = {
      {"DOC", "TITLE SEC SEC", true},
      {"DOC", "TITLE", true},  // incomplete is fine: order only
      {"DOC", "SEC", false},
      {"DOC", "TITLE TITLE", false},
      {"CH", "A", true},
      {"CH", "B", true},
      {"CH", "A B", false},
      {"META", "A B C", true},
      {"META", "B A C", true},
      {"META", "C B A", true},
      {"META", "A B", true},
      {"META", "A A", false},
      {"META", "B C B", false},
      {"GROUPED", "B A TAIL", true},   // C optional: the group can end
      {"GROUPED", "C A B TAIL", true},
      {"GROUPED", "A TAIL", false},    // B still required inside the group
      {"GROUPED", "A B TAIL TAIL", false},
      {"PARA", "# EM # EM", true},
      {"TITLE", "#", true},
      {"TITLE", "EM", false},
      {"BOX", "DOC PARA A", true},
  };
  for (const Case& c : cases) EXPECT_EQ(accepts(c.element, c.sequence), c.accepted) << c.element << ": " << c.sequence;
}

TEST_F(CheckerTest, AnAndGroupInsideItselfEndsTheSearch) {
  // Damaged rules: a member of META's group starts with the group itself.
  ElementSection tables = rules->tables();
  int group = -1;
  // AND groups sit in the element table as extra entries with content type 7. The loop runs to the
  // end, so the last such entry is the one damaged.
  for (int x = 0; x < rules->elementCount(); ++x)
    if (rules->contentType(x) == 7) group = x;
  ASSERT_GE(group, 0);
  // The group's start state gives the state of its first member, and that state gives its first
  // transition. Writing the group's own index into that transition makes entering the group lead
  // straight back to it.
  int member = tables.states[static_cast<std::size_t>(rules->contentModelStart(group))].firstTransition;
  int t = tables.states[static_cast<std::size_t>(member)].firstTransition;
  tables.transitions[static_cast<std::size_t>(t)].tag = static_cast<std::int16_t>(group);
  EditableRules damaged;
  damaged.adopt(tables);
  checker.setRules(&damaged);
  checker.clearGroupStack();
  // Returning at all is half of the check, since a search that followed the loop would not end.
  // The answer is -1 because TAIL has no place in META.
  EXPECT_EQ(checker.step(checker.startState(id("META")), id("TAIL")), -1);
  // The callback gives false at the millionth offer, so endless offering would end in a failed
  // comparison instead of a hanging test.
  int offers = 0;
  checker.offerNext(checker.startState(id("META")), [&](int, int, bool, bool) { return ++offers < 1000000; }, nullptr,
                    true);
  EXPECT_LT(offers, 1000000);
  // Takes the same loop through the list a caller would ask for. There is nothing to compare; the
  // call only has to come back.
  Tree t2(damaged, "<META>|</>");
  t2.select(checker);
  RulesCheckState out(9, &damaged);
  checker.elementList(RulesChecker::kInsertList, out, nullptr);
  // The damaged rules are local to this test while the checker is a fixture member, so the checker
  // is pointed back at rules that outlive it.
  checker.setRules(rules.get());
}

// 40000 is above 32767, the largest signed 16-bit value, and cut to 16 bits it would turn into
// -25536. Such an element has to appear as kOther and take nothing, instead of passing for some
// other symbol.
TEST_F(CheckerTest, AnElementIdBeyondSixteenBitsIsNoElement) {
  Prompts prompts;
  auto* odd = new ElementNode(40000);
  checker.setSelection(odd, 0, 0);
  EXPECT_EQ(checker.ancestors().symbol(0), check_symbol::kOther);
  EXPECT_EQ(checker.effectiveContainer(), nullptr);
  EXPECT_FALSE(checker.canInsert(id("DOC")));
  EXPECT_FALSE(checker.containerTakesElements());
  Tree fragment(*rules, "<PARA>a</>");
  EXPECT_FALSE(checker.canPasteDocument(fragment.root));
  EXPECT_EQ(prompts.alerts.size(), 1u);
  // This tree was built by hand and not by a Tree object, so the test has to destroy it itself.
  odd->destroyTree();
}

// In the markup "|" is the caret, "{" and "}" enclose a selection and "</>" closes the innermost
// element. Here the caret is in a PARA inside FN inside SEC, so FN is included by SEC and excluded
// by FN at once, and the exclusion has to win.
TEST_F(CheckerTest, InclusionsAndExclusionsFollowTheAncestors) {
  Tree t(*rules, "<DOC><TITLE>t</><SEC><TITLE>x</><FN><PARA>a|</></></></>");
  t.select(checker);
  checker.computeExceptions(t.node);
  EXPECT_TRUE(checker.inclusions().contains(id("FN")));
  EXPECT_TRUE(checker.exclusions().contains(id("FN")));
  // Excluded although PARA's own model names FN.
  EXPECT_EQ(checker.step(checker.startState(id("PARA")), id("FN")), -1);
  checker.computeExceptions(t.node->parent()->parent());  // SEC: FN included, not excluded
  int s = checker.startState(id("SEC"));
  s = checker.step(s, id("TITLE"));
  int after = checker.step(s, id("FN"));
  EXPECT_EQ(after, s);  // an inclusion leaves the state alone
  EXPECT_NE(checker.step(after, id("PARA")), -1);
}

// Ancestors are numbered from the inside out: 0 is the marked section, 1 SEC, 2 DOC and 3 the
// root. An INCLUDE section holds no model of its own, so the effective container is entry 1 and
// its parent entry 2.
TEST_F(CheckerTest, AncestorSetAndEffectiveContainer) {
  Tree t(*rules, "<DOC><TITLE>t</><SEC><TITLE>x</><![INCLUDE[<PARA>a</>|]]></></>");
  t.select(checker);
  const RulesCheckState& a = checker.ancestors();
  ASSERT_EQ(a.count(), 4);
  EXPECT_EQ(a.symbol(0), check_symbol::kOtherSection);
  EXPECT_EQ(a.symbol(1), id("SEC"));
  EXPECT_EQ(a.symbol(3), check_symbol::kRoot);
  EXPECT_EQ(checker.effectiveIndex(), 1);
  EXPECT_EQ(checker.parentIndex(), 2);
  // The section's siblings and content count as SEC's content.
  checker.computeSurroundings();
  EXPECT_EQ(names(checker.beforeSelection()), "TITLE PARA");
  EXPECT_TRUE(checker.canInsert(id("LIST")));
  // SEC's model takes one TITLE, at its start, and the surroundings already hold TITLE PARA before
  // the caret.
  EXPECT_FALSE(checker.canInsert(id("TITLE")));
}

TEST_F(CheckerTest, ASelectionInAReferenceStandsAtItsPlace) {
  Tree t(*rules, "<DOC><TITLE>t</>&e;<SEC><TITLE>x</></></>");
  DocNode* doc = t.root->firstChild();
  DocNode* ref = doc->firstChild()->next();
  ASSERT_EQ(ref->kind(), 4);
  // The selection is put inside the reference node itself. It has to count as a place in DOC
  // between TITLE and SEC, with the reference adding no symbol to either side.
  checker.setSelection(ref, 0, 0);
  EXPECT_EQ(checker.effectiveContainer(), doc);
  checker.computeSurroundings();
  EXPECT_EQ(names(checker.beforeSelection()), "TITLE");
  EXPECT_EQ(names(checker.afterSelection()), "SEC");
}

// Unlike an INCLUDE section, a comment is not passed over: the comment node is itself the
// effective container, and its class is 2.
TEST_F(CheckerTest, CaretInACommentIsCharacterData) {
  Tree t(*rules, "<DOC><TITLE>t</><!--a|b--></>");
  t.select(checker);
  EXPECT_EQ(checker.effectiveContainer(), t.node);
  EXPECT_EQ(checker.ancestorClass(checker.effectiveIndex()), 2);
  EXPECT_FALSE(checker.canInsert(-1));
}

// The blanks before TITLE give no symbol, while "  x " gives one text symbol however many blanks
// surround it. That makes two symbols in all, TITLE and text.
TEST_F(CheckerTest, BlankTextAddsNoSymbol) {
  Tree t(*rules, "<DOC> \r\t<TITLE>t</>  x |</>");
  t.select(checker);
  checker.computeSurroundings();
  EXPECT_EQ(checker.beforeSelection().count(), 2);  // -2 for "x" only
  EXPECT_EQ(checker.beforeSelection().symbol(1), check_symbol::kText);
}

// DOC is the one entry appended with the first flag false, so it is picked. Appending TITLE the
// same way makes two such entries, and the answer becomes -1.
TEST_F(CheckerTest, SortAndFindRequiredPicksTheOnlyModelEntry) {
  RulesCheckState s(9, rules.get());
  s.append(id("SEC"), true, false);
  s.append(id("DOC"), false, true);
  s.append(id("CH"), true, false);
  s.sortAndFindRequired();
  // The result is a position in the sorted set and not a symbol, so it has to be read after
  // sorting and passed through symbol().
  ASSERT_GE(s.onlyModelEntry(), 0);
  EXPECT_EQ(s.symbol(s.onlyModelEntry()), id("DOC"));
  for (int i = 1; i < s.count(); ++i) EXPECT_LT(s.symbol(i - 1), s.symbol(i));
  s.append(id("TITLE"), false, false);
  s.sortAndFindRequired();
  EXPECT_EQ(s.onlyModelEntry(), -1);
  // A set made without rules has no names to look up and answers with a fixed text.
  EXPECT_EQ(RulesCheckState(11).entryName(0), "???");
}

// What stays behind only has to be a valid beginning of the model. For DOC, (TITLE, SEC+), a lone
// TITLE is such a beginning, but a lone SEC is not.
TEST_F(CheckerTest, PrefixValidityAMissingRequiredElementDoesNotBlock) {
  // Deleting the only SEC leaves DOC incomplete: allowed.
  Tree t(*rules, "<DOC><TITLE>t</>{<SEC><TITLE>x</></>}</>");
  t.select(checker);
  EXPECT_TRUE(checker.canDelete(32));
  // Deleting the TITLE puts SEC first: refused (quietly without a view).
  Tree u(*rules, "<DOC>{<TITLE>t</>}<SEC><TITLE>x</></></>");
  u.select(checker);
  EXPECT_FALSE(checker.canDelete(32));
}

// The second column is what may come next, the third the one element that must. After SEC's TITLE
// nothing is required, since (PARA | LIST)* may be empty, and FN is offered through SEC's
// inclusion. At the start of META either A or B could come first, so none is named as required.
TEST_F(CheckerTest, InsertListsOfSmallModels) {
  struct Case {
    const char* markup;
    const char* insert;
    const char* required;
  } cases[] = {
      {"<DOC>|</>", "TITLE", "TITLE"},
      {"<DOC><TITLE>t</>|</>", "SEC", "SEC"},
      {"<DOC><TITLE>t</><SEC><TITLE>x</>|</></>", "PARA LIST FN", ""},
      {"<DOC><TITLE>t</><SEC><TITLE>x</><PARA>a|</></></>", "FN EM", ""},
      {"<DOC><TITLE>t</><SEC><TITLE>x</><FN><PARA>a|</></></></>", "EM", ""},
      {"<META>|</>", "A B C", ""},
      {"<META><B></>|</>", "A C", "A"},  // the group is required, so is A in it
      {"<GROUPED><B></><A></>|</>", "C TAIL", "TAIL"},
      {"<CODE>|</>", "", ""},
      {"<A>|</>", "", ""},
  };
  for (const Case& c : cases) {
    Tree t(*rules, c.markup);
    EXPECT_EQ(list(RulesChecker::kInsertList, t), c.insert) << c.markup;
    EXPECT_EQ(list(RulesChecker::kRequiredElement, t), c.required) << c.markup;
  }
}

TEST_F(CheckerTest, AnyContentOffersEveryElementButAndGroups) {
  Tree t(*rules, "<BOX>|</>");
  std::string all = list(RulesChecker::kInsertList, t);
  EXPECT_NE(all.find("DOC"), std::string::npos);
  EXPECT_NE(all.find("BOX"), std::string::npos);
  RulesCheckState out(9, rules.get());
  checker.elementList(RulesChecker::kInsertList, out, nullptr);
  // AND groups share the element table with real elements, so offering everything for ANY has to
  // pass over the entries of type 7.
  for (int i = 0; i < out.count(); ++i) EXPECT_NE(rules->contentType(out.symbol(i)), 7);
}

// Blanks get an answer of their own: in DOC, which holds elements only, a space gives kTypeBlank
// where "x" is refused.
TEST_F(CheckerTest, TypingAnswers) {
  struct Case {
    const char* markup;
    int character;
    int answer;
  } cases[] = {
      {"<DOC>|</>", ' ', RulesChecker::kTypeBlank},
      {"<DOC>|</>", 'x', RulesChecker::kTypeRefused},
      {"<PARA>|</>", 'x', RulesChecker::kTypeAllowed},
      {"<TITLE>|</>", 'x', RulesChecker::kTypeAllowed},
      {"<CODE>|</>", 'x', RulesChecker::kTypeAllowed},
      {"<A>|</>", 'x', RulesChecker::kTypeRefused},
      {"<PARA*>|</>", 'x', RulesChecker::kTypeRefused},  // content reference: EMPTY
      {"<DOC!>|</>", 'x', RulesChecker::kTypeAllowed},   // ignored content
      {"<DOC><!--|--></>", 'x', RulesChecker::kTypeAllowed},
  };
  for (const Case& c : cases) {
    Tree t(*rules, c.markup);
    t.select(checker);
    EXPECT_EQ(checker.canTypeText(c.character), c.answer) << c.markup;
  }
}

// The "x" in DOC does not fit its model, yet removing it is allowed. The selection kind is read
// after canDelete, which has analysed the selection by then, and shows which shortcut applied.
TEST_F(CheckerTest, DeletingTextIsNeverChecked) {
  Tree t(*rules, "<DOC>{x  }<TITLE>t</></>");
  t.select(checker);
  EXPECT_TRUE(checker.canDelete(32));
  EXPECT_EQ(checker.selectionKind(), RulesChecker::kTextOnly);
  Tree u(*rules, "<DOC>{&a;&#1;}<TITLE>t</></>");
  u.select(checker);
  EXPECT_TRUE(checker.canDelete(32));
  EXPECT_EQ(checker.selectionKind(), RulesChecker::kReferencesOnly);
}

TEST_F(CheckerTest, RefusalPromptsAndTurningRulesOff) {
  Tree t(*rules, "<DOC>{<TITLE>t</>}<SEC><TITLE>x</></></>");
  t.select(checker);
  checker.setOwningView(reinterpret_cast<RulesCheckedView*>(&checker));
  {
    // Answer 1 cancels, so the edit stays refused and the mode stays on. The number passed to
    // canDelete chooses the wording: 50 gives the text for cutting, 222 the one for surrounding
    // with an ignored section.
    Prompts cancel(1);
    EXPECT_FALSE(checker.canDelete(50));
    ASSERT_EQ(cancel.questions.size(), 1u);
    EXPECT_EQ(cancel.questions[0], "Cannot cut here when rules checking is on. / Turn rules off, then cut");
    EXPECT_EQ(checker.mode(), RulesChecker::kOn);
  }
  {
    // Answer 0 would turn the rules off, but within a quiet stretch the question is not asked. The
    // rules therefore stay on, which the next block needs.
    Prompts quiet(0);
    checker.beginQuiet();
    EXPECT_FALSE(checker.canDelete(222));
    EXPECT_TRUE(quiet.questions.empty());
    checker.endQuiet();
  }
  {
    Prompts turnOff(0);
    // With answer 0 the same call turns the rules off and then allows the edit, so the mode has
    // changed by the time it returns.
    EXPECT_TRUE(checker.canDelete(222));
    ASSERT_EQ(turnOff.questions.size(), 1u);
    EXPECT_EQ(turnOff.questions[0],
              "Cannot surround with an ignored marked section here when rules checking is on. / "
              "Turn rules off, then surround");
    EXPECT_EQ(checker.mode(), RulesChecker::kOff);
  }
  checker.setOwningView(nullptr);
}

TEST_F(CheckerTest, PasteFragmentsAndPlainText) {
  Prompts prompts;
  Tree fragment(*rules, "<PARA>a</><LIST><ITEM><PARA>b</></></>");
  Tree dest(*rules, "<DOC><TITLE>t</><SEC><TITLE>x</>|</></>");
  dest.select(checker);
  // The fragment's top-level elements are checked as a run at the caret: after SEC's TITLE, PARA
  // and LIST both fit, while a second TITLE does not.
  EXPECT_TRUE(checker.canPasteDocument(fragment.root));
  Tree bad(*rules, "<TITLE>t</>");
  EXPECT_FALSE(checker.canPasteDocument(bad.root));
  // Plain text where only rules off would allow typing it: the prompt.
  Tree line(*rules, "<LINE>|</>");
  // LINE is (EM, #PCDATA), so text is wrong here only because EM has not come yet. Turning the
  // rules off would help, so the refusal is a question and not an alert.
  line.select(checker);
  checker.setOwningView(reinterpret_cast<RulesCheckedView*>(&checker));
  prompts.answer = 1;
  EXPECT_FALSE(checker.canPasteDocument(nullptr));
  EXPECT_EQ(prompts.questions.size(), 1u);
  EXPECT_TRUE(prompts.alerts.empty());
  checker.setOwningView(nullptr);
  // Into an EMPTY element, or text into element content: impossible.
  for (const char* markup : {"<A>|</>", "<DOC><TITLE>t</>|</>"}) {
    prompts.alerts.clear();
    Tree t(*rules, markup);
    t.select(checker);
    EXPECT_FALSE(checker.canPasteDocument(nullptr)) << markup;
    ASSERT_EQ(prompts.alerts.size(), 1u) << markup;
    EXPECT_EQ(prompts.alerts[0], "The paste operation cannot be completed even with / rules checking turned off.");
  }
  // Blank text into element content is fine.
  Tree blank(*rules, "  \r");
  Tree sec(*rules, "<DOC><TITLE>t</>|</>");
  sec.select(checker);
  // The range from 0 to 3 covers the whole fragment, two spaces and a carriage return.
  EXPECT_TRUE(checker.canPaste(blank.root, 0, 3));
}

TEST_F(CheckerTest, SurroundChangeUnwrapSplitJoin) {
  {
    Tree t(*rules, "<DOC><TITLE>t</><SEC><TITLE>x</>{<PARA>a</><PARA>b</>}</></>");
    t.select(checker);
    // Surrounding needs two things: the new element must hold the selected content, and the
    // container must accept the new element there. FN holds PARA+ and is included by SEC, so it is
    // the sole entry in the list below.
    EXPECT_TRUE(checker.canSurround(id("FN")));
    EXPECT_TRUE(checker.canSurround(id("ITEM")) == false);  // ITEM not allowed in SEC
    EXPECT_FALSE(checker.canSurround(id("A")));              // EMPTY
    EXPECT_EQ(list(RulesChecker::kSurroundList, t), "FN");
  }
  {
    Tree t(*rules, "<DOC><TITLE>t</><SEC><TITLE>x</>|</></>");
    t.select(checker);
    // With a caret there is nothing to enclose, so the question becomes the one for inserting the
    // element.
    EXPECT_EQ(checker.canSurround(id("PARA")), checker.canInsert(id("PARA")));
  }
  {
    // Change: the caret at the start of the element to change.
    Tree t(*rules, "<DOC><TITLE>t</><SEC><TITLE>x</><LIST>|<ITEM><PARA>a</></></></></>");
    t.select(checker);
    // The replacement has to take the children already there. PARA and FN cannot hold ITEM, so the
    // change list is empty as well.
    EXPECT_FALSE(checker.canReplace(id("PARA")));  // PARA cannot hold ITEM
    EXPECT_EQ(list(RulesChecker::kChangeList, t), "");
  }
  {
    Tree t(*rules, "<DOC><TITLE>t</><SEC><TITLE>x</><LIST>|</></></>");
    t.select(checker);
    EXPECT_TRUE(checker.canReplace(id("PARA")));
    EXPECT_EQ(list(RulesChecker::kChangeList, t), "PARA FN");  // empty: anything the parent accepts
  }
  {
    Tree t(*rules, "<DOC><TITLE>t</><SEC><TITLE>x</><FN><PARA>a</>|</></></>");
    t.select(checker);
    EXPECT_TRUE(checker.canRemoveTags());  // its PARA may follow SEC's TITLE
    Tree u(*rules, "<DOC><TITLE>t</><SEC><TITLE>x</><PARA>a<EM>|b</></></></>");
    u.select(checker);
    EXPECT_TRUE(checker.canRemoveTags());  // text joins PARA's text
    Tree v(*rules, "<DOC><TITLE>t</><SEC>|<TITLE>x</></></>");
    v.select(checker);
    EXPECT_FALSE(checker.canRemoveTags());  // TITLE would follow DOC's TITLE
  }
  {
    Tree t(*rules, "<DOC><TITLE>t</><SEC><TITLE>x</><PARA>a|b</></></>");
    t.select(checker);
    // With -1 no new element is named: PARA becomes two PARAs, which (PARA | LIST)* accepts. A
    // second half turned into TITLE would follow a PARA, which SEC does not allow.
    EXPECT_TRUE(checker.canSplitInto(-1));
    EXPECT_FALSE(checker.canSplitInto(id("TITLE")));
    EXPECT_FALSE(checker.canRemoveTags());  // text directly in SEC
  }
  {
    Tree t(*rules, "<DOC><TITLE>t</><SEC><TITLE>x</><PARA>a</> <PARA>|b</></></>");
    t.select(checker);
    // Blank text between the two PARAs does not keep them apart, but the "x" in the second tree
    // does.
    EXPECT_TRUE(checker.canJoin(true));
    Tree u(*rules, "<DOC><TITLE>t</><SEC><TITLE>x</><PARA>a</> x <PARA>|b</></></>");
    u.select(checker);
    EXPECT_FALSE(checker.canJoin(false));
  }
}

// The earlier section decides what the joined one can hold. After CDATA the later section may
// bring text but no child nodes; after RCDATA it may also bring references, though not elements.
// Two nodes of different kinds do not join.
TEST_F(CheckerTest, JoiningMarkedSections) {
  struct Case {
    const char* markup;
    bool joins;
  } cases[] = {
      {"<PARA><![IGNORE[a]]><![CDATA[|b]]></>", true},
      {"<PARA><![CDATA[a]]><![CDATA[|b]]></>", true},
      {"<PARA><![CDATA[a]]><![INCLUDE[|b]]></>", true},  // no child nodes
      {"<PARA><![CDATA[a]]><![INCLUDE[|<EM>b</>]]></>", false},
      {"<PARA><![CDATA[a]]><![INCLUDE[|&e;]]></>", false},
      {"<PARA><![RCDATA[a]]><![INCLUDE[|&e;]]></>", true},
      {"<PARA><![RCDATA[a]]><![INCLUDE[|<EM>b</>]]></>", false},
      {"<PARA><![INCLUDE[a]]><![TEMP[|b]]></>", true},
      {"<PARA><![INCLUDE[a]]><![IGNORE[|b]]></>", false},
      {"<PARA><![INCLUDE[a]]>x<![INCLUDE[|b]]></>", false},  // text between
      {"<PARA><!--a--><![INCLUDE[|b]]></>", false},           // different kinds
      {"<PARA><!--a--> <!--|b--></>", true},
  };
  for (const Case& c : cases) {
    Tree t(*rules, c.markup);
    t.select(checker);
    EXPECT_EQ(checker.canJoin(false), c.joins) << c.markup;
  }
}

// BOX has content ANY, so its model would accept all three results. The refusals come from the
// table part mark, written "%" in the markup.
TEST_F(CheckerTest, TablePartsRefuseSplitUnwrapAndJoin) {
  Tree t(*rules, "<BOX><%BOX>a</><%BOX>|b</></>");
  t.select(checker);
  EXPECT_FALSE(checker.canSplitInto(-1));
  EXPECT_FALSE(checker.canRemoveTags());
  EXPECT_FALSE(checker.canJoin(true));
}

TEST_F(CheckerTest, MoveWithinAndBetweenNodes) {
  Tree t(*rules, "<DOC><TITLE>t</><SEC><TITLE>x</>{<PARA>a</>}<LIST><ITEM><PARA>b</></></></></>");
  t.select(checker);
  DocNode* sec = t.node;
  // The length of the container's text is the position behind its last child, so this offset
  // stands for the end of SEC.
  std::uint32_t end = static_cast<TextNode*>(sec)->text().length();
  EXPECT_TRUE(checker.canMove(sec, end, end));  // PARA after LIST
  EXPECT_FALSE(checker.canMove(sec, 0, 0));     // PARA before TITLE
  // A target equal to the selection is accepted, while one that merely overlaps it is refused.
  EXPECT_TRUE(checker.canMove(sec, t.start, t.end));
  EXPECT_FALSE(checker.canMove(sec, t.start, t.start + 2));  // overlap
  DocNode* item = sec->lastChild()->firstChild();
  std::uint32_t itemEnd = static_cast<TextNode*>(item)->text().length();
  EXPECT_TRUE(checker.canMove(item, itemEnd, itemEnd));
  DocNode* title = sec->firstChild();
  EXPECT_FALSE(checker.canMove(title, 0, 0));  // PARA into TITLE
}

// Puts the same questions through DocLocation instead of a node with two offsets. Offset 0 in SEC
// lies before its TITLE, so the move is refused there too.
TEST_F(CheckerTest, SelectionsAreLocations) {
  Tree t(*rules, "<DOC><TITLE>t</><SEC><TITLE>x</>{<PARA>a</>}<LIST><ITEM><PARA>b</></></></></>");
  DocLocation source(t.node, t.start, t.end);
  checker.setSelection(source);
  EXPECT_EQ(checker.selectionNode(), t.node);
  checker.analyseSelection();
  EXPECT_EQ(checker.selectionKind(), RulesChecker::kOtherNodes);
  EXPECT_FALSE(checker.canMove(DocLocation(t.node, 0, 0)));
  DocLocation fragment(t.node, t.start, t.end);
  // The selection now becomes the destination, while the fragment still names the PARA. TITLE
  // takes text only, so the paste is refused.
  checker.setSelection(DocLocation(t.node->firstChild(), 1, 1));  // in SEC's TITLE
  EXPECT_FALSE(checker.canPaste(&fragment));
}

// Each row gives a document and the message for its first offender, or an empty text when it
// passes. Ignored sections and ignored elements are not looked into, and a plain INCLUDE section's
// content counts as that of the element around it.
TEST_F(CheckerTest, ValidationMessages) {
  struct Case {
    const char* markup;
    const char* message;
  } cases[] = {
      {"<DOC><TITLE>t</><SEC><TITLE>x</><PARA>a<EM>b</></></></>", ""},
      {"<DOC><TITLE>t</></>", ""},  // incomplete is not reported
      {"<!--only a comment-->", ""},
      {"<DOC><SEC><TITLE>x</></></>", "The element SEC is not allowed at this point in its container DOC."},
      {"<DOC><TITLE>t</><SEC><TITLE>x</><PARA><FN><PARA><FN><PARA>x</></></></></></></>",
       "The element FN is not allowed at this point in its container PARA."},
      {"<A><B></></>", "No tag or text is allowed in a tag with empty content."},
      {"<CODE><A></></>", "No element or entity is allowed in an element with character data content type."},
      {"<RC><A></></>", "No element is allowed in a element with replaceable character data content type."},
      {"<DOC><TITLE>t</><![CDATA[<A></>]]></>",
       "No element or entity is allowed in a character data (CDATA) marked section."},
      {"<DOC><![INCLUDE[<TITLE>t</>]]><SEC><TITLE>x</></></>", ""},
      {"<DOC><![INCLUDE[<SEC><TITLE>x</></>]]></>", "The element SEC is not allowed at this point in its container DOC."},
      {"<DOC><![IGNORE[<SEC></>]]><TITLE>t</></>", ""},
      {"<DOC><TITLE>t</><SEC!><PARA></></></>", ""},
      {"<SEC><TITLE>t</></><TITLE>x</>", ""},  // top-level elements each from their own start
      // The first error in document order, not the shallowest: the walk
      // finishes a container's children (through a plain section) before
      // the next sibling's.
      {"<DOC><TITLE>t</><![INCLUDE[<SEC><TITLE>x</><PARA><FN><PARA><FN><PARA>x</></></></></></>]]>"
       "<SEC><PARA>a</></></>",
       "The element FN is not allowed at this point in its container PARA."},
  };
  for (const Case& c : cases) {
    Prompts prompts;
    Tree t(*rules, c.markup);
    checker.setSelection(t.root, 0, 0);
    // The second argument only changes the heading of the alert: false gives "Validation error:",
    // true the text about turning rules checking on. In both cases the offending node is returned,
    // or null.
    DocNode* offender = validate_document(checker, false);
    EXPECT_EQ(checker.lastValidationMessage(), std::string(c.message)) << c.markup;
    EXPECT_EQ(offender != nullptr, *c.message != '\0') << c.markup;
    EXPECT_EQ(checker.mode(), RulesChecker::kOn);
    if (*c.message) {
      ASSERT_EQ(prompts.alerts.size(), 1u);
      EXPECT_EQ(prompts.alerts[0], "Validation error: / " + std::string(c.message));
    }
  }
  Prompts prompts;
  Tree t(*rules, "<DOC><SEC></></>");
  checker.setSelection(t.root, 0, 0);
  EXPECT_EQ(validate_document(checker, true), t.root->firstChild()->firstChild());
  ASSERT_EQ(prompts.alerts.size(), 1u);
  EXPECT_EQ(prompts.alerts[0].rfind("Rules checking cannot be turned on: / ", 0), 0u);
}

// With 10000 pairs of nested elements, a walk that called itself for each level could run out of
// stack.
TEST_F(CheckerTest, DeepNestingValidatesWithoutRecursion) {
  std::string markup = "<DOC><TITLE>t</><SEC><TITLE>x</><PARA>";
  for (int i = 0; i < 10000; ++i) markup += "<FN><PARA>";
  for (int i = 0; i < 10000; ++i) markup += "</></>";
  markup += "</></></>";
  // FN excludes FN: the second level is the first offender.
  Prompts prompts;
  Tree t(*rules, markup);
  checker.setSelection(t.root, 0, 0);
  DocNode* offender = validate_document(checker, false);
  ASSERT_NE(offender, nullptr);
  // Counting from DOC at depth 1, the path is SEC 2, PARA 3, FN 4, PARA 5, and the inner FN is at
  // 6.
  EXPECT_EQ(offender->depth(), 6u);

  // BOX may hold itself without limit, so this tree has no offender and the walk has to visit all
  // of it.
  std::string valid = "<BOX>";
  for (int i = 0; i < 10000; ++i) valid += "<BOX>";
  for (int i = 0; i < 10000; ++i) valid += "</>";
  valid += "|</>";
  Tree deep(*rules, valid);
  checker.setSelection(deep.root, 0, 0);
  EXPECT_EQ(validate_document(checker, false), nullptr);
  // The validation used a selection at the root, so the caret in the outermost BOX is set again
  // before asking.
  deep.select(checker);
  EXPECT_TRUE(checker.canInsert(id("BOX")));
}

// A stored 2 comes back as 1 whatever the mode was before, while a stored 0 or 1 is taken as it
// stands.
TEST_F(CheckerTest, StoredModeTwoIsTakenAsOn) {
  struct Case {
    int before;
    int stored;
    int after;
  } cases[] = {{1, 2, 1}, {0, 2, 1}, {1, 0, 0}, {0, 1, 1}, {2, 2, 1}, {1, 1, 1}};
  for (const Case& c : cases) {
    checker.setMode(c.before);
    checker.restoreStoredMode(c.stored);
    EXPECT_EQ(checker.mode(), c.after) << c.before << " " << c.stored;
  }
}

TEST_F(CheckerTest, CopiesNeedRulesAndSelectionAgain) {
  Tree t(*rules, "<DOC><TITLE>t</>|</>");
  t.select(checker);
  // A new checker starts with rules on, so finding kOff in the copy shows that the mode was
  // carried over.
  checker.setMode(RulesChecker::kOff);
  RulesChecker copy(checker);
  EXPECT_EQ(copy.mode(), RulesChecker::kOff);
  EXPECT_EQ(copy.selectionNode(), nullptr);
  EXPECT_TRUE(copy.canInsert(id("TITLE")));  // no selection: nothing to refuse
  // Once the copy has rules, a mode and a selection of its own it refuses again: DOC already has
  // its TITLE before the caret.
  copy.setRules(rules.get());
  copy.setMode(RulesChecker::kOn);
  t.select(copy);
  EXPECT_FALSE(copy.canInsert(id("TITLE")));
}

// An element whose id raises once armed, standing for any failure (memory,
// a damaged tree) while a test runs.
class RaisingElement : public ElementNode {
 public:
  using ElementNode::ElementNode;
  // Shared by all objects of the class, so a tree can be built and questioned normally before the
  // failure is switched on. It has to be switched off again before other code asks for an id.
  static bool armed;
  int elementId() const override {
    if (armed) raise_failure(new AppFail(AppFail::Application));
    return ElementNode::elementId();
  }
};
bool RaisingElement::armed = false;

TEST_F(CheckerTest, AFailureInsideATestAllowsTheEditAndIsLogged) {
  // Static because the sink below is a lambda without captures and could not reach a local vector.
  // It keeps its content between runs, hence the clear.
  static std::vector<std::string> logged;
  logged.clear();
  RulesCheckTraceSink previous = set_rules_check_trace_sink([](const char* text) { logged.push_back(text); });
  auto* doc = new RaisingElement(id("DOC"));
  checker.setSelection(doc, 0, 0);
  EXPECT_FALSE(checker.canInsert(id("SEC")));  // TITLE comes first
  // The selection is set before arming, so the failure arises inside canInsert and not while
  // selecting.
  checker.setSelection(doc, 0, 0);
  RaisingElement::armed = true;
  // The question refused above is now allowed: when a check cannot be finished, the edit goes
  // ahead and the failure is logged.
  EXPECT_TRUE(checker.canInsert(id("SEC")));
  RaisingElement::armed = false;
  EXPECT_FALSE(logged.empty());
  // The failure has to be used up inside the checker, or the next code to look for a pending one
  // would find it.
  EXPECT_FALSE(failure_pending());
  // The sink is shared by all checkers, so the previous one goes back before the test ends.
  set_rules_check_trace_sink(previous);
  doc->destroyTree();
}

}  // namespace
