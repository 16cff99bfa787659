/*
 * Turns configuration text into installed entries, one line at a time. A file arrives through
 * read_config_line and a text in memory through the splitting in read_config_text; both hand bare
 * lines to apply_line, which has parse_config_line take them apart, reports malformed ones and
 * installs the entries. A line that adds to an earlier value is combined with it at once, so the
 * order in which files and lines are read affects the result. That lookup goes through
 * getrc_string, which ends the program when rc_initialised() is false.
 */
#include "libnvlocal/rc_file.h"

#include <sys/stat.h>

#include <cstdlib>
#include <optional>
#include <vector>

#include "libnvlocal/path_utils.h"
#include "libnvlocal/rc_entries.h"
#include "libnvlocal/rc_lookup.h"
#include "libnvlocal/rc_report.h"
#include "libnvlocal/rc_trace.h"

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }
bool is_white(char c) { return is_blank(c) || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
bool ends_name(char c) { return is_white(c) || c == ':' || c == '=' || c == '+'; }

size_t skip_blanks(std::string_view text, size_t i) {
  while (i < text.size() && is_blank(text[i])) ++i;
  return i;
}

// The separator at `i`: sets the operation and answers where the value
// may start.
size_t parse_separator(std::string_view line, size_t i, RcLine& out) {
  // Past the end this answers a null character, which matches no separator, so the returned index
  // never exceeds line.size() and the substr in parse_config_line cannot throw.
  auto at = [&](size_t k) { return k < line.size() ? line[k] : '\0'; };
  char c = at(i);
  if (c == '+') {
    if (at(i + 1) == '=' || at(i + 1) == ':') {
      out.op = RcLineOp::Prepend;
      return i + 2;
    }
    // The plus is not consumed: "name +x" becomes an option list with the value "+x", which
    // apply_line reports but still installs.
    out.bad_plus = true;
    out.op = RcLineOp::OptionList;
    return i;
  }
  if (c == '=' || c == ':') {
    // Only a plus directly after the sign appends: "A =+ x" is an Append of "x", while "A = +x" is
    // a Set with the value "+x".
    out.op = at(i + 1) == '+' ? RcLineOp::Append : RcLineOp::Set;
    return out.op == RcLineOp::Append ? i + 2 : i + 1;
  }
  out.op = RcLineOp::OptionList;
  return i;
}

const char* op_text(RcLineOp op) { return op == RcLineOp::Prepend ? "+=" : "=+"; }

// The value of a "+=" or "=+" line combined with the earlier value.
std::string combined_value(const RcLine& line) {
  std::string key = line.qualifier.empty() ? line.name : line.qualifier + "." + line.name;
  // Fetched unexpanded, so that ${name} references in the earlier value are stored as written and
  // expand only when the combined value is looked up. With "b" stored, "A += a" gives "ab" and "A
  // =+ c" gives "bc"; nothing is put between the parts.
  std::optional<std::string> previous = getrc_string(key.c_str(), nullptr, kRcNoExpansion);
  if (!previous) {
    if (rc_tracing())
      rc_trace_event({rc_format("Warning: NVCONFIG variable \"%s%s%s\"", line.qualifier.c_str(),
                                line.qualifier.empty() ? "" : ".", line.name.c_str()),
                      rc_format("set with %s, but had no previous value.", op_text(line.op))});
    return line.value;
  }
  return line.op == RcLineOp::Prepend ? line.value + *previous : *previous + line.value;
}

void apply_line(std::string_view text, const char* source, int line_number, int level) {
  RcLine line = parse_config_line(text);
  switch (line.kind) {
    case RcLineKind::Ignored:
      return;
    case RcLineKind::MissingName:
      // Nothing is installed for such a line, and reading goes on with the next one.
      report_missing_name(source, line_number, line.missing_before);
      return;
    case RcLineKind::Entry:
      break;
  }
  if (line.bad_plus) report_bad_plus(source, line_number);
  int flags = line.op == RcLineOp::OptionList ? kRcOptionList : kRcSetting;
  std::string value = line.op == RcLineOp::Prepend || line.op == RcLineOp::Append
                          ? combined_value(line)
                          : line.value;
  install(line.name.c_str(), value.c_str(), flags, source, level, line.qualifier.c_str(), 0);
}

void trace_file(const char* first, const std::string& path) {
  if (rc_tracing()) rc_trace_event({first, rc_format("\"%s\"", path.c_str())});
}

}  // namespace

