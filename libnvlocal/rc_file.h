// Configuration files: one entry per line.
//
//   [qualifier.]name [+]= value      ":" may stand for "="
//   name =+ value                     appends to the earlier value
//   name += value                     prepends to it
//   name word word ...                blanks only: an option list
//   # comment                         "#" first on the line
//
// A qualifier is a program name or "*".  The value is the rest of the line,
// trailing blanks included.  Lines end in LF, CR LF or CR and are read
// whole, however long; a line end never becomes part of a value.  A list of
// files is read from its last file to its first, so the first file's
// entries win; that first file is the user configuration file.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

enum class RcLineKind {
  Ignored,      // empty, blanks only or a comment
  MissingName,  // starts with ":", "=" or "+"
  Entry,
};

enum class RcLineOp { Set, Prepend, Append, OptionList };

struct RcLine {
  RcLineKind kind = RcLineKind::Ignored;
  char missing_before = '=';  // MissingName: the character shown (":" or "=")
  bool bad_plus = false;      // a "+" not followed by ":" or "="
  RcLineOp op = RcLineOp::Set;
  std::string qualifier;  // empty: none
  std::string name;
  std::string value;
};

RcLine parse_config_line(std::string_view line);

// Reads the next line without its line end (stored in `ending` when given:
// "\n", "\r\n", "\r" or empty at the end of the file); false at the end of
// the file when nothing was read.
bool read_config_line(std::FILE* file, std::string& line, std::string* ending = nullptr);

// 1 when read; 0 for a null or empty path or a file that cannot be opened;
// -1 when it cannot be examined.  A folder ends the program.
int read_config_file(const char* path, int level);
// Installs the entries of a configuration text read from `source`.
void read_config_text(std::string_view text, const char* source, int level);
// Reads the ";"-separated list, last file first; the first file becomes
// the user configuration file.
void read_config_files(const char* list);

// The messages for malformed lines, shared with the saving code.
void report_missing_name(const char* source, int line_number, char before);
void report_bad_plus(const char* source, int line_number);
