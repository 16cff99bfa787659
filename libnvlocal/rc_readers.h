// Typed readers of settings, on top of getrc_value.
//
// Every reader takes the setting's name and a default, so a missing
// setting never fails; a default text is expanded like a value, so
// "${NVDIR}/hotlist.cfg" names a file in the installation folder.  Lists
// are kept either as one ";"-separated text or in numbered settings
// name_0001, name_0002, ... ended by the first missing or empty one.
// C texts and arrays handed out are std::malloc'd: the caller frees each
// text, then the array, with std::free.  Only out of memory is raised.
#pragma once

#include <optional>
#include <string>
#include <vector>

// The setting, else the default; null when both are absent.
char* getrc_strdup(const char* name, const char* default_value);
// The decimal value kept within [minimum, maximum]; the default (not
// clamped) when the setting is absent.  Digits after a sign are read up to
// the first other character; none read as 0.
int getrc_int_bounded(const char* name, long default_value, long minimum, long maximum);
// "YES"/"TRUE" (any case) or "1" true, "NO"/"FALSE" or "0" false; any other
// text gives the default.
bool getrc_bool(const char* name, bool default_value);

// The numbered settings joined with ";"; when name_0001 is missing, a copy
// of the default (null without one); when it is empty, the empty text.
char* getrc_numbered_list(const char* name, const char* default_value);
std::optional<std::string> getrc_numbered_list_string(const char* name, const char* default_value);
// Stores each ";"-separated item as a numbered setting, then the empty
// text under the next number; answers the last setrc result.
int setrc_numbered_list(const char* name, const char* list);

// The items of the ";"-separated setting (empty items skipped) as a
// null-terminated array, or null when the setting and default are absent.
char** getrc_word_list(const char* name, const char* default_value);
// Joins the texts with ";" as long as the joined text stays below 1023
// characters (the first text that does not fit and all after it are left
// out) and stores it with setrc.
int setrc_joined(const char* name, const char* const* texts);

// The n-th (from 0) non-empty item of a ";"-separated text, leading spaces
// dropped, trailing ones kept; null when there is none.
char* nth_list_item(const char* text, int n);
std::optional<std::string> nth_list_item_string(const char* text, int n);
