// The rules checker on the product's HTML rules: a permission matrix over
// the container classes, selection tests and the lists.
#include <gtest/gtest.h>

#include "document/rules/rules_checker.h"
#include "libnvlocal/catch_frame.h"
#include "tests/document/rules/rules_checker_test_support.h"

using checktest::names;
using checktest::Prompts;
using checktest::Tree;

namespace {

const char* const kHead = "<HTML><HEAD><TITLE>t</></><BODY>";
const char* const kTail = "</></>";

class HtmlCheckerTest : public testing::Test {
 protected:
  void SetUp() override {
    reset_failure_state();
    CompiledRules* html = checktest::html_rules();
    if (!html) GTEST_SKIP() << "the HTML rules were not built";
    rules = &html->elementRules();
    checker.setRules(rules);
  }
  int id(const char* name) const { return rules->elementIndexByName(name); }
  std::string body(const char* inner) const { return std::string(kHead) + inner + kTail; }
  // A list at the selection, leaving out the elements BODY includes
  // everywhere (as the document window's skip set does).
  std::string list(RulesChecker::ListKind kind, const char* inner, bool skipIncluded = true) {
    Tree t(*rules, body(inner));
    t.select(checker);
    RulesCheckState skip(9, rules);
    if (skipIncluded)
      for (const char* name : {"INS", "DEL", "NV.DTC"}) skip.append(id(name), false, false);
    RulesCheckState out(9, rules);
    checker.elementList(kind, out, &skip);
    return names(out);
  }

