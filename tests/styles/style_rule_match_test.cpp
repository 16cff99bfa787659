/*
 * Builds a small document tree and checks how well style rules fit its nodes, first as bare scores
 * and then as the style chosen from a set of options. The fixture sets up the element rules before
 * the tree, because both the nodes and the style rules refer to elements by their index there. A
 * score of 0 means no match, and the highest score wins. When no rule matches, the style
 * registered under the node's element or pseudo name is used.
 */
#include "styles/style_rule_match.h"

#include <memory>
#include <string>
#include <vector>

#include "document/build/document_builder_attributes.h"
#include "document/tree/element_node.h"
#include "document/tree/markup_nodes.h"
#include "document/tree/reference_nodes.h"
#include "document/tree/text_node.h"
#include "sgml/compiled_rules.h"
#include "styles/display_options.h"
#include "styles_test_support.h"

namespace {

using styles_test::StylesTest;

// Nodes are linked by raw pointers, so the root's owner has to release the tree through
// destroyTree() rather than with a plain delete.
struct TreeDeleter {
  void operator()(DocNode* node) const { node->destroyTree(); }
};

// BODY( UL(LI LI LI) BLOCKQUOTE(P[CLASS=NOTE]) DIV(P comment &ref; text) P[ALIGN=right] )
class StyleRuleMatchTest : public StylesTest {
 protected:
  void SetUp() override {
    StylesTest::SetUp();
    EditableRules& e = rules_.elementRules();
    // The elements come first because id() looks them up by name, and the attribute declarations
    // below need the index of P.
    for (const char* name : {"BODY", "UL", "LI", "BLOCKQUOTE", "DIV", "P"}) e.addElement(name, 1, 0, nullptr);
    const char* values[] = {"LEFT", "RIGHT"};
    // ALIGN is declared with a default, CLASS without one. The tests need both: an element without
    // ALIGN still has the value LEFT, while one without CLASS has no value.
    e.addAttribute(id("P"), "ALIGN", 0, values, 2, 4, "LEFT", false, nullptr);
    e.addAttribute(id("P"), "CLASS", 0, nullptr, 0, 3, nullptr, false, nullptr);
    ASSERT_GE(attribute("CLASS"), 0);

    root_.reset(new DocNode);
    body_ = put(root_.get(), element("BODY"));
    DocNode* ul = put(body_, element("UL"));
    // The loop variable is a reference to the member's pointer, so the assignment fills li_
    // itself.
    for (DocNode*& li : li_) li = put(ul, element("LI"));
    DocNode* quote = put(body_, element("BLOCKQUOTE"));
    p_note_ = put(quote, element("P", "CLASS", "NOTE"));
    DocNode* div = put(body_, element("DIV"));
    p_div_ = put(div, element("P"));
    comment_ = put(div, new CommentNode("c"));
    reference_ = put(div, new EntityRefNode(1));
    text_ = put(div, new TextNode("t"));
    p_body_ = put(body_, element("P", "ALIGN", "right"));
  }

  int id(const char* name) { return rules_.elementRules().elementIndexByName(name); }
  int attribute(const char* name) { return rules_.elementRules().attributeIndexByName(id("P"), name); }

  ElementNode* element(const char* name, const char* attr = nullptr, const char* value = nullptr) {
    auto* node = new ElementNode(id(name));
    if (attr) node->setAttribute(attr, BuilderAttributeRules(rules_.elementRules()), value);
    return node;
  }
  static DocNode* put(DocNode* parent, DocNode* child) {
    DocNode* last = parent->lastChild();
    // The child's index continues from the last child, or starts at 0 under an empty parent.
    // Naming DocNode explicitly uses the base version of the call, whatever the parent's own class
    // does.
    parent->DocNode::appendChild(child, last ? last->index() + 1 : 0);
    return child;
  }

