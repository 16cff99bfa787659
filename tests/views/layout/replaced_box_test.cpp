// Replaced-element boxes: the picture entries they show, their measures
// read from element attributes, and what each kind draws in a view.

// The style stores name a member "slots", which Qt's headers define away:
// they come first.
#include "styles/display_options.h"
#include "styles/format_stack.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "document/build/document_builder_attributes.h"
#include "document/tree/element_node.h"
#include "gui/toolkit/item_measures.h"
#include "gui/toolkit/ui_drawing.h"
#include "platform/qt/named_bitmaps.h"
#include "sgml/editable_rules.h"
#include "styles/format_value_factory.h"
#include "styles/image_entry.h"
#include "tests/views/window/view_test_support.h"
#include "views/layout/replaced_bullet_box.h"
#include "views/layout/replaced_form_controls.h"
#include "views/layout/replaced_object_icon_box.h"
#include "views/layout/replaced_rule_box.h"

namespace {

using viewtest::pixel;

constexpr win::COLORREF kWhite = win::rgb(255, 255, 255);
constexpr win::COLORREF kBlack = win::rgb(0, 0, 0);

// A view that paints its boxes over the background, each at its document
// place moved by the scroll origin, as the layout hands them out.
class BoxView : public viewtest::PaintedView<ViewWindow> {
 public:
  explicit BoxView(ViewFrame* frame) : PaintedView<ViewWindow>(frame) { setControlId(100); }
  // The base class paints the background first, so the boxes land on top of it. docToViewPoint()
  // takes the scroll origin into account.
  void paintContent(const win::RECT& docRect) override {
    PaintedView<ViewWindow>::paintContent(docRect);
    for (auto& [box, at] : boxes) box->draw(*this, docToViewPoint(at), docToViewRect(docRect));
    if (extra) extra();
  }
  // Marks the whole view for painting, runs the pending messages so that the paint really happens,
  // and only then takes the picture.
  QImage repaint() {
    invalidateDocRect(nullptr);
    win::test::pump();
    return win::test::picture(drawWindow());
  }
  // The view does not own these boxes; they must live until the last repaint.
  std::vector<std::pair<ReplacedBox*, win::POINT>> boxes;
  // Called at the end of a paint, for drawing calls that a test wants to make directly on the
  // view.
  std::function<void()> extra;
};

class ReplacedBoxTest : public viewtest::ViewTest {
 protected:
  // Declares the element and attribute names that the tests use. Elements come first, because an
  // attribute is added under the index of its element.
  void SetUp() override {
    ViewTest::SetUp();
    const char* elements[] = {"INPUT", "TEXTAREA", "SELECT", "OPTION", "HR", "LI", "OBJECT", "APPLET", "EMBED", "P"};
    for (const char* e : elements) rules_.addElement(e, 0, 0, nullptr);
    const std::pair<const char*, const char*> attributes[] = {
        {"INPUT", "VALUE"},   {"INPUT", "SIZE"},    {"INPUT", "CHECKED"}, {"INPUT", "SRC"},   {"INPUT", "HSPACE"},
        {"INPUT", "VSPACE"},  {"TEXTAREA", "COLS"}, {"TEXTAREA", "ROWS"}, {"SELECT", "SIZE"}, {"OPTION", "SELECTED"},
        {"HR", "SIZE"},       {"HR", "WIDTH"},      {"HR", "NOSHADE"},    {"LI", "TYPE"},     {"OBJECT", "WIDTH"},
        {"OBJECT", "HEIGHT"}, {"APPLET", "WIDTH"},  {"EMBED", "WIDTH"}};
    for (auto [e, a] : attributes)
      rules_.addAttribute(rules_.elementIndexByName(e), a, 0, nullptr, 0, 0, nullptr, false, nullptr);
  }
  void TearDown() override {
    // Each entry is the root of a tree and is destroyed with its children. A node appended to
    // another must therefore not be listed here as well.
    for (DocNode* n : nodes_) n->destroyTree();
    win::test::set_bitmap_folder("");
    ViewTest::TearDown();
  }

