// Work grows with the page, not with its square: opening a generated page
// (sections of headings, paragraphs, lists, tables and preformatted text,
// all in one BODY, its tables turned into grids as the page opens) or a
// page of one long table, and undoing Select All then Delete on it, take
// at most 9 times the tree steps for a page of 8 times the sections (or
// rows).  Tree steps (tree_steps) are the walks along sibling and child
// links; counts, not times, so the check answers alike on every machine and
// under the sanitizers.
#include <cstdint>
#include <string>
#include <vector>

#include "app/shell/shell_hooks.h"
#include "app/windows/main_frame.h"
#include "document/tree/doc_node.h"
#include "features/tables/install_table_editor.h"
#include "tests/app/edit_commands/edit_fixture.h"
#include "tests/support/html_page_generator.h"

namespace edit_test {
namespace {

constexpr uint64_t kGrowth = 8;
constexpr uint64_t kAllowed = 9;

class PageGrowth : public EditTest {
 protected:
  void SetUp() override {
    EditTest::SetUp();
    // The table editor after the shell, as main wires it: the page's
    // tables open as grids.
    install_table_commands();
  }

  // The steps of opening the page of that many sections in a window, up
  // to its first paint.
  uint64_t openingSteps(int sections) {
    const std::string page = generate_html_sections(sections);
    const uint64_t before = tree_steps;
    DocView* view = openPage(page);
    const uint64_t steps = tree_steps - before;
    EXPECT_NE(view, nullptr);
    EXPECT_EQ(alerts(), "");
    EXPECT_NE(body().find("<NVTBODY>"), std::string::npos) << "the tables open as grids";
    close();
    return steps;
  }

  // The steps of opening a page of one bordered table of that many rows
  // of four cells, each cell's record filled with its place in the grid.
  uint64_t tableOpeningSteps(int rows) {
    std::string table = "<table border=1>\n";
    for (int r = 0; r < rows; ++r) table += "<tr><td>a<td>b<td>c<td>d\n";
    table += "</table>";
    const uint64_t before = tree_steps;
    DocView* view = open(table);
    const uint64_t steps = tree_steps - before;
    EXPECT_NE(view, nullptr);
    EXPECT_EQ(alerts(), "");
    EXPECT_NE(body().find("<NVTBODY>"), std::string::npos) << "the table opens as a grid";
    close();
    return steps;
  }

  // The steps of Edit > Undo after Select All then Delete on the page of
  // that many sections; the page must come back whole.
  uint64_t undoSteps(int sections) {
    DocView* view = openPage(generate_html_sections(sections));
    EXPECT_NE(view, nullptr);
    const std::string whole = body();
    play({keys("{CtrlA}{Delete}")});
    EXPECT_LT(body().size(), 100u) << "Select All then Delete empties the page";
    const uint64_t before = tree_steps;
    play({keys("{CtrlZ}")});
    const uint64_t steps = tree_steps - before;
    EXPECT_EQ(body(), whole) << "the undo brings the page back";
    close();
    return steps;
  }
};

TEST_F(PageGrowth, OpeningAPageEightTimesLargerTakesAtMostNineTimesTheSteps) {
  const uint64_t small = openingSteps(64);
  const uint64_t large = openingSteps(64 * kGrowth);
  RecordProperty("steps", std::to_string(small) + " " + std::to_string(large));
  EXPECT_LE(large, kAllowed * small) << "steps: " << small << " then " << large;
}

TEST_F(PageGrowth, OpeningATableEightTimesLongerTakesAtMostNineTimesTheSteps) {
  const uint64_t small = tableOpeningSteps(100);
  const uint64_t large = tableOpeningSteps(100 * kGrowth);
  RecordProperty("steps", std::to_string(small) + " " + std::to_string(large));
  EXPECT_LE(large, kAllowed * small) << "steps: " << small << " then " << large;
}

TEST_F(PageGrowth, UndoingSelectAllDeleteOnAPageEightTimesLargerTakesAtMostNineTimesTheSteps) {
  const uint64_t small = undoSteps(128);
  const uint64_t large = undoSteps(128 * kGrowth);
  RecordProperty("steps", std::to_string(small) + " " + std::to_string(large));
  EXPECT_LE(large, kAllowed * small) << "steps: " << small << " then " << large;
}

// The undo runs with the main frame busy (its wait cursor, shown at once)
// and leaves it as it was.
std::vector<bool> busy_states;
void (*frame_busy_before)(bool) = nullptr;

TEST_F(PageGrowth, UndoRunsWithTheBusyCursor) {
  ASSERT_NE(openPage(generate_html_sections(4)), nullptr);
  ASSERT_NE(main_frame(), nullptr);
  play({keys("{CtrlA}{Delete}")});
  busy_states.clear();
  frame_busy_before = shell_hooks().setFrameBusy;
  shell_hooks().setFrameBusy = [](bool busy) {
    busy_states.push_back(busy);
    if (frame_busy_before) frame_busy_before(busy);
  };
  play({keys("{CtrlZ}")});
  shell_hooks().setFrameBusy = frame_busy_before;
  EXPECT_EQ(busy_states, (std::vector<bool>{true, false}));
  EXPECT_EQ(main_frame()->busyDepth(), 0);
  EXPECT_NE(body().find("Section 3"), std::string::npos);
}

}  // namespace
}  // namespace edit_test