  // Position 1 is the first of its kind, -1 the last, and 0 asks for no position. Ancestors are
  // listed from the parent outwards, and "*" stands for any number of them, including none.
  StyleRule rule(const char* element, std::vector<std::pair<const char*, const char*>> conditions = {},
                 int32_t position = 0, std::vector<const char*> ancestors = {}) {
    StyleRule r;
    r.setElementId(id(element));
    // A null value asks for the attribute to have none.
    for (auto [name, value] : conditions) r.conditions().push_back({attribute(name), value ? value : "", !value});
    r.setPosition(position);
    for (const char* a : ancestors) r.ancestors().push_back(std::string(a) == "*" ? StyleRule::kAnyAncestors : id(a));
    return r;
  }

  // Passes the fixture's element rules along; they are needed to find attributes and their
  // declared defaults.
  uint32_t score(const DocNode* node, const StyleRule& r) { return score_style_rule(*node, r, &rules_.elementRules()); }

  CompiledRules rules_;
  std::unique_ptr<DocNode, TreeDeleter> root_;
  DocNode* body_ = nullptr;
  DocNode* li_[3] = {};
  DocNode *p_note_ = nullptr, *p_div_ = nullptr, *p_body_ = nullptr;
  DocNode *comment_ = nullptr, *reference_ = nullptr, *text_ = nullptr;
};

TEST_F(StyleRuleMatchTest, ScoresRulesAgainstNodes) {
  // A condition on an attribute adds 2^27, a position 2^25. A named ancestor adds 2^23 if it is
  // the parent and half as much one step further up. The base of 1 lets a plain rule match with a
  // score above 0.
  constexpr uint32_t kAttr = 1u << 27, kPos = 1u << 25, kNear = 0x800000;
  struct Case {
    const char* what;
    const DocNode* node;
    StyleRule rule;
    uint32_t score;
  };
  // In DIV,*,BODY for the P in the DIV, the parent DIV gives 2^23, the star matches nothing and
  // adds nothing, and BODY two steps up gives 2^22. With *,BODY the same P gets 2^22 alone, but
  // the P directly in BODY gets the full 2^23.
  const Case cases[] = {
      {"plain rule", p_div_, rule("P"), 1},
      {"other element", li_[0], rule("P"), 0},
      {"first LI", li_[0], rule("LI", {}, 1), kPos + 1},
      {"second LI is not first", li_[1], rule("LI", {}, 1), 0},
      {"second LI", li_[1], rule("LI", {}, 2), kPos + 1},
      {"last LI", li_[2], rule("LI", {}, -1), kPos + 1},
      {"first LI is not last", li_[0], rule("LI", {}, -1), 0},
      {"CLASS note, any case", p_note_, rule("P", {{"CLASS", "note"}}), kAttr + 1},
      {"ancestor BLOCKQUOTE", p_note_, rule("P", {}, 0, {"BLOCKQUOTE"}), kNear + 1},
      {"CLASS missing", p_div_, rule("P", {{"CLASS", "note"}}), 0},
      {"declared default", p_div_, rule("P", {{"ALIGN", "left"}}), kAttr + 1},
      {"given value beats default", p_body_, rule("P", {{"ALIGN", "left"}}), 0},
      {"CLASS absent", p_div_, rule("P", {{"CLASS", nullptr}}), kAttr + 1},
      {"CLASS given is not absent", p_note_, rule("P", {{"CLASS", nullptr}}), 0},
      {"a declared default is a value", p_div_, rule("P", {{"ALIGN", nullptr}}), 0},
      {"two conditions", p_note_, rule("P", {{"CLASS", "NOTE"}, {"ALIGN", "Left"}}), 2 * kAttr + 1},
      {"DIV,*,BODY", p_div_, rule("P", {}, 0, {"DIV", "*", "BODY"}), kNear + kNear / 2 + 1},
      {"DIV,*,BODY outside DIV", p_note_, rule("P", {}, 0, {"DIV", "*", "BODY"}), 0},
      {"*,BODY two up", p_div_, rule("P", {}, 0, {"*", "BODY"}), kNear / 2 + 1},
      {"*,BODY parent", p_body_, rule("P", {}, 0, {"*", "BODY"}), kNear + 1},
      {"*,DIV runs out of ancestors", p_body_, rule("P", {}, 0, {"*", "DIV"}), 0},
      {"parent must be next", p_div_, rule("P", {}, 0, {"BODY"}), 0},
      {"trailing * matches", p_body_, rule("P", {}, 0, {"BODY", "*"}), kNear + 1},
      {"grandparent is no BODY", p_body_, rule("P", {}, 0, {"BODY", "BODY"}), 0},
      {"all together", li_[2], rule("LI", {}, -1, {"UL", "BODY"}), kPos + kNear + kNear / 2 + 1},
  };
  for (const Case& c : cases) EXPECT_EQ(score(c.node, c.rule), c.score) << c.what;

  // Without rules attribute conditions cannot hold; a condition naming an
  // attribute of another element never holds.
  EXPECT_EQ(score_style_rule(*p_note_, rule("P", {{"CLASS", "note"}}), nullptr), 0u);
  StyleRule foreign = rule("P");
  foreign.conditions().push_back({attribute("CLASS") + 5, "NOTE", false});
  EXPECT_EQ(score(p_note_, foreign), 0u);

  // Only 31 conditions count, so the score stays within 32 bits.
  StyleRule many = rule("P");
  // 32 conditions at 2^27 would come to exactly 2^32 and wrap around to 0, which would read as no
  // match. 31 leave room for the rest of the score.
  for (int i = 0; i < 40; ++i) many.conditions().push_back({attribute("CLASS"), "note", false});
  EXPECT_EQ(score(p_note_, many), 31 * kAttr + 1);
}

TEST_F(StyleRuleMatchTest, MatchChoosesTheBestRuleOrTheNodesEntry) {
  DisplayOptions options(nullptr);
  add_pseudo_styles(options, rules_);
  StyleRule by_class = rule("P", {{"CLASS", "note"}});
  StyleRule in_quote = rule("P", {}, 0, {"BLOCKQUOTE"});
  StyleRule in_div = rule("P", {}, 0, {"DIV"});
  StyleRule in_div_too = rule("P", {}, 0, {"DIV"});
  // The weaker rule is added before the stronger one, so the first check cannot pass through order
  // alone. The two DIV rules score the same, and there the earlier one must win.
  uint16_t quoted = options.addStyle("quoted", 0, &in_quote);
  uint16_t note = options.addStyle("note", 0, &by_class);
  uint16_t first = options.addStyle("div first", 0, &in_div);
  options.addStyle("div second", 0, &in_div_too);
  ASSERT_NE(quoted, DisplayOptions::kNone);

  EXPECT_EQ(match_style_rule(options, *p_note_), note);       // 2^27 + 1 beats 2^23 + 1
  EXPECT_EQ(match_style_rule(options, *p_div_), first);       // a tie keeps RefID order
  EXPECT_EQ(match_style_rule(options, *p_body_), options.styleId("P"));
  EXPECT_EQ(match_style_rule(options, *li_[0]), options.styleId("LI"));
  // Comments, references and text are not elements, so they get a style by node type under a name
  // with a leading dot.
  EXPECT_EQ(match_style_rule(options, *comment_), options.styleId(".COMMENT"));
  EXPECT_EQ(match_style_rule(options, *reference_), options.styleId(".ENTITY"));
  EXPECT_EQ(match_style_rule(options, *text_), options.styleId(".DEFAULT"));

  // A rule whose entry is gone is passed over.
  std::unique_ptr<StyleEntryInfo> taken = options.styleEntry(note);
  std::unique_ptr<StoredRule> orphan = by_class.cloneRule();
  // Puts a rule back under the id whose entry was just taken out. It would still score highest for
  // this node, so getting the quoted style shows that the missing entry was noticed.
  options.ruleStore().add(orphan, note);
  EXPECT_EQ(match_style_rule(options, *p_note_), quoted);

  // An element without an entry answers none.
  DisplayOptions bare(&rules_.elementRules());
  EXPECT_EQ(match_style_rule(bare, *p_div_), DisplayOptions::kNone);
  EXPECT_EQ(match_style_rule(bare, *text_), bare.defaultStyleId());
}

}  // namespace
