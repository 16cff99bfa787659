/*
 * Fills, measures, fits, edits and draws one run, a stretch of text in a single format. Text
 * enters through appendText or appendSourceText, setFormat supplies the font, and measure stores
 * the width that splitAt and deleteChar later refresh. Character widths land in one buffer shared
 * by the runs, so they hold only until the next measuring. The font cache likewise has one current
 * font, which is why measuring and drawing with marks select the run's font first.
 */
#include "views/layout/text_run.h"

#include <cassert>
#include <string>

#include "libnvlocal/rc_lookup.h"
#include "platform/qt/device_context.h"
#include "platform/qt/gdi_objects.h"
#include "platform/qt/text_output.h"
#include "styles/color_map.h"
#include "styles/font_cache.h"
#include "styles/format_state.h"
#include "views/layout/layout_surface.h"
#include "views/layout/layout_box.h"

namespace {

// Once this many characters were read a space ends the run, so long texts
// break at a word boundary before the hard limit.
constexpr int32_t kSpaceBreakAfter = 1004;

std::vector<uint16_t>& shared_widths() {
  static std::vector<uint16_t> widths(kMaxRunChars);
  return widths;
}

}  // namespace

TextRun::TextRun(int32_t runKind) : kind(runKind) {
  if (FontCache* cache = font_cache()) fontFace = static_cast<uint16_t>(cache->defaultFace());
}

TextRun::~TextRun() = default;

void TextRun::draw(int32_t, int32_t, int32_t, const win::RECT&) {}

// Null for a run that is not yet on a line, or whose line has no box.
LayoutSurface* TextRun::pane() const { return line && line->box ? line->box->view() : nullptr; }

LayoutSurface* TextRun::fillClip(const win::RECT& clip) const {
  LayoutSurface* view = pane();
  if (!view || !view->dc()) return nullptr;
  // Printing fills no background but still returns the surface to draw on.
  if (view->printing()) return view;
  ColorMap* map = color_map();
  // The mask leaves only the colour bits for the comparison below; without a colour map the run
  // counts as having the page's background.
  win::COLORREF color = map ? map->colorRef(static_cast<uint16_t>(background)) & 0xFFFFFF : view->fillColor();
  // Text of the page's own background is transparent: the page's fill,
  // its picture too, shows behind it.
  if (color == view->fillColor())
    view->fillBackgroundRect(clip);
  else
    view->fillSolidRect(clip, color);
  return view;
}

void TextRun::drawWithMarks(int32_t x, int32_t baseline) {
  LayoutSurface* view = pane();
  if (!view) return;
  static const std::string kDefaultMarks = "#++.~";
  // Marks by index: 0 a leading tab, 1 a break other than a newline, 2 a newline, 3 a plain blank.
  // A setting of "*" is filled up to "*++.~".
  std::string marks = getrc_string("invisible_chars", kDefaultMarks.c_str()).value_or(kDefaultMarks);
  // A short setting borrows the missing marks from the default.
  if (marks.size() < kDefaultMarks.size()) marks += kDefaultMarks.substr(marks.size());
  FontCache* cache = font_cache();
  selectFont();
  const int32_t space = cache ? cache->charWidth(' ') : 0;
  const int32_t n = length();
  auto put = [&](const char* s, int count) {
    view->drawText(x, baseline, s, count);
    x += cache ? cache->textWidth(s, count) : 0;
  };
  int32_t i = 0;
  // appendText stores a leading tab as a blank plus this flag, so the first character is drawn
  // here and skipped in the loop.
  if (startsWithTab && n > 0) {
    view->drawText(x, baseline, &marks[0], 1);
    x += space;
    i = 1;
  }
  while (i < n) {
    char c = text[static_cast<size_t>(i)];
    if (c == ' ') {
      // appendText also stores a line break as a final blank, so only the last blank of a run that
      // ends in a break gets a break mark.
      const bool lineEnd = endsWithBreak && i == n - 1;
      const char* mark = &marks[lineEnd ? (breakChar == '\n' ? 2 : 1) : 3];
      view->drawText(x, baseline, mark, 1);
      // Advances by the width of the blank, not of the mark, so the text after it stays where it
      // is without marks.
      x += space;
      ++i;
      continue;
    }
    int32_t stretch = i;
    while (stretch < n && text[static_cast<size_t>(stretch)] != ' ') ++stretch;
    put(text.data() + i, stretch - i);
    i = stretch;
  }
}

