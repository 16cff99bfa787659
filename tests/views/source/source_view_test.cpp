// The source layout: lines and colours of a scanned text (through its text
// dump), an empty text, the colours as drawn, and what typing repaints.
#include "views/source/source_view.h"

#include "tests/views/layout/layout_test_support.h"

#include <gtest/gtest.h>

#include <QImage>

#include <functional>
#include <sstream>
#include <string>

#include "document/tree/counted_string.h"
#include "document/tree/generated_nodes.h"
#include "libnvlocal/memory.h"
#include "platform/qt/dialog_answers.h"
#include "platform/qt/message_box.h"
#include "platform/qt/update_area.h"
#include "views/source/markup_token_tree.h"
#include "views/source/source_layout_dump.h"
#include "views/layout/source_line_array.h"

namespace {

class SourceViewTest : public layouttest::LayoutTest {
 protected:
  void TearDown() override {
    pane_->box = nullptr;
    view_.reset();
    root_.reset();
    layouttest::LayoutTest::TearDown();
  }
  SourceView& show(const std::string& text) {
    view_.reset();
    root_ = std::make_unique<DocRootNode>();
    CountedString s(text.data(), static_cast<uint32_t>(text.size()));
    root_->setText(s);
    view_ = std::make_unique<SourceView>(&context_, root_.get());
    view_->rebuild();
    view_->extendDown(600);
    pane_->box = &view_->textBox();
    return *view_;
  }
  std::string dump() {
    std::ostringstream out;
    dump_source_layout(*view_, out);
    return out.str();
  }
  // The update rectangle an edit leaves (the window's own is emptied first).
  win::RECT repaired(const std::function<void()>& edit) {
    win::test::pump();
    win::validate_rect(pane_->drawWindow(), nullptr);
    edit();
    win::RECT r{};
    win::get_update_rect(pane_->drawWindow(), &r, false);
    return r;
  }
  // Types one character into the text and tells the layout.
  void type(int32_t offset, char c) {
    CountedString s(&c, 1);
    root_->insertText(static_cast<uint32_t>(offset), s);
    view_->charInserted(root_.get(), offset, c);
  }
  std::string lineText(int32_t i) {
    std::string out;
    for (TextRun* r = view_->textBox().lines()->get(i)->firstRun; r; r = r->next)
      out.append(r->text.begin(), r->text.end());
    return out;
  }

