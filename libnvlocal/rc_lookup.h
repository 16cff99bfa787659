// Reading settings: getrc and the expansion of "${name}" references.
//
// Lookup order for a name: entries qualified with this program's name,
// then entries qualified with "*" (in the same pass when flags has 0x01),
// then plain entries, then the process environment (installed as a plain
// entry on first use), then the caller's default.  Names whose text before
// the first dot is a leading part of the program name are looked up
// without that prefix.  The answer and the default are expanded: "$$"
// gives "$" and "${name}" the value of another setting.
//
// Expansion never loops: an entry met again while it is being expanded is
// reported and gives the default of that nested expansion, and one
// expansion is bounded in nesting depth, number of references and length;
// past a bound the value is reported and gives its default.
//
// C texts handed out are std::malloc'd; the caller frees them with
// std::free.  rcqualify and rc_expand_text may answer their argument
// itself: callers compare pointers before freeing.
#pragma once

#include <optional>
#include <string>
#include <string_view>

struct RcEntry;

constexpr int kRcStarInFirstPass = 0x01;  // "*" entries rank with the program's
constexpr int kRcNoExpansion = 0x02;      // the raw value

// The setting, expanded, else the default expanded; null when neither.
char* getrc(const char* name, const char* default_value, int flags);
char* getrc_value(const char* name, const char* default_value);
std::optional<std::string> getrc_string(const char* name, const char* default_value, int flags = 0);

// The expansion of one value (see the header comment); `entry` is the
// entry the value belongs to, or null.  Null when the value, or on an
// error the default, is null.
char* rc_expand_value(const char* name, const char* value, const char* default_value,
                      RcEntry* entry, int flags);
std::optional<std::string> rc_expand_value_string(const char* name, std::string_view value,
                                                  const char* default_value, RcEntry* entry,
                                                  int flags, bool* failed = nullptr);

// Expands any text with tracing off; on an error answers `text` itself.
char* rc_expand_text(char* text);
// The same; `failed` tells that an error was reported (the text is then
// returned unchanged).
std::string rc_expand_text_string(std::string_view text, bool* failed = nullptr);

// A relative path put under the installation folder; null, empty and
// absolute paths answered as they are ("\" becomes "/").
char* rcqualify(char* path);
std::string rcqualify_string(std::string_view path);

// Every ";"-separated entry through rcqualify, joined again with ";".
char* qualify_path_list(const char* list);
std::string qualify_path_list_string(std::string_view list);
