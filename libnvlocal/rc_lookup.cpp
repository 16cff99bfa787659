/*
 * Looks up configuration values, expands the ${name} references in them and completes relative
 * paths with NVDIR. getrc_string tries the installed entries, then the environment, then the
 * caller's default, and passes the text to rc_expand_value_string; expand_into there calls
 * getrc_string again for each reference. This recursion is held in check by a budget shared across
 * the whole file and by a mark on each entry being expanded. The functions returning char* wrap
 * those returning strings. Lookups and path completion end the program when the configuration is
 * not initialised.
 */
#include "libnvlocal/rc_lookup.h"

#include <cstdlib>
#include <cstring>

#include "libnvlocal/path_utils.h"
#include "libnvlocal/rc_entries.h"
#include "libnvlocal/rc_report.h"
#include "libnvlocal/rc_trace.h"

namespace {

// Bounds of one outermost expansion: nesting of ${name} references, their
// number and the length of a result.
constexpr int kMaxExpansionDepth = 64;
// Depth alone does not bound the work: if every value holds two references, twelve levels already
// ask for 2 + 4 + ... + 4096 = 8190 lookups.
constexpr size_t kMaxExpansionReferences = 4096;
// Compared with the text built at one nesting level, not with the sum over all levels.
constexpr size_t kMaxExpansionLength = 1 << 20;

// depth counts the live ExpansionMark objects; references and exceeded add up over an outermost
// expansion with everything nested in it.
struct ExpansionBudget {
  int depth = 0;
  size_t references = 0;
  bool exceeded = false;
};

ExpansionBudget budget;

const char* or_empty(const char* text) { return text ? text : ""; }

std::optional<std::string> copy_of(const char* text) {
  return text ? std::optional<std::string>(text) : std::nullopt;
}

// Keeps "no value" apart from an empty value: the first gives null, the second an empty heap text.
char* heap_or_null(const std::optional<std::string>& text) {
  return text ? heap_text(*text) : nullptr;
}

// Marks an entry as being expanded for the lifetime of the guard.
class ExpansionMark {
 public:
  // The entry is null for a default or an environment text, which still counts towards the depth.
  // Callers must test in_expansion first, since an inner mark on the same entry would clear the
  // flag too early.
  explicit ExpansionMark(RcEntry* entry) : entry_(entry) {
    if (entry_) entry_->in_expansion = true;
    ++budget.depth;
  }
  ~ExpansionMark() {
    if (entry_) entry_->in_expansion = false;
    // The outermost mark clears the counts, so the next expansion starts with a full budget.
    if (--budget.depth == 0) budget = ExpansionBudget{};
  }
  // A copy would lower the depth twice and clear the mark while the entry is still being expanded.
  ExpansionMark(const ExpansionMark&) = delete;
  ExpansionMark& operator=(const ExpansionMark&) = delete;

