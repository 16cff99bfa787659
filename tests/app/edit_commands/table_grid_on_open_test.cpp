// A page's tables open as grids: the cells of a row stand side by side at
// one height, a click in a cell and typing there land in that cell, and
// the page saves as valid HTML without the editor's own table elements.
#include <cstdlib>
#include <string>

#include "features/tables/install_table_editor.h"
#include "tests/app/edit_commands/edit_fixture.h"

namespace edit_test {
namespace {

class TableGridOnOpen : public EditTest {
 protected:
  void SetUp() override {
    EditTest::SetUp();
    // The table editor after the shell, as main wires it, with the table
    // commands that turn the page's tables into grids.
    install_table_commands();
  }
  win::POINT at(const std::string& text) const {
    uint32_t offset = 0;
    DocNode* node = find(text, &offset);
    EXPECT_NE(node, nullptr) << text;
    return node ? pointOf(node, offset) : win::POINT{};
  }
};

TEST_F(TableGridOnOpen, CellsOfARowStandSideBySideAndTakeTyping) {
  ASSERT_NE(open("<P>before</P><TABLE BORDER=\"1\"><TR><TD>ant</TD><TD>bee</TD><TD>cat</TD></TR>"
                 "<TR><TD>dog</TD></TR></TABLE><P>after</P>"),
            nullptr);
  EXPECT_EQ(alerts(), "");
  win::POINT ant = at("ant"), bee = at("bee"), cat = at("cat"), dog = at("dog");
  EXPECT_EQ(ant.y, bee.y);
  EXPECT_EQ(bee.y, cat.y);
  EXPECT_LT(ant.x, bee.x);
  EXPECT_LT(bee.x, cat.x);
  // The second row stands below the first, its cell under the first.
  EXPECT_GT(dog.y, ant.y);
  EXPECT_LT(std::abs(dog.x - ant.x), bee.x - ant.x);

  play({click("bee", 1), type("X")});
  EXPECT_EQ(selection().rfind("TD ", 0), 0u) << selection();
  std::string problems;
  std::string page = saved(&problems);
  EXPECT_EQ(problems, "");
  EXPECT_NE(page.find(">bXee</TD>"), std::string::npos) << page;
  EXPECT_EQ(page.find("NVTBODY"), std::string::npos) << page;
  EXPECT_EQ(page.find("COLDEF"), std::string::npos) << page;
}

}  // namespace
}  // namespace edit_test
