// Text crossing between the program and the desktop's clipboard or a
// drop: the program's side is code page 1252 with CR LF line ends, the
// desktop's side UTF-8 with LF.
#pragma once

#include <string>
#include <string_view>

namespace win {

// Program text (ending at its first NUL, if any) as desktop text: each
// CR LF becomes LF, a lone CR stays.
std::string program_text_to_desktop(std::string_view cp1252);
// Desktop text as program text, without the terminating NUL: each LF not
// already preceded by CR becomes CR LF; bytes that are not UTF-8 and
// characters outside code page 1252 become "?".
std::string desktop_text_to_program(std::string_view utf8);

}  // namespace win
