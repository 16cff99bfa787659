// Selecting through the keys, the menus and the mouse of the real
// program, and what Delete, Clear and typing do to the selection.
#include "edit_fixture.h"

namespace edit_test {
namespace {

constexpr int kClear = 32;
constexpr int kSelectAll = 349;

const char* const kPage = "<H1>Head</H1><P>First <B>bold</B> text.</P><UL><LI>One</LI><LI>Two</LI></UL>";

// Select All by its key or its menu item, then Delete or Clear: the whole
// content of BODY goes, as one undo step.
TEST_F(EditTest, SelectAllThenDeleteOrClearEmptiesTheBody) {
  struct Way {
    const char* name;
    Step place, select, remove;
  };
  const Way ways[] = {
      {"keys", click("First"), keys("{CtrlA}"), keys("{Delete}")},
      {"menus", click("Two"), menu(kSelectAll), menu(kClear)},
      {"backspace", click("Head"), keys("{CtrlA}"), keys("{Backspace}")},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    ASSERT_NE(open(kPage), nullptr) << alerts();
    const std::string before = body();
    play({way.place, way.select});
    EXPECT_EQ(selection(), "BODY 0-3");
    play({way.remove});
    EXPECT_EQ(body(), "");
    play({keys("{CtrlZ}")});
    EXPECT_EQ(body(), before);
    play({keys("{CtrlY}")});
    EXPECT_EQ(body(), "");
    std::string problems;
    saved(&problems);
    EXPECT_EQ(problems, "");
    close();
  }
}

// BODY holds blocks only: what is typed over the whole content starts a
// paragraph, in the same undo step.
TEST_F(EditTest, SelectAllThenTypingReplacesTheBodyAndUndoGivesItBack) {
  ASSERT_NE(open(kPage), nullptr) << alerts();
  const std::string before = body();
  play({click("Two"), keys("{CtrlA}new")});
  EXPECT_EQ(body(), "<P>new</P>");
  play({keys("{CtrlZ}")});
  EXPECT_EQ(body(), before);
}

}  // namespace
}  // namespace edit_test