  // An element with attributes {name, value, ...} and its own text.
  ElementNode* el(const char* name, std::vector<const char*> attributes = {}, const char* text = nullptr) {
    // The caller has to append this node to a parent or put it in nodes_, or nothing frees it.
    auto* node = new ElementNode(rules_.elementIndexByName(name));
    // The list is flat, name then value, and is walked in steps of two; a last name without a
    // value would be skipped.
    for (size_t i = 0; i + 1 < attributes.size(); i += 2)
      EXPECT_TRUE(node->setAttribute(attributes[i], names_, attributes[i + 1])) << attributes[i];
    if (text) node->setText(CountedString(text));
    return node;
  }
  // The same, owned by the test.
  ElementNode* top(const char* name, std::vector<const char*> attributes = {}, const char* text = nullptr) {
    ElementNode* node = el(name, std::move(attributes), text);
    nodes_.push_back(node);
    return node;
  }
  // Lets a test create a box, fill it from an element and take ownership in one expression. The
  // attributes are read before the box is returned, so its measures can be asked at once.
  template <class Box>
  std::unique_ptr<Box> read(Box* box, DocNode* node) {
    box->readAttributes(node, rules_);
    return std::unique_ptr<Box>(box);
  }
  // A PNG of the size: red, with a clear left column when asked.
  std::filesystem::path png(const char* name, int width, int height, bool clearColumn = false) {
    // The format needs an alpha channel for the clear column.
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(qRgb(255, 0, 0));
    if (clearColumn)
      for (int y = 0; y < height; ++y) image.setPixel(0, y, qRgba(0, 0, 0, 0));
    std::filesystem::path p = folder_ / name;
    EXPECT_TRUE(image.save(QString::fromStdString(p.string()), "PNG"));
    return p;
  }

