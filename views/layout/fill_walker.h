// LayoutWalker and FillWalker: the walks that turn document positions into
// the lines of a box.
//
// A LayoutWalker walks the tree in document order with the format stack of
// its document window kept in step (a node's format is pushed on entering
// it and popped on leaving), counting positions exactly as
// comparePositions and move_position count them: an element's start and
// end one each, each character of text, each reference and affix one;
// the text between two typing markers not at all.  Its walk is done when
// the positions to do are counted.
//
// The FillWalker fills one LineListBox: it makes runs for text, tags,
// references, affixes and replaced elements, wraps text greedily at
// spaces into the available width of each line and takes the box's
// margins from the block spaces of the elements that break inside it.
// Generated text (affixes, entities shown as text) never advances the
// positions: the node that generates it counts as one.
//
// A table's caption (an element beside the table's body) has its lines
// as wide as the table and where the table stands.
//
// A floating picture (ReplacedBox::floating) is placed at the left or
// right edge of the line where it stands, at that line's top (the next
// line's when the line has no room left for it); that line and the lines
// after it are narrowed beside it until its bottom.  The box keeps the
// float; the lines of the boxes after it flow beside it too (the floats
// carried into a box narrow its lines likewise).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "document/tree/view_walker.h"
#include "document/tree/visible_positions.h"

class FormatState;
class LayoutLine;
class LineArray;
class LineListBox;
class TextRun;
struct LayoutContext;

class LayoutWalker : public ViewWalker {
 public:
  explicit LayoutWalker(LayoutContext* context);

  bool done() const { return positionsDone >= positionsToDo; }
  // The width a line may fill: the format's text width (first-line or
  // not) less, on screen, a reduction of the non-first-line text width ÷
  // 200 times the font size, so that text laid out on screen still fits
  // when printed.
  int32_t lineWidth(bool first) const;
  // The format of the node being walked.
  FormatState& format() const;
  // Whether the window shows the node's tags.
  bool showsTags(const DocNode* node) const;
  // Whether the element has no end tag to show (declared EMPTY, or a
  // content reference).
  bool endsWithoutTag(const DocNode* node) const;

  LayoutContext* context;
  int32_t lineCount = 0;
  DocNode* container = nullptr;
  int32_t nodeOffset = 0;
  int32_t positionsDone = 0;
  int32_t positionsToDo = 0;
  int16_t remainingWidth = 0;
  int16_t availableWidth = 0;
  bool firstLine = false;
  uint32_t stackPosition = 0;
};

// The pixels of a block space: a percentage of the format's line height,
// else internal units converted to vertical device pixels.
int32_t block_space_pixels(int32_t units, bool percent, const FormatState& format);

class FillWalker : public LayoutWalker {
 public:
  explicit FillWalker(LayoutContext* context);
  ~FillWalker() override;

  // Fills the box with the lines of `count` positions from (node, offset);
  // answers where the walk stopped.
  DocPosition run(LineListBox* box, DocNode* node, int32_t offset, int32_t count);

  bool onScanStart() override;
  bool onTextRun(const char* text, uint32_t length) override;
  bool onNonTextRun(DocNode* node, uint32_t from, uint32_t to) override;
  int onEnterNode(DocNode* node) override;
  bool onLeaveNode(DocNode* node) override;
  void onScanEnd(bool completed) override;

  // Wraps text into the current and new lines.  Document text (generator
  // null) advances the offset and the positions; generated text does not.
  void wrapTextIntoLines(const char* text, int32_t length, DocNode* generator, bool generated);

 private:
  struct Place {
    DocNode* node = nullptr;
    int32_t offset = 0;
    int32_t position = 0;
  };

  void boxMetrics(const FormatState& format);
  void beginLine();
  // Finishes and appends the current line, then begins a new one.
  void breakLine();
  // A run the line cannot take while it has runs goes to a new line.
  void makeRoomFor(int32_t width);
  void addRun(TextRun* run);
  void addEmptyRun(DocNode* node, int32_t offset, int32_t position, int32_t height);
  void addTagRun(DocNode* node, bool start);
  void addCharacterRun(DocNode* node, int character);
  void addEntityRun(DocNode* node);
  void addCharRefRun(DocNode* node);
  void addReplacedRun(DocNode* node);
  // A floating picture's run: no room in the line; answers false for a
  // picture wider than the line, which stays in its line.
  bool addFloatRun(TextRun* run, int32_t width, int32_t height, bool right);
  void placeFloat(TextRun* run, int32_t width, int32_t height, bool right);
  // The line's room as its format gives it (taken after each format), then
  // between the floats beside the line's top.
  void takeLineRoom();
  void narrowBesideFloats();
  // A table's caption: its lines span the table, not the page.
  void spanTable(const DocNode* node);
  // The block-start steps of an element or affix that breaks before it.
  void breakBefore(DocNode* node, bool replaced);
  int enterElement(DocNode* node);
  int enterAffix(DocNode* node);
  // Leaving an element (also run for a replaced element on entering it).
  bool leaveElement(DocNode* node);
  // A line end or space right after a block that ends the box one
  // position early belongs to the box.
  void takeTrailingBreak(DocNode* node, bool spaceToo);
  void noteSpace(int16_t& largest, int32_t pixels);

  struct PendingFloat {
    TextRun* run;
    int32_t width;
    int32_t height;
    bool right;
  };

  std::unique_ptr<LayoutLine> line_;
  // The top of the line being filled, below the box's top margin.
  int32_t lineTop_ = 0;
  int32_t roomLeft_ = 0;
  int32_t roomWidth_ = 0;
  // Floats that stand at the next line's top.
  std::vector<PendingFloat> pendingFloats_;
  // The caption being filled, and the table's place its lines take.
  const DocNode* caption_ = nullptr;
  int32_t captionLeft_ = 0;
  int32_t captionWidth_ = 0;
  LineArray* lines_ = nullptr;
  LineListBox* box_ = nullptr;
  int16_t topSpace_ = 0;
  int16_t bottomSpace_ = 0;
  Place emptyPlace_;
  bool elementSeen_ = false;
  bool typing_ = false;
};
