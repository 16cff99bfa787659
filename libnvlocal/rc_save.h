// Settings changed by the program and their saving.
//
// setrc records a value as this program's entry and marks it changed.
// Saving rewrites the user configuration file: each line that sets a
// changed setting (plain, or qualified like the changed entry) becomes
// "name = value", every other line stays byte for byte, and changed
// settings with no line are appended.  The new text goes to a temporary
// file beside the original ("x.ini" -> "x.tmp"), which is then renamed over
// it, so a failure at any step leaves the old file intact; the changed
// marks are cleared only when the new file is in place.  Lines are read
// whole, whatever their length.
#pragma once

#include <string>

// 1 when stored; 0 when refused: NVDIR, NVCONFIG, no name, and what could
// not be saved as one line (a line end in the value; blanks, ":", "=", "+"
// in the name, or a name starting with "#").
int setrc(const char* name, const char* value);

// 1 when saved; 0 when there was nothing to save or it failed.  A missing
// user file is created holding "# " first.
int save_user_config();

// 1 when rewritten; 0 when there was nothing to save or it failed; -1 when
// the file could not be examined.
int rewrite_config_file(const char* path);

// The temporary name used while `path` is rewritten.
std::string rc_temporary_name(const std::string& path);

// Fault injection for tests: the hook answers true to make a step fail.
enum class RcSaveStep { CreateTemporary, Write, Close, Rename };
using RcSaveFault = bool (*)(RcSaveStep step);
void set_rc_save_fault(RcSaveFault fault);
