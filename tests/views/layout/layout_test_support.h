// What the layout tests share: the small document type of
// tests/fixtures/views/layout.dtd read as rules, display options made for
// it through the styles layer (DOC in the monospace face, P a block with
// a top space of 150 percent and a bottom space, PRE a block in no-fill
// mode, EM and BR inline), a document pane that paints one box, and a
// layout context over all of it.
//
// The column is chosen so that a line of a paragraph is exactly
// `columns_` advances wide, so that every expected break is written in
// characters.
#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "document/tree/doc_location.h"
#include "document/tree/doc_root_node.h"
#include "document/model/document.h"
#include "document/build/document_builder.h"
#include "document/tree/element_node.h"
#include "document/tree/text_node.h"
#include "libnvlocal/catch_frame.h"
#include "libnvlocal/rc_save.h"
#include "sgml/compiled_rules.h"
#include "styles/display_options.h"
#include "styles/format_stack.h"
#include "styles/make_format_value.h"
#include "styles/property_list.h"
#include "styles/style_record.h"
#include "styles/color_map.h"
#include "styles/format_value.h"
// After the styles headers: Qt's keyword macros would spoil their names.
#include "tests/views/window/view_test_support.h"
#include "views/docwindow/doc_pane_window.h"
#include "views/layout/fill_walker.h"
#include "views/layout/layout_box.h"
#include "views/layout/layout_context.h"
#include "views/layout/line_array.h"
#include "views/layout/run_kinds.h"

namespace layouttest {

// A pane that paints one box at the document's top-left.
class BoxPane : public DocPaneWindow {
 public:
  explicit BoxPane(ViewFrame* frame) : DocPaneWindow(frame, nullptr) { setControlId(100); }
  int32_t contentHeight() override { return 2000; }
  int32_t contentWidth() override { return 600; }
  void paintContent(const win::RECT& docRect) override {
    DocPaneWindow::paintContent(docRect);
    if (box) box->paintMargins(-originX(), -originY(), docToViewRect(docRect));
  }
  LayoutBox* box = nullptr;
};

// The nth element of a name in document order (0 first); null if none.
inline DocNode* find_element(const Document& doc, DocNode* top, const char* name, int nth = 0) {
  for (DocNode* n = top; n; n = n->nextInTree()) {
    const char* own = n->elementId() >= 0 ? doc.rules()->elementRules().elementName(n->elementId()) : nullptr;
    if (own && std::string(own) == name && nth-- == 0) return n;
  }
  return nullptr;
}

class LayoutTest : public viewtest::MonoFontTest {
 protected:
  void SetUp() override {
    viewtest::MonoFontTest::SetUp();
    if (HasFatalFailure()) return;
    std::ofstream(folder_ / "rgb.txt") << "112 128 144\t\tslate grey\n255 255 255\t\twhite\n";
    setrc("rgb_txt", (folder_ / "rgb.txt").string().c_str());
    map_ = std::make_unique<ColorMap>();
    // Parsing looks for the identifier map in the program's folder.
    std::ofstream(folder_ / "extid.map") << "";
    rules_ = std::make_unique<CompiledRules>();
    bool read = false;
    catch_frame([&] { read = rules_->readFromFile(QV_LAYOUT_RULES); }, [] { set_pending_failure(nullptr); });
    ASSERT_TRUE(read) << QV_LAYOUT_RULES;
    options_ = std::make_unique<DisplayOptions>(nullptr);
    add_pseudo_styles(*options_, *rules_);
    style("DOC", {face(mono_), measure(12, StyleKind::Points, StyleProperty::FontSize),
                  enumeration(fill_mode_code::kFill, StyleProperty::FillMode)});
    style("P", {flag(StyleProperty::BreakBefore), flag(StyleProperty::BreakAfter),
                measure(150, StyleKind::Percent, StyleProperty::TopSpace),
                measure(6, StyleKind::Pixels, StyleProperty::BottomSpace),
                enumeration(fill_mode_code::kFill, StyleProperty::FillMode)});
    style("PRE", {flag(StyleProperty::BreakBefore), flag(StyleProperty::BreakAfter),
                  enumeration(fill_mode_code::kNoFill, StyleProperty::FillMode)});
    options_->makeStylePlain(options_->styleId("EM"));
    options_->makeStylePlain(options_->styleId("BR"));
    formats_ = std::make_unique<FormatStack>(*options_);
    frame_ = std::make_unique<viewtest::HostFrame>();
    pane_ = std::make_unique<BoxPane>(frame_.get());
    viewtest::place_view(*pane_, 500, 300);
    context_.options = options_.get();
    context_.formats = formats_.get();
    context_.view = pane_.get();
    chooseColumn();
  }
  void TearDown() override {
    boxes_.clear();
    pane_.reset();
    frame_.reset();
    document_.reset();
    formats_.reset();
    options_.reset();
    rules_.reset();
    map_.reset();
    viewtest::MonoFontTest::TearDown();
  }

