// Format resolution: the records a format stack computes from styles, and
// how it reuses them.
#include "styles/format_stack.h"

#include <memory>
#include <string>
#include <vector>

#include "styles/block_format_value.h"
#include "styles/display_options.h"
#include "styles/lengths.h"
#include "styles/property_list.h"
#include "styles/style_record_ex.h"
#include "format_test_support.h"
#include "styles_test_support.h"

namespace {

using styles_test::add;
using styles_test::element;
using styles_test::Table;
using styles_test::TreeOwner;

// Fixed fonts whose line height is always 16 pixels.
class SixteenPixelFonts : public FixedStyleFonts {
 public:
  // Leaving out face, size and flags makes the expected heights below simple multiples or sums of
  // 16.
  int lineHeight(int, int, int, unsigned) override { return 16; }
};

// Holds the styles and fonts that a test's format stack works from. Tests add styles to options_,
// hang nodes carrying the style ids into a tree, and read the records that rebuild returns for a
// node.
class FormatStackTest : public styles_test::StylesTest {
 protected:
  void SetUp() override {
    StylesTest::SetUp();
    // The base set-up comes first so that these fonts replace whatever it installed. The
    // resolution is refreshed after that, and the options are made last, with both in place.
    set_style_fonts(&fonts16_);
    refresh_device_resolution();
    options_ = std::make_unique<DisplayOptions>(nullptr);
  }
  void TearDown() override {
    // The global pointer refers to a member of this fixture, so it has to be cleared before the
    // fixture is destroyed.
    set_style_fonts(nullptr);
    StylesTest::TearDown();
  }

  // A block style with the properties.
  uint16_t style(const char* name, std::vector<StyleValue> values, int kind = 1) {
    // The id is what the format values carry. The properties are applied to the record behind it,
    // so an empty list gives a style that sets nothing and leaves its node to inherit.
    uint16_t id = options_->addStyle(name, kind, nullptr);
    PropertyList list;
    for (StyleValue& v : values) list.append(v);
    options_->applyProperties(*options_->styleById(id), list);
    return id;
  }
  static StyleValue measure(double n, StyleKind kind, StyleProperty property, int sign = 0) {
    // The amount is passed without its sign. A sign of 0 makes an absolute measure; +1 marks it as
    // added to the inherited value, so 2 points with +1 means two points larger than the parent;
    // -1 negates it and marks it as taken away.
    StyleValue v = StyleValue::withMeasure(sign < 0 ? -n : n, kind, property);
    if (sign > 0) v.setRelativePlus(true);
    if (sign < 0) v.setRelativeMinus(true);
    return v;
  }
  static StyleValue bits(uint16_t b) {
    StyleValue v = StyleValue::withProperty(StyleProperty::FontStyle);
    v.setFontStyle(b);
    return v;
  }
  uint16_t plainStyle(const char* name, uint16_t style_bits) {
    uint16_t id = options_->addStyle(name, 0, nullptr);
    // Writes the bits straight into the record, because the toggle and adopt-current marks are
    // part of what the tests vary.
    options_->styleById(id)->setStyleBits(style_bits);
    return id;
  }

