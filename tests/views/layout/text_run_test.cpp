// Runs: filling from text, fitting and measuring in the monospace face
// (every character one advance wide), hit codes of each kind, and edits.
#include "views/layout/text_run.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "styles/font_cache.h"
#include "tests/views/window/view_test_support.h"
#include "views/layout/layout_engine.h"
#include "views/layout/run_kinds.h"

namespace {

// Checks before each test that a blank is exactly a_ wide, which lets the tests write every
// expected width as a multiple of a_.
class TextRunTest : public viewtest::MonoFontTest {
 protected:
  void SetUp() override {
    viewtest::MonoFontTest::SetUp();
    // A fatal failure in the base SetUp only returns from that function, so it has to be asked for
    // here before fonts_ is used.
    if (HasFatalFailure()) return;
    ASSERT_EQ(fonts_->charWidth(' '), a_);
  }
  // A measured text run of the monospace face.
  std::unique_ptr<PlainTextRun> run(const std::string& s) {
    // Face, size and text are set before measure(), which turns them into the width. The run's
    // start is not set here; tests that need a position in the document assign one.
    auto r = std::make_unique<PlainTextRun>();
    r->fontFace = mono_;
    r->fontSize = 12;
    r->text.assign(s.begin(), s.end());
    r->measure();
    return r;
  }
};

// Fills runs from a text until it is used up; answers the stored texts.
std::vector<std::string> fill(const std::string& source, std::vector<std::unique_ptr<TextRun>>* keep = nullptr) {
  // The loop moves on by the count that appendText reports as used, not by the length of the
  // stored text. Each call must therefore use at least one character for the loop to come to its
  // end.
  std::vector<std::string> out;
  int32_t at = 0;
  while (at < static_cast<int32_t>(source.size())) {
    auto r = std::make_unique<TextRun>(TextRun::kPlainText);
    int32_t used = r->appendText(source.data() + at, static_cast<int32_t>(source.size()) - at);
    EXPECT_GT(used, 0);
    at += used;
    out.emplace_back(r->text.begin(), r->text.end());
    // Moved only after the text has been copied into out, since r is empty from here on.
    if (keep) keep->push_back(std::move(r));
  }
  return out;
}

TEST_F(TextRunTest, FillingBreaksAtTheLimitTabsAndLineEnds) {
  // 3000 characters split as 1024 + 1024 + 952: text without blanks is cut only at the limit.
  std::vector<std::string> parts = fill(std::string(3000, 'x'));
  ASSERT_EQ(parts.size(), 3u);
  EXPECT_EQ(parts[0].size(), 1024u);
  EXPECT_EQ(parts[1].size(), 1024u);
  EXPECT_EQ(parts[2].size(), 952u);

  // Past 1004 characters read, a space ends the run after it.
  std::string words = std::string(1003, 'y') + " ab cd";
  // The blank after the 1003 y's is character 1004 and does not end the run. The next one, after
  // "ab", is character 1007; it is kept as the last character of the first run, which leaves "cd".
  parts = fill(words);
  ASSERT_EQ(parts.size(), 2u);
  EXPECT_EQ(parts[0].size(), 1007u);
  EXPECT_EQ(parts[1], "cd");

  // Kept beside the texts because the tab and line end marks are not visible in them: a tab and a
  // line end are both stored as a blank. The second tab ends " ab" and opens " cd ", whose own
  // last blank stands for the CR.
  std::vector<std::unique_ptr<TextRun>> runs;
  parts = fill("\tab\tcd\rxy\nz", &runs);
  ASSERT_EQ(parts, (std::vector<std::string>{" ab", " cd ", "xy ", "z"}));
  EXPECT_TRUE(runs[0]->startsWithTab);
  EXPECT_TRUE(runs[1]->startsWithTab) << "a tab in mid-text starts the next run";
  EXPECT_TRUE(runs[1]->endsWithBreak);
  EXPECT_EQ(runs[1]->breakChar, '\r');
  EXPECT_EQ(runs[2]->breakChar, '\n');
  EXPECT_FALSE(runs[3]->endsWithBreak);
  EXPECT_EQ(runs[3]->breakChar, ' ');

  // The source view keeps tabs as spaces in the run and stores no line end.
  TextRun source(TextRun::kPlainText);
  // Four characters are used but three stored: a, the tab as a blank, b, and the CR, which only
  // sets endsWithBreak. The LF is not taken along with the CR.
  EXPECT_EQ(source.appendSourceText("a\tb\r\nc", 6), 4);
  EXPECT_EQ(std::string(source.text.begin(), source.text.end()), "a b");
  EXPECT_TRUE(source.endsWithBreak);
  EXPECT_EQ(source.appendSourceText("c", 1), 0) << "nothing follows a line end";
}

TEST_F(TextRunTest, FitCountsAFullCharacterAsNotFittingAndFollowsTheNearerHalf) {
  auto r = run("abcdef");
  EXPECT_EQ(r->width, 6 * a_);
  struct Case {
    // The count is where a cut at the available width would fall. The rest is the room left behind
    // the whole text, or -1 when the text reaches the limit: 6 * a_ + 5 leaves 5, while exactly 6
    // * a_ gives -1.
    int available, count, rest;
    bool nearer;
  } cases[] = {
      {0, 0, -1, true},
      {3 * a_, 3, -1, false},               // the third character fills exactly: not fitting
      {2 * a_ + a_ / 2 - 1, 2, -1, true},   // less than half of the third left
      {2 * a_ + a_ / 2 + 1, 3, -1, false},  // more than half of it
      {6 * a_, 6, -1, false},
      {6 * a_ + 5, 6, 5, false},
  };
  for (const Case& c : cases) {
    // Both are reset for every case, and 0 is no expected rest, so a call that leaves rest unset
    // fails the check.
    bool nearer = false;
    int32_t rest = 0;
    EXPECT_EQ(r->fit(c.available, nearer, rest), c.count) << c.available;
    EXPECT_EQ(rest, c.rest) << c.available;
    EXPECT_EQ(nearer, c.nearer) << c.available;
  }
}

TEST_F(TextRunTest, LastSpaceIndexAndXAgree) {
  auto r = run("ab cd");
  // Starts as true so that the first call has to clear it. The search runs backwards and includes
  // the index it is given: from 2 it finds the blank at 2, from 1 it finds nothing and answers -1.
  bool none = true;
  EXPECT_EQ(r->lastSpace(4, none), 2);
  EXPECT_FALSE(none);
  EXPECT_EQ(r->lastSpace(2, none), 2);
  EXPECT_EQ(r->lastSpace(1, none), -1);
  EXPECT_TRUE(none);

  // With a start other than 0, the loop shows that both calls work in document positions and not
  // in indexes into the run. It includes i == length(), the place behind the last character.
  r->start = 10;
  for (int32_t i = 0; i <= r->length(); ++i) {
    int32_t x = r->xOfIndex(10 + i);
    EXPECT_EQ(x, i * a_);
    EXPECT_EQ(r->indexAtX(x), 10 + i);
  }
  // An index past the run's end gives the right edge instead of a larger x.
  EXPECT_EQ(r->xOfIndex(99), r->width);
  EXPECT_EQ(r->endIndex(), 15);

  EXPECT_EQ(run("ab  ")->widthWithoutTrailingBlanks(), 2 * a_);
  EXPECT_EQ(run(" ")->widthWithoutTrailingBlanks(), a_) << "a single character is not trimmed";
}

TEST_F(TextRunTest, HitCodesOfEachKind) {
  // Widths are set by hand, as these runs are never measured. For the 40 wide tags the codes
  // depend on x: the middle hits the tag, and points near either side count as text.
  StartTagRun start;
  start.width = 40;
  EndTagRun end;
  end.width = 40;
  StartTagRun comment(TagKind::kComment);
  comment.width = 40;
  EndTagRun section(TagKind::kMarkedSection);
  section.width = 40;
  PlainTextRun prefix(TextRun::kGeneratedText, PlainTextRun::kPrefix);
  PlainTextRun suffix(TextRun::kGeneratedText, PlainTextRun::kSuffix);
  EmptyRun empty;
  ReplacedRun replaced;
  EntityRefRun entity;
  CharRefRun reference;
  struct Case {
    TextRun* run;
    int x, code;
  } cases[] = {
      {&start, 3, kHitText},  {&start, 20, kHitElementStart}, {&start, 28, kHitText},
      {&end, 12, kHitText},   {&end, 14, kHitElementEnd},     {&end, 36, kHitText},
      {&comment, 20, kHitCommentStart}, {&section, 20, kHitMarkedEnd},
      {&prefix, 0, kHitPrefix}, {&suffix, 0, kHitSuffix},     {&empty, 0, kHitCaretPlace},
      {&replaced, 0, kHitReplaced}, {&entity, 0, kHitEntityRef}, {&reference, 0, kHitCharRef},
  };
  for (const Case& c : cases) EXPECT_EQ(c.run->hitCode(c.x), c.code) << c.run->kind << " at " << c.x;

  // A start tag's position lies after it past 5 pixels; an end tag's
  // within 5 pixels of its right end.
  EXPECT_EQ(start.indexAtX(5), 0);
  // The run starts at 0, so answer 1 is the position behind the tag. For the end tag, 40 - 5 = 35
  // is the first x that gives it.
  EXPECT_EQ(start.indexAtX(6), 1);
  EXPECT_EQ(end.indexAtX(34), 0);
  EXPECT_EQ(end.indexAtX(35), 1);
  EXPECT_EQ(empty.width, 0);
  EXPECT_EQ(empty.endIndex(), empty.start) << "an empty run still gives the caret a place";
  EXPECT_EQ(replaced.endIndex(), replaced.start);
}

TEST_F(TextRunTest, TagHitKindNames) {
  struct Case {
    int code;
    const char* name;
  } cases[] = {{0, nullptr}, {1, "element-start-tag"}, {4, "character-reference"}, {9, "ms-start-tag"},
               {10, "ms-end-tag"}, {11, nullptr}, {16, nullptr}};
  for (const Case& c : cases) {
    // Only the code differs between the cases; the other fields stay zero. Codes without a name
    // answer null, which the table shows at 0, 11 and 16.
    const char* name = tag_hit_kind_name(LayoutHit{0, 0, 0, 0, c.code});
    if (c.name) {
      ASSERT_NE(name, nullptr) << c.code;
      EXPECT_STREQ(name, c.name);
    } else {
      EXPECT_EQ(name, nullptr) << c.code;
    }
  }
}

TEST_F(TextRunTest, SplittingAndDeletingMoveTheFollowingRuns) {
  // Start 4 and six characters put the end at 10, where the following run begins. The links are
  // set by hand on both sides because the split has to mend them.
  auto r = run("abcdef");
  r->start = 4;
  r->nodeOffset = 4;
  auto after = run("zz");
  after->start = 10;
  r->next = after.get();
  after->previous = r.get();

  // The caller owns the tail that splitAt returns, while r->next only points at it. Start and node
  // offset both become 4 + 2 = 6, and the tail is linked in before the old follower.
  std::unique_ptr<TextRun> tail(r->splitAt(2));
  EXPECT_EQ(std::string(r->text.begin(), r->text.end()), "ab");
  EXPECT_EQ(std::string(tail->text.begin(), tail->text.end()), "cdef");
  EXPECT_EQ(r->width, 2 * a_);
  EXPECT_EQ(tail->width, 4 * a_);
  EXPECT_EQ(tail->start, 6);
  EXPECT_EQ(tail->nodeOffset, 6);
  EXPECT_EQ(r->next, tail.get());
  EXPECT_EQ(tail->next, after.get());
  EXPECT_EQ(after->previous, tail.get());

  // Set by hand to show that deleting the first character also drops the tab mark that belongs to
  // it.
  tail->startsWithTab = true;
  tail->deleteChar(0);
  EXPECT_EQ(std::string(tail->text.begin(), tail->text.end()), "def");
  EXPECT_FALSE(tail->startsWithTab);
  EXPECT_EQ(tail->width, 3 * a_);
  EXPECT_EQ(after->start, 9) << "the following run moves back by one";
}

}  // namespace
