/*
 * Shows a text node as coloured source lines of one fixed height, keeping just a window of them
 * built. scan() copies the node's text and builds the token tree over the copy; rebuildLines()
 * empties the window and finds where topLine_ starts; the extend methods then build lines from
 * tree and copy, and the drop methods remove them. While a typing run is open the copy is stale,
 * so charInserted and charDeleted patch the built lines, counts and offsets in place. Methods that
 * build or rebuild lines therefore end typing first or leave the work undone. topLine_,
 * firstOffset_ and endOffset_ must keep matching the lines in box_.
 */
#include "views/source/source_view.h"

#include <algorithm>

#include "document/tree/text_node.h"
#include "libnvlocal/rc_lookup.h"
#include "styles/color_map.h"
#include "styles/display_options.h"
#include "styles/font_cache.h"
#include "views/layout/layout_surface.h"
#include "views/layout/layout_box.h"
#include "views/layout/layout_context.h"
#include "views/source/markup_token_tree.h"
#include "views/layout/source_line_array.h"
#include "views/layout/text_run.h"
#include "views/window/view_shell_hooks.h"

namespace {

// The position in the table below is the meaning: buildLine uses a token's type number as the
// index into the colours read from it, so the order must follow TokenNodeType.
struct ColourSetting {
  const char* name;  // null: colour-map index 0
  const char* fallback;
};

// By token node type (0 to 14), then the text colour and the background.
constexpr ColourSetting kColourSettings[SourceView::kColourCount] = {
    {"source_color_foreground", "000000"}, {"source_color_start_tag", "008000"},
    {"source_color_end_tag", "FF0000"},    {"source_color_sub_decl", "000080"},
    {"source_color_decl", "000080"},       {"source_color_proc_inst", "000080"},
    {"source_color_comment", "808080"},    {"source_color_quote", "0000FF"},
    {"source_color_cdata", "000080"},      {"source_color_start_tag", "008000"},
    {"source_color_foreground", "000000"}, {"source_color_foreground", "000000"},
    {nullptr, nullptr},                    {"source_color_foreground", "000000"},
    {"source_color_script", "800080"},     {"source_color_foreground", "000000"},
    {"source_color_background", "FFFFFF"},
};

bool is_line_end(int c) { return c == '\r' || c == '\n'; }

}  // namespace

// A root that is null or no TextNode leaves root_ null, and the view then behaves as one of an
// empty text. Nothing is scanned here; that happens in scan(), reached for instance through
// rebuild().
SourceView::SourceView(LayoutContext* context, DocNode* root)
    : LayoutEngine(context ? context->view : nullptr), context_(context), root_(dynamic_cast<TextNode*>(root)) {
  box_ = std::make_unique<DocumentTextBox>(context, this, &format_);
  box_->node = root;
  box_->offset = 0;
  readColours();
  computeLineHeight();
}

// Defined here because destroying the token tree needs its complete type.
SourceView::~SourceView() = default;

// ---- text and scanning ----

bool SourceView::typingOpen() const { return root_ && root_->firstChild(); }

// Called before lines are built from text_, which does not hold the characters of an open run.
void SourceView::endTyping() {
  if (typingOpen()) view_end_typing();
}

void SourceView::scan() {
  if (typingOpen()) return;
  // The tree goes before the text is replaced, since it keeps a pointer into text_. For the same
  // reason text_ must not change while a tree exists.
  tree_.reset();
  text_.clear();
  if (root_) text_.assign(root_->text().data(), root_->text().length());
  plainLine_ = 0;
  plainOffset_ = 0;
  if (text_.empty()) {
    // An empty text has no lines at all here, although the token tree would count one;
    // charInserted relies on this to recognise the first typed character.
    lineCount_ = 0;
    widest_ = 0;
  } else {
    tree_ = std::make_unique<MarkupTokenTree>(text_.data(), static_cast<uint32_t>(text_.size()));
    tree_->build();
    lineCount_ = static_cast<int32_t>(std::min<uint32_t>(tree_->lineCount(), INT32_MAX));
    widest_ = static_cast<int32_t>(std::min<uint32_t>(tree_->longestLine(), INT32_MAX));
  }
  computeLineHeight();
  rebuildLines();
}

