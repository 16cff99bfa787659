#include "views/layout/unbreakable_width.h"

#include <algorithm>
#include <string>

#include "document/tree/doc_node.h"
#include "document/tree/text_node.h"
#include "styles/display_options.h"
#include "styles/font_cache.h"
#include "styles/format_stack.h"
#include "styles/format_value.h"
#include "styles/replaced_box.h"
#include "styles/style_record.h"
#include "styles/table_body_value.h"
#include "styles/table_cell_format_value.h"
#include "views/layout/run_kinds.h"

namespace {

constexpr int kCellKind = 7;
// A cell's text starts one pixel inside its column and ends one before.
constexpr int32_t kCellSides = 2;

// A NUL stands for a child, measured on its own.
bool is_break(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\0'; }

const DocNode* cell_above(const DocNode* node) {
  for (const DocNode* n = node; n; n = n->parent()) {
    FormatValue* value = FormatValue::of(n);
    if (value && value->kind() == kCellKind) return n;
  }
  return nullptr;
}

// The widest word of the text, each with the one space after it.
int32_t widest_word(const FormatState& format, const char* text, uint32_t length) {
  int32_t widest = 0;
  for (uint32_t at = 0; at < length;) {
    while (at < length && is_break(text[at])) ++at;
    uint32_t end = at;
    while (end < length && !is_break(text[end])) ++end;
    if (end == at) break;
    const uint32_t stop = end < length && text[end] == ' ' ? end + 1 : end;
    int32_t width = 0;
    // A run holds at most kMaxRunChars characters; a longer word is
    // measured run by run.
    for (uint32_t from = at; from < stop;) {
      PlainTextRun run;
      run.setFormat(format);
      const int32_t used = run.appendText(text + from, static_cast<int32_t>(stop - from));
      if (used <= 0) break;
      width += run.measure();
      from += static_cast<uint32_t>(used);
    }
    widest = std::max(widest, width);
    at = end;
  }
  return widest;
}

// The line width the fill walker needs for `content` pixels: a character
// that exactly fills the rest of a line does not fit, and on screen the
// line is narrowed by its width / 200 times the font size.
int32_t line_for(int32_t content, int fontSize) {
  const int64_t want = int64_t{content} + 1;
  int64_t line = want;
  if (fontSize > 0 && fontSize < 200)
    for (int64_t fits = line - line / 200 * fontSize; fits < want; fits = line - line / 200 * fontSize)
      line += want - fits;
  return static_cast<int32_t>(std::min<int64_t>(line, INT32_MAX / 2));
}


// The width of a text with its white space as single spaces.
int32_t text_width(const FormatState& format, const std::string& text) {
  int32_t width = 0;
  for (size_t from = 0; from < text.size();) {
    PlainTextRun run;
    run.setFormat(format);
    const int32_t used = run.appendText(text.data() + from, static_cast<int32_t>(text.size() - from));
    if (used <= 0) break;
    width += run.measure();
    from += static_cast<size_t>(used);
  }
  return width;
}

// The indents a node's format leaves inside its cell's text column.
// `sides`: what the cell keeps each side at the least (its padding too).
int32_t margins_in(int32_t column, int32_t sides, const FormatState& format) {
  const int32_t narrowest = std::min(format.textWidth(true), format.textWidth(false));
  return column > 0 && narrowest > 0 ? std::max(sides, column - narrowest) : sides;
}

// The pixel each side of a cell's text column and the table's padding.
int32_t cell_sides(const DocNode* cell) {
  auto* value = dynamic_cast<TableCellFormatValue*>(FormatValue::of(cell));
  return kCellSides + 2 * (value ? value->padding(cell) : 0);
}

// One line of a cell's content being measured: its text so far, the
// widest finished line, and what the widest needs around it.
class NaturalLines {
 public:
  NaturalLines(FormatStack& formats, int32_t cellColumn, int32_t sides)
      : formats_(formats), column_(cellColumn), sides_(sides) {}

  // The node's characters and children in their order: a NUL in an
  // element's text stands for its next child.
  void walk(const DocNode* node) {
    const DocNode* child = node->firstChild();
    const DocNode* shownIn = node->nodeKind() == NodeKind::Text ? node->parent() : node;
    if (const auto* text = dynamic_cast<const TextNode*>(node)) {
      const CountedString& chars = text->text();
      std::string words;
      for (uint32_t at = 0; at < chars.length(); ++at) {
        const char c = chars.data()[at];
        if (c == '\0') {
          addText(shownIn, words);
          if (child) visit(child);
          child = child ? child->next() : nullptr;
          continue;
        }
        // White space shows as one space, none at a line's start.
        const bool space = is_break(c);
        if (space && endsInSpace_) continue;
        words += space ? ' ' : c;
        endsInSpace_ = space;
      }
      addText(shownIn, words);
    }
    for (; child; child = child->next()) visit(child);
  }
  int32_t widest() {
    breakLine();
    return widest_;
  }

 private:
  void visit(const DocNode* n) {
    if (n->nodeKind() == NodeKind::Comment || n->nodeKind() == NodeKind::ProcessingInstruction) return;
    if (!n->isElement()) {
      if (n->nodeKind() == NodeKind::Text) walk(n);
      return;
    }
    FormatValue* value = FormatValue::of(n);
    StyleRecord* style = FormatValue::styleOfNode(n, formats_.options());
    if (style && style->breakBefore()) breakLine();
    if (value && value->isReplacedBox()) {
      auto* box = static_cast<ReplacedBox*>(value);
      if (!box->followsTextWidth()) {
        addWidth(n, box->width());
        endsInSpace_ = false;
      }
    } else if (!dynamic_cast<TableBodyValue*>(value)) {
      // A nested table is left to the table's own column widths.
      walk(n);
    }
    if (style && style->breakAfter()) breakLine();
  }
  void addText(const DocNode* shownIn, std::string& words) {
    if (words.empty()) return;
    if (const FormatState* format = formats_.rebuild(shownIn)) addWidth(shownIn, text_width(*format, words));
    words.clear();
  }
  void addWidth(const DocNode* node, int32_t width) {
    if (width <= 0) return;
    const FormatState* format = formats_.rebuild(node);
    if (!format) return;
    line_ += width;
    fontSize_ = std::max(fontSize_, format->fontSize());
    margins_ = std::max(margins_, margins_in(column_, sides_, *format));
  }
  void breakLine() {
    if (line_ > 0) widest_ = std::max(widest_, line_for(line_, fontSize_) + margins_);
    line_ = 0;
    fontSize_ = 0;
    margins_ = 0;
    endsInSpace_ = true;
  }

  FormatStack& formats_;
  const int32_t column_;
  const int32_t sides_;
  bool endsInSpace_ = true;
  int32_t line_ = 0, widest_ = 0, fontSize_ = 0, margins_ = 0;
};

}  // namespace

int32_t unbreakable_width(FormatStack& formats, const DocNode* node) {
  const DocNode* cell = cell_above(node);
  // Without fonts (a window never shown on a screen) nothing is measured.
  if (!cell || !font_cache()) return 0;
  FormatValue* value = FormatValue::of(node);
  const bool picture = value && value->isReplacedBox();
  // Comments and processing instructions show no text of theirs here.
  const auto* text = picture || node->nodeKind() == NodeKind::Comment ||
                             node->nodeKind() == NodeKind::ProcessingInstruction
                         ? nullptr
                         : dynamic_cast<const TextNode*>(node);
  if (!picture && !text) return 0;
  const FormatState* cellFormat = formats.rebuild(cell);
  if (!cellFormat) return 0;
  const int32_t column = cellFormat->columnEnd() - cellFormat->columnStart();
  // A text node shows in its element's format; an element (a cell too)
  // holds its characters itself.
  const FormatState* format = formats.rebuild(node->nodeKind() == NodeKind::Text ? node->parent() : node);
  if (!format) return 0;
  int32_t content = 0;
  if (picture) {
    auto* box = static_cast<ReplacedBox*>(value);
    content = box->followsTextWidth() ? 0 : box->width();
  } else {
    const CountedString& chars = text->text();
    content = widest_word(*format, chars.data(), chars.length());
  }
  if (content <= 0) return 0;
  // The indents as the cell's current column shows them; a column too
  // narrow to show them (none laid out yet) leaves the pixel each side a
  // cell keeps inside its text column.
  return line_for(content, format->fontSize()) + margins_in(column, cell_sides(cell), *format);
}

int32_t natural_width(FormatStack& formats, const DocNode* cell) {
  FormatValue* value = cell ? FormatValue::of(cell) : nullptr;
  if (!value || value->kind() != kCellKind || !font_cache()) return 0;
  const FormatState* cellFormat = formats.rebuild(cell);
  if (!cellFormat) return 0;
  NaturalLines lines(formats, cellFormat->columnEnd() - cellFormat->columnStart(), cell_sides(cell));
  lines.walk(cell);
  return lines.widest();
}