  static StyleValue measure(double n, StyleKind kind, StyleProperty property) {
    return StyleValue::withMeasure(n, kind, property);
  }
  static StyleValue enumeration(int32_t value, StyleProperty property) { return StyleValue::withEnum(value, property); }
  static StyleValue flag(StyleProperty property) {
    StyleValue v = StyleValue::withProperty(property);
    v.setBoolean(true);
    return v;
  }
  static StyleValue face(int index) {
    StyleValue v = StyleValue::withProperty(StyleProperty::FontFamily);
    v.setFaceIndex(static_cast<int16_t>(index));
    return v;
  }
  void style(const char* name, std::vector<StyleValue> values) {
    PropertyList list;
    for (StyleValue& v : values) list.append(v);
    StyleRecord* record = options_->styleByName(name);
    ASSERT_NE(record, nullptr) << name;
    options_->applyProperties(*record, list);
    if (formats_) formats_->reset();
  }

  // Parses the markup as the content of DOC and gives every node its
  // format value.
  Document* load(const std::string& content) {
    boxes_.clear();
    document_.reset(Document::withRules(rules_.get()));
    EXPECT_TRUE(parse_into_document(*document_, ("<DOC>" + content + "</DOC>").c_str())) << content;
    for (DocNode* n = document_->root(); n; n = n->nextInTree())
      if (n->isMarkupNode()) delete n->setFormatValue(make_format_value(*n, *options_));
    formats_->reset();
    context_.document = document_.get();
    context_.entities = &document_->entities();
    return document_.get();
  }
  DocNode* element(const char* name, int nth = 0) {
    return find_element(*document_, document_->root(), name, nth);
  }

  // A box filled with the whole of an element: from the position before
  // its start to the one after its end.
  LineListBox* fill(DocNode* node) {
    auto box = std::make_unique<LineListBox>(&context_);
    DocNode* parent = node->parent();
    int32_t count = static_cast<int32_t>(comparePositions(parent, node->index(), parent, node->index() + 1));
    FillWalker walker(&context_);
    walker.run(box.get(), parent, static_cast<int32_t>(node->index()), count);
    boxes_.push_back(std::move(box));
    return boxes_.back().get();
  }

  // Lines as text, "/" between lines: text runs as their characters,
  // tags as <N> and </N>, entity markers as &name;, empty runs as {}.
  static std::string describe(const LineListBox& box) {
    std::string out;
    for (int32_t i = 0; i < box.lines()->count(); ++i) {
      if (i) out += "/";
      for (TextRun* r = box.lines()->get(i)->firstRun; r; r = r->next) {
        std::string t(r->text.begin(), r->text.end());
        switch (r->kind) {
          case TextRun::kStartTag:
            out += "<" + t + ">";
            break;
          case TextRun::kEndTag:
            out += "</" + t + ">";
            break;
          case TextRun::kEntityRef:
            out += "&" + t + ";";
            break;
          case TextRun::kEmpty:
            out += "{}";
            break;
          case TextRun::kReplaced:
            out += "[]";
            break;
          default:
            out += t;
        }
      }
    }
    return out;
  }

  // The paragraph's line width: its text width less the on-screen
  // reduction.
  int32_t paragraphWidth() {
    Document* saved = document_.release();
    load("<P>x</P>");
    FormatState* f = formats_->rebuild(element("P"));
    int32_t width = f->textWidth(false) - f->textWidth(false) / 200 * f->fontSize();
    lineHeight_ = f->lineHeight();
    document_.reset(saved);
    if (document_) {
      context_.document = document_.get();
      context_.entities = &document_->entities();
    }
    return width;
  }
  // Gives DOC a right indent that leaves a paragraph line a whole
  // number of advances (at most 30) wide.
  void chooseColumn() {
    const int32_t full = paragraphTextWidth();
    for (int32_t margin = 0; margin < full; ++margin) {
      int32_t text = full - margin;
      int32_t width = text - text / 200 * 12;
      if (width % a_ != 0 || width / a_ > 30) continue;
      style("DOC", {measure(margin, StyleKind::Pixels, StyleProperty::RightIndent)});
      width_ = paragraphWidth();
      ASSERT_EQ(width_, width) << "the right margin narrows the text one to one";
      columns_ = width_ / a_;
      return;
    }
    FAIL() << "no column fits";
  }
  int32_t paragraphTextWidth() {
    paragraphWidth();
    FormatState* f = formats_->current();
    return f->textWidth(false);
  }

  std::unique_ptr<ColorMap> map_;
  std::unique_ptr<CompiledRules> rules_;
  std::unique_ptr<DisplayOptions> options_;
  std::unique_ptr<FormatStack> formats_;
  std::unique_ptr<viewtest::HostFrame> frame_;
  std::unique_ptr<BoxPane> pane_;
  std::unique_ptr<Document> document_;
  std::vector<std::unique_ptr<LineListBox>> boxes_;
  LayoutContext context_;
  int32_t columns_ = 0;
  int32_t width_ = 0;
  int32_t lineHeight_ = 0;
};

}  // namespace layouttest