void SourceView::computeLineHeight() {
  if (context_ && context_->options) {
    // Without a context or options the format stays as it was, and only the clamped height is
    // taken from it again.
    rootRecord_.initRoot(*context_->options);
    format_.computeFor(rootRecord_, *context_->options, root_);
  }
  // A zero height would divide every y by zero.
  lineHeight_ = static_cast<int16_t>(std::clamp<int32_t>(format_.lineHeight(), 1, INT16_MAX));
}

void SourceView::rebuildLines() {
  if (typingOpen()) return;
  box_->resetLines();
  box_->finish();
  int32_t start = 0;
  // The top line's start comes from the tree when there is one, and otherwise from counting line
  // ends in the text. A top line of 0 needs neither.
  if (topLine_ > 0 && tree_ && !tree_->abandoned()) {
    TokenCursor& cursor = tree_->cursor();
    cursor.seekLine(topLine_);
    start = static_cast<int32_t>(cursor.start());
  } else if (topLine_ > 0) {
    start = plainLineStart(topLine_);
  }
  // Equal offsets describe an empty window standing at the top line; it stays empty until
  // extendDown fills it.
  firstOffset_ = endOffset_ = start;
}

// ---- building lines ----

void SourceView::addRuns(SourceLine* line, uint32_t from, uint32_t count, uint16_t colour) {
  // The loop body runs at least once, so a count of 0 still gives the line one empty run, which
  // blank lines need to carry their break.
  SourceLineArray* lines = box_->sourceLines();
  // A token longer than a run holds takes several runs.
  do {
    TextRun* run = lines->makeRun(line);
    run->start = run->nodeOffset = static_cast<int32_t>(from);
    run->foreground = static_cast<int16_t>(colour);
    run->background = static_cast<int16_t>(colours_[kBackgroundColour]);
    run->height = lineHeight_;
    int32_t used = count ? run->appendSourceText(text_.data() + from, static_cast<int32_t>(count)) : 0;
    run->measure();
    line->appendRun(run);
    from += static_cast<uint32_t>(used);
    count -= static_cast<uint32_t>(used);
    // A run that takes no characters would leave count unchanged, so stopping here prevents an
    // endless loop.
    if (used == 0) break;
  } while (count > 0);
}

void SourceView::finishLine(SourceLine* line) {
  line->finish();
  // Set after finish() so that the line has the fixed height whatever its runs give; positions are
  // computed by multiplying with lineHeight_.
  line->height = lineHeight_;
}

SourceLine* SourceView::buildLine(int32_t i) {
  // The null result for an index outside the text is what stops the loop in extendDown.
  if (i < 0 || i >= lineCount_) return nullptr;
  if (!tree_ || tree_->abandoned()) return buildPlainLine(i);
  SourceLine* line = box_->sourceLines()->makeLine();
  line->box = box_.get();
  TokenCursor& cursor = tree_->cursor();
  cursor.seekLine(i);
  if (i == lineCount_ - 1 && cursor.atEnd() && cursor.type() == TokenNodeType::line_break && i > 0) {
    // The text ends with a line end: its last line is empty.
    line->start = static_cast<int32_t>(cursor.start() + cursor.length());
    addRuns(line, static_cast<uint32_t>(line->start), 0, colours_[0]);
    finishLine(line);
    return line;
  }
  line->start = static_cast<int32_t>(cursor.start());
  for (;;) {
    const TokenNodeType type = cursor.type();
    if (type == TokenNodeType::line_break) {
      // A break is stored as a mark on the line's last run and not as characters, so a blank line
      // first gets an empty run to hold it.
      if (!line->firstRun) addRuns(line, cursor.start(), 0, colours_[0]);
      TextRun* last = line->lastRun();
      last->endsWithBreak = true;
      last->breakChar = text_[cursor.start()];
      break;
    }
    if (cursor.length() > 0) {
      auto index = static_cast<uint32_t>(type);
      // Plain text and closing delimiters have no colour of their own and use the type of their
      // context instead.
      if (type == TokenNodeType::text || type == TokenNodeType::closing)
        index = static_cast<uint32_t>(cursor.contextType());
      // Entries 15 and 16 are the text colour and the background, not token colours, so anything
      // above 14 falls back to entry 0.
      if (index > 14) index = 0;
      addRuns(line, cursor.start(), cursor.length(), colours_[index]);
    }
    if (cursor.atEnd()) break;
    cursor.advance();
  }
  // Keeps the rule that a built line has at least one run, even if its tokens were all of length
  // 0.
  if (!line->firstRun) addRuns(line, static_cast<uint32_t>(line->start), 0, colours_[0]);
  finishLine(line);
  return line;
}

