/*
 * Turns a stretch of document positions into the finished lines of one box. The run method hands
 * the box to the inherited scan, whose callbacks push and pop node formats, build runs and append
 * them to the line being filled; a full line goes to the box and a new one begins. These steps
 * share the count of positions done, the width left on the line, the line's top and the box's
 * floats. The line's room has to be taken again whenever its format is set, and the end of the
 * scan appends the last line and sets the margins.
 */
#include "views/layout/fill_walker.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <string>

#include "document/model/document.h"
#include "document/rules/element_without_end_tag.h"
#include "document/tree/generated_nodes.h"
#include "document/tree/reference_nodes.h"
#include "document/tree/text_node.h"
#include "sgml/compiled_rules.h"
#include "sgml/entity_table.h"
#include "styles/display_options.h"
#include "styles/font_cache.h"
#include "styles/format_stack.h"
#include "styles/format_value.h"
#include "styles/lengths.h"
#include "styles/replaced_box.h"
#include "styles/style_record.h"
#include "styles/table_format_value.h"
#include "views/layout/layout_box.h"
#include "views/layout/layout_context.h"
#include "views/layout/line_array.h"
#include "views/layout/run_kinds.h"

namespace {

// A code outside 1 to 3, zero and negative ones included, gives left justification.
Justification justification_of(int code) {
  switch (code) {
    case 1:
      return Justification::kRight;
    case 2:
      return Justification::kCentre;
    case 3:
      return Justification::kBoth;
    default:
      return Justification::kLeft;
  }
}

// The room browsers leave between a floating picture and the text beside
// it.
constexpr int32_t kFloatGap = 3;

// Saturates instead of wrapping, because the line and box fields are 16 bits wide: 40000 becomes
// 32767, where a plain cast would turn it negative.
int16_t clamp16(int32_t v) { return static_cast<int16_t>(std::clamp<int32_t>(v, INT16_MIN, INT16_MAX)); }

// The cast is valid only after isReplacedBox has answered true; a node without a format value
// gives null like any ordinary node.
ReplacedBox* replaced_box_of(const DocNode* node) {
  FormatValue* value = FormatValue::of(node);
  return value && value->isReplacedBox() ? static_cast<ReplacedBox*>(value) : nullptr;
}

bool is_line_end(char c) { return c == '\r' || c == '\n'; }

// An element with no position inside it: empty, or holding nothing but a
// typing run's two marks (the run just opened in it).
bool holds_no_position(const DocNode* node) {
  if (node->length() == 0) return true;
  const DocNode* first = node->firstChild();
  return node->length() == 2 && first && first->nodeKind() == NodeKind::Typing && first->next() && first->next()->nodeKind() == NodeKind::Typing;
}

// Plain elements, elements and table parts share the default kind.
TagKind tag_kind_of(const DocNode* node) {
  switch (node->nodeKind()) {
    case NodeKind::Comment:
      return TagKind::kComment;
    case NodeKind::ProcessingInstruction:
      return TagKind::kProcessing;
    case NodeKind::MarkedSection:
      return TagKind::kMarkedSection;
    default:
      return TagKind::kElement;
  }
}

// The body of the graphical table whose caption the element is: the
// first table body among the first children of the element's parent (a
// table's body comes right after its caption and column groups).
const DocNode* table_body_beside(const DocNode* node) {
  // Bounds the search, which runs for elements entered outside a caption: a body behind the eighth
  // visible child is not found, and the element is then laid out as ordinary content.
  constexpr int kChildrenLookedAt = 8;
  const DocNode* parent = node->parent();
  if (!parent || !node->isElement() || node->nodeKind() == NodeKind::TablePart) return nullptr;
  int looked = 0;
  for (const DocNode* c = parent->firstVisibleChild(); c && looked < kChildrenLookedAt;
       c = c->nextVisibleSibling(), ++looked)
    if (TableFormatValue::ofKind(c, 2)) return c;
  return nullptr;
}

}  // namespace

// ---- LayoutWalker ----

LayoutWalker::LayoutWalker(LayoutContext* layoutContext)
    : ViewWalker(layoutContext->caretView, 0), context(layoutContext) {}

