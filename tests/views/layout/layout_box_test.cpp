// Layout boxes: proportional indexes, the caret and hits of positions, the
// repair after one typed or deleted character (what it invalidates), and
// painting boxes of lines and runs.
#include "views/layout/layout_box.h"

#include "views/layout/layout_box.h"

#include "tests/views/layout/layout_test_support.h"

#include <gtest/gtest.h>

#include <QImage>

#include <functional>
#include <string>

#include "platform/qt/update_area.h"

using viewtest::pixel;

namespace {

constexpr win::COLORREF kWhite = win::rgb(255, 255, 255);

class LayoutBoxTest : public layouttest::LayoutTest {
 protected:
  // The update rectangle after a repair (the window's own is emptied first).
  win::RECT repaired(const std::function<void()>& edit) {
    win::test::pump();
    win::validate_rect(pane_->drawWindow(), nullptr);
    edit();
    win::RECT r{};
    win::get_update_rect(pane_->drawWindow(), &r, false);
    return r;
  }
  // The pane's picture after it painted the box.
  QImage painted(LayoutBox* box, const char* file) {
    pane_->box = box;
    pane_->invalidateDocRect(nullptr);
    win::test::pump();
    QImage image = win::test::picture(pane_->drawWindow());
    image.save((std::filesystem::temp_directory_path() / file).c_str());
    return image;
  }
  // Whether any pixel of the rectangle is darker than mid-grey.
  static bool inked(const QImage& image, int left, int top, int right, int bottom) {
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x)
        if (qGray(image.pixel(x, y)) < 128) return true;
    return false;
  }
};

TEST_F(LayoutBoxTest, ProportionalIndexAndY) {
  LineListBox box(&context_);
  box.length = 10;
  for (int32_t y : {0, 5, 100}) EXPECT_EQ(box.indexAtY(y), 0) << "a box of no height, y " << y;
  box.length = 0;
  box.topMargin = 20;
  EXPECT_EQ(box.yOfIndex(3), 0) << "a box of no positions";

  // A long paragraph: a million positions over 60000 pixels needs 64-bit
  // intermediates both ways.
  box.length = 1000000;
  box.topMargin = 30000;
  box.bottomMargin = 30000;
  struct Case {
    int32_t y;
    int32_t index;
    int32_t yOfIndex;  // rounded down
  } cases[] = {{0, 0, 0}, {30000, 500000, 30000}, {59999, 999983, 59998}};
  for (const Case& c : cases) {
    EXPECT_EQ(box.indexAtY(c.y), c.index) << c.y;
    EXPECT_EQ(box.yOfIndex(c.index), c.yOfIndex) << c.index;
  }
}

TEST_F(LayoutBoxTest, EditsInItsFirstNodeMoveTheBoxStart) {
  load("<P>a</P>");
  DocNode* doc = element("DOC");
  struct Case {
    const char* what;
    bool insert;
    int32_t at;
    int32_t count;
    int32_t offset;  // the box's offset after, from 10
  } cases[] = {
      {"inserted before", true, 4, 3, 13},
      {"inserted at the start", true, 10, 3, 13},
      {"inserted after", true, 11, 3, 10},
      {"deleted before", false, 4, 3, 7},
      {"deleted at the start", false, 10, 3, 10},
      {"deleted over the start", false, 8, 5, 8},
  };
  for (const Case& c : cases) {
    LineListBox box(&context_);
    box.node = doc;
    box.offset = 10;
    if (c.insert)
      box.shiftAfterInsert(doc, c.at, c.count);
    else
      box.shiftAfterDelete(doc, c.at, c.count);
    EXPECT_EQ(box.offset, c.offset) << c.what;
  }
}

