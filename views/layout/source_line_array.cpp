#include "views/layout/source_line_array.h"

#include "styles/format_state.h"
#include "views/layout/run_kinds.h"

namespace {

// The run of a line holding a text offset (an offset at a run's end
// belongs to it); the last run when none does.
TextRun* run_holding(const LayoutLine* line, int32_t offset) {
  TextRun* run = line->firstRun;
  while (run->next && offset > run->start + run->length()) run = run->next;
  return run;
}

}  // namespace

SourceLine* SourceLineArray::makeLine() {
  auto* line = new SourceLine(this);
  line->widthLimit = kWidthLimit;
  if (LayoutLine* first = get(0)) {
    line->widthLimit = first->widthLimit;
    line->indent = first->indent;
  } else if (format_) {
    line->setFormat(*format_, kWidthLimit, false);
  }
  return line;
}

TextRun* SourceLineArray::makeRun(const LayoutLine* line) {
  auto* run = new SourceTextRun();
  const TextRun* like = line ? line->firstRun : nullptr;
  if (!like && get(0)) like = get(0)->firstRun;
  if (like) {
    run->fontFace = like->fontFace;
    run->fontSize = like->fontSize;
    run->fontStyle = like->fontStyle;
    run->foreground = like->foreground;
    run->background = like->background;
    run->height = like->height;
    run->descent = like->descent;
  } else if (format_) {
    run->setFormat(*format_);
  }
  return run;
}

int32_t SourceLineArray::lineOfOffset(int32_t offset) const {
  for (int32_t i = 0; i < count(); ++i) {
    LayoutLine* line = get(i);
    if (!line->firstRun) continue;
    int32_t first = 0;
    int32_t end = 0;
    line->range(first, end);
    if (first <= offset && offset <= end) return i;
  }
  return -1;
}

void SourceLineArray::shiftFrom(int32_t index, int32_t n) {
  for (int32_t i = index; i < count(); ++i) get(i)->shift(n);
}

bool SourceLineArray::insertChar(int32_t offset, char c) {
  int32_t index = lineOfOffset(offset);
  if (index < 0) return false;
  LayoutLine* line = get(index);
  TextRun* run = run_holding(line, offset);
  if (c == '\r' || c == '\n') {
    // The part from the offset on moves to a new line after this one.
    TextRun* tail = run->splitAt(offset - run->start);
    run->next = nullptr;
    run->endsWithBreak = true;
    run->breakChar = c;
    SourceLine* added = makeLine();
    added->box = line->box;  // a line without its box paints nothing
    added->start = offset;
    added->firstRun = tail;
    tail->previous = nullptr;
    for (TextRun* r = tail; r; r = r->next) r->line = added;
    added->finish();
    insert(index + 1, added);
    shiftFrom(index + 1, 1);
    return true;
  }
  // The character becomes a one-character run in front of the remainder.
  TextRun* remainder = offset > run->start ? run->splitAt(offset - run->start) : run;
  TextRun* single = makeRun(line);
  single->text.push_back(c);
  single->start = offset;
  single->nodeOffset = offset;
  single->line = line;
  single->measure();
  single->next = remainder;
  single->previous = remainder->previous;
  if (remainder->previous)
    remainder->previous->next = single;
  else
    line->firstRun = single;
  remainder->previous = single;
  remainder->shiftFollowing(1);
  shiftFrom(index + 1, 1);
  return true;
}

bool SourceLineArray::insertHidden(int32_t offset, int32_t count) {
  int32_t index = lineOfOffset(offset);
  if (index < 0) return false;
  // Always split, even at a run's start: the run left in front keeps the
  // offset on its line, so that typing there finds it.
  TextRun* run = run_holding(get(index), offset);
  run->splitAt(offset - run->start)->shiftFollowing(count);
  shiftFrom(index + 1, count);
  return true;
}

bool SourceLineArray::deleteChar(int32_t offset, char c) {
  int32_t index = lineOfOffset(offset);
  if (index < 0) return false;
  LayoutLine* line = get(index);
  if (c == '\r' || c == '\n') {
    LayoutLine* next = get(index + 1);
    if (!next) return false;
    next->shift(-1);
    TextRun* last = line->lastRun();
    last->endsWithBreak = false;
    last->breakChar = ' ';
    // The next line's runs move over to the end of this one.
    last->next = next->firstRun;
    if (next->firstRun) next->firstRun->previous = last;
    for (TextRun* r = next->firstRun; r; r = r->next) r->line = line;
    next->firstRun = nullptr;
    line->finish();
    remove(index + 1, 1);
    shiftFrom(index + 1, -1);
    return true;
  }
  TextRun* run = line->firstRun;
  while (run && offset >= run->start + run->length()) run = run->next;
  if (!run) return false;
  run->deleteChar(offset - run->start);
  shiftFrom(index + 1, -1);
  return true;
}