  const EditableRules* rules = nullptr;
  RulesChecker checker;
  Prompts prompts{1};  // every prompt answers "Cancel"; none is expected without a view
};

// One caret per container class; the answers, in column order:
//   insert P, insert B, insert LI, type "x", type " " (2: blank), insert a
//   reference, takes elements, paste plain text, split, unwrap, join with
//   the same element, change to `yes`, change to `no`.
struct MatrixRow {
  const char* container;
  const char* inner;
  const char* yes;
  const char* no;
  const char* answers;
};

const MatrixRow kMatrix[] = {
    {"block", "<P>a</> <P>b|c</>", "DIV", "LI", "0 1 0 1 1 1 1 1 1 0 1 1 0"},
    {"inline", "<P><B>a</><B>b|c</></>", "I", "DIV", "0 1 0 1 1 1 1 1 1 1 1 1 0"},
    {"list", "<UL><LI>x</></> <UL><LI>a</>|<LI>b</></>", "OL", "DIV", "0 0 1 0 2 1 1 0 1 0 1 1 0"},
    {"table part", "<TABLE><TR><%TD>a</><%TD>b|c</></></>", "TH", "TR", "1 1 0 1 1 1 1 1 0 0 0 1 0"},
    {"EMPTY", "<P>a<BR>|</></>", "IMG", "DIV", "0 0 0 0 0 0 0 0 1 1 0 1 0"},
    {"CDATA", "<P>a</><SCRIPT>x|y</>", "P", "STYLE", "0 0 0 1 1 0 0 1 1 0 0 1 0"},
};

std::string answers(RulesChecker& c, int p, int b, int li, int yes, int no) {
  std::string out;
  auto add = [&](int answer) { out += (out.empty() ? "" : " ") + std::to_string(answer); };
  add(c.canInsert(p));
  add(c.canInsert(b));
  add(c.canInsert(li));
  add(c.canTypeText('x'));
  add(c.canTypeText(' '));
  add(c.canInsertReference());
  add(c.containerTakesElements());
  add(c.canPasteDocument(nullptr));
  add(c.canSplitInto(-1));
  add(c.canRemoveTags());
  add(c.canJoin(true));
  add(c.canReplace(yes));
  add(c.canReplace(no));
  return out;
}

TEST_F(HtmlCheckerTest, PermissionMatrixOverContainerClasses) {
  for (const MatrixRow& row : kMatrix) {
    Tree t(*rules, body(row.inner));
    t.select(checker);
    EXPECT_EQ(answers(checker, id("P"), id("B"), id("LI"), id(row.yes), id(row.no)), row.answers) << row.container;
    EXPECT_EQ(checker.mode(), RulesChecker::kOn);
  }
  EXPECT_TRUE(prompts.questions.empty());
}

TEST_F(HtmlCheckerTest, WithRulesOffOrderIsNotChecked) {
  checker.setMode(RulesChecker::kOff);
  Tree t(*rules, body("<UL><LI>a</>|</>"));
  t.select(checker);
  EXPECT_TRUE(checker.canInsert(id("P")));
  EXPECT_EQ(checker.canTypeText('x'), RulesChecker::kTypeRefused);  // element content stays text-free
  Tree br(*rules, body("<P><BR>|</></>"));
  br.select(checker);
  EXPECT_FALSE(checker.canInsert(id("B")));  // EMPTY stays empty
}

TEST_F(HtmlCheckerTest, SelectionTests) {
  struct Case {
    const char* inner;
    const char* test;
    const char* element;
    bool allowed;
  } cases[] = {
      {"<UL>{<LI>a</>}</>", "delete", nullptr, true},  // UL may stay incomplete
      {"{<P>a</>}<P>b</>", "delete", nullptr, true},
      {"<TABLE><TR>{<TD>a</>}<TD>b</></></>", "delete", nullptr, true},
      {"{<P>a</><P>b</>}", "surround", "DIV", true},
      {"{<P>a</><P>b</>}", "surround", "BLOCKQUOTE", true},
      {"{<P>a</><P>b</>}", "surround", "B", false},
      {"{<P>a</><P>b</>}", "surround", "UL", false},
      {"<P>{ab}</>", "surround", "B", true},
      {"<P>{ab}</>", "surround", "DIV", false},
      {"<UL>{<LI>a</>}</>", "surround", "OL", false},
      {"<P>a|</>", "surround", "BR", true},  // a caret answers as an insert
      {"<P>{a}</>", "surround", "BR", false},
  };
  for (const Case& c : cases) {
    Tree t(*rules, body(c.inner));
    t.select(checker);
    bool answer = std::string(c.test) == "delete" ? checker.canDelete(32) : checker.canSurround(id(c.element));
    EXPECT_EQ(answer, c.allowed) << c.test << " " << (c.element ? c.element : "") << " in " << c.inner;
  }
  // Deleting HEAD would put BODY first in HTML.
  Tree t(*rules, "<HTML>{<HEAD><TITLE>t</></>}<BODY></></>");
  t.select(checker);
  EXPECT_FALSE(checker.canDelete(32));
}

// A delete may leave an element incomplete, but not without the content
// its model needs: the checker names the element such a delete empties.
TEST_F(HtmlCheckerTest, ElementEmptiedByDelete) {
  struct Case {
    const char* inner;
    const char* emptied;  // "" for none
  } cases[] = {
      {"<UL>{<LI>a</><LI>b</>}</>", "UL"},
      {"<DL>{<DT>a</>}</>", "DL"},
      {"<TABLE><TR>{<TD>a</><TD>b</>}</></>", "TR"},
      {"<UL>{<LI>a</>}<LI>b</></>", ""},        // items remain
      {"<UL><LI>a</>{<LI>b</>}</>", ""},
      {"<UL> {<LI>a</>} </>", "UL"},            // blanks around are no content
      {"{<P>a</><P>b</>}", ""},                 // BODY may be empty
      {"<P>{<B>a</>}</>", ""},                  // so may a paragraph
      {"<UL><LI>{ab}</></>", ""},               // text only
      {"<UL>|<LI>a</></>", ""},                 // a caret
      {"<UL><LI>{<UL><LI>a</></>}</></>", ""},  // an item may be empty
  };
  for (const Case& c : cases) {
    Tree t(*rules, body(c.inner));
    t.select(checker);
    DocNode* emptied = checker.elementEmptiedByDelete();
    std::string name = emptied ? rules->elementName(emptied->elementId()) : "";
    EXPECT_EQ(name, c.emptied) << c.inner;
  }
  Tree t(*rules, body("<UL>{<LI>a</>}</>"));
  t.select(checker);
  checker.setMode(RulesChecker::kOff);
  EXPECT_EQ(checker.elementEmptiedByDelete(), nullptr) << "rules checking off";
}

TEST_F(HtmlCheckerTest, InsertSurroundAndChangeLists) {
  EXPECT_EQ(list(RulesChecker::kInsertList, "<UL>|</>"), "LI");
  EXPECT_EQ(list(RulesChecker::kInsertList, "<UL>|</>", false), "DEL INS LI NV.DTC");
  EXPECT_EQ(list(RulesChecker::kRequiredElement, "<UL>|</>"), "LI");
  EXPECT_EQ(list(RulesChecker::kInsertList, "<BR>|</>"), "");
  std::string row = list(RulesChecker::kInsertList, "<TABLE><TR>|</></>");
  EXPECT_TRUE(row == "TD TH" || row == "TH TD") << row;
  std::string inline_list = list(RulesChecker::kInsertList, "<P>a|</>");
  EXPECT_NE((" " + inline_list + " ").find(" B "), std::string::npos);
  EXPECT_NE((" " + list(RulesChecker::kInsertList, "<P>a|</>", false) + " ").find(" INS "),
            std::string::npos);  // BODY's inclusion
  EXPECT_EQ((" " + inline_list + " ").find(" P "), std::string::npos);
  std::string surround = " " + list(RulesChecker::kSurroundList, "{<P>a</><P>b</>}") + " ";
  for (const char* name : {"DIV", "BLOCKQUOTE", "CENTER"}) EXPECT_NE(surround.find(std::string(" ") + name + " "), std::string::npos) << name;
  for (const char* name : {"B", "P", "LI", "BR"}) EXPECT_EQ(surround.find(std::string(" ") + name + " "), std::string::npos) << name;
  std::string change = " " + list(RulesChecker::kChangeList, "<UL>|<LI>a</></>") + " ";
  EXPECT_NE(change.find(" OL "), std::string::npos);
  EXPECT_EQ(change.find(" UL "), std::string::npos);
  EXPECT_EQ(change.find(" P "), std::string::npos);
  // An empty element may become anything its parent accepts there.
  std::string empty = " " + list(RulesChecker::kChangeList, "<P>a</><P>|</>") + " ";
  for (const char* name : {"SCRIPT", "HR", "DIV", "UL"}) EXPECT_NE(empty.find(std::string(" ") + name + " "), std::string::npos) << name;
  EXPECT_EQ(empty.find(" LI "), std::string::npos);
}

TEST_F(HtmlCheckerTest, ValidatesADocumentAndFindsTheFirstError) {
  Tree good(*rules, body("<H1>t</><P>a<B>b</><BR></></><UL><LI>x</></><TABLE><TR><TD>c</></></>"));
  checker.setSelection(good.root, 0, 0);
  EXPECT_EQ(validate_document(checker, true), nullptr);
  Tree bad(*rules, body("<P>a</><UL><P>x</></>"));
  checker.setSelection(bad.root, 0, 0);
  ASSERT_NE(validate_document(checker, true), nullptr);
  EXPECT_STREQ(checker.lastValidationMessage(), "The element P is not allowed at this point in its container UL.");
  ASSERT_EQ(prompts.alerts.size(), 1u);
  EXPECT_EQ(prompts.alerts[0],
            "Rules checking cannot be turned on: / The element P is not allowed at this point in its container UL.");
}

}  // namespace

