/*
 * Holds one line's runs as a linked list that the line owns, and works out positions by walking
 * that list and adding up widths. setFormat or reformat gives the line its limit and indent,
 * appendRun fills it, and finish takes height and descent from the runs; paint needs those two to
 * place the text. contentX is the shared starting point: painting, hit testing and index lookup
 * all begin there, so they agree for a given justification.
 */
#include "views/layout/layout_line.h"

#include <algorithm>

#include "styles/format_state.h"
#include "views/layout/layout_surface.h"
#include "views/layout/layout_box.h"
#include "views/layout/text_run.h"

LayoutLine::~LayoutLine() {
  while (firstRun) {
    TextRun* next = firstRun->next;
    delete firstRun;
    firstRun = next;
  }
}

void LayoutLine::appendRun(TextRun* run) {
  run->line = this;
  run->next = nullptr;
  // Found before the run is linked in; null means the list was empty and the run becomes the
  // first.
  run->previous = lastRun();
  if (run->previous)
    run->previous->next = run;
  else
    firstRun = run;
}

TextRun* LayoutLine::lastRun() const {
  TextRun* run = firstRun;
  while (run && run->next) run = run->next;
  return run;
}

int32_t LayoutLine::freeWidth() const {
  int32_t free = widthLimit;
  for (TextRun* run = firstRun; run; run = run->next) free -= run->width;
  return free;
}

int32_t LayoutLine::contentX(Justification justification) const {
  // An overflowing line counts as having no free width, so right and centre lines never start left
  // of the indent. With indent 20 and 61 free, centre starts at 50 and right at 81.
  int32_t free = std::max(freeWidth(), 0);
  switch (justification) {
    case Justification::kRight:
      return indent + free;
    case Justification::kCentre:
      return indent + free / 2;
    // kBoth starts at the indent like kLeft; no space is spread between runs here.
    case Justification::kLeft:
    case Justification::kBoth:
      return indent;
  }
  return indent;
}

bool LayoutLine::finish() {
  if (!firstRun) return false;
  int32_t h = 0;
  int32_t d = 0;
  for (TextRun* run = firstRun; run; run = run->next) {
    h = std::max(h, run->height);
    d = std::max<int32_t>(d, run->descent);
  }
  height = static_cast<int16_t>(h);
  descent = static_cast<int16_t>(d);
  return true;
}

// Only the last run's width changes; its text keeps the spaces. The smaller width raises
// freeWidth, which moves right-justified content towards the edge.
void LayoutLine::trimTrailingBlanks() {
  TextRun* last = lastRun();
  if (!last || (last->kind != TextRun::kPlainText && last->kind != TextRun::kGeneratedText)) return;
  if (last->text.empty() || last->text.back() != ' ') return;
  last->width = last->widthWithoutTrailingBlanks();
}

void LayoutLine::setFormat(const FormatState& state, int32_t width, bool firstLine) {
  widthLimit = static_cast<int16_t>(width);
  flags = static_cast<uint16_t>(firstLine ? flags | kFirstLine : flags & ~kFirstLine);
  indent = static_cast<int16_t>(firstLine ? state.firstLineEdge() : state.leftEdge());
}

bool LayoutLine::reformat(const FormatState& state, int32_t width, bool firstLine) {
  int16_t oldLimit = widthLimit;
  widthLimit = static_cast<int16_t>(width);
  flags = static_cast<uint16_t>(firstLine ? flags | kFirstLine : flags & ~kFirstLine);
  // freeWidth reads widthLimit, so the new limit has to be stored before this test and put back if
  // the runs overflow. A line without runs always accepts the new format.
  if (firstRun && freeWidth() < 0) {
    widthLimit = oldLimit;
    return true;
  }
  indent = static_cast<int16_t>(firstLine ? state.firstLineEdge() : state.leftEdge());
  return false;
}

TextRun* LayoutLine::runAtX(int32_t x, Justification justification, int32_t& inRun, Where& where) const {
  int32_t left = contentX(justification);
  if (!firstRun) {
    inRun = x - left;
    where = Where::kAfter;
    return nullptr;
  }
  // A little slack left of the content still counts as inside.
  if (x < left - 3) {
    // inRun is negative here. With content starting at 50, x 46 lands here, while x 47 still
    // counts as inside the first run with inRun -3.
    inRun = x - left;
    where = Where::kBefore;
    return firstRun;
  }
  TextRun* run = firstRun;
  for (;; run = run->next) {
    // A shared edge belongs to the run on its left. With runs 30 and 40 wide starting at 10, x 40
    // gives the first run with inRun 30, and x 41 the second with inRun 1.
    if (left + run->width >= x) {
      inRun = x - left;
      where = Where::kInside;
      return run;
    }
    // Leaves before left is advanced, so inRun below is measured from the start of the last run
    // and exceeds its width.
    if (!run->next) break;
    left += run->width;
  }
  inRun = x - left;
  where = Where::kAfter;
  return run;
}

int32_t LayoutLine::xOfIndex(int32_t index, Justification justification) const {
  int32_t x = contentX(justification);
  if (!firstRun || index <= firstRun->start) return x;
  for (TextRun* run = firstRun; run; run = run->next) {
    // An index equal to the next run's start is answered by this run, at its end. An index between
    // this run's end and the next start gets this run's right edge.
    if (!run->next || run->next->start >= index) {
      if (run->endIndex() < index) return x + run->width;
      return x + run->xOfIndex(index);
    }
    x += run->width;
  }
  return x;
}

void LayoutLine::range(int32_t& first, int32_t& end) const {
  if (!firstRun) {
    first = end = start;
    return;
  }
  first = firstRun->nodeOffset;
  TextRun* last = lastRun();
  end = last->start + last->length();
}

void LayoutLine::shift(int32_t n) {
  start += n;
  if (firstRun) firstRun->shiftFollowing(n);
}

void LayoutLine::paint(int32_t x, int32_t y, const win::RECT& update, Justification justification) {
  LayoutSurface* pane = box ? box->view() : nullptr;
  if (!pane) return;
  const bool printing = pane->printing();
  const int32_t bottom = y + height;
  int32_t runX = x + contentX(justification);
  if (!printing && update.left < runX) pane->fillBackgroundRect({update.left, y, runX, bottom});
  for (TextRun* run = firstRun; run; run = run->next) {
    win::RECT clip{runX, y, std::min<int32_t>(runX + run->width, update.right), bottom};
    // Every run gets the same text level whatever its own height: with y 100, height 16 and
    // descent 4 that is 112.
    if (clip.left < clip.right && runX < update.right) run->draw(runX, y, bottom - descent, clip);
    // Advances for skipped runs too, since the later runs and the background fill on the right
    // depend on it.
    runX += run->width;
  }
  if (!printing && runX < update.right) pane->fillBackgroundRect({runX, y, update.right, bottom});
}
