// SourceLineArray: the lines of the source view's text box, edited in
// place when single characters are typed or deleted.  Its runs are source
// runs whose start and node offset are text offsets; a line's end
// character is not stored but marked on its last run.
#pragma once

#include <cstdint>

#include "views/layout/line_array.h"

class FormatState;
class SourceLineArray;

class SourceLine : public LayoutLine {
 public:
  explicit SourceLine(SourceLineArray* owner) : lines(owner) {}
  SourceLineArray* lines;
};

class SourceLineArray : public LineArray {
 public:
  // The widest a source line may be laid out.
  static constexpr int16_t kWidthLimit = 1000;

  // `format` is the source layout's format state, for the first line and
  // the first run.
  explicit SourceLineArray(const FormatState* format) : format_(format) {}

  // A new empty line taking its limit and indent from line 0 (or the
  // format); the caller places it.
  SourceLine* makeLine();
  // A new source run of the font and colours of the line's first run,
  // line 0's first run or the format.
  TextRun* makeRun(const LayoutLine* line);
  // The index of the line that holds a text offset; -1 for none.
  int32_t lineOfOffset(int32_t offset) const;
  // A character typed at a text offset: a line end splits its line.
  // Answers false when no line holds the offset.
  bool insertChar(int32_t offset, char c);
  // The character at a text offset deleted: a line end joins the next
  // line in.  Answers false when no line holds the offset.
  bool deleteChar(int32_t offset, char c);
  // Positions that show nothing (a typing run's marks) put in at a text
  // offset: what follows moves on by `count`.  Answers false when no line
  // holds the offset.
  bool insertHidden(int32_t offset, int32_t count);

 private:
  void shiftFrom(int32_t index, int32_t n);

  const FormatState* format_;
};