int32_t SourceView::plainLineStart(int32_t i) {
  if (i < plainLine_) {
    plainLine_ = 0;
    plainOffset_ = 0;
  }
  const auto size = static_cast<int32_t>(text_.size());
  while (plainLine_ < i && plainOffset_ < size) {
    if (is_line_end(text_[static_cast<size_t>(plainOffset_)])) ++plainLine_;
    ++plainOffset_;
  }
  return plainOffset_;
}

// Used when there is no tree to read from: the line is found by its line ends alone and drawn in
// the one colour of entry 0.
SourceLine* SourceView::buildPlainLine(int32_t i) {
  SourceLine* line = box_->sourceLines()->makeLine();
  line->box = box_.get();
  const int32_t start = plainLineStart(i);
  line->start = start;
  int32_t end = start;
  const auto size = static_cast<int32_t>(text_.size());
  while (end < size && !is_line_end(text_[static_cast<size_t>(end)])) ++end;
  addRuns(line, static_cast<uint32_t>(start), static_cast<uint32_t>(end - start), colours_[0]);
  if (end < size) {
    TextRun* last = line->lastRun();
    last->endsWithBreak = true;
    last->breakChar = text_[static_cast<size_t>(end)];
  }
  finishLine(line);
  return line;
}

// ---- the window ----

void SourceView::finishBox() {
  SourceLineArray* lines = box_->sourceLines();
  // Edits may have touched single lines, so the fixed height is put back before the box works out
  // its own layout from them.
  for (int32_t i = 0; i < lines->count(); ++i) lines->get(i)->height = lineHeight_;
  box_->finish();
}

void SourceView::updateOffsets() {
  SourceLineArray* lines = box_->sourceLines();
  // With no lines there is nothing to read, and the offsets keep their values.
  if (lines->count() == 0) return;
  int32_t first = 0;
  int32_t end = 0;
  lines->get(0)->range(first, end);
  firstOffset_ = first;
  // This second call is for `end` alone; the value it writes to `first` is not used, as
  // firstOffset_ is already stored.
  lines->get(lines->count() - 1)->range(first, end);
  endOffset_ = end;
}

// Goes back to the first line and leaves the window empty through scan(); the caller has to ask
// for lines with extendDown. During a typing run only the top line is reset.
void SourceView::rebuild() {
  topLine_ = 0;
  if (!typingOpen()) scan();
}

void SourceView::moveToIndex(int32_t index) {
  // Has to come first, because rebuildLines does nothing while a typing run is open.
  endTyping();
  // The inner max keeps the upper bound at 0 for an empty text, where lineCount_ - 1 would be
  // below the lower bound.
  topLine_ = std::clamp(index, 0, std::max(lineCount_ - 1, 0));
  rebuildLines();
}

void SourceView::moveToLocation(DocNode* /*node*/, int32_t offset) {
  int32_t line = 0;
  if (tree_ && !tree_->abandoned()) {
    TokenCursor& cursor = tree_->cursor();
    cursor.seekOffset(offset);
    line = static_cast<int32_t>(cursor.line());
  } else {
    // Without a tree the line number is the count of line ends before the offset, which is first
    // brought into 0 to the text's size.
    const auto end = std::min<size_t>(static_cast<size_t>(std::max(offset, 0)), text_.size());
    for (size_t i = 0; i < end; ++i)
      if (is_line_end(text_[i])) ++line;
  }
  moveToIndex(line);
}