// A run of questions about one selection (a window's command states) keeps
// the work for the selection's wide parent between them: every answer is
// the one the question gets alone, AND groups (HEAD) and a selection set
// elsewhere in between included.
TEST_F(HtmlCheckerTest, QuestionsInOneRunAnswerAsAlone) {
  const std::string pages[] = {
      body("<P>a</><P>b|c</><P>d</><UL><LI>e</></>"),
      body("<UL><LI>a</><LI>b|</></>"),
      body("<TABLE><TR><TD>a|</><TD>b</></></>"),
      body("{<P>a</><P>b</>}<P>c</>"),
      "<HTML><HEAD><TITLE>t|</></><BODY></></>",
      "<HTML><HEAD>{<TITLE>t</>}</><BODY></></>",
  };
  auto answers = [&](const Tree& t, bool inOneRun) {
    std::string out;
    RulesChecker::QueryRun run(inOneRun ? &checker : nullptr);
    auto ask = [&](bool answer) {
      t.select(checker);
      out += answer ? '1' : '0';
    };
    for (const char* name : {"P", "LI", "B", "TITLE", "BASE"}) {
      t.select(checker);
      ask(checker.canInsert(id(name)));
    }
    t.select(checker);
    ask(checker.canReplace(-10));
    t.select(checker);
    ask(checker.canReplace(id("DIV")));
    t.select(checker);
    ask(checker.canSplitInto(-1));
    t.select(checker);
    ask(checker.canJoin(false));
    t.select(checker);
    ask(checker.canRemoveTags());
    t.select(checker);
    ask(checker.canDelete(32));
    return out;
  };
  for (const std::string& page : pages) {
    Tree t(*rules, page);
    const std::string alone = answers(t, false);
    EXPECT_EQ(answers(t, true), alone) << page;
    // Another selection in the same run is worked out afresh.
    Tree other(*rules, body("<UL><LI>x|</></>"));
    RulesChecker::QueryRun run(&checker);
    other.select(checker);
    const bool li = checker.canInsert(id("LI"));
    t.select(checker);
    EXPECT_EQ(checker.canInsert(id("P")) ? '1' : '0', alone[0]) << page;
    other.select(checker);
    EXPECT_EQ(checker.canInsert(id("LI")), li) << page;
  }
}
