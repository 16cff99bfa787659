// The command-symbol table over the program's running interpreter: static
// numbers both ways, the pseudo-commands, numbers made for new symbols and
// the end of the 16-bit numbers.
#include "scripting/command_symbol_table.h"

#include <gtest/gtest.h>

#include <string>

#include "h/command_names.h"
#include "h/command_numbers.h"
#include "libpsi/cell.h"
#include "libpsi/util.h"
#include "scripting_fixture.h"

namespace {

class CommandSymbolTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scripting_test::start();
    table().forgetScriptNumbers();
  }
  void TearDown() override { table().forgetScriptNumbers(); }
  static CommandSymbolTable& table() { return command_symbol_table(); }
};

TEST_F(CommandSymbolTableTest, NumbersAndSymbolsBothWays) {
  struct Case {
    const char* symbol;    // null: the number alone
    int number;            // what numberOf answers, or the number asked
    const char* answered;  // symbolOf and commandName of the number
  };
  const Case cases[] = {
      {"insert-element", cmd::kInsertElement, "insert-element"},
      {"undo", cmd::kUndo, "undo"},
      {"typing", kTypingCommand, "typing"},
      {"no-command", 0, "no-command"},
      {nullptr, 321, "no-command"},  // a number without a command
      {nullptr, 433, "no-command"},
      {nullptr, 9999, "no-command"},
      {nullptr, 70000, "no-command"},  // never folded onto a 16-bit number
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answered + std::string(" ") + std::to_string(c.number));
    if (c.symbol) {
      EXPECT_EQ(table().numberOf(intern(c.symbol)), c.number);
    }
    EXPECT_EQ(table().symbolOf(c.number), intern(c.answered));
    EXPECT_STREQ(table().commandName(c.number), c.answered);
  }
}

TEST_F(CommandSymbolTableTest, NewSymbolsAreNumberedFromTheFirstFreeNumberOnce) {
  Cell* mine = intern("my-own-command");
  EXPECT_EQ(table().numberOf(mine), 439);
  EXPECT_EQ(table().numberOf(mine), 439);
  EXPECT_EQ(table().numberOf(intern("my-other-command")), 440);
  EXPECT_EQ(table().symbolOf(439), mine);
  EXPECT_STREQ(table().commandName(440), "my-other-command");
  // The command-name table knows them too: it stays the one map.
  EXPECT_EQ(command_number("my-own-command"), 439);
  EXPECT_STREQ(command_name(440), "my-other-command");
  EXPECT_EQ(table().count(), 443u);
}

TEST_F(CommandSymbolTableTest, RecordsStartWithTheStaticTableThenThePseudoCommands) {
  ASSERT_EQ(table().count(), 441u);
  EXPECT_EQ(table().at(0).symbol, intern("no-command"));
  EXPECT_EQ(table().at(321).symbol, intern("no-command"));
  EXPECT_EQ(table().at(cmd::kUndo).symbol, intern("undo"));
  EXPECT_EQ(table().at(439).number, 0);
  EXPECT_EQ(table().at(439).symbol, intern("no-command"));
  EXPECT_EQ(table().at(440).number, kTypingCommand);
  EXPECT_EQ(table().at(440).symbol, intern("typing"));
}

// Past 32767 a symbol gets no number: 0, never a wrapped one that would
// name typing or a built-in command.
TEST_F(CommandSymbolTableTest, NoNumberIsLeftAfter32767) {
  for (int n = 439; n <= 32767; ++n) ASSERT_EQ(add_command_name(("filler-" + std::to_string(n)).c_str()), n);
  Cell* late = intern("one-too-many");
  EXPECT_EQ(table().numberOf(late), 0);
  EXPECT_EQ(table().numberOf(late), 0);
  EXPECT_EQ(table().count(), 441u);
  EXPECT_EQ(table().symbolOf(0), intern("no-command"));
}

}  // namespace
