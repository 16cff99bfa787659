#include "styles/display_options_files.h"

#include <cstdlib>
#include <memory>

#include "libnvlocal/path_list.h"
#include "libnvlocal/rc_readers.h"
#include "sgml/rules_identifier.h"

namespace {

constexpr size_t kMaxFileName = 255;

std::string setting(const char* name, const char* default_value) {
  std::unique_ptr<char, decltype(&std::free)> value(getrc_strdup(name, default_value), &std::free);
  return value ? value.get() : "";
}

}  // namespace

std::string display_options_file_name(const RulesIdentifier& rules) {
  const char* source = rules.systemId();
  if (!source || !*source) source = rules.fileName();
  std::string name = source ? source : "";
  size_t slash = name.find_last_of("/\\");
  if (slash != std::string::npos) name.erase(0, slash + 1);
  std::string ext = setting(kStylesExtSetting, kStylesExtDefault);
  size_t dot = name.rfind('.');
  if (dot != std::string::npos) name.erase(dot);
  if (ext.size() >= kMaxFileName) ext.resize(kMaxFileName - 1);
  if (name.size() + ext.size() > kMaxFileName) name.resize(kMaxFileName - ext.size());
  return name + ext;
}

std::string display_options_path(const RulesIdentifier& rules) {
  std::string name = display_options_file_name(rules);
  std::string list = setting(kStylesPathSetting, kStylesPathDefault);
  if (const char* found = find_file_on_path(name.c_str(), list.c_str(), PathTest{})) return found;
  const char* next = nullptr;
  return next_path_in_list(list.c_str(), &next, true) + name;
}
