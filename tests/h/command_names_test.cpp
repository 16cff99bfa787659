// The command-name table: numbers and names both ways, the numbers
// without a command, typing, and names added at run time.
#include "h/command_names.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(CommandNames, EveryNameMapsBackToItsNumber) {
  auto table = command_name_table();
  ASSERT_EQ(table.size(), 439u);
  int named = 0;
  for (const CommandNameRecord& r : table) {
    // Two of the 439 records carry a null name and have nothing to look up in reverse, which
    // leaves the 437 counted below.
    if (!r.name) continue;
    ++named;
    // This also proves the names unique: a name held by two records would map back to just one of
    // their numbers and fail for the other.
    EXPECT_EQ(command_number(r.name), r.number) << r.name;
    EXPECT_STREQ(command_name(r.number), r.name);
  }
  EXPECT_EQ(named, 437);
}

TEST(CommandNames, FixedNumbersAndTheirEdges) {
  struct Case {
    int number;
    const char* name;
  } cases[] = {
      {0, "no-command"},   {36, "commit"},     {109, "end-command-group"}, {318, "redo"},
      {320, "record-macro"}, {321, "no-command"}, {416, "group-commands"},  {431, "undo"},
      {433, "no-command"}, {438, "accessibility-tools"}, {439, "no-command"}, {-2, "typing"},
      {-1, "no-command"},  {30000, "no-command"}, {351, "semi-force-paste-from-selection-PI-string"},
      {4, "*int-cr10*"},
  };
  for (const Case& c : cases) EXPECT_STREQ(command_name(c.number), c.name) << c.number;
  // A found command can have a negative number, so callers must compare with -1 and not test for
  // below zero.
  EXPECT_EQ(command_number("typing"), -2);
  EXPECT_EQ(command_number("no-such-command"), -1);
  EXPECT_EQ(command_number(""), -1);
  EXPECT_EQ(command_number(nullptr), -1);
  EXPECT_EQ(command_number("UNDO"), -1);  // script names are case-sensitive
}

TEST(CommandNames, RunTimeNamesAreNumberedFrom439) {
  // Added names are shared state that outlives a test, and the numbers expected below hold only
  // when none has been added yet.
  clear_added_command_names();
  EXPECT_EQ(add_command_name("my-macro"), 439);
  EXPECT_EQ(add_command_name("other-macro"), 440);
  // A name already known keeps its number, whether it was added (439) or built in (431), and uses
  // up no new one.
  EXPECT_EQ(add_command_name("my-macro"), 439);
  EXPECT_EQ(add_command_name("undo"), 431);
  EXPECT_EQ(add_command_name(""), -1);
  EXPECT_STREQ(command_name(440), "other-macro");
  EXPECT_EQ(command_number("other-macro"), 440);
  clear_added_command_names();
  EXPECT_STREQ(command_name(439), "no-command");
}

}  // namespace
