// Ragged tables of a page opened into an HTML window are repaired as the
// page opens: every row gets its full run of cells and every cell its
// column start, spans that overlapped are cut (and the person is told),
// and the page saves with the repaired spans as valid HTML.
#include <string>

#include "features/tables/install_table_editor.h"
#include "tests/app/edit_commands/edit_fixture.h"

namespace edit_test {
namespace {

const char* const kOverlapAlert = "One or more tables were changed in the newly|"
                                  "opened document because they had overlapping cells.";

class TableRepairOnOpen : public EditTest {
 protected:
  void SetUp() override {
    EditTest::SetUp();
    // The program's main wires the table editor after the shell.
    install_table_conversion();
  }
  static int count(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  }
};

TEST_F(TableRepairOnOpen, RaggedTablesOpenWithFullRowsAndSaveValid) {
  struct Case {
    const char* what;
    const char* table;
    bool overlapped;
    int cells;  // "<TD" in the saved page
    const char* spans;  // each span the saved page must hold
  } cases[] = {
      {"a short row", "<TABLE><TR><TD>a</TD><TD>b</TD><TD>c</TD></TR><TR><TD>d</TD></TR></TABLE>", false, 5,
       "COLSPAN=\"2\""},
      {"a row span past the last row",
       "<TABLE><TR><TD>a</TD><TD>b</TD></TR><TR><TD ROWSPAN=\"5\">c</TD><TD>d</TD></TR></TABLE>", false, 4, ""},
      {"overlapping spans",
       "<TABLE><TR><TD>a</TD><TD ROWSPAN=\"2\">b</TD><TD>c</TD></TR><TR><TD COLSPAN=\"3\">d</TD></TR></TABLE>", true, 6,
       "ROWSPAN=\"2\""},
  };
  for (const Case& c : cases) {
    ASSERT_NE(open(c.table), nullptr) << c.what;
    EXPECT_EQ(alerts().find(kOverlapAlert) != std::string::npos, c.overlapped) << c.what << "\n" << alerts();
    std::string problems;
    std::string page = saved(&problems);
    ASSERT_FALSE(page.empty()) << c.what;
    EXPECT_EQ(problems, "") << c.what;
    EXPECT_EQ(count(page, "<TD"), c.cells) << c.what << "\n" << page;
    if (*c.spans) {
      EXPECT_NE(page.find(c.spans), std::string::npos) << c.what << "\n" << page;
    }
    EXPECT_EQ(page.find("ROWSPAN=\"5\""), std::string::npos) << c.what;
    EXPECT_EQ(page.find("COLSPAN=\"3\""), std::string::npos) << c.what;
    EXPECT_EQ(page.find("COLSTART"), std::string::npos) << c.what;
    close();
  }
}

}  // namespace
}  // namespace edit_test
