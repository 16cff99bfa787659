// LayoutLine: one line of a text box: a list of runs placed from the
// line's indent by the box's justification.  It answers the x of a
// position and the run under an x.
#pragma once

#include <cstdint>

#include "libnvlocal/script_obj.h"
#include "platform/qt/win_types.h"

class FormatState;
class LayoutBox;
class TextRun;

// How a box places its lines' content.
enum class Justification : int { kLeft = 0, kRight = 1, kCentre = 2, kBoth = 3 };

class LayoutLine : public ScriptObj {
 public:
  // kEndsWithLineEnd: a line end of preformatted text ends the line (its
  // last character); a place after the line lies before it.
  enum Flags : uint16_t { kFirstLine = 1, kLastLine = 2, kEndsWithLineEnd = 4 };
  // Where an x lies against a line's runs.
  enum class Where : int { kBefore, kInside, kAfter };

  LayoutLine() = default;
  LayoutLine(const LayoutLine&) = delete;
  LayoutLine& operator=(const LayoutLine&) = delete;
  ~LayoutLine() override;

  // Appends a run (the line takes it).
  void appendRun(TextRun* run);
  TextRun* lastRun() const;
  // The width limit less the run widths (negative when they overflow).
  int32_t freeWidth() const;
  int32_t contentX(Justification justification) const;
  // Height and descent from the runs; answers false for a line without
  // runs, which keeps its values.
  bool finish();
  // Re-measures the last run without its trailing spaces, so right and
  // both justification end flush with the right edge.
  void trimTrailingBlanks();
  void setFormat(const FormatState& state, int32_t width, bool firstLine);
  // Re-formats at an element that breaks before it; answers true (keeping
  // the old limit) when the runs no longer fit and a new line is needed.
  bool reformat(const FormatState& state, int32_t width, bool firstLine);
  // The run under x (x inside it in `inRun`); null on a line without runs.
  TextRun* runAtX(int32_t x, Justification justification, int32_t& inRun, Where& where) const;
  int32_t xOfIndex(int32_t index, Justification justification) const;
  // The first and end position index of the line.
  void range(int32_t& first, int32_t& end) const;
  // Moves the line and its runs by n positions.
  void shift(int32_t n);
  // Paints the line whose box content starts at x and whose top is y
  // (window coordinates): the band left and right of the runs in the
  // background (not when printing), each run clipped to its rectangle.
  void paint(int32_t x, int32_t y, const win::RECT& update, Justification justification);

  TextRun* firstRun = nullptr;
  LayoutBox* box = nullptr;
  int32_t start = 0;
  int16_t widthLimit = 0;
  int16_t height = 0;
  int16_t indent = 0;
  int16_t descent = 0;
  uint16_t flags = 0;
};