// Dereferences the top of the stack unchecked, so the stack must hold a format whenever a line,
// run or space is measured.
FormatState& LayoutWalker::format() const { return *context->formats->current(); }

// The reduction comes from the non-first-line width even when the first line is asked for, so both
// lose the same amount. On screen, a text width of 600 with a font size of 10 loses 600 / 200 * 10
// = 30 and leaves 570.
int32_t LayoutWalker::lineWidth(bool first) const {
  const FormatState& f = format();
  int32_t width = f.textWidth(first);
  if (!context->printing()) width -= f.textWidth(false) / 200 * f.fontSize();
  return width;
}

bool LayoutWalker::showsTags(const DocNode* node) const {
  return context->showTags && !node->hasFlag(node_flag::kShownReplaced);
}

// Without a document there are no element rules, and the answer has to come from the node alone.
bool LayoutWalker::endsWithoutTag(const DocNode* node) const {
  CompiledRules* rules = context->document ? context->document->rules() : nullptr;
  return has_no_end_tag(node, rules ? &rules->elementRules() : nullptr);
}

// The product is formed in 64 bits so that a large percentage cannot overflow before the division;
// 150 percent of a line height of 18 gives 27.
int32_t block_space_pixels(int32_t units, bool percent, const FormatState& format) {
  if (percent) return static_cast<int32_t>(static_cast<int64_t>(format.lineHeight()) * units / 100);
  return to_device_pixels(units, StyleKind::MachineUnits, true);
}

// ---- FillWalker ----

FillWalker::FillWalker(LayoutContext* layoutContext) : LayoutWalker(layoutContext) {}

// Defined here and not in the header, because destroying the owned LayoutLine needs its complete
// type, which the header only declares.
FillWalker::~FillWalker() = default;

DocPosition FillWalker::run(LineListBox* box, DocNode* node, int32_t offset, int32_t count) {
  assert(box && node && context->formats && "a fill needs a box, a node and a format stack");
  box->resetLines();
  box_ = box;
  lines_ = box->lines();
  box->node = node;
  box->offset = offset;
  box->length = count;
  // The count must be set before the scan starts, since onScanStart already asks done(): a count
  // of zero leaves nothing to walk.
  positionsToDo = count;
  set(static_cast<uint32_t>(offset), static_cast<uint32_t>(offset), node);
  // The walk happens inside this call, through the on... callbacks below. They may still move the
  // box's start, which is why it is stored beforehand.
  scanText(false, false, false, false);
  // The box belongs to the caller and is only borrowed for the scan; onScanEnd does nothing while
  // this pointer is null.
  box_ = nullptr;
  return DocPosition{this->node(), start()};
}

bool FillWalker::onScanStart() {
  // The stack is rebuilt for the start node before anything else, because the line width, the box
  // metrics and the line's format below are read from its top.
  const FormatState* first = context->formats->rebuild(node());
  if (FontCache* cache = font_cache(); cache && first)
    cache->selectFont(first->fontFamily(), first->fontSize(), first->fontQuality(), first->fontFlags());
  stackPosition = context->formats->depth();
  lineCount = 0;
  positionsDone = 0;
  container = node();
  nodeOffset = static_cast<int32_t>(start());
  // The box may begin in the middle of a block, so its line starts out as an ordinary one;
  // breakBefore gives it the first-line format when a block opens here.
  firstLine = false;
  availableWidth = remainingWidth = clamp16(lineWidth(false));
  topSpace_ = bottomSpace_ = 0;
  emptyPlace_ = Place{};
  elementSeen_ = false;
  typing_ = false;
  boxMetrics(format());
  lineTop_ = 0;
  pendingFloats_.clear();
  caption_ = nullptr;
  line_ = std::make_unique<LayoutLine>();
  line_->box = box_;
  line_->start = 0;
  line_->setFormat(format(), availableWidth, false);
  // Comes last because it reads the caption, the line's top and the line's indent, which must be
  // reset by now.
  takeLineRoom();
  return !done();
}

