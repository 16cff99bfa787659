// The command line, read twice.  The pre-scan runs before the
// configuration starts and picks out batch mode (-q), the settings name
// (-r name) and the version request (-v); it looks only at words of
// exactly two characters that begin with "-", letters in either case.
// The full parse runs after the settings are read, through the
// configuration's option reader (getrcopt): -i file and plain arguments
// name files to open, -n names a rules file for a new document, -s a
// start-up script; at most 32 files and 32 scripts, the rest ignored.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "h/command_numbers.h"


constexpr int kMaxCommandLineFiles = 32;
constexpr int kMaxStartupScripts = 32;

struct CommandLineFile {
  std::string name;
  int16_t command = cmd::kImport;  // import, new or open
};

struct CommandLineLists {
  std::vector<CommandLineFile> files;
  std::vector<std::string> scripts;
};
// The program-wide lists the full parse fills.
CommandLineLists& command_line_lists();

struct PreScan {
  bool batch = false;
  bool version = false;
  // The word after -r (the last -r with a word after it).
  std::optional<std::string> settings_name;
};
PreScan prescan_command_line(int argc, const char* const* argv);

// The full parse into command_line_lists(); answers the number of errors
// (unknown letters, and -p, -e, -t, -l).  In batch mode the SGML parser
// is made to keep its diagnostics quiet.
int parse_command_line(int argc, char** argv, const char* option_letters);

// The usage lines: "Usage: %s %s\n" of the program path and the usage
// text.
std::string usage_message(const char* program_path, const char* usage_text);

// The entry's name as an absolute path ("/"-joined with the current
// folder when relative).
std::string absolute_file_path(const std::string& name);
// Dispatches the entry's request with its absolute path through the
// dispatcher context; answers whether it was handled.
bool open_command_line_file(const CommandLineFile& entry);
// Opens the entries in order, each `open` first turned into `import`,
// stopping at the first that is not handled; answers how many were
// handled.
int open_command_line_files(const std::vector<CommandLineFile>& files);
