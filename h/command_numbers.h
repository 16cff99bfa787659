// The command numbers as constants: cmd::kNew is 288, the number of "new".
// One constant per line of command_table.def, where each number, its
// script name and its constant are written once.
#pragma once

#include <cstdint>

// The static table's numbers are 0 to kStaticCommandCount - 1; names added
// at run time follow it.
constexpr int kStaticCommandCount = 439;
// The number of a typing request (a typed character, not a table command).
constexpr int16_t kTypingCommand = -2;

namespace cmd {
#define QV_COMMAND(number, name, constant) constexpr int16_t constant = number;
#define QV_NO_COMMAND(number)
#include "h/command_table.def"
#undef QV_COMMAND
#undef QV_NO_COMMAND
}  // namespace cmd