 private:
  RcEntry* entry_;
};

void report_self_reference(const char* name, std::string_view value, const char* default_value) {
  std::string text(value);
  report_error_fmt(0, "NVCONFIG variable \"%s\": value \"%s\" contains itself as ${%s}", name,
                   text.c_str(), name);
  if (rc_tracing())
    rc_trace_event({rc_format("NVCONFIG: Warning: NVCONFIG variable \"%s\"", name),
                    rc_format("contains itself in ${%s};", name),
                    rc_format("Using default value \"%s\"", or_empty(default_value)),
                    rc_format("for the (nested) expansion of ${%s}.", name)});
}

enum class ExpandError { EndsInside, NoName, BadDollar, TooLarge };

void report_expand_error(ExpandError error, const char* name, std::string_view value) {
  std::string text(value);
  switch (error) {
    case ExpandError::EndsInside:
      report_error_fmt(0, "NVCONFIG variable \"%s\": value \"%s\" ends inside ${name} construct",
                       name, text.c_str());
      return;
    case ExpandError::NoName:
      report_error_fmt(0, "NVCONFIG variable \"%s\": value \"%s\" contains ${name} with no name",
                       name, text.c_str());
      return;
    case ExpandError::BadDollar:
      report_error_fmt(0,
                       "NVCONFIG variable \"%s\": value \"%s\": $ must be followed with $ or "
                       "{name}",
                       name, text.c_str());
      return;
    case ExpandError::TooLarge:
      if (budget.exceeded) return;  // reported once per expansion
      // From here over_budget answers true at every enclosing level, so the whole chain gives up
      // instead of continuing with a piece missing.
      budget.exceeded = true;
      report_error_fmt(0, "NVCONFIG variable \"%s\": value \"%s\" expands beyond the limits", name,
                       text.c_str());
      return;
  }
}

bool over_budget(size_t result_length) {
  return budget.exceeded || budget.depth > kMaxExpansionDepth ||
         budget.references > kMaxExpansionReferences || result_length > kMaxExpansionLength;
}

// Expands `value` into `out`; answers false after reporting an error that
// makes the caller give the default.  `unterminated` tells that the value
// held "${name" without its brace (reported; `out` is what came before).
bool expand_into(const char* name, std::string_view value, std::string& out, bool& unterminated) {
  // Walks the value once and never scans inserted text again: with X set to "1", "a$$b${X}c"
  // becomes "a$b1c".
  for (size_t i = 0; i < value.size(); ++i) {
    char c = value[i];
    if (c != '$') {
      out += c;
      continue;
    }
    // A doubled dollar stands for one, and skipping the second keeps it from opening a reference:
    // "$${X}" gives the plain text "${X}".
    if (i + 1 < value.size() && value[i + 1] == '$') {
      out += '$';
      ++i;
      continue;
    }
    if (i + 1 >= value.size() || value[i + 1] != '{') {
      report_expand_error(ExpandError::BadDollar, name, value);
      return false;
    }
    size_t start = i + 2;
    // "${" at the very end and "${}" both fail, but with different messages.
    if (start >= value.size() || value[start] == '}') {
      report_expand_error(start >= value.size() ? ExpandError::EndsInside : ExpandError::NoName,
                          name, value);
      return false;
    }
    // The first closing brace ends the name, so references do not nest: "${a${b}}" asks for the
    // name "a${b" and leaves the last brace as text.
    size_t close = value.find('}', start);
    if (close == std::string_view::npos) {
      report_error_fmt(0, "NVCONFIG Variable \"%s\" contains $%sname%s with no %s", name, "{", "}",
                       "}");
      // Answers true although the value is malformed, so that the caller keeps the part before the
      // reference: "ab${X" gives "ab".
      unterminated = true;
      return true;
    }
    // Counted and checked before the lookup, so the limit stops the recursion before it goes a
    // level deeper.
    ++budget.references;
    if (over_budget(out.size())) {
      report_expand_error(ExpandError::TooLarge, name, value);
      return false;
    }
    std::string inner(value.substr(start, close - start));
    // The value comes back already expanded. An unknown name gives the default "", so a missing
    // reference vanishes from the result without failing it.
    std::optional<std::string> got = getrc_string(inner.c_str(), "", 0);
    if (got) out += *got;
    // Checked again because the inserted text may be long, or the nested expansion may itself have
    // run out of budget.
    if (over_budget(out.size())) {
      report_expand_error(ExpandError::TooLarge, name, value);
      return false;
    }
    i = close;
  }
  return true;
}

void trace_taken(const RcEntry& entry, std::string_view name) {
  if (!rc_tracing()) return;
  std::string key(name);
  std::string first;
  if (entry.qualifier.empty())
    first = rc_format("NVCONFIG: Retrieving variable \"%s\"", key.c_str());
  else if (entry.qualifier == "*")
    first = rc_format("NVCONFIG: \"*.%s\" matches \"%s.%s\"", key.c_str(), rc_program_name(),
                      key.c_str());
  else
    first =
        rc_format("NVCONFIG: Retrieving variable \"%s.%s\"", entry.qualifier.c_str(), key.c_str());
  // Shows the value as stored, before expansion.
  rc_trace_event({first, rc_format("from \"%s\";", or_empty(entry.source)),
                  rc_format("value is \"%s\"", or_empty(entry.valueText()))});
}

void trace_not_found(const std::string& name, const char* default_value) {
  if (!rc_tracing()) return;
  const char* program = rc_program_name();
  std::string shown = rc_format("\"%s\"", or_empty(default_value));
  if (program) {
    std::string names = rc_format("\"%s.%s\" or \"%s\"", program, name.c_str(), name.c_str());
    std::string neither =
        rc_format("but found neither.%s", default_value ? "  Using default value:" : "");
    if (default_value)
      rc_trace_event({"Looked for NVCONFIG variable", names, neither, shown});
    else
      rc_trace_event({"Looked for NVCONFIG variable", names, neither});
    return;
  }
  std::string looked = rc_format("Looked for NVCONFIG variable \"%s\":", name.c_str());
  if (default_value)
    rc_trace_event({looked, "But didn't find it. ", "Using default value:", shown});
  else
    rc_trace_event({looked, "But didn't find it. "});
}

std::optional<std::string> from_environment(const std::string& name, const char* default_value,
                                            int flags) {
  const char* text = std::getenv(name.c_str());
  // A variable set to nothing counts as not set, so the caller's default can still apply.
  if (!text || !*text) return std::nullopt;
  std::string value = text;  // install may run getenv again
  // The value becomes an entry of its own level, stored with its references unexpanded; only the
  // returned text is expanded.
  install(name.c_str(), value.c_str(), kRcSetting, "from the environment", kRcLevelEnvironment,
          nullptr, 0);
  if (rc_tracing())
    rc_trace_event({rc_format("NVCONFIG: Retrieving variable \"%s\"", name.c_str()),
                    rc_format("from environment ($%s)", name.c_str()),
                    rc_format("value is \"%s\"", value.c_str())});
  return rc_expand_value_string(name.c_str(), value, default_value, nullptr, flags);
}

bool valid_name(const char* name) {
  if (!rc_initialised()) {
    report_error_fmt(1, "Internal error: getrc called before initrc");
    std::exit(1);
  }
  if (name && *name) return true;
  // The inserted piece completes the article, giving "an empty" or "a NULL".
  report_error_fmt(0, "Internal Error: looking up a%s NVCONFIG name", name ? "n empty" : " NULL");
  return false;
}

}  // namespace