int32_t SourceView::indexAtY(int32_t y) {
  const int32_t count = box_->lines()->count();
  // Covers the margin and the whole first line, so the division below never sees a negative value.
  if (y < box_->topMargin + lineHeight_ || count == 0) return topLine_;
  return std::min((y - box_->topMargin) / lineHeight_ + topLine_, topLine_ + count - 1);
}

// The reverse of indexAtY. The result is true only for a line in the window; for others y is the
// edge on their side, the first line's top or the window's bottom.
bool SourceView::yOfIndex(int32_t index, int32_t& y) {
  if (index < topLine_) {
    y = box_->topMargin;
    return false;
  }
  if (index < topLine_ + box_->lines()->count()) {
    y = (index - topLine_) * lineHeight_ + box_->topMargin;
    return true;
  }
  y = height();
  return false;
}

void SourceView::scrollSteps(int32_t& lineStep, int32_t& pageStep) {
  const int32_t viewHeight = view() ? view()->height() : 0;
  // Both steps get the same number of lines, with one added for a line cut off at the bottom: a
  // view of 95 with lines of 10 gives 10. Without a view it is 1.
  lineStep = pageStep = viewHeight / lineHeight_ + 1;
}

void SourceView::rangeInserted(const DocLocation& /*range*/) {
  // During a typing run charInserted keeps the lines up to date, so a new scan is left until the
  // run is over.
  if (typingOpen()) return;
  scan();
}

void SourceView::formatChanged(DocNode* /*node*/, FormatValue* /*previous*/) {
  computeLineHeight();
  if (view()) view()->invalidateDocRect(nullptr);
}

void SourceView::styleChanged(DocNode* node, StyleRecord* /*previous*/) { formatChanged(node, nullptr); }

int32_t SourceView::extendDown(int32_t pixels) {
  if (pixels <= 0) return 0;
  SourceLineArray* lines = box_->sourceLines();
  // Lines are built from the last scan, so a typing run ends first; but
  // with every scanned line built there is nothing to build, and ending
  // the run then would end it as it opens (the window asks to be filled
  // after each typed character): the text would take no typing.
  if (topLine_ + lines->count() >= lineCount_) return 0;
  endTyping();
  int32_t added = 0;
  // Whole lines are added until the request is covered, so the result can exceed it: 25 pixels
  // with lines of 10 add 3 lines and return 30. It is smaller when the text ends first.
  while (added < pixels) {
    SourceLine* line = buildLine(topLine_ + lines->count());
    if (!line) break;
    lines->append(line);
    added += lineHeight_;
  }
  updateOffsets();
  finishBox();
  return added;
}

int32_t SourceView::extendUp(int32_t pixels) {
  // Lines are built from the last scan: end typing first, so that the scan
  // after it is the text shown.
  endTyping();
  SourceLineArray* lines = box_->sourceLines();
  int32_t added = 0;
  while (added < pixels && topLine_ > 0) {
    SourceLine* line = buildLine(topLine_ - 1);
    if (!line) break;
    // Moves together with the prepend, and only once the line exists, so topLine_ remains the
    // index of the window's first line.
    --topLine_;
    lines->prepend(line);
    added += lineHeight_;
  }
  updateOffsets();
  finishBox();
  return added;
}

int32_t SourceView::dropTop(int32_t pixels) {
  if (pixels <= 0) return 0;
  SourceLineArray* lines = box_->sourceLines();
  // Only lines that fit wholly into the request go: 25 pixels with lines of 10 remove 2 and return
  // 20. topLine_ then moves by the number actually removed.
  const int32_t removed = lines->remove(0, pixels / lineHeight_);
  topLine_ += removed;
  updateOffsets();
  finishBox();
  return removed * lineHeight_;
}

