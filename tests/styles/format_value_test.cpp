// Format values: made from styles, stored through the factory, and the
// resolutions of the graphical-table values.
#include "styles/format_value.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "document/tree/node_tree_stream.h"
#include "libnvlocal/catch_frame.h"
#include "sgml/compiled_rules.h"
#include "styles/block_format_value.h"
#include "styles/display_options.h"
#include "styles/format_value_factory.h"
#include "styles/lengths.h"
#include "styles/make_format_value.h"
#include "styles/replaced_box.h"
#include "styles/style_record_ex.h"
#include "styles/table_units.h"
#include "format_test_support.h"
#include "stored_bytes.h"
#include "styles_test_support.h"

namespace {

using styles_test::add;
using styles_test::Bytes;
using styles_test::element;
using styles_test::part;
using styles_test::Table;
using styles_test::TreeOwner;

// Converts a resolved length to whole pixels the way widths and offsets need it. The row-height
// tests pass true as the last argument instead, so they call to_device_pixels themselves.
int32_t px(int32_t units) { return to_device_pixels(units, StyleKind::MachineUnits, false); }

class FormatValueTest : public styles_test::StylesTest {
 protected:
  // The base set-up runs first, then the two styles are added to fresh options. The second
  // argument of addStyle separates them: a plain element given the style added with 0 gets kind 0,
  // and one given the style added with 1 gets kind 1.
  void SetUp() override {
    StylesTest::SetUp();
    refresh_device_resolution();
    options_ = std::make_unique<DisplayOptions>(nullptr);
    inline_ = options_->addStyle("I", 0, nullptr);
    block_ = options_->addStyle("P", 1, nullptr);
  }
  std::unique_ptr<DisplayOptions> options_;
  uint16_t inline_ = 0;
  uint16_t block_ = 0;
};

TEST_F(FormatValueTest, MadeFromStyles) {
  struct Case {
    const char* what;
    // A function rather than a node, so that each node is made in its own turn of the loop, just
    // before an owner takes it.
    std::function<DocNode*()> node;
    bool block_style;
    int kind;
  };
  // Only a node without a table role follows the style: the same ElementNode gives kind 0 with the
  // inline style and 1 with the block one. A part with a role gives 2 to 7 whatever the style, so
  // the style column is mixed on purpose among those rows.
  const std::vector<Case> cases = {
      {"inline element", [] { return new ElementNode(1); }, false, 0},
      {"block element", [] { return new ElementNode(1); }, true, 1},
      {"text", [] { return new TextNode; }, true, 1},
      {"table part of no role", [] { return new TablePartNode(1, TablePartNode::None); }, true, 1},
      {"body", [] { return new TablePartNode(1, TablePartNode::Body); }, false, 2},
      {"column definitions", [] { return new TablePartNode(1, TablePartNode::ColumnDefs); }, false, 3},
      {"column definition", [] { return new TablePartNode(1, TablePartNode::ColumnDef); }, true, 4},
      {"rows", [] { return new TablePartNode(1, TablePartNode::Rows); }, false, 5},
      {"row", [] { return new TablePartNode(1, TablePartNode::Row); }, false, 6},
      {"cell", [] { return new TablePartNode(1, TablePartNode::Cell); }, true, 7},
  };
  for (const Case& c : cases) {
    DocNode* node = c.node();
    // The value is never attached to the node, so the two are freed separately: the value first,
    // being declared later, then the tree.
    TreeOwner owner(node);
    uint16_t style = c.block_style ? block_ : inline_;
    std::unique_ptr<FormatValue> value(make_format_value_for_style(node, *options_, style));
    EXPECT_EQ(value->kind(), c.kind) << c.what;
    // The style id is kept as passed even where the role, not the style, chose the kind.
    EXPECT_EQ(value->styleId(), style) << c.what;
    EXPECT_EQ(value->style(*options_), options_->styleById(style)) << c.what;
  }
}

// A value made for no style entry (an element the options do not name)
// reads as the default style, and nothing is alerted.
TEST_F(FormatValueTest, AValueForNoStyleEntryReadsAsTheDefaultStyleQuietly) {
  // Guards the comparison below, which would show little if the options had no usable default
  // style.
  ASSERT_TRUE(options_->isValidStyleId(options_->defaultStyleId()));
  // The node may be null here, since there is no element and no earlier value to look at.
  std::unique_ptr<FormatValue> value(make_format_value_for_style(nullptr, *options_, DisplayOptions::kNone));
  EXPECT_EQ(value->style(*options_), options_->styleById(options_->defaultStyleId()));
  EXPECT_TRUE(styles_test::alerts().empty());
}

// Here the style is looked up from the node instead of being passed in: an element by its name in
// the rules, a text node as ".DEFAULT".
TEST_F(FormatValueTest, MadeWithTheMatchedStyle) {
  CompiledRules rules;
  EditableRules& elements = rules.elementRules();
  int b = elements.addElement("B", 1, 0, nullptr);
  int p = elements.addElement("P", 1, 0, nullptr);
  int td = elements.addElement("TD", 1, 0, nullptr);
  // Local options are used because the styles must come from these rules, not from the two entries
  // the fixture adds.
  DisplayOptions options(nullptr);
  add_pseudo_styles(options, rules);
  // This has to follow add_pseudo_styles, which gives the options their entry for B. It is the
  // reason B expects kind 0 while P, left as it was added, expects 1.
  options.makeStylePlain(options.styleId("B"));
  struct Case {
    DocNode* node;
    const char* style;
    int kind;
  };
  const std::vector<Case> cases = {
      {new ElementNode(b), "B", 0},
      {new ElementNode(p), "P", 1},
      {new TablePartNode(td, TablePartNode::Cell), "TD", 7},
      {new TextNode, ".DEFAULT", 1},
  };
  for (const Case& c : cases) {
    TreeOwner owner(c.node);
    std::unique_ptr<FormatValue> value(make_format_value(*c.node, options));
    EXPECT_EQ(value->kind(), c.kind) << c.style;
    EXPECT_EQ(value->styleId(), options.styleId(c.style)) << c.style;
  }
}

// When the node already carries a value of the class its role asks for, the new value starts as a
// copy of it and only the style id is replaced: inline_ on the old cell value, block_ on the new
// one.
TEST_F(FormatValueTest, TablePartKeepsItsFieldsInTheCopy) {
  auto* old = new TableCellFormatValue(inline_);
  old->setJustification("Right");
  old->setStartColumn(3);
  old->setColumnSpan(2);
  // From here the node owns the old value, so it is freed with the tree.
  DocNode* cell = part(TablePartNode::Cell, old);
  TreeOwner owner(cell);
  std::unique_ptr<FormatValue> value(make_format_value_for_style(cell, *options_, block_));
  auto* copy = dynamic_cast<TableCellFormatValue*>(value.get());
  ASSERT_NE(copy, nullptr);
  // Sharing one object would free it twice, once through the node and once through the unique_ptr.
  EXPECT_NE(copy, old);
  EXPECT_EQ(copy->styleId(), block_);
  // 4 is the code for "Right".
  EXPECT_EQ(copy->ownJustification(), 4);
  EXPECT_EQ(copy->startColumn(), 3);
  EXPECT_EQ(copy->columnSpan(), 2);

  // A value of another class is not copied.
  DocNode* row = part(TablePartNode::Row, new BlockFormatValue(block_));
  TreeOwner row_owner(row);
  std::unique_ptr<FormatValue> row_value(make_format_value_for_style(row, *options_, inline_));
  // The row role still decides: the block value on the node is passed over and a fresh row value
  // of kind 6 is made.
  EXPECT_EQ(row_value->kind(), 6);
}

// A record set on the value itself wins over the entry its style id names in the options.
TEST_F(FormatValueTest, OwnRecordComesFirstAndIsCloned) {
  FormatValue value(inline_);
  auto* own = new StyleRecordEx;
  value.setStyle(own);
  EXPECT_EQ(value.style(*options_), own);
  // The record must not be freed as if it were being replaced, because the copy made next reads it
  // again.
  value.setStyle(own);  // the same record stays
  FormatValue copy(value);
  ASSERT_NE(copy.ownStyle(), nullptr);
  // Each value needs a record of its own, or destroying the copy would take away the one the first
  // value still uses.
  EXPECT_NE(copy.ownStyle(), own);
  EXPECT_EQ(copy.ownStyle()->kind(), 1);
  // A null node is accepted and has no style at all, not the default one.
  EXPECT_EQ(FormatValue::styleOfNode(nullptr, *options_), nullptr);
}

// A value that hides its node's content.
class HidingValue : public FormatValue {
 public:
  // Hides content without being a replaced box, so the two questions asked in the next test get
  // answers that do not simply mirror each other.
  bool showsContent() const override { return false; }
  ObjectBase* clone() override { return new HidingValue(*this); }
};

TEST_F(FormatValueTest, ContentShownAndReplacedBoxTests) {
  struct Case {
    FormatValue* value;
    bool shown;
    bool replaced;
  };
  const std::vector<Case> cases = {
      {new FormatValue, true, false},          {new BlockFormatValue, true, false},
      // A graphical table's parts all count their content: only a cell
      // shows text, but the others hold the parts below them.
      {new TableBodyValue, true, false},       {new TableRowItemValue, true, false},
      {new TableCellFormatValue, true, false},
      // A replaced box is drawn in place of its element's content, which
      // counts no places (the layout passes over it too).
      {new ReplacedBox(8), false, true},       {new ReplacedBox(9), false, true},
      {nullptr, true, false},
      {new HidingValue, false, false},
  };
  for (const Case& c : cases) {
    // The node takes over the value made in the table. A null value leaves the element without
    // one, and such an element counts as showing its content.
    DocNode* node = element(c.value);
    TreeOwner owner(node);
    EXPECT_EQ(format_shows_content(node), c.shown) << (c.value ? c.value->kind() : -1);
    EXPECT_EQ(FormatValue::nodeHasReplacedBox(node), c.replaced);
  }
}

// Writes one value through the factory; the bytes written.
Bytes stored(FormatValue* value) {
  // The factory lives outside the callback so that it outlasts the use the stream makes of it. It
  // must be set as the codec before putNewObject, which relies on it to turn the value into bytes.
  FormatValueFactory factory;
  return styles_test::written_bytes([&](ObjectStream& stream) {
    stream.setObjectCodec(&factory);
    stream.putNewObject(value);
  });
}

// One byte is written per value and nothing of its fields. Replaced boxes lose their own kind: 8
// is written like an inline value and 9 like a block value.
TEST_F(FormatValueTest, FactoryStoresTheKindOnly) {
  struct Case {
    int kind;
    Bytes bytes;
  };
  const std::vector<Case> cases = {
      {0, {0}}, {1, {1}}, {2, {2}}, {3, {3}}, {4, {4}}, {5, {5}}, {6, {6}}, {7, {7}},
      {8, {0}},  // a rule box as an inline value
      {9, {1}},  // an image box as a block value
  };
  for (const Case& c : cases) {
    std::unique_ptr<FormatValue> value(FormatValueFactory::make(c.kind));
    EXPECT_EQ(stored(value.get()), c.bytes) << c.kind;
  }
  // A missing value writes the same byte as an inline one, so a reader cannot tell the two apart.
  // The round trip below depends on this.
  EXPECT_EQ(stored(nullptr), Bytes{0});
}

// Writes a tree holding one value of each interesting sort and reads it into a new element, to
// show what survives: the kinds that have a code of their own, but no style ids.
TEST_F(FormatValueTest, SubtreeRoundTripThroughTheFactory) {
  DocNode* top = element(new BlockFormatValue(block_));
  TreeOwner owner(top);
  add(top, element(new FormatValue(inline_)));
  add(top, element(new ReplacedBox(9, block_)));
  add(top, element(new ReplacedBox(8, inline_)));
  DocNode* cell = add(top, part(TablePartNode::Cell, new TableCellFormatValue(inline_)));
  (void)cell;

  FormatValueFactory factory;
  Bytes bytes = styles_test::written_bytes([&](ObjectStream& stream) { write_subtree(top, stream, &factory); });
  // Starts with no value, so the kind found on it afterwards came from the bytes.
  DocNode* back = new ElementNode(1);
  TreeOwner back_owner(back);
  ASSERT_TRUE(styles_test::read_bytes(bytes, [&](ObjectStream& stream) { read_subtree(back, stream, &factory); }));
  std::vector<int> kinds;
  // Walks the tree with the parent before its children, which gives the order of the expected
  // list. -1 stands for a node without a value.
  for (DocNode* n = back; n; n = n->nextInTreeWithin(back)) {
    FormatValue* value = FormatValue::of(n);
    kinds.push_back(value ? value->kind() : -1);
    // The values were written with inline_ or block_, yet come back with no style: ids are not
    // stored and must be assigned again after reading.
    if (value) {
      EXPECT_EQ(value->styleId(), FormatValue::kNoStyle);
    }
  }
  // Block 1 stays 1. The inline value writes 0 and comes back as no value. Box 9 writes 1 and
  // returns as a block value, box 8 writes 0 and returns as none. The cell keeps 7.
  EXPECT_EQ(kinds, (std::vector<int>{1, -1, 1, -1, 7}));
}

TEST_F(FormatValueTest, UnknownCodeRaisesTheFailure) {
  // 10 is the first number after the kinds stored above. 0x80 and 0xFF have the top bit set, so
  // they would turn negative if the code were taken as a signed char.
  for (unsigned char code : {10, 0x80, 0xFF}) {
    FormatValueFactory factory;
    PersistentObject* read = nullptr;
    bool ok = styles_test::read_bytes(Bytes{code}, [&](ObjectStream& stream) {
      stream.setObjectCodec(&factory);
      read = stream.getNewObject();
    });
    // The failure ends up as a false result from read_bytes, and no half-made object is handed
    // out.
    EXPECT_FALSE(ok) << int(code);
    EXPECT_EQ(read, nullptr);
  }
}

TEST_F(FormatValueTest, PackedLengthsAndNames) {
  // A packed length holds its unit in the top four bits and its amount below. unpackUnitValue
  // returns the unit and also strips it from its argument, which is why packed is compared again
  // after each call.
  int32_t packed = packUnitValue(1200, 0);
  EXPECT_EQ(unpackUnitValue(packed), 0u);
  EXPECT_EQ(packed, 1200);
  packed = packUnitValue(25, table_unit::kPercent);
  // The amount is 25 and the unit 7, so the shift leaves 7. Going through an unsigned type keeps a
  // sign bit from being dragged down.
  EXPECT_EQ(static_cast<uint32_t>(packed) >> 28, 7u);
  EXPECT_EQ(unpackUnitValue(packed), 7u);
  EXPECT_EQ(packed, 25);
  packed = -1;
  // -1 means unset and is treated apart: its top four bits alone would give 15, but the answer is
  // 14 and the number is left as it was.
  EXPECT_EQ(unpackUnitValue(packed), 14u);
  EXPECT_EQ(packed, -1);
  // A negative amount becomes 0, so it cannot spill into the unit bits or pass for the unset mark.
  EXPECT_EQ(packUnitValue(-5, 0), 0);

  // Names match without regard to case, and the first letter belongs to the name: "HSingle" is no
  // vertical rule and gives 0, the code that also stands for "Adopt Current".
  EXPECT_EQ(parseVerticalRule("vdot"), 5);
  EXPECT_EQ(parseHorizontalRule("HNone"), 8);
  EXPECT_EQ(parseFrameRule("RSingle"), 1);
  EXPECT_EQ(parseVerticalRule("HSingle"), 0);
  EXPECT_EQ(parseVerticalAlign("Adopt Current"), 0);
  EXPECT_EQ(parseJustification("Char"), 5);
  EXPECT_EQ(parseJustification(nullptr), 0);
  // Justification codes end at 5, "Char", so 6 falls back to unset, while 8 is still a valid
  // vertical rule.
  EXPECT_EQ(checkJustification(6), 0);
  EXPECT_EQ(checkVerticalRule(8), 8);
}

// A cell mostly stores nothing itself, and each getter takes the cell's node so that it can find
// the column and row it belongs to. The steps share one table, so a width set early also counts in
// the offsets further down.
TEST_F(FormatValueTest, CellResolution) {
  Table t(3, 3);
  t.columnValue(0)->setTopSeparator("HDouble");
  // A cell in row 0 takes its column's top separator; below it, 8.
  EXPECT_EQ(t.cellValue(0, 0)->topSeparator(t.cell(0, 0)), 2);
  EXPECT_EQ(t.cellValue(2, 0)->topSeparator(t.cell(2, 0)), 8);

  // A cell spanning columns 1 and 2 takes the vertical rule of column 2.
  t.columnValue(1)->setColumnSeparator("VDash");
  t.columnValue(2)->setColumnSeparator("VDot");
  TableCellFormatValue* spanning = t.cellValue(1, 1);
  // Start column 1 with span 2 ends at 1 + 2 - 1 = 2, hence the 5 of "VDot" and not the rule of
  // column 1.
  spanning->setColumnSpan(2);
  EXPECT_EQ(spanning->verticalRule(t.cell(1, 1)), 5);
  EXPECT_EQ(t.cellValue(1, 0)->verticalRule(t.cell(1, 0)), 1);

  // A Char cell at 50 percent of a 200-pixel column aligns at 100 pixels.
  t.columnValue(0)->setColumnWidthText("200", "pixels");
  TableCellFormatValue* char_cell = t.cellValue(0, 0);
  char_cell->setJustification("Char");
  // The percentage is kept as such and worked out against the column's width when asked for: 50
  // percent of 200 is 100.
  char_cell->setCharPositionText("50", "%");
  EXPECT_EQ(char_cell->justification(t.cell(0, 0)), 5);
  EXPECT_EQ(px(char_cell->charPosition(t.cell(0, 0))), 100);
  // Neither the cell nor its column has named a character yet, so the default point is used.
  EXPECT_EQ(char_cell->alignmentChar(t.cell(0, 0)), '.');
  t.columnValue(0)->setAlignmentChar(',');
  EXPECT_EQ(char_cell->alignmentChar(t.cell(0, 0)), ',');

  // Column offsets: 200 + 100 before column 2, through it 400.
  EXPECT_EQ(px(t.cellValue(0, 2)->columnOffset(t.cell(0, 2))), 300);
  // Columns 1 and 2 were given no width and count 100 each.
  EXPECT_EQ(px(t.cellValue(0, 2)->columnEndOffset(t.cell(0, 2))), 400);

  // Alignment and vertical alignment come through column and row.
  t.columnValue(2)->setAlignment("Right");
  EXPECT_EQ(t.cellValue(0, 2)->justification(t.cell(0, 2)), 4);
  t.rowValue(2)->setVerticalAlign("Bottom");
  // Only the cells of row 2 see the change. Row 1 still answers the default, 1.
  EXPECT_EQ(t.cellValue(2, 1)->verticalAlign(t.cell(2, 1)), 3);
  EXPECT_EQ(t.cellValue(1, 1)->verticalAlign(t.cell(1, 1)), 1);
}

// The search for a cell's alignment goes from the cell to its column definition, then the column
// group, and to the row last.
TEST_F(FormatValueTest, CellsTakeTheirRowsAlignmentOnlyWhereNoColumnGivesOne) {
  Table t(2, 1);
  TableRowItemValue* row = t.rowValue(0);
  row->setHorizontalAlign(3);
  // The columns start Left: that wins over the row.
  EXPECT_EQ(t.cellValue(0, 0)->justification(t.cell(0, 0)), 1);
  // Unset on the definitions and their group, the row's alignment shows;
  // a column or the cell that gives one still wins.
  t.groupValue()->setAlignment("Adopt Current");
  // Clearing the group alone would not do, because each definition starts with an alignment of its
  // own that would stop the search before the row.
  for (int c = 0; c < 2; ++c) t.columnValue(c)->setAlignment("Adopt Current");
  t.columnValue(1)->setAlignment("Right");
  EXPECT_EQ(t.cellValue(0, 0)->justification(t.cell(0, 0)), 3);
  EXPECT_EQ(t.cellValue(0, 1)->justification(t.cell(0, 1)), 4);
  t.cellValue(0, 0)->setJustification("Justify");
  EXPECT_EQ(t.cellValue(0, 0)->justification(t.cell(0, 0)), 2);
  // Codes outside 1 to 4 leave it unset; a copy keeps it.
  row->setHorizontalAlign(5);
  // The 3 set earlier is gone too: a code out of range clears the field instead of being ignored.
  // 5 is valid for a cell, but not for a row.
  EXPECT_EQ(row->horizontalAlign(), 0);
  row->setHorizontalAlign(4);
  std::unique_ptr<ObjectBase> copy(row->clone());
  EXPECT_EQ(static_cast<TableRowItemValue*>(copy.get())->horizontalAlign(), 4);
}

TEST_F(FormatValueTest, HorizontalRuleOfTheLastRowSpanned) {
  Table t(2, 3);
  t.rowValue(1)->setRowSeparator("HDash");
  TableCellFormatValue* cell = t.cellValue(0, 1);
  EXPECT_EQ(cell->horizontalRule(t.cell(0, 1)), 1);
  // Takes the last row covered, not a count: from start row 0 to row 1 gives a span of 1 - 0 + 1 =
  // 2. The rule then comes from row 1, whose "HDash" is 4.
  cell->setRowSpanToRow(1);
  EXPECT_EQ(cell->rowSpan(), 2);
  EXPECT_EQ(cell->horizontalRule(t.cell(0, 1)), 4);
  // A cell outside a row answers the defaults.
  DocNode* alone = part(TablePartNode::Cell, new TableCellFormatValue);
  TreeOwner owner(alone);
  auto* value = static_cast<TableCellFormatValue*>(FormatValue::of(alone));
  EXPECT_EQ(value->horizontalRule(alone), 1);
  EXPECT_EQ(value->verticalRule(alone), 1);
  EXPECT_EQ(value->topSeparator(alone), 8);
  EXPECT_EQ(value->justification(alone), 1);
}

TEST_F(FormatValueTest, RowSeparatorClimbsThroughColumnAndGroup) {
  Table t(2, 1);
  TableRowItemValue* row = t.rowValue(0);
  // The row's own separator has to be unset first, or the search would end at the row and never
  // reach the column or the group.
  row->setRowSeparator("Adopt Current");
  EXPECT_EQ(row->rowSeparator(t.row(0), 1), 1);  // group's HSingle
  t.rowsValue()->setRowSeparator("HBold");
  EXPECT_EQ(row->rowSeparator(t.row(0), 1), 6);
  t.columnValue(1)->setRowSeparator("RDot");
  // Column 1 now answers before the group does, while column 0 has no separator and still gets the
  // group's 6.
  EXPECT_EQ(row->rowSeparator(t.row(0), 1), 5);
  EXPECT_EQ(row->rowSeparator(t.row(0), 0), 6);
  // -1 names no column, so that step is passed over and the group answers.
  EXPECT_EQ(row->rowSeparator(t.row(0), -1), 6);
}

TEST_F(FormatValueTest, ColumnWidths) {
  struct Case {
    const char* what;
    const char* group_width;  // null: the group's default
    const char* item_width;   // null: unset
    const char* item_unit;
    const char* body_width;   // null: unset
    int pixels;
  };
  // A definition's own width comes first, then the group's, then 100. A percentage needs the
  // body's width: 25 percent of 400 is 100, and without a body width the answer is 100 as well.
  const std::vector<Case> cases = {
      {"nobody sized it", nullptr, nullptr, "", nullptr, 100},
      {"the group's width", "150", nullptr, "pixels", nullptr, 150},
      {"its own width", "150", "80", "pixels", nullptr, 80},
      {"25 percent of 400", nullptr, "25", "%", "400", 100},
      {"percent without a body width", nullptr, "25", "%", nullptr, 100},
      {"an empty text unsets", "150", "", "pixels", nullptr, 150},
  };
  for (const Case& c : cases) {
    Table t(1, 0);
    if (c.group_width) t.groupValue()->setColumnWidthText(c.group_width, "pixels");
    // A null skips the setter altogether, while an empty text calls it and must lead to the same
    // unset state.
    if (c.item_width) t.columnValue(0)->setColumnWidthText(c.item_width, c.item_unit);
    if (c.body_width) t.bodyValue()->setWidthText(c.body_width, "pixels");
    EXPECT_EQ(px(t.columnValue(0)->columnWidth(t.column(0))), c.pixels) << c.what;
  }
  Table t(3, 0);
  t.column(1)->clearVisible();
  // Hidden columns are not counted, so one of the three drops out.
  EXPECT_EQ(t.bodyValue()->columnCount(t.body), 2);
  // An empty text gives the group its default back.
  t.groupValue()->setColumnWidthText("150", "pixels");
  t.groupValue()->setColumnWidthText("", "pixels");
  EXPECT_EQ(px(t.groupValue()->columnWidth(t.column_group)), 100);
}

// Heights resolve like widths, from the row to its group, but end differently: a group with no
// height answers 0, where a column group returns to 100.
TEST_F(FormatValueTest, RowHeights) {
  Table t(1, 2);
  t.rowsValue()->setRowHeightText("20", "pixels");
  TableRowItemValue* row = t.rowValue(0);
  // A new row's height is unset: it takes the group's.
  EXPECT_EQ(to_device_pixels(row->rowHeight(t.row(0)), StyleKind::MachineUnits, true), 20);
  row->setRowHeightText("30", "pixels");
  EXPECT_EQ(to_device_pixels(row->rowHeight(t.row(0)), StyleKind::MachineUnits, true), 30);
  row->setRowHeightText("", "pixels");
  // -1 marks an unset height, so that the group is asked again.
  EXPECT_EQ(row->ownRowHeight(), -1);
  EXPECT_EQ(to_device_pixels(row->rowHeight(t.row(0)), StyleKind::MachineUnits, true), 20);
  t.rowsValue()->setRowHeightText("", "pixels");
  EXPECT_EQ(t.rowsValue()->rowHeight(t.rows_group), 0);
  // Percent of the body's height, 0 while it has none.
  row->setRowHeightText("50", "%");
  EXPECT_EQ(row->rowHeight(t.row(0)), 0);
  // The row keeps its 50 percent, so giving the body a height is enough to change the answer from
  // 0 to half of 200.
  t.bodyValue()->setHeight(200, static_cast<int>(StyleKind::Pixels));
  EXPECT_EQ(to_device_pixels(row->rowHeight(t.row(0)), StyleKind::MachineUnits, true), 100);
  t.bodyValue()->setHeight(0, static_cast<int>(StyleKind::Pixels));
  // A height of 0 is taken as no height and stored as the unset mark.
  EXPECT_EQ(t.bodyValue()->height(), -1);
}

TEST_F(FormatValueTest, SpanningCellsSpreadTheirExcess) {
  struct Case {
    int content;
    int first;
    int second;
  };
  // The cell spans two rows of 30 each. With 90 it needs 30 more than their 60, 15 for each row.
  // With 91 the excess is 31, and the odd pixel goes to the first row: 46 and 45. With 50 it
  // already fits.
  for (const Case& c : std::vector<Case>{{90, 45, 45}, {91, 46, 45}, {50, 30, 30}}) {
    Table t(2, 2);
    t.cellValue(0, 0)->setRowSpanToRow(1);
    std::function<int32_t(const DocNode*)> content = [&](const DocNode* cell) {
      return cell == t.cell(0, 0) ? c.content : 30;
    };
    // Row 1 goes first: the spanning cell starts in row 0, and its excess can only be worked out
    // once the height of the row below is known.
    t.rowValue(1)->distributeCellHeights(t.row(1), content);
    t.rowValue(0)->distributeCellHeights(t.row(0), content);
    EXPECT_EQ(t.rowValue(0)->computedHeight(), c.first) << c.content;
    EXPECT_EQ(t.rowValue(1)->computedHeight(), c.second) << c.content;
  }
  Table t(3, 1);
  t.cellValue(0, 1)->setColumnSpan(2);
  EXPECT_EQ(t.rowValue(0)->visibleCellCount(t.row(0)), 3);
  // The spans add up to 1 + 2 + 1 = 4 although there are three cells. The sum is not cut to the
  // table's three columns.
  EXPECT_EQ(t.rowValue(0)->columnSpanSum(t.row(0)), 4);
  EXPECT_EQ(t.rowValue(0)->rowHeightAtLeast(12), 12);
  // The row remembers the larger height, so a later, smaller request does not shrink it.
  EXPECT_EQ(t.rowValue(0)->rowHeightAtLeast(5), 12);
}

}  // namespace
