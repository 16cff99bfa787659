// Ini-file profiles: the private profile functions over files the caller
// names, and the system profile.
//
// Every call reads the file afresh (nothing is cached, so a write is seen
// by the next read at once).  Names and values are code page 1252 bytes of
// any length.  Results follow the documented Windows conventions, in C++
// form where the caller gets the same meaning:
//  - A missing file or key gives the default (null means ""), without the
//    default's trailing blanks.
//  - A null section lists the section names, a null key the section's key
//    names: each name followed by a NUL.
//  - The buffer form copies at most size - 1 characters plus the NUL and
//    answers the characters copied; a value cut short answers size - 1, a
//    list cut short ends in two NULs and answers size - 2.
//
// Writing never changes a file in place: the new text goes through the
// foundation's safe file replacement, so a failed write leaves the old
// file whole.  A file that exists but cannot be read is not written, and
// an edit that changes nothing writes nothing.  Comments and lines the
// reader does not understand are kept (ProfileText).
//
// The system profile holds only the section "windows" with
// "DragScrollInset" (11) and "DragScrollDelay" (50); every other lookup
// gives the default.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace win {

std::string get_private_profile_string(const char* section, const char* key,
                                       const char* default_value, const char* file_name);
uint32_t get_private_profile_string(const char* section, const char* key,
                                    const char* default_value, char* buffer, uint32_t size,
                                    const char* file_name);
// The decimal integer at the start of the value (an optional sign, then
// digits; 0 when there are none; limited to the int range); the default
// when the key is missing or its value empty.
int get_private_profile_int(const char* section, const char* key, int default_value,
                            const char* file_name);
// Sets the key's value; a null value removes the key, a null key the whole
// section.  False when the file cannot be read or written, or when a name
// or value would not read back as written (a line end, "]" in a section,
// "=" in a key).  All three null: nothing is cached, so true.
bool write_private_profile_string(const char* section, const char* key, const char* value,
                                  const char* file_name);

int get_profile_int(const char* section, const char* key, int default_value);
std::string get_profile_string(const char* section, const char* key, const char* default_value);

// "<user configuration folder>/qvapp4": $XDG_CONFIG_HOME, else ~/.config.
// Empty when there is no configuration folder.
std::string user_profile_folder();
// The file of that name in user_profile_folder(); the folder is created
// (mode 0700) when missing, so that the first write finds it.  Empty when
// there is no configuration folder.
std::string user_profile_path(std::string_view file_name);

}  // namespace win
