// The numeric hook table's defaults: each ends the program naming its slot.
// Messages go to standard error only inside the dying child.
#include <gtest/gtest.h>

#include "libpsi/cell.h"
#include "libpsi/hooks.h"
#include "psi_fixture.h"

namespace {

using psi_test::messages_to_stderr;
using psi_test::start;

// Checks that the default hooks and the type tag checks end the process with code 1 and a message
// naming the slot or the tag. Each EXPECT_EXIT runs its statement in a child process. There the
// comma expression sends messages to standard error first, because that is the stream the pattern
// is matched against.
TEST(HooksDeathTest, DefaultsNameTheirSlot) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  start();
  EXPECT_EXIT((messages_to_stderr(), number_hooks().multiply(1, Pnil)),
              testing::ExitedWithCode(1), "program bug: \\* hook not implemented");
  EXPECT_EXIT((messages_to_stderr(), number_hooks().subtract(Pnil, Pnil)),
              testing::ExitedWithCode(1), "program bug: - hook not implemented");
  EXPECT_EXIT((messages_to_stderr(), number_hooks().modulo(Pnil, Pnil)),
              testing::ExitedWithCode(1), "program bug: mod hook not implemented");
  EXPECT_EXIT((messages_to_stderr(), number_hooks().make_float(NumberText{"1.5", 1, 5, 10, 0})),
              testing::ExitedWithCode(1),
              "program bug: make a new floating point number hook not implemented");
}

// The query refuses tag 63 and the setter refuses 70, each repeating the number in its message.
// The parentheses are escaped because the text is a regular expression.
TEST(HooksDeathTest, InvalidTagsAreFatal) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  start();
  EXPECT_EXIT((messages_to_stderr(), numtype_implemented(63)), testing::ExitedWithCode(1),
              "numtype_implemented\\(63\\): invalid type");
  EXPECT_EXIT((messages_to_stderr(), set_numtype_implemented(70)), testing::ExitedWithCode(1),
              "set_numtype_implemented\\(70\\): invalid type");
}

}  // namespace
