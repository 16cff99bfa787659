// TextRun: the smallest laid-out piece of a line: a stretch of characters
// in one font and colour, a tag icon, a reference icon, a replaced element
// or an empty caret place.  Runs are plain objects linked in a list on
// their line; the kinds are in run_kinds.h.
//
// Hit codes a run or line answers (the last field of LayoutHit).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/qt/win_types.h"

class DocNode;
class FormatState;
class LayoutLine;
class LayoutSurface;

enum HitCode : int32_t {
  kHitCaretPlace = 0,
  kHitElementStart = 1,
  kHitElementEnd = 2,
  kHitEntityRef = 3,
  kHitCharRef = 4,
  kHitCommentStart = 5,
  kHitCommentEnd = 6,
  kHitPiStart = 7,
  kHitPiEnd = 8,
  kHitMarkedStart = 9,
  kHitMarkedEnd = 10,
  kHitReplaced = 11,
  kHitText = 12,
  kHitPrefix = 13,
  kHitSuffix = 14,
  kHitBeforeLine = 15,
  kHitAfterLine = 16,
  kHitColumnBorder = 17,
  kHitRowBorder = 18,
};

// The most characters one run holds, so fitting and drawing stay bounded.
constexpr int32_t kMaxRunChars = 1024;

class TextRun {
 public:
  enum Kind : int32_t {
    kPlainText = 0,
    kGeneratedText = 1,
    kStartTag = 2,
    kEndTag = 3,
    kReplaced = 4,
    kEntityRef = 5,
    kCharRef = 6,
    kEmpty = 11,
  };

  explicit TextRun(int32_t kind = kEmpty);
  TextRun(const TextRun&) = delete;
  TextRun& operator=(const TextRun&) = delete;

  // ---- operations, in table order ----
  virtual ~TextRun();
  virtual void draw(int32_t x, int32_t top, int32_t baseline, const win::RECT& clip);
  virtual int32_t endIndex() { return start + 1; }
  virtual int32_t hitCode(int32_t /*x*/) { return kHitCaretPlace; }
  virtual int32_t indexAtX(int32_t x) { return x * 2 < width ? start : start + 1; }
  virtual int32_t xOfIndex(int32_t index) { return index <= start ? 0 : width; }

  // Fills the run from document text, at most `count` source characters
  // and never past kMaxRunChars stored; answers the characters consumed.
  int32_t appendText(const char* source, int32_t count);
  // Fills the run from source-view text (tabs become spaces; line ends set
  // the break flag without being stored).
  int32_t appendSourceText(const char* source, int32_t count);
  // Takes font and colours from the format and selects the font in the
  // font cache.
  void setFormat(const FormatState& state);
  // Selects the run's font in the font cache.
  void selectFont() const;
  // Measures the whole text; answers the width (also stored).
  int32_t measure();
  // How many characters fit into `available` pixels.  A character that
  // exactly fills the rest does not fit; `nearer` tells that the point lies
  // in the left half of the first character that does not fit (the count
  // then stops before it).  `rest` is -1 when not all fit.
  int32_t fit(int32_t available, bool& nearer, int32_t& rest);
  // The index of the space at or before `index`; -1 (and noSpace) when
  // there is none.
  int32_t lastSpace(int32_t index, bool& noSpace) const;
  // The width of the text without its trailing spaces (texts of at least
  // two characters; others answer the width).
  int32_t widthWithoutTrailingBlanks();
  // Pixels of the characters before `count`.
  int32_t widthOfChars(int32_t count);
  // Moves the start and node offset of this run and every later run on
  // its line by n.
  void shiftFollowing(int32_t n);
  // Splits at a character index: the characters from it on go to a new
  // run linked after this one (answered).
  TextRun* splitAt(int32_t index);
  // Deletes the character at a character index; later runs move by -1.
  void deleteChar(int32_t index);

  // The pane the run draws into (through its line and box), or none.
  LayoutSurface* pane() const;
  // Fills the clip rectangle with the run's background (not when
  // printing); answers the pane, or none when there is nothing to draw on.
  LayoutSurface* fillClip(const win::RECT& clip) const;
  // Draws the text with the marks of invisible characters (the setting
  // `invisible_chars`, "#++.~": tab, CR, LF, space, other).
  void drawWithMarks(int32_t x, int32_t baseline);

  // The shared array of character widths the last measurement filled.
  static const std::vector<uint16_t>& widths();

  int32_t kind;
  TextRun* previous = nullptr;
  TextRun* next = nullptr;
  LayoutLine* line = nullptr;
  int32_t start = 0;
  DocNode* node = nullptr;
  int32_t nodeOffset = 0;
  std::vector<char> text;  // the buffer; its size is the length
  int16_t foreground = 0;
  int16_t background = 0;
  int32_t height = 0;
  int32_t width = 0;
  uint16_t fontFace = 0;
  int16_t fontSize = 0;
  uint16_t fontStyle = 0;
  int16_t descent = 0;
  bool startsWithTab = false;
  bool endsWithBreak = false;
  // An end tag of preformatted text: a place past the line lies before it.
  bool closesPreformatted = false;
  char breakChar = ' ';

  int32_t length() const { return static_cast<int32_t>(text.size()); }

 protected:
  // Fills the shared width array for the first `count` characters.
  void measureChars(int32_t count);
  // Makes the run a new run of the same kind for splitting.
  virtual TextRun* makeSibling() { return new TextRun(kind); }
};
