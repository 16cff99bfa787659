// The ids of the standard dialog buttons, as message boxes answer them and
// dialogs receive them in WM_COMMAND.
#pragma once

namespace win {

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;
constexpr int IDHELP = 9;

}  // namespace win
