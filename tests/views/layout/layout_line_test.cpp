// Lines and line arrays: placement by justification, the run under an x,
// the x of a position, trailing blanks, shifting, and the array's growth
// and removal.
#include "views/layout/layout_line.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "styles/font_cache.h"
#include "tests/views/window/view_test_support.h"
#include "views/layout/line_array.h"
#include "views/layout/source_line_array.h"
#include "views/layout/run_kinds.h"

namespace {

// Text is set in the fixed-width face mono_, where a character is a_ pixels wide, so the tests can
// write widths and places as multiples of a_.
class LayoutLineTest : public viewtest::MonoFontTest {
 protected:
  // Appends a measured text run at a position index.
  PlainTextRun* add(LayoutLine& line, const std::string& s, int32_t start) {
    // The test keeps no ownership: the run goes to the line, and the returned pointer is only for
    // comparing.
    auto* r = new PlainTextRun();
    r->fontFace = mono_;
    r->fontSize = 12;
    r->text.assign(s.begin(), s.end());
    r->start = start;
    r->nodeOffset = start;
    r->height = 15;
    r->descent = 3;
    // Measuring needs the face, the size and the text, so it comes after they are set and before
    // the line gets the run.
    r->measure();
    line.appendRun(r);
    return r;
  }
};

TEST_F(LayoutLineTest, ContentXFollowsTheJustification) {
  LayoutLine line;
  line.indent = 10;
  add(line, "abc", 0);
  // The limit leaves 7 free pixels beside the text and does not include the indent. Right adds all
  // 7 to the indent (10 + 7 = 17); centre adds the rounded-down half (10 + 3 = 13).
  line.widthLimit = static_cast<int16_t>(3 * a_ + 7);  // odd free width
  struct Case {
    Justification justification;
    int x;
  } cases[] = {
      {Justification::kLeft, 10},
      {Justification::kRight, 17},
      {Justification::kCentre, 13},  // the extra pixel goes to the right
      {Justification::kBoth, 10},
  };
  for (const Case& c : cases) EXPECT_EQ(line.contentX(c.justification), c.x) << int(c.justification);
  // Now the text is one advance too wide. freeWidth() reports the negative amount as it is, and
  // contentX() does not let it pull the line left of its indent.
  line.widthLimit = static_cast<int16_t>(2 * a_);
  EXPECT_EQ(line.freeWidth(), -a_);
  EXPECT_EQ(line.contentX(Justification::kRight), 10) << "an overflowing line starts at its indent";

  // finish() takes height and descent from the runs. Without runs it returns false and leaves a
  // height set beforehand alone.
  EXPECT_TRUE(line.finish());
  EXPECT_EQ(line.height, 15);
  EXPECT_EQ(line.descent, 3);
  LayoutLine empty;
  empty.height = 4;
  EXPECT_FALSE(empty.finish());
  EXPECT_EQ(empty.height, 4);
}

TEST_F(LayoutLineTest, RunAtXBeforeInsideAndAfter) {
  LayoutLine line;
  line.indent = 20;
  line.widthLimit = 500;
  TextRun* first = add(line, "abc", 0);
  TextRun* second = add(line, "de", 3);
  // inRun is x less the left edge of the run found, so it can be negative or exceed the run's
  // width. The first run spans 20 to 20 + 3a_; its right edge still belongs to it, and the second
  // run answers from the next pixel on.
  struct Case {
    int x;
    TextRun* run;
    int inRun;
    LayoutLine::Where where;
  } cases[] = {
      {16, first, -4, LayoutLine::Where::kBefore},
      {17, first, -3, LayoutLine::Where::kInside},  // 3 pixels of slack
      {20 + a_, first, a_, LayoutLine::Where::kInside},
      {20 + 3 * a_, first, 3 * a_, LayoutLine::Where::kInside},
      {21 + 3 * a_, second, 1, LayoutLine::Where::kInside},
      {21 + 5 * a_, second, 2 * a_ + 1, LayoutLine::Where::kAfter},
  };
  for (const Case& c : cases) {
    int32_t inRun = 0;
    LayoutLine::Where where = LayoutLine::Where::kInside;
    EXPECT_EQ(line.runAtX(c.x, Justification::kLeft, inRun, where), c.run) << c.x;
    EXPECT_EQ(inRun, c.inRun) << c.x;
    EXPECT_EQ(where, c.where) << c.x;
  }
  for (int32_t i = 0; i <= 5; ++i) EXPECT_EQ(line.xOfIndex(i, Justification::kLeft), 20 + i * a_) << i;

  // Starting from -1 shows that range() itself wrote the 0.
  int32_t from = -1, to = -1;
  line.range(from, to);
  EXPECT_EQ(from, 0);
  EXPECT_EQ(to, 5);
  // shift() moves the line's own start and its runs together, so 0-5 becomes 7-12.
  line.shift(7);
  line.range(from, to);
  EXPECT_EQ(line.start, 7);
  EXPECT_EQ(from, 7);
  EXPECT_EQ(to, 12);
}

// The run is four advances wide, two of them blanks. With the blanks counted the line would start
// at 10a_ - 4a_ = 6a_; finishBox() drops them, which gives 8a_.
TEST_F(LayoutLineTest, RightJustifiedLinesEndFlushWithoutTrailingBlanks) {
  LineArray lines;
  for (int i = 0; i < 2; ++i) {
    auto* line = new LayoutLine();
    line->widthLimit = static_cast<int16_t>(10 * a_);
    add(*line, "ab  ", 0);
    lines.append(line);
  }
  lines.finishBox(Justification::kRight);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(lines.get(i)->contentX(Justification::kRight), 8 * a_) << "the last glyph ends at the right edge";
    EXPECT_EQ(lines.get(i)->flags & LayoutLine::kLastLine, i == 1 ? int(LayoutLine::kLastLine) : 0);
  }
  LineArray left;
  auto* line = new LayoutLine();
  add(*line, "ab  ", 0);
  left.append(line);
  left.finishBox(Justification::kLeft);
  EXPECT_EQ(line->lastRun()->width, 4 * a_) << "left justification keeps the blanks";
}