TEST_F(LayoutBoxTest, HitTestAtTheCaretOfEveryTextPositionAnswersIt) {
  // Over several lines, with tags shown and hidden; caret places at line
  // starts belong to the line they start (bias 1).
  const std::string words = "one two three four five six seven eight nine ten";
  for (bool tags : {false, true}) {
    load("<P>" + words + " <EM>eleven twelve</EM> thirteen</P>");
    context_.showTags = tags;
    DocNode* p = element("P");
    DocNode* em = element("EM");
    LineListBox* box = fill(p);
    ASSERT_GE(box->lines()->count(), 3);
    for (DocNode* node : {p, em}) {
      for (uint32_t at = 0; at <= node->length(); ++at) {
        int32_t x = 0, bottom = 0, height = 0;
        box->caretBox(node, static_cast<int32_t>(at), true, x, bottom, height);
        DocNode* hitNode = nullptr;
        int32_t hitOffset = -1;
        bool atStart = false;
        LayoutHit hit;
        box->hitTest(x, bottom - 1, hitNode, hitOffset, atStart, hit);
        ASSERT_NE(hitNode, nullptr);
        if (tags) {
          EXPECT_EQ(comparePositions(node, at, hitNode, static_cast<uint32_t>(hitOffset)), 0)
              << (node == p ? "P " : "EM ") << at << " x " << x;
          continue;
        }
        // Without tags the end of EM and the place after it (and its start
        // and the place before it) are drawn at one place: the hit answers
        // one of them, whose caret is the same.
        int32_t hitX = 0, hitBottom = 0;
        box->caretBox(hitNode, hitOffset, true, hitX, hitBottom, height);
        EXPECT_EQ(hitX, x) << (node == p ? "P " : "EM ") << at;
        EXPECT_EQ(hitBottom, bottom) << (node == p ? "P " : "EM ") << at;
      }
    }
  }
}

TEST_F(LayoutBoxTest, HitsLeftAndRightOfALineAndOnAReference) {
  const std::string a(static_cast<size_t>(columns_ - 6), 'a');
  load("<P>" + a + " bbb ccc</P>");
  DocNode* p = element("P");
  LineListBox* box = fill(p);
  ASSERT_EQ(describe(*box), a + " bbb /ccc");
  int32_t top = 0;
  LayoutLine* second = box->lines()->get(box->lineAtY(box->topMargin + lineHeight_ + 2, top));
  ASSERT_EQ(second, box->lines()->get(1));
  DocNode* node = nullptr;
  int32_t offset = -1;
  bool atStart = false;
  LayoutHit hit;
  box->hitTest(second->indent - 4, top + 2, node, offset, atStart, hit);
  EXPECT_EQ(hit.code, kHitBeforeLine);
  EXPECT_TRUE(atStart);
  EXPECT_EQ(node, p);
  EXPECT_EQ(offset, columns_ - 1) << "the offset of the line's first character";
  // Right of the last run: code 16 and the run's end.
  box->hitTest(second->indent + 10 * a_, top + 2, node, offset, atStart, hit);
  EXPECT_EQ(hit.code, kHitAfterLine);
  EXPECT_EQ(offset, static_cast<int32_t>(p->length()));

  // The middle of an entity marker answers the reference itself.
  load("<P>ab&co;cd</P>");
  box = fill(element("P"));
  LayoutLine* line = box->lines()->get(0);
  TextRun* marker = line->firstRun->next;
  ASSERT_EQ(marker->kind, TextRun::kEntityRef);
  box->hitTest(line->indent + 2 * a_ + marker->width / 2, box->topMargin + 2, node, offset, atStart, hit);
  EXPECT_EQ(hit.code, kHitEntityRef);
  EXPECT_EQ(node, marker->node);
  EXPECT_EQ(node->kind(), 4);
  EXPECT_EQ(offset, 0);
}

