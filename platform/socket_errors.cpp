/*
 * Translates POSIX socket and resolver failures into WinSock numbers, and those numbers into
 * names, by table search or a switch. A failure goes through one of the two number functions, and
 * the result can then go through the name lookup. No state is kept, so the calls need no setup and
 * no fixed order.
 */
#include "platform/socket_errors.h"

#include <netdb.h>

#include <cerrno>

namespace win {

namespace {

struct WsaName {
  int number;
  const char* name;
};

// Searched in this order.
constexpr WsaName kNames[] = {
    {10004, "wsaeintr"},           {10009, "wsaebadf"},
    {10013, "wsaeacces"},          {10014, "wsaefault"},
    {10022, "wsaeinval"},          {10024, "wsaemfile"},
    {10035, "wsaewouldblock"},     {10036, "wsaeinprogress"},
    {10037, "wsaealready"},        {10038, "wsaenotsock"},
    {10039, "wsaedestaddrreq"},    {10040, "wsaemsgsize"},
    {10041, "wsaeprototype"},      {10042, "wsaenoprotoopt"},
    {10043, "wsaeprotonosupport"}, {10044, "wsaesocktnosupport"},
    {10045, "wsaeopnotsupp"},      {10046, "wsaepfnosupport"},
    {10047, "wsaeafnosupport"},    {10048, "wsaeaddrinuse"},
    {10049, "wsaeaddrnotavail"},   {10050, "wsaenetdown"},
    {10051, "wsaenetunreach"},     {10052, "wsaenetreset"},
    {10053, "wsaeconnaborted"},    {10054, "wsaeconnreset"},
    {10055, "wsaenobufs"},         {10056, "wsaeisconn"},
    {10057, "wsaenotconn"},        {10058, "wsaeshutdown"},
    {10059, "wsaetoomanyrefs"},    {10060, "wsaetimedout"},
    {10061, "wsaeconnrefused"},    {10062, "wsaeloop"},
    {10063, "wsaenametoolong"},    {10064, "wsaehostdown"},
    {10065, "wsaehostunreach"},    {10066, "wsaenotempty"},
    {10067, "wsaeproclim"},        {10068, "wsaeusers"},
    {10069, "wsaedquot"},          {10070, "wsaestale"},
    {10071, "wsaeremote"},         {10091, "wsasysnotready"},
    {10092, "wsavernotsupported"}, {10093, "wsanotinitialised"},
    {11001, "wsahost_not_found"},  {11002, "wsatry_again"},
    {11003, "wsano_recovery"},     {11004, "wsano_data"},
};

struct ErrnoMap {
  int errno_value;
  int number;
};

// Several errno values may share a number: EMFILE and ENFILE both give 10024, EPIPE and ESHUTDOWN
// both 10058. Where EWOULDBLOCK and EAGAIN are the same value, the search stops at the first row;
// a switch would not compile with both.
constexpr ErrnoMap kErrno[] = {
    {EINTR, 10004},        {EBADF, 10009},           {EACCES, 10013},
    {EPERM, 10013},        {EFAULT, 10014},          {EINVAL, 10022},
    {EMFILE, 10024},       {ENFILE, 10024},          {EWOULDBLOCK, 10035},
    {EAGAIN, 10035},       {EINPROGRESS, 10036},     {EALREADY, 10037},
    {ENOTSOCK, 10038},     {EDESTADDRREQ, 10039},    {EMSGSIZE, 10040},
    {EPROTOTYPE, 10041},   {ENOPROTOOPT, 10042},     {EPROTONOSUPPORT, 10043},
    {ESOCKTNOSUPPORT, 10044}, {EOPNOTSUPP, 10045},   {EPFNOSUPPORT, 10046},
    {EAFNOSUPPORT, 10047}, {EADDRINUSE, 10048},      {EADDRNOTAVAIL, 10049},
    {ENETDOWN, 10050},     {ENETUNREACH, 10051},     {ENETRESET, 10052},
    {ECONNABORTED, 10053}, {ECONNRESET, 10054},      {EPIPE, 10058},
    {ENOBUFS, 10055},      {ENOMEM, 10055},          {EISCONN, 10056},
    {ENOTCONN, 10057},     {ESHUTDOWN, 10058},       {ETOOMANYREFS, 10059},
    {ETIMEDOUT, 10060},    {ECONNREFUSED, 10061},    {ELOOP, 10062},
    {ENAMETOOLONG, 10063}, {EHOSTDOWN, 10064},       {EHOSTUNREACH, 10065},
    {ENOTEMPTY, 10066},    {EUSERS, 10068},          {EDQUOT, 10069},
    {ESTALE, 10070},       {EREMOTE, 10071},
};

}  // namespace

int wsa_error_from_errno(int errno_value) {
  for (const ErrnoMap& m : kErrno)
    if (m.errno_value == errno_value) return m.number;
  return 0;
}

// Resolver codes have their own numbering and must not be passed to wsa_error_from_errno.
// EAI_SYSTEM, which leaves its cause in errno, gets 0 here.
int wsa_error_from_resolver(int eai_code) {
  switch (eai_code) {
    case EAI_NONAME:
      return 11001;
    case EAI_AGAIN:
      return 11002;
    case EAI_FAIL:
      return 11003;
#ifdef EAI_NODATA
    // Not every C library defines this code, and the case label would then fail to compile.
    case EAI_NODATA:
      return 11004;
#endif
    default:
      return 0;
  }
}

// The answer points to a string constant, so it stays valid and is not to be freed. The 0 of a
// failed mapping has no row and gives null.
const char* wsa_error_name(int wsa_number) {
  for (const WsaName& n : kNames)
    if (n.number == wsa_number) return n.name;
  return nullptr;
}

}  // namespace win