const std::vector<uint16_t>& TextRun::widths() { return shared_widths(); }

// Returns how many source characters were taken, which is where the caller's next run starts. It
// may be 0, when a tab meets a run that already has text.
int32_t TextRun::appendText(const char* source, int32_t count) {
  int32_t used = 0;
  if (text.empty() && count > 0 && source[0] == '\t') {
    text.push_back(' ');
    startsWithTab = true;
    used = 1;
  }
  while (used < count && length() < kMaxRunChars) {
    char c = source[used];
    // A tab can only open a run: from "a\tb" this run takes 1 character and the next run starts
    // with the tab.
    if (c == '\t') break;
    if (c == '\r' || c == '\n') {
      // The break keeps a place in the text, so the run's length still matches the positions it
      // covers.
      text.push_back(' ');
      endsWithBreak = true;
      breakChar = c;
      ++used;
      break;
    }
    text.push_back(c);
    ++used;
    // Tested after the blank is stored, so the blank stays at the end of this run and the next one
    // starts with a word.
    if (c == ' ' && used > kSpaceBreakAfter) break;
  }
  return used;
}

// Unlike appendText, turns tabs into blanks anywhere and keeps the line break out of the text:
// "ab\n" returns 3 while the run grows by 2. Callers must advance by the result, not by the
// length.
int32_t TextRun::appendSourceText(const char* source, int32_t count) {
  if (endsWithBreak) return 0;
  int32_t used = 0;
  while (used < count && length() < kMaxRunChars) {
    char c = source[used];
    if (c == '\r' || c == '\n') {
      endsWithBreak = true;
      breakChar = c;
      ++used;
      break;
    }
    bool blank = c == ' ' || c == '\t';
    text.push_back(blank ? ' ' : c);
    ++used;
    if (blank && used > kSpaceBreakAfter) break;
  }
  return used;
}

// Selects the new font but leaves the width as it was; measure has to follow once text is present.
void TextRun::setFormat(const FormatState& state) {
  fontFace = static_cast<uint16_t>(state.fontFamily());
  fontSize = static_cast<int16_t>(state.fontSize());
  fontStyle = state.fontStyle();
  foreground = static_cast<int16_t>(state.foregroundColor());
  background = static_cast<int16_t>(state.backgroundColor());
  height = state.lineHeight();
  descent = static_cast<int16_t>(state.fontHeight());
  selectFont();
}

void TextRun::selectFont() const {
  // Style bits outside these four do not choose a font and are masked out before the cache sees
  // them.
  constexpr unsigned kFontBits =
      font_flags::kBold | font_flags::kItalic | font_flags::kUnderline | font_flags::kStrikeOut;
  if (FontCache* cache = font_cache()) cache->selectFont(fontFace, fontSize, 1, fontStyle & kFontBits);
}

void TextRun::measureChars(int32_t count) {
  std::vector<uint16_t>& w = shared_widths();
  // The buffer only grows; entries past count still hold widths of earlier measurings.
  if (static_cast<size_t>(count) > w.size()) w.resize(static_cast<size_t>(count));
  FontCache* cache = font_cache();
  assert(cache);
  selectFont();
  // The cast to unsigned char keeps characters above 127 from turning negative where char is
  // signed: 0xE9 must be asked for as 233, not -23.
  for (int32_t i = 0; i < count; ++i)
    w[static_cast<size_t>(i)] = static_cast<uint16_t>(cache->charWidth(static_cast<unsigned char>(text[static_cast<size_t>(i)])));
}

