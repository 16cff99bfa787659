// The browser and viewer lists: ";"-separated texts of program paths, in
// the user's order (entry 0 is the default browser).
//
// A list is stored under a key and its numbered keys key0 to key9: reading
// joins them all and keeps every entry once (entries equal but for case
// keep the first); writing empties the key itself, puts one entry into
// each of key0 to key8 and the rest, joined by ";", into key9.  Leading
// blanks of an entry are ignored and empty entries skipped.  A list
// remembers whether it changed, so that only changed lists are stored.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct SettingList {
  std::string text;
  bool changed = false;
};

std::vector<std::string> list_entries(std::string_view list);
int list_count(std::string_view list);
// Whether an entry equals the name, ignoring case.
bool list_contains(std::string_view list, std::string_view name);
// Appends a non-empty name the list lacks; answers whether it did.
bool add_to_list(std::string& list, std::string_view name);
// Drops every entry equal to the name (with case); answers whether any was.
bool remove_from_list(std::string& list, std::string_view name);

std::string read_setting_list(const char* key);
void write_setting_list(std::string_view list, const char* key);

// The DDE service of a browser: its file name without the folder, cut at
// the first ".exe" (any case).
std::string browser_service_name(std::string_view browser);
