// SourceView: the layout of a document without rules: plain text and the
// markup text of the source view.  The root's text is scanned into a
// markup token tree and shown as lines of one fixed height, each token in
// the colour of its kind; only the lines of the laid-out window are built,
// in one DocumentTextBox.  The scroll unit is the line; positions are
// offsets in the root's text.
//
// While a typing run is open (the root holds its typing marker) the text
// is never scanned again: typed and deleted characters edit the window's
// lines in place, and the scan after the run replaces them.  Before the
// window moves or is rebuilt the open typing run is ended.
//
// The scanned text is copied, so that lines built from the token tree
// never read past a text that changed since the scan.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "styles/format_state.h"
#include "views/layout/layout_engine.h"

class DocumentTextBox;
class MarkupTokenTree;
class SourceLine;
class TextNode;
struct LayoutContext;

class SourceView : public LayoutEngine {
 public:
  // The colour table's size: one entry per token node type (0 to 14), the
  // view's text colour (15) and its background (16).
  static constexpr int kColourCount = 17;
  static constexpr int kTextColour = 15;
  static constexpr int kBackgroundColour = 16;

  // `root` is the document's root node, whose text is shown.
  SourceView(LayoutContext* context, DocNode* root);
  ~SourceView() override;

  void rebuild() override;
  void moveToIndex(int32_t index) override;
  void moveToLocation(DocNode* node, int32_t offset) override;
  int32_t indexAtY(int32_t y) override;
  bool yOfIndex(int32_t index, int32_t& y) override;
  void scrollSteps(int32_t& lineStep, int32_t& pageStep) override;
  int32_t extent() override { return lineCount_; }
  void rangeRemoving(const DocLocation& /*range*/) override {}
  void rangeInserted(const DocLocation& range) override;
  void nodeReplaced(DocNode* /*newNode*/, DocNode* /*oldNode*/) override {}
  void formatChanged(DocNode* node, FormatValue* previous) override;
  void styleChanged(DocNode* node, StyleRecord* previous) override;
  int32_t extendDown(int32_t pixels) override;
  int32_t extendUp(int32_t pixels) override;
  int32_t dropTop(int32_t pixels) override;
  int32_t dropBottom(int32_t pixels) override;
  void restart(int32_t pixels) override;
  int32_t height() override;
  void paint(int32_t originX, int32_t originY, const win::RECT& update) override;
  void caretBox(DocNode* node, int32_t offset, bool bias, int32_t& x, int32_t& y, int32_t& height) override;
  void lineTop(DocNode* node, int32_t offset, bool bias, int32_t& x, int32_t& y, bool& atWindowStart) override;
  void lineBottom(DocNode* node, int32_t offset, bool bias, int32_t& x, int32_t& y, bool& atWindowEnd) override;
  LayoutHit hitTest(int32_t x, int32_t y, DocNode*& node, int32_t& offset, bool& atLineStart) override;
  int compareWithWindow(DocNode* node, int32_t offset, bool bias) override;
  void typingStarted() override {}
  void refreshText() override;
  bool charInserted(DocNode* node, int32_t offset, int character) override;
  bool charDeleted(DocNode* node, int32_t offset, int character) override;
  void typingRunOpened(DocNode* node, int32_t offset) override;
  void shiftAfterInsert(DocNode* node, int32_t offset, int32_t count) override;
  void shiftAfterDelete(DocNode* node, int32_t offset, int32_t count) override;
  // Answers the content width: the widest line in average characters.
  int32_t snapY(int32_t value, int32_t step, int32_t& remainder) override;
  // Answers the average character width of the source font.
  int32_t snapX(int32_t value, int32_t step, int32_t& remainder) override;

  // Reads the colour table from the settings `source_color_*`.
  void readColours();
  // The view's background becomes the table's background colour.
  void applyBackground();

  int32_t lineCount() const { return lineCount_; }
  int32_t widestLine() const { return widest_; }
  int32_t topLine() const { return topLine_; }
  int32_t firstOffset() const { return firstOffset_; }
  int32_t endOffset() const { return endOffset_; }
  int16_t lineHeight() const { return lineHeight_; }
  uint16_t colour(int index) const { return colours_[static_cast<size_t>(index)]; }
  DocumentTextBox& textBox() const { return *box_; }
  // The token tree of the last scan (none for an empty text).
  const MarkupTokenTree* tree() const { return tree_.get(); }

 private:
  // The root holds its typing marker while a typing run is open.
  bool typingOpen() const;
  // Ends the open typing run of the document window, if any.
  void endTyping();
  void scan();
  void computeLineHeight();
  void rebuildLines();
  // Line i of the text, built from the token cursor; null beyond the text.
  SourceLine* buildLine(int32_t i);
  // Line i without colours, when the token tree was abandoned.
  SourceLine* buildPlainLine(int32_t i);
  // The text offset where line i starts, by counting line ends.
  int32_t plainLineStart(int32_t i);
  // Adds one run of text[from, from + count) in the colour to the line.
  void addRuns(SourceLine* line, uint32_t from, uint32_t count, uint16_t colour);
  void finishLine(SourceLine* line);
  void finishBox();
  void updateOffsets();
  // The window line holding a text offset, clamped to the window.
  int32_t windowLineOf(int32_t offset) const;
  int32_t lineChars(int32_t windowLine) const;
  void damageFrom(int32_t windowLine, bool toBottom);

  LayoutContext* context_;
  TextNode* root_;
  std::unique_ptr<DocumentTextBox> box_;
  FormatState rootRecord_;
  FormatState format_;
  int16_t lineHeight_ = 1;
  int32_t lineCount_ = 0;
  int32_t widest_ = 0;
  int32_t topLine_ = 0;
  int32_t firstOffset_ = 0;
  int32_t endOffset_ = 0;
  std::array<uint16_t, kColourCount> colours_{};
  std::string text_;
  std::unique_ptr<MarkupTokenTree> tree_;
  // The last line start found by counting (line, offset).
  int32_t plainLine_ = 0;
  int32_t plainOffset_ = 0;
};