  std::unique_ptr<DocRootNode> root_;
  std::unique_ptr<SourceView> view_;
};

TEST_F(SourceViewTest, RunsTakeTheColoursOfTheirTokens) {
  show("<P A=\"x>\">a</P>\r<!-- c\n-->b<?pi>\r\n<![cdata[ z ]]>\r");
  EXPECT_EQ(view_->lineCount(), 6);
  EXPECT_EQ(view_->widestLine(), 15);
  // Plain text and closing delimiters take their context's colour; the
  // text ends with a line end, so its last line is empty.
  EXPECT_EQ(dump(),
            "#008000 \"<P\" #008000 \" A=\" #0000FF \"\\\"\" #0000FF \"x>\" #0000FF \"\\\"\" #008000 \">\" #000000 \"a\" "
            "#FF0000 \"</\" #FF0000 \"P\" #FF0000 \">\"\n"
            "#808080 \"<!--\" #808080 \" c\"\n"
            "#808080 \"-->\" #000000 \"b\" #000080 \"<?\" #000080 \"pi\" #000080 \">\"\n"
            "#000000 \"\"\n"
            "#000080 \"<![cdata[\" #000080 \" z \" #000080 \"]]>\"\n"
            "#000000 \"\"\n");

  // A tool lays the text out without a pane: the same lines.
  const std::string withPane = dump();
  LayoutContext alone = context_;
  alone.view = nullptr;
  SourceView bare(&alone, root_.get());
  bare.rebuild();
  std::ostringstream out;
  dump_source_layout(bare, out);
  EXPECT_EQ(out.str(), withPane);

  // A NUL byte is an ordinary character, in text and in a comment.
  show(std::string("a\0b<!--\0-->", 11));
  EXPECT_EQ(dump(), "#000000 \"a\\x00b\" #808080 \"<!--\" #808080 \"\\x00\" #808080 \"-->\"\n");
}

TEST_F(SourceViewTest, AnEmptyTextHasNoLinesAndHitsTheRoot) {
  show("");
  EXPECT_EQ(view_->lineCount(), 0);
  EXPECT_EQ(view_->textBox().lines()->count(), 0);
  EXPECT_EQ(view_->height(), 0);
  DocNode* node = nullptr;
  int32_t offset = -1;
  bool atLineStart = false;
  LayoutHit hit = view_->hitTest(40, 40, node, offset, atLineStart);
  EXPECT_EQ(node, root_.get());
  EXPECT_EQ(offset, 0);
  EXPECT_TRUE(atLineStart);
  EXPECT_EQ(hit.code, kHitCaretPlace);
  EXPECT_EQ(dump(), "");

  // The first character typed makes the first line.
  win::RECT r = repaired([&] { type(0, 'a'); });
  EXPECT_EQ(view_->lineCount(), 1);
  EXPECT_EQ(lineText(0), "a");
  EXPECT_EQ(r.top, 0);
  EXPECT_EQ(r.bottom, view_->lineHeight());
  EXPECT_EQ(view_->widestLine(), 1);
}

TEST_F(SourceViewTest, WindowAndPositions) {
  show("ab\rcd\ref\r");
  const int32_t h = view_->lineHeight();
  ASSERT_GT(h, 0);
  EXPECT_EQ(view_->textBox().lines()->count(), 4);
  EXPECT_EQ(view_->endOffset(), 9);
  EXPECT_EQ(view_->indexAtY(h * 2 + 1), 2);
  EXPECT_EQ(view_->indexAtY(h * 40), 3) << "clamped to the window's last line";
  int32_t x = 0;
  int32_t y = 0;
  int32_t height = 0;
  view_->caretBox(root_.get(), 4, false, x, y, height);
  EXPECT_EQ(y, 2 * h);
  EXPECT_EQ(height, h);
  DocNode* node = nullptr;
  int32_t offset = -1;
  bool atLineStart = false;
  view_->hitTest(x + 1, h + 1, node, offset, atLineStart);
  EXPECT_EQ(node, root_.get());
  EXPECT_EQ(offset, 4);

  EXPECT_EQ(view_->dropTop(h * 2 + 1), 2 * h);
  EXPECT_EQ(view_->topLine(), 2);
  EXPECT_EQ(view_->firstOffset(), 6);
  EXPECT_EQ(view_->compareWithWindow(root_.get(), 4, false), -1);
  EXPECT_EQ(view_->extendUp(h), h);
  EXPECT_EQ(lineText(0), "cd");
  view_->moveToLocation(root_.get(), 7);
  EXPECT_EQ(view_->topLine(), 2);
  EXPECT_EQ(view_->firstOffset(), 6);

  // A refresh scans the changed text again from the same top line.
  view_->extendDown(600);
  CountedString more("x\r", 2);
  root_->insertText(6, more);
  view_->refreshText();
  EXPECT_EQ(view_->topLine(), 2);
  EXPECT_EQ(view_->lineCount(), 5);
  EXPECT_EQ(lineText(0), "x");
  EXPECT_EQ(lineText(1), "ef");
}

TEST_F(SourceViewTest, DefaultColoursAsDrawn) {
  show("<P Q=\"vvvv\">bbbb</P>\r<!--mmmmmmmmmmmm-->");
  view_->restart(600);
  pane_->invalidateDocRect(nullptr);
  win::test::pump();
  QImage image = win::test::picture(pane_->drawWindow());
  image.save((std::filesystem::temp_directory_path() / "source_view_colours.png").c_str());
  const int32_t h = view_->lineHeight();
  // The pixels of every run of a colour: how many are of the colour's hue.
  auto hue = [&](int32_t line, uint16_t colour, const std::function<bool(int, int, int)>& test) {
    int found = 0;
    int x = 0;
    for (TextRun* r = view_->textBox().lines()->get(line)->firstRun; r; r = r->next) {
      if (static_cast<uint16_t>(r->foreground) == colour)
        for (int py = line * h; py < (line + 1) * h; ++py)
          for (int px = x; px < x + r->width; ++px) {
            QRgb c = image.pixel(px, py);
            if (test(qRed(c), qGreen(c), qBlue(c))) ++found;
          }
      x += r->width;
    }
    return found;
  };
  EXPECT_GT(hue(0, view_->colour(1), [](int r, int g, int b) { return g > r + 60 && g > b + 60; }), 0)
      << "start tags green";
  EXPECT_GT(hue(0, view_->colour(7), [](int r, int g, int b) { return b > r + 100 && b > g + 100; }), 0)
      << "quoted values blue";
  EXPECT_GT(hue(0, view_->colour(2), [](int r, int g, int b) { return r > g + 100 && r > b + 100; }), 0)
      << "end tags red";
  // Grey ink: never darker than the grey itself, unlike black text.
  EXPECT_GT(hue(1, view_->colour(6), [](int r, int g, int b) { return r == g && g == b && r >= 120 && r < 160; }), 0)
      << "comments grey";
  EXPECT_EQ(hue(1, view_->colour(6), [](int r, int g, int b) { return r + g + b < 3 * 100; }), 0);
  EXPECT_EQ(viewtest::pixel(image, 450, 250), win::rgb(255, 255, 255)) << "the background";
}

TEST_F(SourceViewTest, TypingRepaintsItsLineOrDownToTheBottom) {
  show("ab\rcd\ref");
  const int32_t h = view_->lineHeight();
  EXPECT_EQ(view_->widestLine(), 2);

  win::RECT r = repaired([&] { type(1, 'x'); });
  EXPECT_EQ(r.top, 0);
  EXPECT_EQ(r.bottom, h) << "a letter repaints its line";
  EXPECT_EQ(lineText(0), "axb");
  EXPECT_EQ(view_->widestLine(), 3) << "the widest line follows typing";
  EXPECT_EQ(view_->endOffset(), 9);

  r = repaired([&] { type(5, '\r'); });
  EXPECT_EQ(r.top, h);
  EXPECT_EQ(r.bottom, pane_->clientDocRect().bottom) << "a line end repaints down to the view's bottom";
  EXPECT_EQ(view_->lineCount(), 4);
  EXPECT_EQ(lineText(1), "c");
  EXPECT_EQ(lineText(2), "d");
  EXPECT_EQ(lineText(3), "ef");
  EXPECT_EQ(view_->textBox().lines()->get(3)->start, 8);
  EXPECT_EQ(view_->widestLine(), 3);

  // The scan after typing finds the same lines.
  view_->rebuild();
  view_->extendDown(600);
  EXPECT_EQ(view_->lineCount(), 4);
  EXPECT_EQ(lineText(2), "d");
}

// A line end typed in a run splits its line, and both halves paint as
// the same text laid out afresh.
TEST_F(SourceViewTest, TypedLinesPaintAsTheTextLaidOutAfresh) {
  show("ab\rcdef\rgh");
  root_->insertChild(new TypingNode(), 5);
  root_->insertChild(new TypingNode(), 6);
  view_->typingRunOpened(root_.get(), 5);
  type(5, 'x');
  type(6, '\r');
  type(7, 'y');
  auto painted = [&] {
    pane_->invalidateDocRect(nullptr);
    win::test::pump();
    return win::test::picture(pane_->drawWindow());
  };
  const QImage typed = painted();
  show("ab\rcdx\ryef\rgh");
  view_->restart(600);
  EXPECT_TRUE(typed == painted());
}

// A token node that cannot be allocated leaves the text uncoloured, in
// the foreground colour, never half coloured.
TEST_F(SourceViewTest, AnAbandonedTreeShowsTheTextUncoloured) {
  win::test::clear_dialog_answers();
  win::test::answer_message_box(win::IDOK);
  set_local_alloc_failure(3);
  show("<b>x</b>\ry\r");
  const bool fired = local_alloc_failure_fired();
  set_local_alloc_failure(0);
  ASSERT_TRUE(fired);
  ASSERT_NE(view_->tree(), nullptr);
  EXPECT_TRUE(view_->tree()->abandoned());
  EXPECT_EQ(view_->lineCount(), 3);
  EXPECT_EQ(dump(), "#000000 \"<b>x</b>\"\n#000000 \"y\"\n#000000 \"\"\n");
  view_->moveToLocation(root_.get(), 11);
  EXPECT_EQ(view_->topLine(), 2);
  EXPECT_EQ(view_->firstOffset(), 11);
}

// A typing run's two marks show nothing: the line keeps its characters,
// and what follows the run moves on by two, so that typed characters land
// where the caret stands and offsets stay those of the text.
TEST_F(SourceViewTest, AnOpenedRunShowsNoCharacterForItsMarks) {
  show("ab\rcd");
  root_->insertChild(new TypingNode(), 1);
  root_->insertChild(new TypingNode(), 2);
  view_->typingRunOpened(root_.get(), 1);
  EXPECT_EQ(lineText(0), "ab");
  EXPECT_EQ(view_->textBox().lines()->get(1)->start, 5);
  EXPECT_EQ(view_->endOffset(), 7);

  type(1, 'x');
  EXPECT_EQ(lineText(0), "axb");
  EXPECT_EQ(view_->textBox().lines()->get(1)->start, 6);
  EXPECT_EQ(view_->endOffset(), 8);

  // A run opened on an empty line, a line end typed in it.
  show("ab\r\rcd");
  root_->insertChild(new TypingNode(), 3);
  root_->insertChild(new TypingNode(), 4);
  view_->typingRunOpened(root_.get(), 3);
  type(3, 'x');
  type(4, '\r');
  type(5, 'y');
  ASSERT_EQ(view_->lineCount(), 4);
  EXPECT_EQ(lineText(1), "x");
  EXPECT_EQ(lineText(2), "y");
  EXPECT_EQ(lineText(3), "cd");
  EXPECT_EQ(view_->textBox().lines()->get(3)->start, 9) << "past the typed text and the marks";
}

// While a typing run is open (the root holds its typing marker) nothing is
// scanned: a deleted line end joins the lines in place; the window ends
// typing before it grows, and keeps it while every scanned line is built
// (it is asked to grow after each typed character).
TEST_F(SourceViewTest, WhileTypingDeletedLineEndsJoinInPlace) {
  show("ab\rcd\ref");
  const int32_t h = view_->lineHeight();
  static int ended;
  ended = 0;
  view_shell_hooks().endTyping = [] { ++ended; };
  root_->insertChild(new TypingNode(), 8);

  win::RECT r = repaired([&] { view_->charDeleted(root_.get(), 2, '\r'); });
  EXPECT_EQ(r.top, 0);
  EXPECT_EQ(r.bottom, pane_->clientDocRect().bottom);
  EXPECT_EQ(lineText(0), "abcd");
  EXPECT_EQ(view_->lineCount(), 2);
  EXPECT_EQ(view_->widestLine(), 4);
  EXPECT_EQ(view_->textBox().lines()->get(1)->start, 5);

  r = repaired([&] { view_->charDeleted(root_.get(), 5, 'e'); });
  EXPECT_EQ(r.top, h);
  EXPECT_EQ(r.bottom, 2 * h);
  EXPECT_EQ(lineText(1), "f");

  view_->rangeInserted(DocLocation());
  EXPECT_EQ(lineText(0), "abcd") << "not scanned while typing";
  EXPECT_EQ(ended, 0);
  view_->extendDown(h);
  EXPECT_EQ(ended, 0) << "nothing left to build";

  std::string longer;
  for (int i = 0; i * h < 1200; ++i) longer += "line\r";
  show(longer);
  root_->insertChild(new TypingNode(), 2);
  view_->extendDown(h);
  EXPECT_EQ(ended, 1) << "lines left to build";
}

}  // namespace