int32_t SourceView::dropBottom(int32_t pixels) {
  if (pixels <= 0) return 0;
  SourceLineArray* lines = box_->sourceLines();
  // Capped at the number of lines so that the start index below cannot become negative. The top
  // line is unaffected.
  const int32_t n = std::min(pixels / lineHeight_, lines->count());
  const int32_t removed = lines->remove(lines->count() - n, n);
  updateOffsets();
  finishBox();
  return removed * lineHeight_;
}

void SourceView::restart(int32_t pixels) {
  endTyping();
  // Runs store their colour index when built, so the colours must be read before the window is
  // emptied and filled again.
  readColours();
  applyBackground();
  rebuildLines();
  extendDown(pixels);
}

// The height of the built window with its margins, not that of the whole text.
int32_t SourceView::height() {
  return box_->lines()->count() * lineHeight_ + box_->topMargin + box_->bottomMargin;
}

void SourceView::paint(int32_t originX, int32_t originY, const win::RECT& update) {
  box_->paintMargins(originX, originY, update);
}

// ---- positions ----

int32_t SourceView::windowLineOf(int32_t offset) const {
  SourceLineArray* lines = box_->sourceLines();
  const int32_t i = lines->lineOfOffset(offset);
  // An offset that no line holds is moved to the nearer end of the window. With an empty window
  // the result can be negative, which is why callers test the line and use max(i, 0).
  if (i >= 0 || lines->count() == 0) return i;
  return offset < firstOffset_ ? 0 : lines->count() - 1;
}

void SourceView::caretBox(DocNode* /*node*/, int32_t offset, bool /*bias*/, int32_t& x, int32_t& y,
                          int32_t& height) {
  const int32_t i = windowLineOf(offset);
  LayoutLine* line = box_->lines()->get(i);
  x = line ? line->xOfIndex(offset, box_->justification()) : format_.leftEdge();
  y = std::max(i, 0) * lineHeight_ + box_->topMargin + lineHeight_;
  height = lineHeight_;
}

void SourceView::lineTop(DocNode* /*node*/, int32_t offset, bool /*bias*/, int32_t& x, int32_t& y,
                         bool& atWindowStart) {
  const int32_t i = windowLineOf(offset);
  LayoutLine* line = box_->lines()->get(i);
  x = line ? line->xOfIndex(offset, box_->justification()) : format_.leftEdge();
  y = std::max(i, 0) * lineHeight_ + box_->topMargin;
  atWindowStart = y <= box_->topMargin;
  // For the first line y is moved to 0, so that the top margin is included.
  if (atWindowStart) y = 0;
}

void SourceView::lineBottom(DocNode* /*node*/, int32_t offset, bool /*bias*/, int32_t& x, int32_t& y,
                            bool& atWindowEnd) {
  const int32_t i = windowLineOf(offset);
  LayoutLine* line = box_->lines()->get(i);
  x = line ? line->xOfIndex(offset, box_->justification()) : format_.leftEdge();
  y = (std::max(i, 0) + 1) * lineHeight_ + box_->topMargin;
  atWindowEnd = y >= height();
  if (atWindowEnd) y = height();
}

LayoutHit SourceView::hitTest(int32_t x, int32_t y, DocNode*& node, int32_t& offset, bool& atLineStart) {
  LayoutHit hit;
  // An empty window has no line to ask, so the hit is placed at the offset where the window
  // stands.
  if (box_->lines()->count() == 0) {
    node = box_->node;
    offset = firstOffset_;
    atLineStart = true;
    return hit;
  }
  box_->hitTest(x, y, node, offset, atLineStart, hit);
  return hit;
}

int SourceView::compareWithWindow(DocNode* /*node*/, int32_t offset, bool /*bias*/) {
  if (offset < firstOffset_) return -1;
  // endOffset_ itself still counts as inside, so a caret after the last built character is not
  // treated as below the window.
  if (offset > endOffset_) return 1;
  return 0;
}