std::optional<std::string> rc_expand_value_string(const char* name, std::string_view value,
                                                  const char* default_value, RcEntry* entry,
                                                  int flags, bool* failed) {
  if (failed) *failed = false;
  name = or_empty(name);
  // These values go out exactly as stored, so "$$" stays two characters as well.
  if ((flags & kRcNoExpansion) || (entry && (entry->flags & kRcLiteral))) return std::string(value);
  // Reached when an entry refers to itself, directly or through others. With A set to "x${A}", the
  // inner lookup gets its default "" and the outer result is "x".
  if (entry && entry->in_expansion) {
    report_self_reference(name, value, default_value);
    if (failed) *failed = true;
    return copy_of(default_value);
  }
  std::string held(value);  // the entry may change while it is expanded
  // Must follow the test above, or each entry would look like a reference to itself.
  ExpansionMark mark(entry);
  std::string out;
  bool unterminated = false;
  // Three outcomes: the full text on success, the partial text for an unclosed reference, and
  // otherwise the default just as the caller passed it, unexpanded. The last two set failed, so a
  // returned value alone does not show success.
  if (expand_into(name, held, out, unterminated) && !unterminated) return out;
  if (failed) *failed = true;
  if (unterminated) return out;
  return copy_of(default_value);
}

std::optional<std::string> getrc_string(const char* name, const char* default_value, int flags) {
  // A null or empty name gives no value, even when a default was passed.
  if (!valid_name(name)) return std::nullopt;
  std::optional<std::string_view> search_name = rc_search_name(name);
  if (!search_name) {
    if (rc_tracing())
      rc_trace_event({rc_format("NVCONFIG: Warning: asked for variable \"%s\"", name),
                      "but this has a trailing dot and", "can never be matched."});
    return std::nullopt;
  }
  // A copy with its own terminating null, which the environment lookup and the messages need.
  std::string key(*search_name);
  if (RcEntry* entry = rc_search(key, flags)) {
    trace_taken(*entry, key);
    // An entry without a value hides both the environment and the default.
    if (!entry->value) return std::nullopt;
    return rc_expand_value_string(key.c_str(), *entry->value, default_value, entry, flags);
  }
  // No value here can also mean that the variable's expansion failed with no default; the steps
  // below then end without a value too.
  if (std::optional<std::string> found = from_environment(key, default_value, flags)) return found;
  trace_not_found(key, default_value);
  if (!default_value) return std::nullopt;
  // The default is expanded like a stored value, so it may hold references such as ${NVDIR}; if
  // that fails the result is an empty string.
  return rc_expand_value_string(key.c_str(), default_value, "", nullptr, flags);
}