// Heights tell the lines apart: the eleven appended ones have 1 to 11, 66 in total, and the
// prepended one has 100.
TEST_F(LayoutLineTest, LineArrayGrowsByTenAndClosesUpRemovedLines) {
  LineArray lines;
  for (int i = 0; i < 11; ++i) {
    auto* line = new LayoutLine();
    line->height = static_cast<int16_t>(i + 1);
    EXPECT_EQ(lines.append(line), i);
    EXPECT_EQ(lines.capacity(), i < 10 ? 10 : 20);
  }
  auto* top = new LayoutLine();
  top->height = 100;
  lines.prepend(top);
  EXPECT_EQ(lines.count(), 12);
  EXPECT_EQ(lines.get(0), top);
  EXPECT_EQ(lines.get(12), nullptr);
  EXPECT_EQ(lines.get(-1), nullptr);
  EXPECT_EQ(lines.totalHeight(), 100 + 66);

  // With the tall line in front, index 10 holds height 10 and only two lines are left from there.
  // Removing index 0 as well leaves heights 1 to 9.
  EXPECT_EQ(lines.remove(10, 5), 2) << "the range is clamped to the count";
  EXPECT_EQ(lines.remove(0, 1), 1);
  EXPECT_EQ(lines.count(), 9);
  EXPECT_EQ(lines.get(0)->height, 1);
  EXPECT_EQ(lines.get(8)->height, 9);
  lines.shrink();
  EXPECT_EQ(lines.capacity(), 9);
  // Keeps the first five lines: 1 + 2 + 3 + 4 + 5 = 15.
  lines.adjustCount(5);
  EXPECT_EQ(lines.totalHeight(), 15);
  lines.clear();
  EXPECT_EQ(lines.count(), 0);
  EXPECT_EQ(lines.get(0), nullptr);
}

}  // namespace