RcLine parse_config_line(std::string_view line) {
  RcLine out;
  size_t i = skip_blanks(line, 0);
  if (i == line.size() || line[i] == '#') return out;
  size_t name_end = i;
  while (name_end < line.size() && !ends_name(line[name_end])) ++name_end;
  if (name_end == i) {
    out.kind = RcLineKind::MissingName;
    out.missing_before = line[i] == ':' ? ':' : '=';
    return out;
  }
  out.kind = RcLineKind::Entry;
  std::string_view name = line.substr(i, name_end - i);
  // The first dot ends the qualifier and later ones stay in the name: "app.a.b" gives "app" and
  // "a.b".
  size_t dot = name.find('.');
  if (dot != std::string_view::npos) {
    out.qualifier = std::string(name.substr(0, dot));
    name.remove_prefix(dot + 1);
  }
  out.name = std::string(name);
  // Read from the inside out: blanks after the name, the separator, then blanks before the value.
  // A name alone gives an option list with an empty value.
  size_t value_start = skip_blanks(line, parse_separator(line, skip_blanks(line, name_end), out));
  out.value = std::string(line.substr(value_start));
  return out;
}

bool read_config_line(std::FILE* file, std::string& line, std::string* ending) {
  line.clear();
  if (ending) ending->clear();
  int c = std::getc(file);
  // End of file means "no line" only before the first character, so a last line without a line end
  // is still delivered and a final line end adds no empty line.
  if (c == EOF) return false;
  for (; c != EOF; c = std::getc(file)) {
    if (c == '\n') {
      if (ending) ending->assign(1, '\n');  // not a literal: GCC 12 -O3 -Wrestrict
      return true;
    }
    if (c == '\r') {
      int next = std::getc(file);
      bool pair = next == '\n';
      // The character after a lone CR belongs to the next line, so it goes back into the stream.
      if (!pair && next != EOF) std::ungetc(next, file);
      if (ending) *ending = pair ? "\r\n" : "\r";
      return true;
    }
    line += static_cast<char>(c);
  }
  return true;
}

void report_missing_name(const char* source, int line_number, char before) {
  report_error_fmt(0, "%s: %d: nvconfig entries must have a name before the \"%c\"",
                   source ? source : "", line_number, before);
}

void report_bad_plus(const char* source, int line_number) {
  report_error_fmt(0, "%s: %d: Use += to prepend, =+ to append to variables.", source ? source : "",
                   line_number);
}

void read_config_text(std::string_view text, const char* source, int level) {
  int line_number = 0;
  while (!text.empty()) {
    size_t end = text.find_first_of("\r\n");
    ++line_number;
    apply_line(text.substr(0, end), source, line_number, level);
    if (end == std::string_view::npos) return;
    // CR LF is skipped as one line end; counting it as two would put every later line number off.
    size_t skip = text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1;
    text.remove_prefix(end + skip);
  }
}

int read_config_file(const char* path_text, int level) {
  if (!path_text || !*path_text) return 0;
  std::string path = to_slashes(path_text);
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) {
    trace_file("Didn't find NVCONFIG file:", path);
    return 0;
  }
  struct stat status;
  // Opening a folder for reading can succeed, so the type is checked on the open stream before a
  // line is read.
  if (fstat(fileno(file), &status) != 0) {
    std::fclose(file);
    report_error_fmt(0, "warning: can't fstat NVCONFIG file \"%s\"", path.c_str());
    return -1;
  }
  if (S_ISDIR(status.st_mode)) {
    std::fclose(file);
    report_error_fmt(1, "NVCONFIG file \"%s\" is a directory!", path.c_str());
    std::exit(1);
  }
  trace_file("Reading from NVCONFIG file:", path);
  std::string line;
  int line_number = 0;
  while (read_config_line(file, line)) apply_line(line, path.c_str(), ++line_number, level);
  std::fclose(file);
  return 1;
}

void read_config_files(const char* list) {
  std::vector<std::string> files;
  // A null list acts as an empty one. The loop stores at least one element, which files.front()
  // below relies on; empty elements are kept and read_config_file passes over them.
  std::string_view rest(list ? list : "");
  while (true) {
    size_t end = rest.find(';');
    files.push_back(to_slashes(rest.substr(0, end)));
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  // With "a;b" the file b is read first, so a "+=" line in a can add to a value that b installed.
  for (auto it = files.rbegin(); it != files.rend(); ++it)
    read_config_file(it->c_str(), kRcLevelFile);
  RcState& state = rc_state();
  if (files.front().empty())
    state.user_config_file.reset();
  else
    state.user_config_file = files.front();
}