char* getrc(const char* name, const char* default_value, int flags) {
  return heap_or_null(getrc_string(name, default_value, flags));
}

char* getrc_value(const char* name, const char* default_value) {
  return getrc(name, default_value, 0);
}

char* rc_expand_value(const char* name, const char* value, const char* default_value,
                      RcEntry* entry, int flags) {
  // A null value gives the default without expanding it.
  if (!value) return heap_or_null(copy_of(default_value));
  return heap_or_null(rc_expand_value_string(name, value, default_value, entry, flags));
}

std::string rc_expand_text_string(std::string_view text, bool* failed) {
  RcTraceQuiet quiet;
  bool error = false;
  std::optional<std::string> out = rc_expand_value_string("", text, nullptr, nullptr, 0, &error);
  if (failed) *failed = error;
  // On failure the text comes back whole, even where the expansion had a partial result: "a${X"
  // stays "a${X".
  if (error || !out) return std::string(text);
  return *out;
}

char* rc_expand_text(char* text) {
  if (!text) return nullptr;
  bool failed = false;
  std::string out = rc_expand_text_string(text, &failed);
  // A failure returns the caller's own pointer and success a new heap text, even if the characters
  // are the same, so the caller must compare pointers before releasing anything.
  return failed ? text : heap_text(out);
}

std::string rcqualify_string(std::string_view path) {
  if (!rc_initialised()) {
    report_error_fmt(1, "Internal error: rcqualify called before initrc");
    std::exit(1);
  }
  // Slashes are converted first, so an absolute path may also come back changed.
  std::string text = to_slashes(path);
  if (text.empty()) {
    if (rc_tracing())
      rc_trace_event(
          {"Prepending NVDIR to path...", "but called with empty path.", "(no action taken)"});
    return text;
  }
  if (is_absolute_path(text)) {
    if (rc_tracing())
      rc_trace_event(
          {rc_format("Path \"%s\"", text.c_str()), "already absolute, not prepending NVDIR"});
    return text;
  }
  // With NVDIR "/opt/tool", "lib/a.dat" becomes "/opt/tool/lib/a.dat".
  std::string result = join_path_string(rc_state().nvdir, text);
  if (rc_tracing())
    rc_trace_event({rc_format("Prepending NVDIR to \"%s\"", text.c_str()), "and returning",
                    rc_format("\"%s\".", result.c_str())});
  return result;
}

char* rcqualify(char* path) {
  if (!path && rc_initialised() && rc_tracing())
    rc_trace_event(
        {"Prepending NVDIR to path...", "but called with null path.", "(no action taken)"});
  if (!path) {
    // Called only for its initialisation check, which ends the program; the return below serves a
    // null path after initialisation.
    if (!rc_initialised()) rcqualify_string("");  // the fatal report
    return nullptr;
  }
  std::string result = rcqualify_string(path);
  // Compares characters, not addresses: an unchanged path comes back as the same pointer, a
  // changed one as new heap text.
  return result == path ? path : heap_text(result);
}

std::string qualify_path_list_string(std::string_view list) {
  std::string out;
  while (true) {
    size_t end = list.find(path_list_separator);
    // Empty elements come back empty, so the result has as many separators as the list, in the
    // same places.
    out += rcqualify_string(list.substr(0, end));
    if (end == std::string_view::npos) return out;
    out += path_list_separator;
    list.remove_prefix(end + 1);
  }
}

char* qualify_path_list(const char* list) {
  // Unlike rcqualify, a null list gives an empty heap text and not null.
  return heap_text(qualify_path_list_string(list ? list : ""));
}