// Also run by breakBefore, so a box takes the edges and justification of the last block that
// started in it. Negative column bounds become 0, as the unsigned cast would turn -5 into 65531.
void FillWalker::boxMetrics(const FormatState& f) {
  box_->leftX = static_cast<uint16_t>(std::max(f.columnStart(), 0));
  box_->rightX = static_cast<uint16_t>(std::max(f.columnEnd(), 0));
  box_->leftEdge = clamp16(f.leftEdge());
  box_->rightEdge = clamp16(f.rightEdge());
  box_->firstLineEdge = clamp16(f.firstLineEdge());
  box_->setJustification(justification_of(f.justification()));
  box_->insideTable = f.inTableCell();
}

void FillWalker::beginLine() {
  ++lineCount;
  firstLine = false;
  availableWidth = remainingWidth = clamp16(lineWidth(false));
  line_ = std::make_unique<LayoutLine>();
  line_->box = box_;
  line_->start = positionsDone;
  line_->setFormat(format(), availableWidth, false);
  takeLineRoom();
  std::vector<PendingFloat> pending;
  // The waiting floats are moved out of the list and placed only now, when the new line knows its
  // room; each one narrows that room for the next.
  pending.swap(pendingFloats_);
  for (const PendingFloat& f : pending) placeFloat(f.run, f.width, f.height, f.right);
}

// The line must be finished before its height is used, and the top moved before beginLine, which
// tests floats against the new top. Ownership of the line passes to the line array here.
void FillWalker::breakLine() {
  line_->finish();
  lineTop_ += line_->height;
  lines_->append(line_.release());
  beginLine();
}

void FillWalker::takeLineRoom() {
  // A caption's lines take the table's place instead of the indent and width their format gave
  // them.
  if (caption_) {
    line_->indent = clamp16(captionLeft_);
    line_->widthLimit = clamp16(captionWidth_);
    availableWidth = line_->widthLimit;
    remainingWidth = clamp16(line_->freeWidth());
  }
  // The room before narrowing is kept, so that narrowBesideFloats can start from it again whenever
  // another float joins the line.
  roomLeft_ = line_->indent;
  roomWidth_ = line_->widthLimit;
  narrowBesideFloats();
}

// Works from the kept room and not from the current indent, so repeated calls do not narrow twice.
// In a room from 0 to 500, a left float of width 100 at 0 moves the left edge to 103 and a right
// float at 420 moves the right edge to 417, which leaves 314.
void FillWalker::narrowBesideFloats() {
  int32_t left = roomLeft_;
  int32_t right = roomLeft_ + roomWidth_;
  auto narrow = [&](const LineFloat& f) {
    if (f.right)
      right = std::min(right, f.x - kFloatGap);
    else
      left = std::max(left, f.x + f.width + kFloatGap);
  };
  for (const LineFloat& f : box_->floats())
    if (f.besideY(lineTop_)) narrow(f);
  // Those of the boxes above count from the box's top.
  for (const LineFloat& f : box_->carriedIn())
    if (f.besideY(topSpace_ + lineTop_)) narrow(f);
  // With no float in the way, the indent and widths stay as the format or the caption set them.
  if (left == roomLeft_ && right == roomLeft_ + roomWidth_) return;
  line_->indent = clamp16(left);
  // Floats from both sides may meet or overlap; the limit is then 0, not negative.
  line_->widthLimit = clamp16(std::max(right - left, 0));
  availableWidth = line_->widthLimit;
  remainingWidth = clamp16(line_->freeWidth());
}

// The width is tested against the room without floats. On false the run is untouched and still the
// caller's; on true the line has it, with no width or height, so it marks the picture's position
// without taking space.
bool FillWalker::addFloatRun(TextRun* run, int32_t width, int32_t height, bool right) {
  if (width > roomWidth_) return false;
  run->width = 0;
  run->height = 0;
  addRun(run);
  // A picture that opens its line is placed at once even where floats leave too little room. After
  // other runs it needs its width and the gap: with 100 pixels left, one of 98 waits for the next
  // line.
  if (line_->firstRun != run && width + kFloatGap > remainingWidth)
    pendingFloats_.push_back(PendingFloat{run, width, height, right});
  else
    placeFloat(run, width, height, right);
  return true;
}

