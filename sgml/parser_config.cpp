#include "sgml/parser_config.h"

#include <cstdlib>

std::string parserConfigValue(const char*, const char* fallback) { return fallback ? fallback : ""; }

std::string parserConfigPath(const char* name, const char* fallback) {
  std::string value = parserConfigValue(name, fallback);
  if (value.empty() || value[0] == '/') return value;
  const char* nvdir = std::getenv("NVDIR");
  std::string folder = nvdir && *nvdir ? nvdir : ".";
  if (folder.back() != '/') folder += '/';
  return folder + value;
}