int32_t TextRun::widthOfChars(int32_t count) {
  if (count > length()) count = length();
  if (count <= 0) return 0;
  measureChars(count);
  int32_t sum = 0;
  for (int32_t i = 0; i < count; ++i) sum += shared_widths()[static_cast<size_t>(i)];
  return sum;
}

int32_t TextRun::measure() {
  width = widthOfChars(length());
  return width;
}

// Finds how many characters lie before a given x. With three characters of width 10, 25 leaves 5
// at the third, which is not less than half, so the result is 3; 24 leaves 4, so nearer is set and
// the result is 2. A rest of -1 means the x was reached inside the run or exactly at its end;
// otherwise rest is the room left over.
int32_t TextRun::fit(int32_t available, bool& nearer, int32_t& rest) {
  nearer = false;
  int32_t n = length();
  if (n > 0) measureChars(n);
  for (int32_t i = 0; i < n; ++i) {
    int32_t w = shared_widths()[static_cast<size_t>(i)];
    if (available - w <= 0) {
      rest = -1;
      nearer = available * 2 < w;
      return nearer ? i : i + 1;
    }
    available -= w;
  }
  rest = available;
  return n;
}

int32_t TextRun::lastSpace(int32_t index, bool& noSpace) const {
  noSpace = false;
  // An empty run brings the index to -1, so the loop is skipped and noSpace is reported.
  if (index >= length()) index = length() - 1;
  for (int32_t i = index; i >= 0; --i)
    if (text[static_cast<size_t>(i)] == ' ') return i;
  noSpace = true;
  return -1;
}

int32_t TextRun::widthWithoutTrailingBlanks() {
  // A single character keeps its stored width even if it is a blank, whereas a run of two or more
  // blanks gives 0.
  if (length() < 2) return width;
  int32_t n = length();
  while (n > 0 && text[static_cast<size_t>(n - 1)] == ' ') --n;
  return widthOfChars(n);
}

// Moves this run too, so a caller whose own start stays put must begin at the next run.
void TextRun::shiftFollowing(int32_t n) {
  for (TextRun* run = this; run; run = run->next) {
    run->start += n;
    run->nodeOffset += n;
  }
}

// Cuts the run in two and links the tail in behind it. A run starting at 100 with 8 characters,
// split at 3, keeps 3, and the tail starts at 103 with 5. An index of 0 or the full length is
// allowed and leaves one half empty.
TextRun* TextRun::splitAt(int32_t index) {
  assert(index >= 0 && index <= length());
  TextRun* tail = makeSibling();
  tail->text.assign(text.begin() + index, text.end());
  tail->foreground = foreground;
  tail->background = background;
  tail->fontFace = fontFace;
  tail->fontSize = fontSize;
  tail->fontStyle = fontStyle;
  tail->height = height;
  tail->descent = descent;
  // A break sits at the end of the run, so it goes with the tail; the head's flag is worked out
  // again from its own last character.
  tail->endsWithBreak = endsWithBreak;
  tail->breakChar = breakChar;
  tail->start = start + index;
  tail->node = node;
  tail->nodeOffset = nodeOffset + index;
  tail->line = line;
  text.resize(static_cast<size_t>(index));
  char last = text.empty() ? ' ' : text.back();
  endsWithBreak = last == '\r' || last == '\n';
  breakChar = endsWithBreak ? last : ' ';
  tail->previous = this;
  // The old successor must be linked to the tail before next is overwritten below.
  tail->next = next;
  if (next) next->previous = tail;
  next = tail;
  // The old width covered both halves. The tail can be measured only now that its font fields are
  // copied.
  measure();
  tail->measure();
  return tail;
}

void TextRun::deleteChar(int32_t index) {
  assert(index >= 0 && index < length());
  text.erase(text.begin() + index);
  // The flag describes the first character, so it goes when that character does.
  if (index == 0) startsWithTab = false;
  measure();
  // This run's start is unchanged; only the runs after it move back by one.
  if (next) next->shiftFollowing(-1);
}
