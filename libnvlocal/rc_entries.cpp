/*
 * Stores configuration entries in one sorted list and picks the one that applies to the running
 * program. install keeps equal names in one unbroken run, which rc_search depends on when it scans
 * from the first match to the first different name. Both use the single state behind rc_state,
 * created on first use. Entries point into a separate set of source names, so clear_rc_state
 * empties both together.
 */
#include "libnvlocal/rc_entries.h"

#include <set>

#include "libnvlocal/rc_report.h"
#include "libnvlocal/rc_trace.h"

namespace {

// Elements of a std::set do not move when others are added, so the text pointers handed out by
// rc_source_name survive later insertions.
std::set<std::string>& source_names() {
  static std::set<std::string> names;
  return names;
}

const char* or_empty(const char* text) { return text ? text : ""; }

std::string shown_name(const std::string& qualifier, const std::string& name) {
  return qualifier.empty() ? name : qualifier + "." + name;
}

// NVDIR never changes once set; NVCONFIG only while initrc runs.  Any
// qualifier counts, so that a qualified line cannot shadow them either.
bool protected_name(std::string_view name) {
  RcState& state = rc_state();
  if (name == "NVDIR") return true;
  return name == "NVCONFIG" && !state.init_under_way;
}

bool has_entry_named(std::string_view name) {
  for (const RcEntry& entry : rc_state().entries)
    if (entry.name == name) return true;
  return false;
}

void trace_refused(const char* name, const char* value, const char* source) {
  if (!rc_tracing()) return;
  const char* format =
      std::string_view(name) == "NVDIR" ? "to \"%s\" from \"%s\"" : "to \"%s\" in \"%s\"";
  rc_trace_event({rc_format("Warning: ignoring attempt to redefine %s", name),
                  rc_format(format, or_empty(value), or_empty(source))});
}

// The trace must come before the assignments, as it shows the old value and source. Flags and
// level stay as they were first installed.
void replace_duplicate(RcEntry& entry, const char* value, const char* source, int changed) {
  if (rc_tracing())
    rc_trace_event(
        {rc_format("Warning: Duplicate NVCONFIG variable \"%s\"",
                   shown_name(entry.qualifier, entry.name).c_str()),
         rc_format("Was \"%s\" from \"%s\"", or_empty(entry.valueText()), or_empty(entry.source)),
         rc_format("new value \"%s\"", or_empty(value)),
         rc_format("from \"%s\"", or_empty(source))});
  entry.value = value ? std::optional<std::string>(value) : std::nullopt;
  entry.changed = changed != 0;
  entry.source = rc_source_name(source);
}

bool takes_entry(const RcEntry& entry, int pass, bool star_with_program) {
  if (!(entry.flags & kRcSetting)) return false;
  const char* program = rc_program_name();
  // Passes 0 and 1 compare the qualifier with the program name, and comparing a std::string with a
  // null pointer is undefined.
  if (pass < 2 && !program) return false;
  switch (pass) {
    case 0:
      return entry.qualifier == program || (star_with_program && entry.qualifier == "*");
    case 1:
      // Pass 0 has already looked for the program's own entries, so in practice this pass finds
      // those for "*".
      return entry.qualifier == program || entry.qualifier == "*";
    default:
      return entry.qualifier.empty();
  }
}

}  // namespace

RcState& rc_state() {
  static RcState state;
  return state;
}

const char* rc_program_name() {
  const RcState& state = rc_state();
  return state.program_name ? state.program_name->c_str() : nullptr;
}

void set_rc_application_name(const char* name) { rc_state().application_name = or_empty(name); }
const char* rc_application_name() { return rc_state().application_name.c_str(); }

const char* rc_user_config_file() {
  const RcState& state = rc_state();
  return state.user_config_file ? state.user_config_file->c_str() : nullptr;
}

bool rc_initialised() { return rc_state().initialised; }

const char* rc_source_name(const char* source) {
  if (!source) return nullptr;
  // For a known name, insert answers the element already there, so equal names share one text.
  return source_names().insert(source).first->c_str();
}

int install(const char* name, const char* value, int flags, const char* source, int level,
            const char* qualifier, int changed) {
  if (!name || !*name) {
    report_error_fmt(0, "internal error: nvrc.c/install() called with %s name",
                     name ? "empty" : "null");
    return 0;
  }
  std::string qual = or_empty(qualifier);
  std::list<RcEntry>& entries = rc_state().entries;
  auto at = entries.begin();
  while (at != entries.end() && at->name < name) ++at;
  // Refusal needs an entry already present, so the first definition of a protected name gets in.
  if (protected_name(name) && has_entry_named(name)) {
    trace_refused(name, value, source);
    return 0;
  }
  // Installing "color" for "ed", then plain, then for "ed" again leaves three entries, because the
  // third call meets the plain one first and does not look further.
  if (at != entries.end() && at->name == name && at->qualifier == qual) {
    replace_duplicate(*at, value, source, changed);
    return 1;
  }
  RcEntry entry;
  entry.name = name;
  entry.flags = static_cast<uint8_t>(flags);
  entry.level = static_cast<uint8_t>(level);
  entry.source = rc_source_name(source);
  entry.qualifier = qual;
  if (value) entry.value = value;
  entry.changed = changed != 0;
  // Inserting before the first equal or greater name keeps the order and puts the newest entry of
  // a name where the search meets it first.
  entries.insert(at, std::move(entry));
  if (rc_trace_level() >= 2)
    rc_trace_event({rc_format("NVCONFIG variable \"%s\" =", shown_name(qual, name).c_str()),
                    rc_format("\"%s\"", or_empty(value))});
  return 1;
}

std::optional<std::string_view> rc_search_name(std::string_view name) {
  size_t dot = name.find('.');
  if (dot == std::string_view::npos) return name;
  if (dot + 1 == name.size()) return std::nullopt;
  const char* program = rc_program_name();
  // For a program called "edit", both "ed.color" and "edit.color" give "color", while
  // "other.color" is searched whole. The result is a view into the argument and must not outlive
  // it.
  if (program && std::string_view(program).starts_with(name.substr(0, dot)))
    return name.substr(dot + 1);
  return name;
}

// The pointer leads into the list, whose nodes stay put, so it remains valid through later calls
// of install until clear_rc_state.
RcEntry* rc_search(std::string_view name, int flags) {
  std::list<RcEntry>& entries = rc_state().entries;
  auto first = entries.begin();
  while (first != entries.end() && first->name < name) ++first;
  bool star_with_program = (flags & 0x01) != 0;
  int first_pass = rc_program_name() ? 0 : 2;
  for (int pass = first_pass; pass < 3; ++pass) {
    // With the flag, pass 0 has already accepted "*", so the newest entry of either kind wins.
    // Without it, an entry for the program beats one for "*" however old it is.
    if (pass == 1 && star_with_program) continue;
    for (auto it = first; it != entries.end() && it->name == name; ++it)
      if (takes_entry(*it, pass, star_with_program)) return &*it;
  }
  return nullptr;
}

RcEntry* find_rc_entry(const char* name) {
  if (!name || !*name) return nullptr;
  std::optional<std::string_view> search_name = rc_search_name(name);
  return search_name ? rc_search(*search_name, 0) : nullptr;
}

// Afterwards, pointers obtained earlier from rc_search, rc_source_name or rc_program_name are no
// longer valid.
void clear_rc_state() {
  rc_state() = RcState{};
  source_names().clear();
}
