// Up and Down through the keys of the real program: the caret goes line by
// line to the nearest place of the next line's text, on short lines and
// across the margins between blocks, in both views, and is never lost.
#include <algorithm>
#include <set>

#include "edit_fixture.h"
#include "document/tree/doc_location.h"
#include "document/tree/doc_node.h"
#include "document/tree/doc_root_node.h"
#include "document/model/document.h"
#include "document/tree/text_node.h"
#include "h/command_numbers.h"
#include "views/docwindow/doc_view.h"
#include "views/docwindow/edit_canvas.h"
#include "views/window/view_caret_list.h"

namespace edit_test {
namespace {

// A heading that wraps, a paragraph whose last line is short, a list
// whose first item wraps, preformatted lines and a last short paragraph.
const char* const kPage =
    "<H1>Welcome to Quorvel PRO</H1>\n"
    "<P>This page was opened by the editor's import command: the text was read by the SGML parser with the "
    "HTML rules its document type declaration names, checked against those rules, and shown with the rules' "
    "display options.</P>\n"
    "<H2>What you can do here</H2>\n"
    "<UL><LI>Type and select text as in any word processor.</LI><LI>Show the tags.</LI></UL>\n"
    "<PRE>first line\nsecond</PRE><P>End.</P>";

bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '.'; }

class CaretLinesTest : public EditTest {
 protected:
  // The document y of a caret's baseline, or -1 when it is not laid out.
  int32_t baseline(DocNode* node, uint32_t offset, bool bias) const {
    int32_t x = 0, y = 0, h = 0;
    if (!canvas()->positionToView(node, static_cast<int32_t>(offset), bias, x, y, h)) return -1;
    return y + canvas()->originY();
  }
  // The baselines of the lines that hold text, top down: the oracle of
  // where Down stops.
  std::vector<int32_t> textLines() const {
    std::set<int32_t> lines;
    for (DocNode* n = window()->document()->root(); n; n = n->nextInTree()) {
      if (!n->hasText() || !inBody(n)) continue;
      const CountedString& text = static_cast<TextNode*>(n)->text();
      for (uint32_t i = 0; i < text.length(); ++i)
        if (is_letter(text.data()[i])) lines.insert(baseline(n, i, true));
    }
    lines.erase(-1);
    return {lines.begin(), lines.end()};
  }
  // The caret's baseline, -1 when none is drawn.
  int32_t caretLine() const {
    if (canvas()->caretList().empty()) return -1;
    const DocLocation& s = window()->selection();
    return baseline(s.node(), s.start(), s.activeEnd() == 0);
  }
  // Presses the key as often as there are lines, noting where the caret
  // stands after each press.
  std::vector<int32_t> walk(const char* key, size_t presses) {
    std::vector<int32_t> seen;
    for (size_t i = 0; i < presses; ++i) {
      play({keys(key)});
      seen.push_back(caretLine());
    }
    return seen;
  }
};

TEST_F(CaretLinesTest, DownAndUpVisitEveryTextLineOnceInBothViews) {
  for (bool wysiwyg : {false, true}) {
    SCOPED_TRACE(wysiwyg ? "WYSIWYG view" : "tags view");
    ASSERT_NE(open(kPage), nullptr) << alerts();
    if (wysiwyg) play({menu(cmd::kShowWysiwygView)});
    const std::vector<int32_t> lines = textLines();
    ASSERT_GT(lines.size(), 8u);
    // From the first line, far right, so that most lines are shorter.
    play({click("Welcome", 4)});
    ASSERT_EQ(caretLine(), lines.front());
    std::vector<int32_t> down = walk("{Down}", lines.size() - 1);
    EXPECT_EQ(down, std::vector<int32_t>(lines.begin() + 1, lines.end()));
    // At the last line Down keeps the caret there.
    play({keys("{Down}")});
    EXPECT_EQ(caretLine(), lines.back());
    std::vector<int32_t> up = walk("{Up}", lines.size() - 1);
    EXPECT_EQ(up, std::vector<int32_t>(lines.rbegin() + 1, lines.rend()));
    close();
  }
}

// From far right on a long line, Down onto the short last line of the
// paragraph: the caret stands at that line's end, and what is typed there
// goes into the page.
TEST_F(CaretLinesTest, DownOntoAShortLineKeepsTheCaretAndTakesTyping) {
  ASSERT_NE(open(kPage), nullptr) << alerts();
  const int32_t changes = window()->changeCount();
  const std::vector<int32_t> lines = textLines();
  uint32_t end = 0;
  DocNode* paragraph = find("display options.", &end);
  ASSERT_NE(paragraph, nullptr);
  const int32_t last = baseline(paragraph, end + 16, false);
  play({click("import", 6)});
  const auto from = std::find(lines.begin(), lines.end(), caretLine());
  const auto to = std::find(lines.begin(), lines.end(), last);
  ASSERT_TRUE(from != lines.end() && to != lines.end() && to - from >= 2) << "the paragraph wraps";
  for (auto line = from; line != to; ++line) play({keys("{Down}")});
  EXPECT_EQ(caretLine(), last) << selection();
  play({keys("X")});
  EXPECT_NE(body().find("display options.X</P>"), std::string::npos) << body();
  EXPECT_GT(window()->changeCount(), changes);
}

}  // namespace
}  // namespace edit_test
