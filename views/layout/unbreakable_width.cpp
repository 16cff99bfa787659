#include "views/layout/unbreakable_width.h"

#include <algorithm>

#include "document/tree/doc_node.h"
#include "document/tree/text_node.h"
#include "styles/font_cache.h"
#include "styles/format_stack.h"
#include "styles/format_value.h"
#include "styles/replaced_box.h"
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
  const int32_t narrowest = std::min(format->textWidth(true), format->textWidth(false));
  const int32_t margins = column > 0 && narrowest > 0 ? std::max(kCellSides, column - narrowest) : kCellSides;
  return line_for(content, format->fontSize()) + margins;
}
