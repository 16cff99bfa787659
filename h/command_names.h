// The command-name table: every command number of the editor and its
// script name.
//
// Numbers never change: menus, key maps, toolbars, macros and the
// dispatchers store them.  0 to 438 are fixed by the static table (321 and
// 433 carry no command); -2 is a typing request; names added at run time
// (by scripts) are numbered from 439 on.  The names are script names in
// lower case with hyphens; some internal ones begin with an asterisk.
#pragma once

#include <cstdint>
#include <span>

struct CommandNameRecord {
  const char* name;  // null for a number without a command
  int16_t number;    // the record's place in the table
};

// The static records, numbers 0 to 438 in order.
std::span<const CommandNameRecord> command_name_table();

constexpr int kStaticCommandCount = 439;
constexpr int16_t kTypingCommand = -2;

// The name of a number: "typing" for -2, "no-command" for 0 and for any
// number that names no command (321, 433, numbers never added).
const char* command_name(int number);
// The number of a name, static or added; -1 when unknown.  "typing"
// answers -2.
int command_number(const char* name);
// Adds a run-time name and answers its number (439 and up); a name that is
// known already answers its number; -1 for an empty name or when the
// 16-bit range is used up.
int add_command_name(const char* name);
// Forgets the run-time names (for tests and for a fresh start).
void clear_added_command_names();

// The numbers the program's own code names.
namespace cmd {
constexpr int16_t kNoCommand = 0;
constexpr int16_t kCommit = 36;
constexpr int16_t kCopyFrom = 48;
constexpr int16_t kEndCommandGroup = 109;
constexpr int16_t kCheckSpelling = 138;
constexpr int16_t kCheckStopWords = 142;
constexpr int16_t kInsertElement = 207;
constexpr int16_t kImport = 188;
constexpr int16_t kInsertMarkedSection = 222;
constexpr int16_t kNew = 288;
constexpr int16_t kNextFile = 295;
constexpr int16_t kOpen = 297;
constexpr int16_t kPaste = 304;
constexpr int16_t kPasteString = 306;
constexpr int16_t kPasteStringKeepSelection = 307;
constexpr int16_t kExit = 317;
constexpr int16_t kRedo = 318;
constexpr int16_t kRecordMacro = 320;
constexpr int16_t kReplace = 326;
constexpr int16_t kReplaceAll = 327;
constexpr int16_t kReplaceThenFind = 329;
constexpr int16_t kReplaceMisspelledText = 331;
constexpr int16_t kReplaceStopText = 333;
constexpr int16_t kReplaceThesaurus = 334;
constexpr int16_t kReplaceWith = 336;
constexpr int16_t kReplaceWithThenFind = 337;
constexpr int16_t kReplacingAllWith = 338;
constexpr int16_t kSemiForcePaste = 351;
constexpr int16_t kGroupCommands = 416;
constexpr int16_t kSurround = 417;
constexpr int16_t kText = 421;
constexpr int16_t kUndo = 431;
}  // namespace cmd
