#include "libnvlocal/message_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

TEST(MessageLinesTest, Wrapping) {
  struct Case {
    const char* text;
    int width;
    int max_lines;
    Lines lines;
  } cases[] = {
      {"short", 10, 5, {"short"}},
      {"one two three", 7, 5, {"one two", "three"}},
      {"a\nb c", 10, 5, {"a", "b c"}},       // a newline always ends a line
      {"a\n\nb", 10, 5, {"a", "", "b"}},
      {"abcdefghij", 4, 5, {"abcd", "efgh", "ij"}},  // a word wider than the line is cut
      {"a\tb c", 3, 5, {"a\tb", "c"}},
      {"one two three four", 8, 2, {"one two", "three"}},  // stopped at the limit
      {"one two three four", 12, 2, {"one two", "three four"}},  // the last line keeps what fits
      {"one two three four", 12, 1, {"one two three four"}},  // room for one line: the whole text
      {"", 10, 5, {}},
      {"text", 0, 5, {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(wrap_message_lines(c.text, c.width, c.max_lines), c.lines) << c.text;
}

}  // namespace