namespace {

// Source lines of "abcd\nef\ngh" built as the source view fills them.
class SourceLinesTest : public LayoutLineTest {
 protected:
  void SetUp() override {
    LayoutLineTest::SetUp();
    lines_ = std::make_unique<SourceLineArray>(nullptr);
    int32_t at = 0;
    for (const char* text : {"abcd", "ef", "gh"}) {
      SourceLine* line = lines_->makeLine();
      line->start = at;
      PlainTextRun* run = add(*line, text, at);
      at += run->length();
      // A break takes an offset of its own but is no part of the run's text, so "ef" starts at 5,
      // not 4. The last line has no break.
      if (std::string(text) != "gh") {
        run->endsWithBreak = true;
        run->breakChar = '\n';
        ++at;
      }
      line->finish();
      lines_->append(line);
    }
  }
  // Each line's text range and texts, as "first-end:text|text".
  std::vector<std::string> lines() const {
    std::vector<std::string> out;
    for (int32_t i = 0; i < lines_->count(); ++i) {
      int32_t first = 0, end = 0;
      lines_->get(i)->range(first, end);
      std::string s = std::to_string(first) + "-" + std::to_string(end) + ":";
      for (TextRun* r = lines_->get(i)->firstRun; r; r = r->next) {
        if (r != lines_->get(i)->firstRun) s += "|";
        s += std::string(r->text.begin(), r->text.end());
      }
      out.push_back(s);
    }
    return out;
  }
  std::unique_ptr<SourceLineArray> lines_;
};

TEST_F(SourceLinesTest, EnterSplitsTheLineAndShiftsTheFollowingOnes) {
  EXPECT_EQ(lines(), (std::vector<std::string>{"0-4:abcd", "5-7:ef", "8-10:gh"}));
  EXPECT_EQ(lines_->lineOfOffset(7), 1);
  EXPECT_EQ(lines_->lineOfOffset(11), -1);
  EXPECT_EQ(lines_->get(1)->widthLimit, lines_->get(0)->widthLimit) << "a new line takes line 0's limit";

  // The new break takes offset 2, so "cd" starts at 3 and later lines move by one. The old '\n'
  // goes with the second half, and the first half ends in the new '\r'.
  ASSERT_TRUE(lines_->insertChar(2, '\r'));
  EXPECT_EQ(lines(), (std::vector<std::string>{"0-2:ab", "3-5:cd", "6-8:ef", "9-11:gh"}));
  EXPECT_EQ(lines_->get(0)->lastRun()->breakChar, '\r');
  EXPECT_EQ(lines_->get(1)->lastRun()->breakChar, '\n');

  // A character typed inside a run splits it in three, and the tail is measured again.
  ASSERT_TRUE(lines_->insertChar(7, 'x'));
  EXPECT_EQ(lines(), (std::vector<std::string>{"0-2:ab", "3-5:cd", "6-9:e|x|f", "10-12:gh"}));
  EXPECT_EQ(lines_->get(2)->lastRun()->width, a_);
}

TEST_F(SourceLinesTest, DeletingALineEndJoinsTheNextLineIn) {
  ASSERT_TRUE(lines_->deleteChar(4, '\n'));
  EXPECT_EQ(lines(), (std::vector<std::string>{"0-6:abcd|ef", "7-9:gh"}));
  EXPECT_EQ(lines_->count(), 2);

  ASSERT_TRUE(lines_->deleteChar(1, 'b'));
  EXPECT_EQ(lines(), (std::vector<std::string>{"0-5:acd|ef", "6-8:gh"}));
  EXPECT_EQ(lines_->get(0)->firstRun->width, 3 * a_);
  // An offset beyond the text is refused.
  EXPECT_FALSE(lines_->deleteChar(40, 'q'));
}

}  // namespace
