// Error reports of the configuration system and its neighbours.
//
// report_error_fmt formats like printf into one line and hands it to the
// application's error report (app_services.h): an error box in the desktop
// program, "%s\n" on the error output in batch mode.  Severity 1 ends the
// program with exit code 1; severity 0 returns once the line was shown.
// The format is checked by the compiler, so a wrong argument is a build
// error, never a stray read.
#pragma once

#include <cstdarg>
#include <string>

void report_error_fmt(int severity, const char* format, ...) __attribute__((format(printf, 2, 3)));

// printf-style formatting into a std::string (no length limit).
std::string rc_format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string rc_vformat(const char* format, va_list args) __attribute__((format(printf, 1, 0)));
