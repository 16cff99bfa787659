// Texts between the system's code page 1252 and the UTF-8 of the wire.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace win::dde {

std::string to_wire(std::string_view text);
// Characters the code page lacks, and malformed bytes, become "?".
std::string from_wire(std::string_view utf8);
// Data as sent: the UTF-8 text and its NUL.
std::string text_data(std::string_view text);
// A text received as data, up to its first NUL (all of it without one).
std::string data_text(std::string_view data);

}  // namespace win::dde