void SourceView::refreshText() {
  // Height and top line are read before scan(), which empties the window; the height then tells
  // extendDown how much to build again.
  const int32_t old = height();
  const int32_t top = topLine_;
  scan();
  if (!typingOpen()) {
    // The same top line, unless the text became shorter than it.
    topLine_ = std::clamp(top, 0, std::max(lineCount_ - 1, 0));
    // scan() rebuilt with the old top line, so this is repeated now that the line is within the
    // new count.
    rebuildLines();
  }
  extendDown(old);
  if (view()) view()->invalidateDocRect(nullptr);
}

// ---- typing ----

int32_t SourceView::lineChars(int32_t windowLine) const {
  // A missing line counts as 0 characters. The line end is not part of a run's text as buildLine
  // makes it.
  LayoutLine* line = box_->lines()->get(windowLine);
  int32_t n = 0;
  for (TextRun* run = line ? line->firstRun : nullptr; run; run = run->next) n += run->length();
  return n;
}

void SourceView::damageFrom(int32_t windowLine, bool toBottom) {
  LayoutSurface* pane = view();
  if (!pane) return;
  win::RECT damage = pane->clientDocRect();
  damage.top = std::max(windowLine, 0) * lineHeight_ + box_->topMargin;
  // An edit within a line repaints that line's strip alone, while a line end shifts what is below,
  // so the damage then reaches down to the pane's bottom.
  if (!toBottom) damage.bottom = damage.top + lineHeight_;
  if (damage.top < damage.bottom) pane->invalidateDocRect(&damage);
}

bool SourceView::charInserted(DocNode* /*node*/, int32_t offset, int character) {
  SourceLineArray* lines = box_->sourceLines();
  const bool lineEnd = is_line_end(character);
  if (lineCount_ == 0 && lines->count() == 0 && offset == 0) {
    // The first character of an empty text: its line is made here, since
    // the text is scanned only after the typing run.
    SourceLine* line = lines->makeLine();
    line->box = box_.get();
    addRuns(line, 0, 0, colours_[0]);
    finishLine(line);
    lines->append(line);
    // Counts the line just made; if the typed character is itself a line end, the increment
    // further down makes it 2, the number a scan of "\n" would give.
    lineCount_ = 1;
  }
  const int32_t i = lines->lineOfOffset(offset);
  if (i >= 0 && lines->insertChar(offset, static_cast<char>(character))) {
    finishBox();
    // A line end splits a line and cannot make a longer one, so only other characters are
    // measured. During typing widest_ only grows; the next scan measures it afresh.
    if (!lineEnd) widest_ = std::max(widest_, lineChars(i));
    damageFrom(i, lineEnd);
  } else if (offset < firstOffset_) {
    // Typed above the window: the window's text moves down by one.
    ++firstOffset_;
    // A new line above the window raises the index of every line below it, so the same text is now
    // one line further down.
    if (lineEnd) ++topLine_;
  }
  if (lineEnd) ++lineCount_;
  // Typed past the window's end, the window keeps its text.
  if (offset <= endOffset_) ++endOffset_;
  return true;
}

// The run's two marks take text positions but are no characters: the
// lines keep their text and what follows the run moves on by two.
void SourceView::typingRunOpened(DocNode* /*node*/, int32_t offset) {
  constexpr int32_t kMarks = 2;
  // If the lines did not take the marks and they lie before the window, the window's start moves
  // on by two.
  if (!box_->sourceLines()->insertHidden(offset, kMarks) && offset < firstOffset_) firstOffset_ += kMarks;
  if (offset <= endOffset_) endOffset_ += kMarks;
}