// The indent and limit are those already narrowed, so a second left float stands beside the first,
// not over it. With an indent of 0 and a limit of 500, a right float of 120 stands at 380 and the
// text then ends at 377.
void FillWalker::placeFloat(TextRun* run, int32_t width, int32_t height, bool right) {
  int32_t left = line_->indent;
  int32_t end = line_->indent + line_->widthLimit;
  box_->addFloat(LineFloat{run, right, right ? end - width : left, lineTop_, width, height});
  narrowBesideFloats();
}

// An empty line takes the run however wide it is; breaking there would only leave an empty line
// behind and meet the same width again.
void FillWalker::makeRoomFor(int32_t width) {
  if (width > remainingWidth && line_->firstRun) breakLine();
}

// The line takes over the run. The remaining width may go below zero when a run is wider than its
// line, and callers test for that.
void FillWalker::addRun(TextRun* run) {
  line_->appendRun(run);
  remainingWidth = clamp16(remainingWidth - run->width);
}

// The run has no width but a height, so a line holding nothing else still has one, and the given
// node and offset have a place in it.
void FillWalker::addEmptyRun(DocNode* node, int32_t offset, int32_t position, int32_t height) {
  auto* run = new EmptyRun;
  run->setFormat(format());
  run->node = node;
  run->nodeOffset = offset;
  run->start = position;
  run->height = height;
  run->width = 0;
  addRun(run);
}

bool FillWalker::onTextRun(const char* text, uint32_t length) {
  // Text between two typing marks is neither drawn nor counted, and the walk goes on.
  if (typing_) return true;
  container = node();
  nodeOffset = static_cast<int32_t>(start());
  // Only the box's own positions: the text may run on past its end.
  int32_t n = static_cast<int32_t>(std::min<int64_t>(length, positionsToDo - positionsDone));
  // The end of the box may cut the text: with 30 positions left of a 100 character text, only 30
  // are wrapped.
  if (n > 0) wrapTextIntoLines(text, n, nullptr, false);
  return !done();
}

// Adds no positions to the count.
bool FillWalker::onNonTextRun(DocNode* node, uint32_t, uint32_t) {
  if (replaced_box_of(node)) addReplacedRun(node);
  return !done();
}

// Each pass builds a run from the text still to do, fits it to the remaining width, cuts it if
// needed and adds it to the line. Runs of document text move nodeOffset and positionsDone along;
// for generated text the caller counts the generating node once.
void FillWalker::wrapTextIntoLines(const char* text, int32_t length, DocNode* generator, bool generated) {
  if (generated && length == 0) {
    addEmptyRun(generator, 0, positionsDone, format().lineHeight());
    return;
  }
  // In this mode a line break in the text ends the line; otherwise only the width does.
  const bool noFill = format().fillMode() == 1;
  const PlainTextRun::Affix side =
      generator && generator->nodeKind() == NodeKind::Affix
          ? (static_cast<AffixNode*>(generator)->isPrefix() ? PlainTextRun::kPrefix : PlainTextRun::kSuffix)
          : PlainTextRun::kNoAffix;
  int32_t at = 0;
  while (at < length) {
    // Held by a unique_ptr because the pass may drop the run and build it again for a new line.
    auto run = std::make_unique<PlainTextRun>(generated ? TextRun::kGeneratedText : TextRun::kPlainText,
                                              generated ? side : PlainTextRun::kNoAffix);
    run->node = generated ? generator : container;
    run->nodeOffset = generated ? 0 : nodeOffset;
    run->start = positionsDone;
    run->setFormat(format());
    const int32_t n = run->appendText(text + at, length - at);
    bool nearer = false;
    int32_t rest = 0;
    const int32_t fitted = run->fit(remainingWidth, nearer, rest);
    int32_t take = n;
    bool lineDone = false;
    // fit answers a count up to the overflowing character itself, so only
    // the rest tells that every character fitted.
    if (rest >= 0) {
      run->measure();
      lineDone = noFill && run->endsWithBreak;
    } else {
      // The character that overflows is not part of the fit.
      const int32_t before = nearer ? fitted : fitted - 1;
      // Example: in "one two three", with room up to the first letter of "three", the last space
      // is at index 7. The run keeps 8 characters, "one two ", and the next pass starts at
      // "three".
      bool noSpace = false;
      const int32_t space = run->lastSpace(before, noSpace);
      if (noSpace && line_->firstRun) {
        // The word moves to a new line whole.
        breakLine();
        // The start index has not moved, so the same text is tried again. This cannot repeat for
        // one word, as the new line has no run and the test above then fails.
        continue;
      }
      // A word wider than an empty line is cut where the width runs out
      // (all of it when not one character fits); otherwise the line ends
      // after the space, which stays on it.
      take = noSpace ? (before > 0 ? before : n) : space + 1;
      // A shortened run has lost its tail, so a line break it ended with is no longer its own and
      // goes to a later run.
      if (take < run->length()) {
        run->text.resize(static_cast<size_t>(take));
        run->endsWithBreak = false;
        run->breakChar = ' ';
      }
      // Must follow the cut, since the width taken from the line below is that of the shortened
      // run.
      run->measure();
      lineDone = true;
    }
    TextRun* added = run.release();
    line_->appendRun(added);
    remainingWidth = clamp16(remainingWidth - added->width);
    at += take;
    if (!generated) {
      nodeOffset += take;
      positionsDone += take;
    }
    // Has to be set before breakLine, which gives the line away and puts a new one in its place.
    if (lineDone && noFill && added->endsWithBreak) line_->flags |= LayoutLine::kEndsWithLineEnd;
    if (lineDone) breakLine();
  }
}

