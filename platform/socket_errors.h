// WinSock error numbers and names for POSIX socket failures.
//
// Scripts see socket failures by the WinSock numbers (in event words) and
// lower-case WinSock names (as error symbols); this table maps the POSIX
// errno and resolver codes onto them.  Numbers without a mapping answer 0.
#pragma once

namespace win {

// The WinSock number for an errno value, 0 when there is none.
int wsa_error_from_errno(int errno_value);
// The WinSock number for a getaddrinfo result code, 0 when there is none.
int wsa_error_from_resolver(int eai_code);
// The lower-case WinSock name of a WinSock number, null when unknown.
const char* wsa_error_name(int wsa_number);

}  // namespace win