TEST_F(LayoutBoxTest, RepairInvalidatesTheLineRightOfTheCaretOrTheWholeBox) {
  const int32_t c = columns_ - 1;  // characters a line holds
  struct Case {
    const char* what;
    std::string text;
    uint32_t at;
    bool insert;
    bool wholeBox;
  };
  const Case cases[] = {
      {"typing that keeps the breaks", "aaa bbb", 1, true, false},
      {"typing that moves a word down", std::string(static_cast<size_t>(c - 3), 'y') + " zz", 0, true, true},
      {"deleting that keeps the breaks", "aaa bbb", 1, false, false},
      {"deleting that pulls a word up", std::string(static_cast<size_t>(c - 3), 'y') + " zzz", 0, false, true},
  };
  for (const Case& t : cases) {
    load("<P>" + t.text + "</P>");
    DocNode* p = element("P");
    LineListBox* box = fill(p);
    const int32_t linesBefore = box->lines()->count();
    const std::string before = describe(*box);
    const int32_t index = box->indexOf(p, static_cast<int32_t>(t.at));
    int32_t oldX = 0, oldBottom = 0, height = 0;
    box->caretBox(p, static_cast<int32_t>(t.at), false, oldX, oldBottom, height);
    const int32_t boxY = 40;
    win::RECT r = repaired([&] {
      DocLocation location(p, t.at, t.insert ? t.at : t.at + 1);
      if (t.insert) {
        location.insertText("z", 1);
        box->afterCharInserted(p, static_cast<int32_t>(t.at), index, boxY);
      } else {
        location.deleteRange();
        box->afterCharDeleted(p, static_cast<int32_t>(t.at), index, boxY);
      }
    });
    win::RECT client = pane_->clientDocRect();
    EXPECT_NE(box->lines()->count() == linesBefore, t.wholeBox) << t.what << ": " << before << " -> " << describe(*box);
    if (t.wholeBox) {
      EXPECT_EQ(r.left, client.left) << t.what;
      EXPECT_EQ(r.top, boxY) << t.what;
      EXPECT_EQ(r.bottom, boxY + box->totalHeight()) << t.what;
    } else {
      EXPECT_EQ(r.left, oldX) << t.what;
      EXPECT_EQ(r.top, boxY + box->topMargin) << t.what;
      EXPECT_EQ(r.bottom, boxY + box->topMargin + lineHeight_) << t.what;
    }
    EXPECT_EQ(r.right, client.right) << t.what;
  }
}

TEST_F(LayoutBoxTest, PaintsRightAlignedTextFlushAndTheMarksOfInvisibleCharacters) {
  // Right justification: the last visible glyph ends at the right edge
  // although the text ends with two spaces.
  style("P", {enumeration(justification_code::kRight, StyleProperty::Justification)});
  load("<P>ab  </P>");
  LineListBox* right = fill(element("P"));
  QImage image = painted(right, "qv_layout_right.png");
  LayoutLine* line = right->lines()->get(0);
  const int32_t edge = line->indent + line->widthLimit;
  const int32_t top = right->topMargin;
  EXPECT_TRUE(inked(image, edge - a_, top, edge, top + line->height)) << "the b ends at the edge";
  EXPECT_FALSE(inked(image, edge, top, edge + 3 * a_, top + line->height)) << "nothing right of it";
  EXPECT_EQ(pixel(image, edge + a_, top + 2), kWhite);

  // Invisible characters: a space shows ".", a CR at the end "+".
  style("P", {enumeration(justification_code::kLeft, StyleProperty::Justification)});
  load("<P>a b&co;</P>");
  DocLocation end(element("P"), 3, 3);
  end.insertText("\r", 1);
  pane_->setShowInvisibles(true);
  context_.showTags = true;
  LineListBox* marks = fill(element("P"));
  image = painted(marks, "qv_layout_marks.png");
  line = marks->lines()->get(0);
  TextRun* text = line->firstRun->next;  // after the start tag
  ASSERT_EQ(text->kind, TextRun::kPlainText);
  const int32_t x = line->indent + line->firstRun->width;
  const int32_t y = marks->topMargin;
  const int32_t baseline = y + line->height - line->descent;
  // The dot sits on the baseline; the plus stands above it.
  EXPECT_TRUE(inked(image, x + a_, baseline - 3, x + 2 * a_, baseline + 1)) << "the space's dot";
  EXPECT_FALSE(inked(image, x + a_, y, x + 2 * a_, baseline - 4)) << "nothing above the dot";
  EXPECT_TRUE(inked(image, x + 3 * a_, baseline - 8, x + 4 * a_, baseline - 3)) << "the CR's plus";
  pane_->setShowInvisibles(false);
  pane_->box = nullptr;
}

}  // namespace