// Block spaces that meet in one box do not add up; the largest wins, so 12 and then 20 give 20.
void FillWalker::noteSpace(int16_t& largest, int32_t pixels) { largest = std::max(largest, clamp16(pixels)); }

void FillWalker::breakBefore(DocNode* node, bool replaced) {
  StyleRecord* style = FormatValue::styleOfNode(node, *context->options);
  if (!style || !style->breakBefore()) {
    // Remembers where a caret can stand if the box ends up with no runs. The position is one ahead
    // because the element's start is counted only after this call.
    if (!elementSeen_ && !replaced) emptyPlace_ = Place{node, 0, positionsDone + 1};
    elementSeen_ = true;
    return;
  }
  SpaceAmount top = style->topSpace();
  noteSpace(topSpace_, block_space_pixels(top.units, top.percent, format()));
  firstLine = true;
  boxMetrics(format());
  int32_t width = lineWidth(true);
  // A true answer means the current line has to be closed first. The line begun by breakLine
  // carries the ordinary format, so the first-line format is set on it again.
  if (line_->reformat(format(), width, true)) {
    breakLine();
    // The element's own first line, after the line it closed.
    firstLine = true;
    line_->setFormat(format(), width, true);
  }
  availableWidth = clamp16(width);
  remainingWidth = clamp16(line_->freeWidth());
  // Setting the format replaced the indent and limit, so the caption's place and the floats must
  // be applied anew.
  takeLineRoom();
  if (!elementSeen_ && !replaced) emptyPlace_ = Place{node, 0, positionsDone + 1};
}

int FillWalker::onEnterNode(DocNode* node) {
  switch (node->nodeKind()) {
    case NodeKind::Typing:
      // A typing marker: its pair brackets the text being typed, which
      // the fill skips.
      nodeOffset = static_cast<int32_t>(node->index()) + 1;
      typing_ = !typing_;
      // At the closing mark, with nothing counted yet, the box's start moves behind the marks: a
      // closing mark at index 9 makes the box start at offset 10.
      if (!typing_ && positionsDone == 0) {
        box_->node = node->parent();
        box_->offset = nodeOffset;
      }
      return walk_answer::kPass;
    case NodeKind::EntityRef:
      // The reference's format is needed only while its run is made. The node is passed over and
      // not descended into, so the push is undone here.
      context->formats->push(node);
      addEntityRun(node);
      context->formats->pop();
      nodeOffset = static_cast<int32_t>(node->index()) + 1;
      ++positionsDone;
      return done() ? walk_answer::kStop : walk_answer::kPass;
    case NodeKind::CharRef:
      addCharRefRun(node);
      nodeOffset = static_cast<int32_t>(node->index()) + 1;
      ++positionsDone;
      return done() ? walk_answer::kStop : walk_answer::kPass;
    case NodeKind::Comment:
    case NodeKind::ProcessingInstruction:
    case NodeKind::PlainElement:
    case NodeKind::Element:
    case NodeKind::MarkedSection:
    // A table's own parts around its rows (the body, the column
    // definitions, the rows container) hold positions as any element
    // does; the rows themselves are a table box's, never filled here.
    case NodeKind::TablePart:
      return enterElement(node);
    case NodeKind::Affix:
      return enterAffix(node);
    default:
      // Other kinds add no run and count no position.
      return walk_answer::kPass;
  }
}

