// Macro text: the three forms of a command call and the escaping that
// keeps every quoted value a string when the macro is replayed.
#include "document/command/macro_text.h"

#include <gtest/gtest.h>

namespace {

TEST(MacroText, CommandCalls) {
  struct Case {
    const char* argument;
    bool quoted;
    const char* call;
  } cases[] = {
      {nullptr, false, "(paste-string)"},
      {nullptr, true, "(paste-string)"},
      {"3 \"a\"", false, "(paste-string 3 \"a\")"},
      {"say \"hi\" \\ bye", true, "(paste-string \"say \\\"hi\\\" \\\\ bye\")"},
      {"\") (delete-file \"x", true, "(paste-string \"\\\") (delete-file \\\"x\")"},
      {"", true, "(paste-string \"\")"},
  };
  for (const Case& c : cases) EXPECT_EQ(format_command_call("paste-string", c.argument, c.quoted), c.call);
  EXPECT_EQ(quote_macro_string("a\\\"b"), "a\\\\\\\"b");
  EXPECT_EQ(escape_macro_string(nullptr), "");
}

TEST(MacroText, BlankTexts) {
  EXPECT_TRUE(is_blank_text(" \t\r\n"));
  EXPECT_TRUE(is_blank_text(""));
  EXPECT_FALSE(is_blank_text(" x "));
  EXPECT_FALSE(is_blank_text("\xA0"));
}

}  // namespace
