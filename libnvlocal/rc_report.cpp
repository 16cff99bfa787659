/*
 * Formats printf-style arguments into strings sized to fit and hands finished messages to
 * report_error.
 */
#include "libnvlocal/rc_report.h"

#include <cstdio>

#include "libnvlocal/app_services.h"

std::string rc_vformat(const char* format, va_list args) {
  va_list measure;
  // Measuring uses up an argument list, so it runs on a copy and args stays valid for the second
  // pass.
  va_copy(measure, args);
  int length = std::vsnprintf(nullptr, 0, format, measure);
  va_end(measure);
  if (length <= 0) return {};
  std::string text(static_cast<size_t>(length), '\0');
  std::vsnprintf(text.data(), text.size() + 1, format, args);
  return text;
}

std::string rc_format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = rc_vformat(format, args);
  va_end(args);
  return text;
}

void report_error_fmt(int severity, const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string message = rc_vformat(format, args);
  va_end(args);
  report_error(severity, message);
}