// The order matters: the format is pushed first because the later steps read it, the caption is
// found before breakBefore takes the line's room, and the tag run is made before the start is
// counted, so that it stands at the element's own position.
int FillWalker::enterElement(DocNode* node) {
  context->formats->push(node);
  if (!caption_) spanTable(node);
  ReplacedBox* replaced = replaced_box_of(node);
  breakBefore(node, replaced != nullptr);
  const bool tags = showsTags(node);
  if (tags) addTagRun(node, true);
  container = node;
  nodeOffset = 0;
  ++positionsDone;
  if (replaced) {
    // A replaced element counts two positions, its start here and its end in leaveElement, which
    // also pops the format pushed above.
    addReplacedRun(node);
    // The element's content is passed over; it is left at once.
    if (!leaveElement(node)) return walk_answer::kStop;
    return walk_answer::kPass;
  }
  // Gives an element without content a run of its own, so that its inside has a place on the line.
  if (holds_no_position(node)) addEmptyRun(node, 0, positionsDone, format().lineHeight());
  return done() ? walk_answer::kStop : walk_answer::kDescend;
}

int FillWalker::enterAffix(DocNode* node) {
  if (replaced_box_of(node)) {
    addReplacedRun(node);
  } else {
    context->formats->push(node);
    StyleRecord* style = FormatValue::styleOfNode(node, *context->options);
    const bool breaks = style && style->breakBefore();
    if (breaks) breakBefore(node, false);
    const char* text = static_cast<AffixNode*>(node)->text();
    // Missing text is passed as empty text, which still yields an empty run for the affix.
    wrapTextIntoLines(text ? text : "", text ? static_cast<int32_t>(std::strlen(text)) : 0, node, true);
    context->formats->pop();
    container = node->parent();
    nodeOffset = static_cast<int32_t>(node->index()) + 1;
    // An affix counts as one position however long its text is: twelve generated characters move
    // the count by 1.
    ++positionsDone;
    // With 40 positions to do and 39 done, the one left may be the line end behind the affix,
    // which is then taken into this box.
    if (breaks && positionsDone == positionsToDo - 1) takeTrailingBreak(node, false);
    return done() ? walk_answer::kStop : walk_answer::kPass;
  }
  container = node->parent();
  nodeOffset = static_cast<int32_t>(node->index()) + 1;
  ++positionsDone;
  return done() ? walk_answer::kStop : walk_answer::kPass;
}

bool FillWalker::onLeaveNode(DocNode* node) {
  int kind = node->kind();
  // Nodes that went through enterElement must reach leaveElement, or their format would stay on
  // the stack and their end go uncounted. For the others only the place moves behind the node.
  if ((kind < 7 || kind > 11) && node->nodeKind() != NodeKind::TablePart) {
    container = node->parent();
    nodeOffset = static_cast<int32_t>(node->index()) + 1;
    return !done();
  }
  return leaveElement(node);
}

// The bottom space and the end tag use the element's own format, so the pop comes after them; the
// empty run and the trailing character below use the surrounding one.
bool FillWalker::leaveElement(DocNode* node) {
  StyleRecord* style = FormatValue::styleOfNode(node, *context->options);
  const bool breaks = style && style->breakAfter();
  if (breaks) {
    SpaceAmount bottom = style->bottomSpace();
    noteSpace(bottomSpace_, block_space_pixels(bottom.units, bottom.percent, format()));
    // A break ends its box: what follows it starts below the floats it clears.
    if (context->floatsCleared) box_->clearFloats(context->floatsCleared(*context, node));
  }
  const bool tags = showsTags(node);
  if (tags && !endsWithoutTag(node)) {
    addTagRun(node, false);
    // The last run is the end tag just added, so it is there to be marked.
    if (format().fillMode() == 1) line_->lastRun()->closesPreformatted = true;
  }
  context->formats->pop();
  // From here on, lines take their room from their format again.
  if (node == caption_) caption_ = nullptr;
  container = node->parent();
  nodeOffset = static_cast<int32_t>(node->index()) + 1;
  ++positionsDone;
  // With no end tag to stand behind a replaced element, an empty run in the parent marks the
  // position after it.
  if (replaced_box_of(node) && !tags) addEmptyRun(container, nodeOffset, positionsDone, format().lineHeight());
  if (breaks && positionsDone == positionsToDo - 1) takeTrailingBreak(node, true);
  return !done();
}

