/*
 * Looks up settings by name, with path values built on top of the plain lookup; both functions
 * test rc_initialised() on each call, so answers can change once the configuration is ready.
 */
#include "sgml/parser_config.h"

#include <unistd.h>

#include <cstdlib>

#include "libnvlocal/rc_entries.h"
#include "libnvlocal/rc_lookup.h"

namespace {

// ${NVDIR} before the configuration is read: the NVDIR environment
// variable, else the running program's folder.
std::string installationFolder() {
  const char* nvdir = std::getenv("NVDIR");
  if (nvdir && *nvdir) return nvdir;
  char path[4096];
  // readlink writes no terminating zero, so the string is built from the returned length.
  ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return ".";
  std::string program(path, static_cast<std::size_t>(length));
  std::size_t slash = program.rfind('/');
  return slash == std::string::npos || slash == 0 ? std::string(".") : program.substr(0, slash);
}

}  // namespace

std::string parserConfigValue(const char* name, const char* fallback) {
  // A std::string must not be built from a null pointer, so null becomes empty.
  std::string fallbackText = fallback ? fallback : "";
  if (!rc_initialised()) return fallbackText;
  return getrc_string(name, fallback).value_or(fallbackText);
}

std::string parserConfigPath(const char* name, const char* fallback) {
  std::string value = parserConfigValue(name, fallback);
  if (rc_initialised()) return rcqualify_string(value);
  // An empty value stays empty instead of turning into the folder itself.
  if (value.empty() || value[0] == '/') return value;
  std::string folder = installationFolder();
  // back() needs a non-empty string, which every return of installationFolder gives; "/opt/nv" and
  // "a/b" make "/opt/nv/a/b".
  if (folder.back() != '/') folder += '/';
  return folder + value;
}