bool SourceView::charDeleted(DocNode* /*node*/, int32_t offset, int character) {
  // Outside a typing run the text is simply scanned again, and the window is refilled at the same
  // top line and to the same height.
  if (!typingOpen()) {
    const int32_t old = height();
    const int32_t top = topLine_;
    scan();
    topLine_ = std::clamp(top, 0, std::max(lineCount_ - 1, 0));
    rebuildLines();
    extendDown(old);
    if (view()) view()->invalidateDocRect(nullptr);
    return true;
  }
  SourceLineArray* lines = box_->sourceLines();
  const bool lineEnd = is_line_end(character);
  const int32_t i = lines->lineOfOffset(offset);
  if (i >= 0 && lines->deleteChar(offset, static_cast<char>(character))) {
    finishBox();
    // Measured for line ends too, since deleting one joins two lines into a longer one.
    widest_ = std::max(widest_, lineChars(i));
    damageFrom(i, lineEnd);
  } else if (offset < firstOffset_) {
    --firstOffset_;
    if (lineEnd && topLine_ > 0) --topLine_;
  }
  // The count does not fall below 1 here; only a scan sets it to 0 for an empty text.
  if (lineEnd && lineCount_ > 1) --lineCount_;
  // Strictly less, unlike the insertion: a character deleted at endOffset_ lies after the window,
  // whereas one inserted there extends it.
  if (offset < endOffset_) --endOffset_;
  return true;
}

void SourceView::shiftAfterInsert(DocNode* node, int32_t offset, int32_t count) {
  box_->shiftAfterInsert(node, offset, count);
}

void SourceView::shiftAfterDelete(DocNode* node, int32_t offset, int32_t count) {
  box_->shiftAfterDelete(node, offset, count);
}

// ---- widths and colours ----

int32_t SourceView::snapX(int32_t /*value*/, int32_t /*step*/, int32_t& remainder) {
  // Value and step play no part: the result is the average character width of the view's font, at
  // least 1, and 1 when there is no font cache.
  remainder = 0;
  FontCache* cache = font_cache();
  if (!cache) return 1;
  // The font must be selected first, as the metrics read next are those of the selected font.
  cache->selectFont(format_.fontFamily(), format_.fontSize(), format_.fontQuality(), format_.fontFlags());
  return std::max(cache->metrics().tmAveCharWidth, 1);
}

int32_t SourceView::snapY(int32_t value, int32_t step, int32_t& remainder) {
  // Estimates the width of the widest line as its characters times the average width, for instance
  // 120 characters of 7 pixels give 840. The product is taken in 64 bits and capped below.
  const int64_t width = static_cast<int64_t>(widest_) * snapX(value, step, remainder);
  remainder = 0;
  return static_cast<int32_t>(std::min<int64_t>(width, INT32_MAX));
}

void SourceView::readColours() {
  ColorMap* map = color_map();
  for (int i = 0; i < kColourCount; ++i) {
    const ColourSetting& setting = kColourSettings[i];
    // Entries hold colour-map indexes, not colour values. Index 0 stays when the setting has no
    // name or there is no map.
    colours_[static_cast<size_t>(i)] = 0;
    if (!setting.name || !map) continue;
    const std::string name = getrc_string(setting.name, setting.fallback).value_or(setting.fallback);
    // Both start from the map's defaults, so they have a usable value even if the lookup leaves
    // them as they are.
    uint16_t foreground = map->defaultForeground();
    uint16_t background = map->defaultBackground();
    bool foregroundGiven = false;
    bool backgroundGiven = false;
    // The background's name is passed in the second place and its result taken from `background`;
    // the other entries use the first place and `foreground`.
    if (i == kBackgroundColour) {
      map->lookupColors(nullptr, name.c_str(), foreground, background, foregroundGiven, backgroundGiven);
      colours_[static_cast<size_t>(i)] = background;
    } else {
      map->lookupColors(name.c_str(), nullptr, foreground, background, foregroundGiven, backgroundGiven);
      colours_[static_cast<size_t>(i)] = foreground;
    }
  }
}

// Uses the index that readColours stored, so that has to run first, as it does in restart().
void SourceView::applyBackground() {
  LayoutSurface* pane = view();
  if (!pane) return;
  pane->useColorMapBackground(static_cast<int16_t>(colours_[kBackgroundColour]));
  pane->invalidateDocRect(nullptr);
}
