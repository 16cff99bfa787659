/*
 * Finds the user's service folder, judges whether it may be used, and turns service names into
 * socket names and back. open_service_folder() makes the folder and then checks what is really
 * there; published_services() reads the entries back through parse_socket_name(), so both name
 * functions must keep to one form. Listing also changes the folder, since it removes sockets whose
 * process has ended.
 */
#include "platform/dde/folder.h"

#include <dirent.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>

#include "platform/name_compare.h"

namespace win::dde {

namespace {

bool folder_is_safe(const std::string& path) {
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0) return false;
  if (!S_ISDIR(st.st_mode)) return false;  // a symbolic link among others
  if (st.st_uid != geteuid()) return false;
  // The mask takes in the setuid, setgid and sticky bits, so 01700 is refused as well as 0755.
  return (st.st_mode & 07777) == 0700;
}

// Signal 0 only probes. EPERM means the process exists under another user, so ESRCH alone counts
// as ended.
bool process_has_ended(pid_t pid) { return kill(pid, 0) != 0 && errno == ESRCH; }

}  // namespace

std::string service_folder_path() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && *runtime) return std::string(runtime) + "/qvapp4-dde";
  const char* tmp = std::getenv("TMPDIR");
  std::string base = tmp && *tmp ? tmp : "/tmp";
  return base + "/qvapp4-dde-" + std::to_string(geteuid());
}

std::optional<std::string> open_service_folder() {
  std::string path = service_folder_path();
  if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return std::nullopt;
  if (!folder_is_safe(path)) return std::nullopt;
  return path;
}

std::optional<std::string> socket_name(std::string_view service, pid_t pid) {
  if (service.empty() || service.find('/') != std::string_view::npos ||
      service.find('\0') != std::string_view::npos || service == "." || service == "..")
    return std::nullopt;
  std::string name(service);
  name += '.';
  name += std::to_string(pid);
  return name;
}

std::optional<PublishedService> parse_socket_name(std::string_view name) {
  // The last dot divides, so a service may hold dots itself: "a.b.120" is service "a.b" of process
  // 120.
  std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0 || dot + 1 == name.size()) return std::nullopt;
  std::string_view digits = name.substr(dot + 1);
  // Nine digits at most, 999999999, fit a 32-bit pid_t, so the conversion below can neither throw
  // nor wrap.
  if (digits.size() > 9 || !std::all_of(digits.begin(), digits.end(),
                                        [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  PublishedService s;
  s.service = std::string(name.substr(0, dot));
  s.pid = static_cast<pid_t>(std::stol(std::string(digits)));
  // Process 0 is refused because kill(0, 0) would probe the caller's own process group.
  if (s.pid <= 0) return std::nullopt;
  return s;
}

std::vector<PublishedService> published_services(const std::string& folder,
                                                 std::string_view service) {
  std::vector<PublishedService> found;
  DIR* dir = opendir(folder.c_str());
  if (!dir) return found;
  while (dirent* entry = readdir(dir)) {
    std::optional<PublishedService> s = parse_socket_name(entry->d_name);
    if (!s) continue;
    if (!service.empty() && !same_name(s->service, service)) continue;
    s->path = folder + "/" + entry->d_name;
    // The address needs room for the closing NUL, hence >= and not >.
    if (s->path.size() >= sizeof(sockaddr_un::sun_path)) continue;
    if (process_has_ended(s->pid)) {
      unlink(s->path.c_str());
      continue;
    }
    found.push_back(std::move(*s));
  }
  closedir(dir);
  // Process ids compare as numbers, so 99 comes before 120.
  std::sort(found.begin(), found.end(), [](const PublishedService& a, const PublishedService& b) {
    return a.pid != b.pid ? a.pid < b.pid : a.service < b.service;
  });
  return found;
}

}  // namespace win::dde