  // names_ is built from rules_, so rules_ has to be declared before it.
  EditableRules rules_;
  BuilderAttributeRules names_{rules_};
  std::vector<DocNode*> nodes_;
};

// Follows one 4 x 3 picture through measuring, copying, painting, partial drawing and scrolling.
// The background is blue and the picture red, so a probed pixel tells which of the two it shows.
TEST_F(ReplacedBoxTest, PictureBoxesMeasureAndDrawTheirPictureInsideTheSpaces) {
  viewtest::HostFrame frame;
  BoxView view(&frame);
  viewtest::place_view(view, 200, 150);
  view.setViewColors(kBlack, win::rgb(0, 0, 255));

  ReplacedBox box;
  EXPECT_EQ(box.kind(), 9);
  EXPECT_EQ(box.width(), 0);
  // The second argument makes the box the owner of the picture.
  box.setDisplayObject(loadImageEntry(png("clear.png", 4, 3, true).string().c_str()), true);
  ASSERT_TRUE(box.displayObject());
  EXPECT_TRUE(box.displayObject()->hasTransparency());
  // The VSPACE value does not fit in 32 bits. The height must stop at kMaxSize rather than wrap
  // round.
  ElementNode* input = top("INPUT", {"HSPACE", "5", "VSPACE", "99999999999"});
  box.readAttributes(input, rules_);
  // A space counts on both sides of the picture: 4 + 2 * 5 = 14 wide, and 3 + 2 * 2 = 7 high once
  // the vertical space is 2.
  EXPECT_EQ(box.width(), 4 + 2 * 5);
  EXPECT_EQ(box.height(), ReplacedBox::kMaxSize);
  box.setVspace(2);
  EXPECT_EQ(box.height(), 3 + 2 * 2);

  // A copy owns a picture of its own; replacing an owned picture frees it.
  std::unique_ptr<ObjectBase> copy(box.clone());
  auto* copied = static_cast<ReplacedBox*>(copy.get());
  EXPECT_NE(copied->displayObject(), box.displayObject());
  EXPECT_EQ(copied->width(), box.width());
  // This frees only the copy's picture. The first box still needs its own for the painting below.
  copied->setDisplayObject(loadImageEntry(png("other.png", 1, 1).string().c_str()), true);

  // With spaces of 5 and 2 the picture itself starts at (25, 32) and covers x 25 to 28 and y 32 to
  // 34. Column 25 is the clear one, so red starts at 26; x 29 and y 35 are just outside.
  view.boxes.push_back({&box, {20, 30}});
  QImage shown = view.repaint();
  EXPECT_EQ(pixel(shown, 20 + 5, 30 + 2), win::rgb(0, 0, 255)) << "the clear column keeps the background";
  EXPECT_EQ(pixel(shown, 20 + 6, 30 + 2), win::rgb(255, 0, 0));
  EXPECT_EQ(pixel(shown, 20 + 8, 30 + 4), win::rgb(255, 0, 0));
  EXPECT_EQ(pixel(shown, 20 + 9, 30 + 2), win::rgb(0, 0, 255));
  EXPECT_EQ(pixel(shown, 20 + 6, 30 + 5), win::rgb(0, 0, 255));

  // Part of a picture, from a source offset, in window coordinates.
  view.extra = [&] {
    // The arguments are the target place, the source offset, the size and the picture. Starting at
    // source column 1 skips the clear column, so 100 and 101 are red; starting at column 0 leaves
    // 110 blue and only 111 red. One row is drawn, so y 101 stays blue.
    view.drawImage(100, 100, 1, 1, 2, 1, box.displayObject());
    view.drawImage(110, 100, 0, 0, 2, 1, box.displayObject());
  };
  shown = view.repaint();
  struct Probe {
    int x;
    win::COLORREF colour;
  } probes[] = {{99, win::rgb(0, 0, 255)},  {100, win::rgb(255, 0, 0)}, {101, win::rgb(255, 0, 0)},
                {102, win::rgb(0, 0, 255)}, {110, win::rgb(0, 0, 255)}, {111, win::rgb(255, 0, 0)}};
  for (const Probe& p : probes) EXPECT_EQ(pixel(shown, p.x, 100), p.colour) << p.x;
  EXPECT_EQ(pixel(shown, 100, 101), win::rgb(0, 0, 255));
  view.extra = nullptr;

  // Scrolled, the picture moves with the document.
  view.contentH = 1000;
  // The content height is raised first, because the view is 150 high and needs longer content to
  // scroll over. A scroll of 10 moves the probed pixel from y 32 to y 22.
  view.scrollToY(10);
  shown = view.repaint();
  EXPECT_EQ(pixel(shown, 20 + 6, 30 + 2 - 10), win::rgb(255, 0, 0));
}

// Text inputs are 8 pixels per character of SIZE plus 4, so SIZE 10 gives 84. A missing, zero or
// negative SIZE counts as 20 characters, which gives 164. Text areas are 8 per column plus 38 and
// 16 per row plus 34, with 20 columns and one row by default. Sizes too large end at 32767.
TEST_F(ReplacedBoxTest, ControlsMeasureFromTheirAttributes) {
  // Label widths depend on the font in use, so they are measured here rather than written as
  // numbers.
  const int submit = text_width("Submit Query");
  const int browse = text_width("Browse...");
  struct Case {
    const char* what;
    std::unique_ptr<ReplacedBox> box;
    int width;
    int height;
  };
  // ROWS 4294967297 is 2^32 + 1, which would turn into 1 if cut to 32 bits; the expected 32767
  // shows that it is limited instead. The file input is a text field of SIZE 5 (5 * 8 + 4 = 44)
  // followed by its browse button.
  Case cases[] = {
      {"text SIZE 0", read(new TextInputBox, top("INPUT", {"SIZE", "0"})), 164, 20},
      {"text, no SIZE", read(new TextInputBox, top("INPUT")), 164, 20},
      {"text SIZE 10", read(new TextInputBox, top("INPUT", {"SIZE", " 10"})), 84, 20},
      {"text SIZE -3", read(new TextInputBox, top("INPUT", {"SIZE", "-3"})), 164, 20},
      {"text SIZE huge", read(new TextInputBox, top("INPUT", {"SIZE", "99999999999"})), 32767, 20},
      {"text area", read(new TextAreaBox, top("TEXTAREA")), 20 * 8 + 38, 16 + 34},
      {"text area 10 x 3", read(new TextAreaBox, top("TEXTAREA", {"COLS", "10", "ROWS", "3"})), 118, 82},
      {"text area huge", read(new TextAreaBox, top("TEXTAREA", {"ROWS", "4294967297"})), 198, 32767},
      {"check box", read(new CheckBoxBox, top("INPUT")), 18, 18},
      {"radio", read(new RadioButtonBox, top("INPUT", {"CHECKED", "CHECKED"})), 18, 18},
      {"submit", read(new SubmitButtonBox, top("INPUT")), submit + 16, 20},
      {"button, no label", read(new PushButtonBox, top("INPUT")), 16, 20},
      {"file", read(new FileInputBox, top("INPUT", {"SIZE", "5"})), 44 + browse + 14 + 4, 20},
      {"image button, no SRC", read(new ImageButtonBox, top("INPUT")), 20, 20},
      {"bullet", read(new BulletBox, top("LI")), 14, 10},
  };
  for (Case& c : cases) {
    EXPECT_EQ(c.box->width(), c.width) << c.what;
    EXPECT_EQ(c.box->height(), c.height) << c.what;
    EXPECT_EQ(c.box->kind(), 8) << c.what;
    EXPECT_EQ(FormatValueFactory::storedCode(c.box->kind()), 0) << "a saved document keeps no control box";
  }
  // Without a VALUE, submit and reset buttons bring their own label, while a plain push button has
  // none and keeps only its 16 pixels of padding.
  auto reset = read(new ResetButtonBox, top("INPUT"));
  EXPECT_STREQ(reset->text(), "Reset");
  auto labelled = read(new SubmitButtonBox, top("INPUT", {"VALUE", "Go"}));
  EXPECT_EQ(labelled->width(), text_width("Go") + 16);

  // The box holds one asterisk per character, not the value itself.
  auto password = read(new PasswordBox, top("INPUT", {"VALUE", "abc"}));
  EXPECT_STREQ(password->text(), "***");
  EXPECT_EQ(password->control(), FormControlBox::kPassword);
  // A text area takes its text from the element's content, where inputs take theirs from VALUE.
  auto area = read(new TextAreaBox, top("TEXTAREA", {}, "line one"));
  EXPECT_STREQ(area->text(), "line one");
  auto checked = read(new CheckBoxBox, top("INPUT", {"CHECKED", "CHECKED"}));
  EXPECT_TRUE(checked->checked());
  EXPECT_FALSE(read(new CheckBoxBox, top("INPUT"))->checked());
}

TEST_F(ReplacedBoxTest, ImageButtonsFrameTheirResolvedPicture) {
  const std::string picture = png("button.png", 10, 6).string();
  std::vector<std::string> asked;
  // Stands in for the lookup from a SRC value to a file path. It records each request, so the last
  // check can tell that every box asked once, with the SRC as written.
  ImageButtonBox::Resolver resolver = [&](const char* src) {
    asked.push_back(src);
    return std::strcmp(src, "button.png") == 0 ? picture : std::string();
  };
  auto shown = read(new ImageButtonBox(resolver), top("INPUT", {"SRC", "button.png", "HSPACE", "3"}));
  ASSERT_TRUE(shown->displayObject());
  EXPECT_TRUE(shown->ownsDisplayObject());
  // The picture's 10 pixels, 3 on each side for HSPACE and 4 for the frame. Without VSPACE the
  // height is just 6 + 4.
  EXPECT_EQ(shown->width(), 10 + 6 + 4);
  EXPECT_EQ(shown->height(), 6 + 4);
  auto missing = read(new ImageButtonBox(resolver), top("INPUT", {"SRC", "gone.png"}));
  // If the source leads to no picture, the box falls back to the same 20 pixels as a button
  // without SRC.
  EXPECT_FALSE(missing->displayObject());
  EXPECT_EQ(missing->width(), 20);
  EXPECT_EQ(asked, (std::vector<std::string>{"button.png", "gone.png"}));
}

TEST_F(ReplacedBoxTest, SelectsShowTheSelectedOrFirstOption) {
  // Builds a SELECT with the given options and reads it into a box. A null size leaves the
  // attribute out altogether.
  auto select = [&](const char* size, std::vector<std::pair<const char*, bool>> options) {
    ElementNode* node = top("SELECT", size ? std::vector<const char*>{"SIZE", size} : std::vector<const char*>{});
    for (auto [text, selected] : options) {
      ElementNode* option =
          el("OPTION", selected ? std::vector<const char*>{"SELECTED", "SELECTED"} : std::vector<const char*>{}, text);
      // Options are appended at the end to keep their order. They come from el(), not top(),
      // because they are freed with the SELECT.
      node->appendChild(option, node->length());
    }
    // A child of another kind must add nothing to the options, neither a text nor a width; its
    // text is longer than some of the real ones.
    node->appendChild(el("P", {}, "not an option"), node->length());
    return read(new SelectBox, node);
  };
  const int longest = text_width("Second choice");

  // Without SIZE the box is a drop-down: as wide as its longest option plus 15 and 4, showing one
  // text and leaving options() empty.
  auto none = select(nullptr, {{"First", false}, {"Second choice", false}});
  EXPECT_STREQ(none->text(), "First");
  EXPECT_EQ(none->width(), longest + 15 + 4);
  EXPECT_EQ(none->height(), 24);
  EXPECT_TRUE(none->options().empty());

  // SIZE 1 is a drop-down too, and of two selected options the first one is shown.
  auto chosen = select("1", {{"First", false}, {"Second choice", true}, {"Third", true}});
  EXPECT_STREQ(chosen->text(), "Second choice");

  // A larger SIZE makes a list that keeps all its options. Its height follows SIZE, not the number
  // of options: 3 * 16 + 4 = 52 for two of them.
  auto list = select("3", {{"a", false}, {"b", true}});
  EXPECT_EQ(list->options(), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(list->width(), 20 + 17 + 4) << "short options take the least width";
  EXPECT_EQ(list->height(), 3 * 16 + 4);

  auto empty = select(nullptr, {});
  // With nothing to show the text is null, not an empty string.
  EXPECT_EQ(empty->text(), nullptr);
  EXPECT_EQ(empty->width(), 20 + 15 + 4);
}

TEST_F(ReplacedBoxTest, RulesFollowTheirOwnColumn) {
  DisplayOptions options(nullptr);
  // The root's right edge that gives a rule's own format a 400-pixel column.
  int32_t right = [&] {
    FormatStack probe(options);
    probe.setRootRight(400);
    const FormatState* f = probe.rebuild(top("HR"));
    return 800 - (f->rightEdge() - f->leftEdge());
  }();
  FormatStack formats(options);
  formats.setRootRight(right);
  // Percentages are of the 400-pixel column: 50% gives 200, and 2% would give 8 but is raised to
  // the least width of 10. A width in pixels gets 4 more. A WIDTH of 1, with or without the
  // percent sign, means the full column. Heights are SIZE plus 2, with SIZE 0 counted as 1.
  struct Case {
    std::vector<const char*> attributes;
    int width;
    int height;
  } cases[] = {
      {{"WIDTH", "50%"}, 200, 4},
      {{"WIDTH", "1"}, 400, 4},
      {{}, 400, 4},
      {{"WIDTH", "100"}, 104, 4},
      {{"WIDTH", "1%", "SIZE", "0"}, 400, 3},
      {{"SIZE", "6"}, 400, 8},
      {{"WIDTH", "2%"}, 10, 4},
      {{"WIDTH", "99999999999"}, 32767, 4},
  };
  for (Case& c : cases) {
    ElementNode* hr = top("HR", c.attributes);
    auto rule = read(new RuleBox(&formats), hr);
    EXPECT_TRUE(rule->followsTextWidth());
    EXPECT_EQ(rule->kind(), 9);
    EXPECT_EQ(FormatValueFactory::storedCode(rule->kind()), 1) << "saved as a block value";
    // The rule takes its column from the format that is current in the stack, so the rule's own
    // format must be rebuilt before the width is asked.
    const FormatState* f = formats.rebuild(hr);
    // The expected widths hold only for a 400-pixel column, so stop here if the edge worked out
    // above does not give one.
    ASSERT_EQ(f->rightEdge() - f->leftEdge(), 400);
    EXPECT_EQ(rule->width(), c.width) << (c.attributes.empty() ? "" : c.attributes[1]);
    EXPECT_EQ(rule->height(), c.height);
  }
  // Asked while another node's format is current, the kept width answers.
  ElementNode* hr = top("HR", {"WIDTH", "25%"});
  auto rule = read(new RuleBox(&formats), hr);
  formats.rebuild(hr);
  // Asking while the rule's own format is current measures it, 25% of 400, and keeps the result.
  // After the P is rebuilt the same 100 must come back, not a share of P's column.
  EXPECT_EQ(rule->width(), 100);
  formats.rebuild(top("P"));
  EXPECT_EQ(rule->width(), 100);
  // Without a format stack there is no column to measure against, and the least width answers.
  EXPECT_EQ(read(new RuleBox, top("HR"))->width(), 10) << "never measured";
}

// The icon's 32 pixels are the least size in each direction; a larger WIDTH or HEIGHT replaces
// them. Then 8 is added to the width and 5 to the height, so WIDTH 10 gives 32 + 8 = 40 and HEIGHT
// 50 gives 55.
TEST_F(ReplacedBoxTest, ObjectIconsAreAtLeastTheirIcon) {
  auto object = read(new ObjectIconBox, top("OBJECT", {"WIDTH", "300"}));
  ASSERT_TRUE(object->icon()) << "data/bitmaps is installed with the program";
  EXPECT_EQ(object->iconName(), "OBJECTICON");
  EXPECT_EQ(object->width(), 308);
  EXPECT_EQ(object->height(), 32 + 5);
  auto applet = read(new ObjectIconBox, top("APPLET", {"WIDTH", "10"}));
  EXPECT_EQ(applet->iconName(), "APPLETICON");
  EXPECT_EQ(applet->width(), 32 + 8);
  EXPECT_EQ(read(new ObjectIconBox, top("EMBED"))->iconName(), "EMBEDICON");
  auto tall = read(new ObjectIconBox, top("OBJECT", {"HEIGHT", "50"}));
  EXPECT_EQ(tall->height(), 55);

  // Without its icon a box keeps the size its attributes give.
  win::test::set_bitmap_folder(folder_.string());
  auto bare = read(new ObjectIconBox, top("OBJECT", {"WIDTH", "40"}));
  EXPECT_FALSE(bare->icon());
  EXPECT_EQ(bare->width(), 48);
  // No icon and no HEIGHT leave only the added 5.
  EXPECT_EQ(bare->height(), 5);
}

TEST_F(ReplacedBoxTest, EachKindDrawsItsSample) {
  viewtest::HostFrame frame;
  BoxView view(&frame);
  viewtest::place_view(view, 400, 300);
  // The probes for the inside of a shape expect the page colour, so make sure that it is white.
  ASSERT_EQ(view.fillColor(), kWhite);
  auto check = read(new CheckBoxBox, top("INPUT", {"CHECKED", "CHECKED"}));
  auto radio = read(new RadioButtonBox, top("INPUT", {"CHECKED", "CHECKED"}));
  // NOSHADE gives a solid bar; without it the rule below is drawn as a groove. Neither has a
  // format stack, so both take their length from the pixel WIDTH.
  auto bar = read(new RuleBox, top("HR", {"WIDTH", "100", "SIZE", "6", "NOSHADE", "noshade"}));
  auto groove = read(new RuleBox, top("HR", {"WIDTH", "100", "SIZE", "4"}));
  // TYPE wins over the shape given to the constructor, and "Circle" shows that its case does not
  // matter. The third bullet has no TYPE and stays the square it was made as.
  auto disc = read(new BulletBox(BulletBox::kSquare), top("LI", {"TYPE", "disc"}));
  auto circle = read(new BulletBox, top("LI", {"TYPE", "Circle"}));
  auto square = read(new BulletBox(BulletBox::kSquare), top("LI"));
  auto icon = read(new ObjectIconBox, top("OBJECT"));
  auto text = read(new TextInputBox, top("INPUT", {"VALUE", "typed", "SIZE", "8"}));
  auto area = read(new TextAreaBox, top("TEXTAREA", {"COLS", "8", "ROWS", "2"}, "some text"));
  auto list = [&] {
    ElementNode* node = top("SELECT", {"SIZE", "2"});
    node->appendChild(el("OPTION", {}, "one"), node->length());
    node->appendChild(el("OPTION", {}, "two"), node->length());
    return read(new SelectBox, node);
  }();
  auto submit = read(new SubmitButtonBox, top("INPUT"));
  auto file = read(new FileInputBox, top("INPUT", {"SIZE", "6"}));
  // The places are far enough apart that no box paints over a pixel probed for another. The
  // pointers stay owned by the variables above, which outlive both repaints.
  view.boxes = {{check.get(), {10, 10}},   {radio.get(), {40, 10}},  {bar.get(), {10, 60}},
                {groove.get(), {10, 80}},  {disc.get(), {10, 120}},  {circle.get(), {40, 120}},
                {square.get(), {70, 120}}, {icon.get(), {200, 10}},  {text.get(), {10, 150}},
                {area.get(), {10, 180}},   {list.get(), {200, 150}}, {submit.get(), {200, 220}},
                {file.get(), {200, 250}}};
  QImage shown = view.repaint();
  const win::COLORREF shadow = ui_color(3);
  // The view is not scrolled, so a probe is the box's place plus an offset inside it: the disc at
  // (10, 120) is probed at (15, 121). The groove's top edge lies one pixel above the box's place,
  // at 79 for a box at 80.
  struct Probe {
    const char* what;
    int x, y;
    win::COLORREF colour;
  } probes[] = {
      {"check mark", 18, 21, kBlack},         {"check box inside", 22, 23, kWhite},
      {"radio dot", 49, 19, kBlack},          {"radio inside", 46, 16, kWhite},
      {"solid bar", 50, 62, kBlack},          {"solid bar end", 112, 62, kWhite},
      {"groove top", 50, 79, shadow},         {"groove left", 12, 81, shadow},
      {"groove bottom", 50, 82, ui_color(2)}, {"groove right", 111, 81, ui_color(2)},
      {"groove inside", 50, 80, kWhite},      {"disc", 15, 121, kBlack},
      {"circle edge", 42, 122, kBlack},       {"circle inside", 46, 122, kWhite},
      {"square edge", 72, 122, kBlack},       {"square inside", 76, 122, kWhite},
      {"icon frame", 201, 20, kBlack},        {"icon's red circle", 214, 22, win::rgb(192, 0, 0)},
  };
  for (const Probe& p : probes) EXPECT_EQ(pixel(shown, p.x, p.y), p.colour) << p.what;

  // On a coloured page the groove's light edges take the highlight.
  view.setViewColors(kBlack, win::rgb(0, 128, 128));
  shown = view.repaint();
  EXPECT_EQ(pixel(shown, 50, 79), shadow);
  EXPECT_EQ(pixel(shown, 50, 82), ui_color(0));
  EXPECT_EQ(pixel(shown, 111, 81), ui_color(0));
  EXPECT_EQ(pixel(shown, 50, 80), win::rgb(0, 128, 128));
}

}  // namespace