void FillWalker::spanTable(const DocNode* node) {
  const DocNode* body = table_body_beside(node);
  FormatStack* formats = context->formats;
  // The table's place is worked out from a format record, so an empty stack leaves the element an
  // ordinary one.
  const FormatState* table = body && formats->depth() > 0 ? formats->record(formats->depth() - 1) : nullptr;
  if (!table) return;
  // The caption stands over the table as the table stands in its parent.
  int64_t left = 0;
  int64_t right = 0;
  FormatState::tableExtent(body, table->justification(), *table, left, right);
  // Set only when both body and record were found. While it is set, enterElement does not call
  // this again, so elements nested in the caption keep the caption's width.
  caption_ = node;
  captionLeft_ = static_cast<int32_t>(left);
  captionWidth_ = static_cast<int32_t>(std::max<int64_t>(right - left, 0));
}

// Called with one position left to do. It reads the character behind the node straight from the
// parent's text and wraps it as document text, which counts that last position and so ends the
// walk.
void FillWalker::takeTrailingBreak(DocNode* node, bool spaceToo) {
  DocNode* parent = node->parent();
  if (!parent || !parent->hasText()) return;
  uint32_t at = node->index() + 1;
  // The node may be the last thing in its parent, with no character behind it to look at.
  if (at >= parent->length()) return;
  const char* text = static_cast<const TextNode*>(parent)->text().data();
  char c = text[at];
  if (c == '\0' || !(is_line_end(c) || (spaceToo && c == ' '))) return;
  // The run made below takes its node and offset from these two, so they are set first.
  container = parent;
  nodeOffset = static_cast<int32_t>(at);
  wrapTextIntoLines(text + at, 1, nullptr, false);
}

void FillWalker::addTagRun(DocNode* node, bool start) {
  LayoutSurface* view = context->view;
  std::string name;
  if (node->nodeKind() == NodeKind::PlainElement || node->nodeKind() == NodeKind::Element ||
      node->nodeKind() == NodeKind::TablePart) {
    CompiledRules* rules = context->document ? context->document->rules() : nullptr;
    const char* n = rules ? rules->elementRules().elementName(node->elementId()) : nullptr;
    name = n ? n : "";
  } else {
    const char* n = DocNode::kindName(node->kind(), "");
    name = n ? n : "";
  }
  const TagKind tag = tag_kind_of(node);
  // The cast gives both branches a common pointer type, which two unrelated run classes would not
  // have.
  TextRun* run = start ? static_cast<TextRun*>(new StartTagRun(tag)) : new EndTagRun(tag);
  run->setFormat(format());
  run->text.assign(name.begin(), name.end());
  run->node = node;
  // An end tag stands behind the element's last inner position, a start tag before its first.
  run->nodeOffset = start ? 0 : static_cast<int32_t>(node->length());
  run->start = positionsDone;
  run->width = view ? view->tagWidth(name.c_str(), start) : 0;
  run->height = view ? view->tagLineHeight() : 0;
  run->descent = 0;
  // Tags are not split: one that does not fit goes whole to a new line, unless the line is still
  // empty.
  makeRoomFor(run->width);
  addRun(run);
}

// A reference to one character is drawn as that character in every view,
// as a browser shows it; the document keeps the reference as written.
void FillWalker::addCharacterRun(DocNode* node, int character) {
  const char shown = static_cast<char>(character);
  wrapTextIntoLines(&shown, 1, node, true);
}

