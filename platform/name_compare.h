// Names that compare without letter case: ini sections and keys, registry
// keys and value names.
//
// Text inside the system is code page 1252, so the accented letters of
// that page fold with their capitals as the ASCII letters do.
#pragma once

#include <string>
#include <string_view>

namespace win {

bool same_name(std::string_view a, std::string_view b);
// The text without its leading and trailing blanks (spaces and tabs).
std::string_view trim_blanks(std::string_view text);

// The lower-case form of a name: equal for names same_name calls equal.
std::string folded_name(std::string_view name);

}  // namespace win