  SixteenPixelFonts fonts16_;
  std::unique_ptr<DisplayOptions> options_;
};

TEST_F(FormatStackTest, RootRecord) {
  // A new stack already holds the root record, which does not count towards the depth.
  FormatStack stack(*options_);
  FormatState* root = stack.current();
  EXPECT_EQ(stack.depth(), 0u);
  EXPECT_EQ(root->fontSize(), 12);
  EXPECT_EQ(root->fontQuality(), 1);
  EXPECT_EQ(root->lineHeight(), 16);
  EXPECT_EQ(root->leftEdge(), 10);
  EXPECT_EQ(root->rightEdge(), 600);
  EXPECT_EQ(root->fillMode(), 1);
  ASSERT_NE(root->tabList(), nullptr);
  EXPECT_EQ(root->tabList()->count(), 12);
  // The stops lie 36 pixels apart, counted from the left edge at 10: the first at 46 and the
  // twelfth at 442.
  EXPECT_EQ(root->tabList()->stop(0).position, 46);
  EXPECT_EQ(root->tabList()->stop(11).position, 10 + 12 * 36);
  stack.reset();
  // Resetting must leave a root with its tab stops, since records further down can share that
  // list.
  ASSERT_NE(stack.current()->tabList(), nullptr);
  EXPECT_EQ(stack.current()->tabList()->count(), 12);
}

TEST_F(FormatStackTest, FontSizes) {
  uint16_t body = style("BODY", {});
  uint16_t plus2 = style("P", {measure(2, StyleKind::Points, StyleProperty::FontSize, +1)});
  uint16_t big = style("BIG", {measure(200, StyleKind::Points, StyleProperty::FontSize)});
  DocNode* top = element(new BlockFormatValue(body));
  // The owner is declared before the stack, so the stack, whose records refer to nodes, is
  // destroyed first.
  TreeOwner owner(top);
  DocNode* p = add(top, element(new BlockFormatValue(plus2)));
  DocNode* inner = add(p, element(new BlockFormatValue(plus2)));
  DocNode* huge = add(inner, element(new BlockFormatValue(big)));
  FormatStack stack(*options_);
  // Relative sizes add up along the path: 12 + 2 = 14 for the outer paragraph and 14 + 2 = 16 for
  // the one inside it. The absolute 200 is limited to 128.
  EXPECT_EQ(stack.rebuild(p)->fontSize(), 14);
  EXPECT_EQ(stack.rebuild(inner)->fontSize(), 16);
  EXPECT_EQ(stack.rebuild(huge)->fontSize(), 128);
  EXPECT_EQ(stack.depth(), 4u);
  // A null node drops the records down to the root and gives no record back.
  EXPECT_EQ(stack.rebuild(nullptr), nullptr);
  EXPECT_EQ(stack.depth(), 0u);
}

TEST_F(FormatStackTest, StyleBits) {
  using namespace font_style;
  // The parent has italic and overbar. Toggling italic switches it off, adopt-current adds the
  // child's bits to the inherited ones, and a style with neither mark replaces them. Overbar is
  // left out of what is inherited: bold with adopt-current gives bold and italic only.
  struct Case {
    const char* what;
    uint16_t child;
    uint16_t expected;
  };
  const std::vector<Case> cases = {
      {"toggle italic under italic", kToggle | kItalic, 0},
      {"adopt-current bold under italic", kAdoptCurrent | kBold, kBold | kItalic},
      {"plain bold replaces", kBold, kBold},
      {"plain", 0, 0},
      {"overbar kept only when asked", kAdoptCurrent | kOverbar, kItalic | kOverbar},
  };
  uint16_t italic = plainStyle("I", kItalic | kOverbar);
  for (const Case& c : cases) {
    uint16_t child = plainStyle(c.what, c.child);
    DocNode* top = element(new FormatValue(italic));
    TreeOwner owner(top);
    DocNode* node = add(top, element(new FormatValue(child)));
    // A new stack for each case keeps records from the previous tree out of the result.
    FormatStack stack(*options_);
    EXPECT_EQ(stack.rebuild(node)->fontStyle(), c.expected) << c.what;
  }
}

TEST_F(FormatStackTest, LineHeights) {
  // The font gives 16, so 150 percent is 24, relative +4 is 20 and double is 32. An inherited
  // height is kept only when the font fits in it: 30 stays 30, but 10 is raised to 16.
  struct Case {
    const char* what;
    std::vector<StyleValue> parent;
    std::vector<StyleValue> child;
    int expected;
  };
  auto lh = [](double n, StyleKind kind, int sign = 0) { return measure(n, kind, StyleProperty::LineHeight, sign); };
  StyleValue dbl = StyleValue::withEnum(line_height_code::kDouble, StyleProperty::LineHeight);
  const std::vector<Case> cases = {
      {"150 percent", {}, {lh(150, StyleKind::Percent)}, 24},
      {"adopt-current under 30", {lh(30, StyleKind::Pixels)}, {}, 30},
      {"adopt-current under 10", {lh(10, StyleKind::Pixels)}, {}, 16},
      {"absolute", {}, {lh(21, StyleKind::Pixels)}, 21},
      {"relative +4", {}, {lh(4, StyleKind::Pixels, +1)}, 20},
      {"double", {}, {dbl}, 32},
  };
  int n = 0;
  for (const Case& c : cases) {
    // The number gives each case style names of its own, with a p added for the parent.
    std::string name = "S" + std::to_string(n++);
    uint16_t parent = style((name + "p").c_str(), c.parent);
    uint16_t child = style(name.c_str(), c.child);
    DocNode* top = element(new BlockFormatValue(parent));
    TreeOwner owner(top);
    DocNode* node = add(top, element(new BlockFormatValue(child)));
    FormatStack stack(*options_);
    EXPECT_EQ(stack.rebuild(node)->lineHeight(), c.expected) << c.what;
  }
}

TEST_F(FormatStackTest, Edges) {
  auto indent = [](StyleProperty which, double n, StyleKind kind, int sign = 0) {
    return measure(n, kind, which, sign);
  };
  // An absolute indent counts from the column and a relative one from the parent's edge. Half an
  // inch is 48 pixels, so the left edge is 10 + 48 = 58 or 30 + 48 = 78. A relative right indent
  // of 40 gives 550 - 40 = 510. The edges may not cross: a right indent of 2000 stops at the left
  // edge, 30, and a left indent of 900 stops at the column end, 600, and takes the right edge with
  // it.
  struct Case {
    const char* what;
    std::vector<StyleValue> child;
    int left, right, first;
  };
  // The parent sits in the root column 10..600 with left indent 20 and
  // right indent 50: edges 30..550.
  const std::vector<Case> cases = {
      {"adopt-current", {}, 30, 550, 30},
      {"absolute left 0.5 inch", {indent(StyleProperty::LeftIndent, 0.5, StyleKind::Inches)}, 58, 550, 58},
      {"relative left 0.5 inch", {indent(StyleProperty::LeftIndent, 0.5, StyleKind::Inches, +1)}, 78, 550, 78},
      {"right wider than the column", {indent(StyleProperty::RightIndent, 2000, StyleKind::Pixels)}, 30, 30, 30},
      {"relative right moves inwards", {indent(StyleProperty::RightIndent, 40, StyleKind::Pixels, +1)}, 30, 510, 30},
      {"first-line relative", {indent(StyleProperty::FirstIndent, 16, StyleKind::Pixels, +1)}, 30, 550, 46},
      {"left beyond the column end", {indent(StyleProperty::LeftIndent, 900, StyleKind::Pixels)}, 600, 600, 600},
  };
  uint16_t parent = style("parent", {indent(StyleProperty::LeftIndent, 20, StyleKind::Pixels),
                                     indent(StyleProperty::RightIndent, 50, StyleKind::Pixels)});
  int n = 0;
  for (const Case& c : cases) {
    uint16_t child = style(("c" + std::to_string(n++)).c_str(), c.child);
    DocNode* top = element(new BlockFormatValue(parent));
    TreeOwner owner(top);
    DocNode* node = add(top, element(new BlockFormatValue(child)));
    FormatStack stack(*options_);
    FormatState* record = stack.rebuild(node);
    EXPECT_EQ(record->leftEdge(), c.left) << c.what;
    EXPECT_EQ(record->rightEdge(), c.right) << c.what;
    EXPECT_EQ(record->firstLineEdge(), c.first) << c.what;
    // Indents move the edges of the text, not the column they are measured from.
    EXPECT_EQ(record->columnStart(), 10) << c.what;
    // Where the edges have been pushed together the width is 0, not negative.
    EXPECT_EQ(record->textWidth(false), c.right - c.left) << c.what;
  }
}

TEST_F(FormatStackTest, TableBoxesAndCellAlignment) {
  uint16_t plain = options_->addStyle("TD", 1, nullptr);
  Table t(2, 1);
  // Each node of the table gets the same plain style, so the differences found below come from the
  // table attributes alone.
  for (DocNode* n = t.body; n; n = n->nextInTreeWithin(t.body)) FormatValue::of(n)->setStyleId(plain);
  t.columnValue(0)->setColumnWidthText("200", "pixels");
  // The separators are set on the column and on the row, not on the cell, to show that a cell's
  // record gathers them from both.
  t.columnValue(0)->setTopSeparator("HDouble");
  TableCellFormatValue* cell = t.cellValue(0, 0);
  cell->setJustification("Char");
  cell->setCharPositionText("50", "%");
  t.rowValue(0)->setLeftSeparator("VDot");

  FormatStack stack(*options_);
  FormatState* body = stack.rebuild(t.body);
  // 200 + 100 pixels of columns and the 4-pixel frame, at the left edge.
  EXPECT_EQ(body->columnStart(), 10);
  EXPECT_EQ(body->columnEnd(), 314);
  EXPECT_EQ(body->leftEdge(), 14);

  FormatState* first = stack.rebuild(t.cell(0, 0));
  EXPECT_TRUE(first->inTableCell());
  // The cell's column begins after the 4-pixel frame, at 14, and ends 4 pixels short of the next
  // column, at 210. The text edges lie one pixel further in on each side, at 15 and 209.
  EXPECT_EQ(first->columnStart(), 14);
  EXPECT_EQ(first->columnEnd(), 14 + 200 - 4);
  EXPECT_EQ(first->leftEdge(), 15);
  EXPECT_EQ(first->rightEdge(), 14 + 200 - 5);
  EXPECT_TRUE(first->charAlignOn());
  EXPECT_EQ(first->alignmentChar(), '.');
  EXPECT_EQ(first->justification(), 0);
  EXPECT_EQ(first->topSeparator(), 2);
  EXPECT_EQ(first->leftSeparator(), 5);
  ASSERT_NE(first->tabList(), nullptr);
  // Character alignment works through a single tab stop of its own, placed at 50 percent of the
  // 200-pixel column: 15 + 100 = 115. The justification therefore stays 0.
  ASSERT_EQ(first->tabList()->count(), 1);
  EXPECT_EQ(first->tabList()->stop(0).alignment, TabAlignment::Character);
  EXPECT_EQ(first->tabList()->stop(0).position, 15 + 100);

  // The second column is changed after the first cell was resolved, and its cell must still pick
  // up the new alignment.
  t.columnValue(1)->setAlignment("Center");
  FormatState* second = stack.rebuild(t.cell(0, 1));
  EXPECT_EQ(second->columnStart(), 14 + 200);
  EXPECT_EQ(second->justification(), 2);
  EXPECT_FALSE(second->charAlignOn());
  // Without character alignment the cell shares the root's list, so the pointers themselves are
  // compared.
  EXPECT_EQ(second->tabList(), stack.record(0)->tabList());
}

TEST_F(FormatStackTest, OwnBackgroundIsInherited) {
  uint16_t own = options_->addStyle("TABLE", 1, nullptr);
  options_->styleById(own)->setOwnBackground(true);
  uint16_t plain = options_->addStyle("P", 1, nullptr);
  DocNode* top = element(new BlockFormatValue(plain));
  TreeOwner owner(top);
  DocNode* table = add(top, element(new BlockFormatValue(own)));
  DocNode* inner = add(table, element(new BlockFormatValue(plain)));
  FormatStack stack(*options_);
  // The flag passes down from the table to a paragraph whose own style does not set it, but not up
  // to the table's parent.
  EXPECT_FALSE(stack.rebuild(top)->ownBackground());
  EXPECT_TRUE(stack.rebuild(inner)->ownBackground());
}

TEST_F(FormatStackTest, RecordsAreReusedAlongADocumentWalk) {
  uint16_t block = options_->addStyle("P", 1, nullptr);
  uint16_t other = options_->addStyle("Q", 1, nullptr);
  DocNode* top = element(new BlockFormatValue(block));
  TreeOwner owner(top);
  int nodes = 1;
  for (int i = 0; i < 3; ++i) {
    DocNode* child = add(top, element(new BlockFormatValue(block)));
    for (int j = 0; j < 2; ++j) add(child, element(new BlockFormatValue(block)));
    // Each of the three children brings two of its own, which makes ten nodes with the top; the
    // bare one added below is the eleventh.
    nodes += 3;
  }
  // A node without a value inherits everything.
  DocNode* bare = add(top->lastChild(), new ElementNode(1));
  ++nodes;

  FormatStack stack(*options_);
  // In document order the ancestors of a node already have records when it is reached, so each
  // step computes one record and the walk computes eleven in all.
  for (DocNode* n = top; n; n = n->nextInTree()) stack.rebuild(n);
  EXPECT_EQ(stack.computeCount(), static_cast<uint64_t>(nodes));
  EXPECT_EQ(stack.current()->node(), bare);
  // The bare node has a record but no style, and its left edge is the inherited 10.
  EXPECT_EQ(stack.current()->style(), nullptr);
  EXPECT_EQ(stack.current()->leftEdge(), 10);

  // The same node again: nothing is computed and every record stays.
  DocNode* last = top->lastChild()->firstChild();
  FormatState* record = stack.rebuild(last);
  // Taken after the first rebuild of this node, which had to compute its record because the walk
  // ended on a sibling.
  uint64_t before = stack.computeCount();
  int32_t left = record->leftEdge();
  EXPECT_EQ(stack.rebuild(last), record);
  EXPECT_EQ(stack.rebuild(last), record);
  EXPECT_EQ(stack.computeCount(), before);
  // An unchanged edge shows that the reused record was not worked out a second time on top of
  // itself.
  EXPECT_EQ(record->leftEdge(), left);
  EXPECT_EQ(stack.depth(), 3u);

  // A changed style recomputes that node's record and those below it.
  FormatValue::of(top->lastChild())->setStyleId(other);
  stack.rebuild(last);
  // Two records are computed, for the changed node and for the child below it. The top's record is
  // still valid and is kept.
  EXPECT_EQ(stack.computeCount(), before + 2);
  // Popping drops the innermost record and returns the one that is now current, its parent's.
  EXPECT_EQ(stack.pop()->node(), top->lastChild());
  EXPECT_EQ(stack.depth(), 2u);
}

TEST_F(FormatStackTest, DeepNestingResolvesWithoutRecursion) {
  // The indent is relative, so each level depends on the one above and a skipped or repeated level
  // would shift the edge.
  uint16_t block = style("DIV", {measure(1, StyleKind::Pixels, StyleProperty::LeftIndent, +1)});
  DocNode* top = element(new BlockFormatValue(block));
  TreeOwner owner(top);
  DocNode* innermost = top;
  // Deep enough that one nested call per level could exhaust the call stack.
  constexpr int kDepth = 100000;
  for (int i = 1; i < kDepth; ++i) innermost = add(innermost, element(new BlockFormatValue(block)));
  FormatStack stack(*options_);
  FormatState* record = stack.rebuild(innermost);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(stack.depth(), static_cast<uint32_t>(kDepth));
  // One pixel more per level until the column end stops it.
  EXPECT_EQ(record->leftEdge(), 600);
  // Record 0 is the root at 10 and record 1 the outermost node, so record 100 lies at 10 + 100 =
  // 110. The edge reaches the column end, 600, at level 590 and stays there for the levels below.
  EXPECT_EQ(stack.record(100)->leftEdge(), 110);
}

}  // namespace