// Tries three forms in turn: the single character the reference stands for, its replacement text
// when the context shows entities as text, and else a run holding the entity's name. An unknown
// name leaves that run without text, but it is still added.
void FillWalker::addEntityRun(DocNode* node) {
  auto* ref = static_cast<EntityRefNode*>(node);
  if (int character = ref->character(); character >= 0) {
    addCharacterRun(node, character);
    return;
  }
  const char* replacement = ref->replacementText();
  if (context->entitiesAsText && replacement) {
    wrapTextIntoLines(replacement, static_cast<int32_t>(std::strlen(replacement)), node, true);
    return;
  }
  const char* name = context->entities ? context->entities->nameAt(ref->entityId()) : nullptr;
  auto* run = new EntityRefRun;
  run->setFormat(format());
  if (name) run->text.assign(name, name + std::strlen(name));
  run->node = node;
  run->start = positionsDone;
  std::string shown(run->text.begin(), run->text.end());
  run->width = context->view ? context->view->entityWidth(shown.c_str()) : 0;
  run->height = context->view ? context->view->entityHeight() + 2 : 0;
  run->descent = 0;
  makeRoomFor(run->width);
  addRun(run);
}

// Draws the character itself if there is one, else a run with the reference's display text. The
// caller counts the position in both cases.
void FillWalker::addCharRefRun(DocNode* node) {
  auto* ref = static_cast<CharRefNode*>(node);
  if (int character = ref->character(); character >= 0) {
    addCharacterRun(node, character);
    return;
  }
  std::string shown = ref->displayText();
  auto* run = new CharRefRun;
  run->setFormat(format());
  run->text.assign(shown.begin(), shown.end());
  run->node = node;
  run->start = positionsDone;
  run->width = context->view ? context->view->entityWidth(shown.c_str()) : 0;
  run->height = context->view ? context->view->entityHeight() + 2 : 0;
  run->descent = 0;
  makeRoomFor(run->width);
  addRun(run);
}

void FillWalker::addReplacedRun(DocNode* node) {
  ReplacedBox* box = replaced_box_of(node);
  auto* run = new ReplacedRun;
  run->setFormat(format());
  run->node = node;
  run->start = positionsDone;
  // Negative sizes become 0 and large ones stop at 32767, the most a 16-bit line width can hold.
  run->width = box ? std::clamp<int32_t>(box->width(), 0, INT16_MAX) : 0;
  run->height = box ? std::clamp<int32_t>(box->height(), 0, INT16_MAX) : 0;
  run->descent = 0;
  // A float is tried first. When it is wider than the line's room the run comes back with its size
  // intact and is placed in the line like any other picture.
  if (box && box->floating() != ReplacedBox::Float::kNone &&
      addFloatRun(run, run->width, run->height, box->floating() == ReplacedBox::Float::kRight))
    return;
  makeRoomFor(run->width);
  addRun(run);
  // A picture that uses up the line closes it at once, so whatever follows begins on a new line.
  if (remainingWidth <= 0) breakLine();
}

void FillWalker::onScanEnd(bool) {
  if (!box_) return;
  // A box in which nothing was placed still gets one line, holding an empty run at the first
  // suitable element, or else at the box's start.
  if (lines_->count() == 0 && line_ && !line_->firstRun) {
    int32_t height = format().lineHeight();
    if (emptyPlace_.node) {
      // The walk has left that element by now, so its format is rebuilt to give the empty line the
      // height text in it would have.
      if (FormatState* f = context->formats->rebuild(emptyPlace_.node)) height = f->lineHeight();
    }
    addEmptyRun(emptyPlace_.node ? emptyPlace_.node : box_->node, emptyPlace_.offset, emptyPlace_.position, height);
  }
  // A float with no room on the last line stands below it.
  if (line_ && line_->firstRun && !pendingFloats_.empty()) breakLine();
  // A line without runs is dropped here, such as the one begun after the last break.
  if (line_ && line_->firstRun) {
    line_->finish();
    lines_->append(line_.release());
  }
  line_.reset();
  // The margins are final only after the whole walk, since any block in the box may have raised
  // them; they are stored before the box is finished.
  box_->topMargin = topSpace_;
  box_->bottomMargin = bottomSpace_;
  box_->finish();
}
