// The row, column and cell commands reached as a person reaches them
// (menu requests in editcmd's HTML window): their refusals, each with its
// whole message and nothing changed, as one table of cases; and the moves
// from cell to cell.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "qv_test_paths.h"
#include "tests/support/editcmd_runner.h"

namespace {

namespace fs = std::filesystem;
using editcmd_runner::quoted;

// A 2 by 2 table whose first cell spans both rows, a one-row table, a
// one-column table, with the editor's own table elements written out (as
// the repair before a conversion leaves them).
const char* const kPage =
    "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\n"
    "<HTML><HEAD><TITLE>t</TITLE></HEAD><BODY><P>outside</P>"
    "<TABLE><NVTBODY><COLDEFS><COLDEF><COLDEF></COLDEFS><ROWS><TR><TD COLSTART=\"1\" ROWSPAN=\"2\">tall</TD>"
    "<TD COLSTART=\"2\">b1</TD></TR><TR><TD COLSTART=\"2\">b2</TD></TR></ROWS></NVTBODY></TABLE>"
    "<TABLE><NVTBODY><COLDEFS><COLDEF><COLDEF></COLDEFS><ROWS><TR><TD COLSTART=\"1\">solo1</TD>"
    "<TD COLSTART=\"2\">solo2</TD></TR></ROWS></NVTBODY></TABLE>"
    "<TABLE><NVTBODY><COLDEFS><COLDEF></COLDEFS><ROWS><TR><TD COLSTART=\"1\">only1</TD></TR>"
    "<TR><TD COLSTART=\"1\">only2</TD></TR></ROWS></NVTBODY></TABLE></BODY></HTML>\n";

// Each call builds its own page and script, runs editcmd on them and hands back its whole output.
// The script first converts the three tables, one caret placement each, then logs and writes the
// page, so the output already holds a baseline when the caller's lines start. The closing log and
// write give the state after them. A caller's script must end in a newline, or its last command
// would run into that log. The process id in the folder name keeps test processes running at the
// same time apart.
std::string run(const std::string& script) {
  fs::path dir = fs::temp_directory_path() / ("row-column-commands-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::ofstream(dir / "page.htm", std::ios::binary) << kPage;
  // Both streams are temporaries, closed at the end of their statements, so the files are complete
  // on disk before editcmd opens them.
  std::ofstream(dir / "run.script", std::ios::binary)
      << "caret-after tall\n(convert-table-format)\ncaret-after solo1\n(convert-table-format)\n"
         "caret-after only1\n(convert-table-format)\nlog\nwrite\n"
      << script << "log\nwrite\n";
  std::string out;
  editcmd_runner::run_editcmd(quoted((dir / "page.htm").string()) + " " + quoted((dir / "run.script").string()), out);
  fs::remove_all(dir);
  return out;
}

// The alert lines of the output joined into one text.
std::string alerts(const std::string& out) {
  // A long message is wrapped over several alert lines, so the pieces are joined with single
  // spaces and a case can give its message unwrapped. The 7 is the length of the prefix: "alert:
  // Could not" followed by "alert: move" yields "Could not move". For a last line without a
  // newline, end is npos and substr simply stops at the end of the output.
  std::string text;
  for (size_t at = out.find("alert: "); at != std::string::npos; at = out.find("alert: ", at + 1)) {
    size_t end = out.find('\n', at);
    if (!text.empty()) text += ' ';
    text += out.substr(at + 7, end - at - 7);
  }
  return text;
}

// One refused request. The name becomes the end of the test's name, so it must be unique in the
// table and hold only letters, digits and underscores. The message is a std::string because some
// cases join it from two parts.
struct Refusal {
  const char* name;
  const char* place;  // the caret goes after it
  const char* command;
  std::string message;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Refusal;
// without it a failing case would be printed as raw bytes.
void PrintTo(const Refusal& c, std::ostream* out) { *out << c.command << " after " << c.place; }

class RowColumnCommandsRefusals : public ::testing::TestWithParam<Refusal> {};

TEST_P(RowColumnCommandsRefusals, SayWhyAndChangeNothing) {
  const Refusal& c = GetParam();
  std::string out = run(std::string("caret-after ") + c.place + "\nmenu " + c.command + "\n");
  // The alerts of the whole run are compared, so a complaint from the conversions in run, or a
  // second alert, fails the case too.
  EXPECT_EQ(alerts(out), c.message) << out;
  // The page written before and after the request.
  size_t first = out.find("<HTML>");
  // The first page is the baseline from run, the second the one written after the request. If no
  // page was written, first is npos and first + 1 wraps to 0, so this search fails as well and the
  // assertion stops the test before substr gets a bad position.
  size_t second = out.find("<HTML>", first + 1);
  ASSERT_NE(second, std::string::npos) << out;
  EXPECT_EQ(out.substr(second, out.find('\n', second) - second), out.substr(first, out.find('\n', first) - first));
}

// Endings shared by several messages; the extend and contract commands speak of the table element,
// the others of the cell.
constexpr const char* kNotInCell = "the current selection is not contained in a table cell.";
constexpr const char* kNotInTable = "the current selection is not contained in a table element.";

// Places refer to the cells of kPage. Row 2 of the first table holds only b2 itself, because
// "tall" covers its column 1 from row 1; hence the refusals naming column 1 and row 2. The cell b1
// is in column 2, so extending it right asks for column 3. For solo2, whose row is both the only
// and the bottom one, the only-row message is expected.
INSTANTIATE_TEST_SUITE_P(
    Table, RowColumnCommandsRefusals,
    ::testing::Values(
        Refusal{"DeleteOnlyRow", "solo1", "delete-row",
                "Could not delete a row because the table only contains one row."},
        Refusal{"DeleteRowOutside", "outside", "delete-row",
                std::string("Could not delete a row because ") + kNotInCell},
        Refusal{"MoveTopRowUp", "b1", "move-row-up", "Could not move row up because this row is the top row."},
        Refusal{"MoveBottomRowDown", "only2", "move-row-down",
                "Could not move row down because this row is the bottom row."},
        Refusal{"MoveOnlyRowDown", "solo2", "move-row-down",
                "Could not move row down because the table only contains one row."},
        Refusal{"DeleteSpannedRow", "b2", "delete-row",
                "Could not delete the current row because the cell which spans column 1 starts before row 2."},
        Refusal{"MoveSpannedRowUp", "b2", "move-row-up",
                "Could not move the current row because the cell which spans column 1 starts before row 2."},
        Refusal{"DeleteOnlyColumn", "only1", "delete-column",
                "Could not delete a column because the table only contains one column."},
        Refusal{"MoveFirstColumnLeft", "solo1", "move-column-left",
                "Could not move column left because this column is the first column."},
        Refusal{"MoveLastColumnRight", "b1", "move-column-right",
                "Could not move column right because this column is the last column."},
        Refusal{"MoveColumnOutside", "outside", "move-column-right",
                std::string("Could not move column right because ") + kNotInCell},
        Refusal{"InsertRowOutside", "outside", "insert-row-below",
                std::string("Could not insert a row because ") + kNotInCell},
        Refusal{"InsertColumnOutside", "outside", "insert-column-left",
                std::string("Could not insert a column because ") + kNotInCell},
        Refusal{"ExtendOutside", "outside", "extend-cell-right",
                std::string("Could not extend or contract a cell because ") + kNotInTable},
        Refusal{"ContractOutside", "outside", "contract-cell-from-left",
                std::string("Could not contract a cell because ") + kNotInTable},
        Refusal{"ExtendPastTheEdge", "b1", "extend-cell-right",
                "Could not extend cell right because the cell in row 1, column 3 has no cell to the right of it."},
        Refusal{"ContractSingleColumn", "b1", "contract-cell-from-left",
                "Could not contract the table cell because it only spans a single column."}),
    [](const auto& info) { return std::string(info.param.name); });

struct Move {
  const char* name;
  const char* place;
  const char* command;
  const char* selected;  // the whole content of the cell, or null: refused
};

void PrintTo(const Move& c, std::ostream* out) { *out << c.command << " after " << c.place; }

class TableCellNavigation : public ::testing::TestWithParam<Move> {};

TEST_P(TableCellNavigation, SelectsTheWholeNextOrPreviousCellOfTheSameTable) {
  const Move& c = GetParam();
  std::string out = run(std::string("caret-after ") + c.place + "\ntry (" + c.command + ")\nselected\n");
  const std::string form = std::string("(") + c.command + ")";
  // A refused move has no cell to compare, and the return keeps the null pointer out of the string
  // comparison below.
  if (!c.selected) {
    EXPECT_NE(out.find(form + " refused"), std::string::npos) << out;
    return;
  }
  EXPECT_NE(out.find(form + " -> "), std::string::npos) << out;
  // The answer to "selected" is the line after the echoed command. If the echo ends at 10 and the
  // next newline is at 13, substr(11, 2) gives "b1".
  const size_t line = out.find('\n', out.find(form + " -> "));
  EXPECT_EQ(out.substr(line + 1, out.find('\n', line + 1) - line - 1), c.selected) << out;
}

// Positions covered by a span are no stops of their own: row 2 begins with b2, since "tall" fills
// its column 1, so b1 and b2 are neighbours in both directions.
INSTANTIATE_TEST_SUITE_P(Table, TableCellNavigation,
                         ::testing::Values(Move{"NextInTheRow", "tall", "go-to-next-table-cell", "b1"},
                                           // Past the row's end: the next row's first cell.
                                           Move{"NextRow", "b1", "go-to-next-table-cell", "b2"},
                                           Move{"PreviousRow", "b2", "go-to-previous-table-cell", "b1"},
                                           Move{"PreviousInTheRow", "b1", "go-to-previous-table-cell", "tall"},
                                           // The first and last cells: nothing before or after in
                                           // the same table, though other tables follow.
                                           Move{"BeforeTheFirst", "tall", "go-to-previous-table-cell", nullptr},
                                           Move{"AfterTheLast", "b2", "go-to-next-table-cell", nullptr},
                                           Move{"AfterTheLastOfTwo", "solo2", "go-to-next-table-cell", nullptr},
                                           Move{"Outside", "outside", "go-to-next-table-cell", nullptr}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
