/*
 * Checks the phrase table's lookups between command numbers, element names and positions, and the
 * flag kept for each command. A lookup that finds nothing answers 0 or null. The flags are static
 * state shared by the tests, so a test that changes one has to set it back.
 */
#include "commands/html/phrase_table.h"

#include <gtest/gtest.h>

#include "h/command_numbers.h"

namespace {

TEST(PhraseTableTest, LooksUpRowsByCommandElementAndPosition) {
  // Seven phrase rows and a closing row with command 0 and no element.
  ASSERT_EQ(PhraseTable::entries().size(), 8u);
  EXPECT_EQ(PhraseTable::entries().back().command, 0);
  EXPECT_EQ(PhraseTable::entries().back().element, nullptr);
  EXPECT_STREQ(PhraseTable::elementFor(cmd::kInsertBold), "B");
  EXPECT_STREQ(PhraseTable::elementFor(cmd::kInsertCitation), "CITE");
  EXPECT_EQ(PhraseTable::elementFor(cmd::kSurround), nullptr);
  EXPECT_EQ(PhraseTable::elementFor(0), nullptr);
  // Element names match whatever their case.
  EXPECT_EQ(PhraseTable::commandFor("strong"), cmd::kInsertStrong);
  EXPECT_EQ(PhraseTable::commandFor("Tt"), cmd::kInsertTeletype);
  EXPECT_EQ(PhraseTable::commandFor("SPAN"), 0);
  EXPECT_EQ(PhraseTable::commandFor(nullptr), 0);
  EXPECT_EQ(PhraseTable::commandAt(0), cmd::kInsertEmphasis);
  EXPECT_EQ(PhraseTable::commandAt(6), cmd::kInsertUnderline);
  // Position 7 is the closing row, while -1 and 8 lie outside the table; all three answer 0.
  EXPECT_EQ(PhraseTable::commandAt(7), 0);
  EXPECT_EQ(PhraseTable::commandAt(-1), 0);
  EXPECT_EQ(PhraseTable::commandAt(8), 0);
}

TEST(PhraseTableTest, FlagsAreKeptPerCommand) {
  // Relies on flags starting at 1.
  EXPECT_EQ(PhraseTable::flag(cmd::kInsertItalic), 1u);
  PhraseTable::toggleFlag(cmd::kInsertItalic);
  EXPECT_EQ(PhraseTable::flag(cmd::kInsertItalic), 0u);
  EXPECT_EQ(PhraseTable::flag(cmd::kInsertBold), 1u);
  PhraseTable::setFlag(cmd::kInsertItalic, 1);
  EXPECT_EQ(PhraseTable::flag(cmd::kInsertItalic), 1u);
  PhraseTable::setFlag(cmd::kSurround, 5);  // not a phrase command: nothing
  EXPECT_EQ(PhraseTable::flag(cmd::kSurround), 0u);
}

}  // namespace
