/*
 * Looks through the registered classes for one whose in-process server is the dropped OCX file,
 * then returns an HTML comment to insert in the control's place. objectTagForOcxFile() walks the
 * CLSID subkeys and class_serves() judges each one, with OpenKey closing the handles. The search
 * decides only whether the alert appears: any path but null gets the same kind of comment back.
 */
#include "features/controls/control_file_drop.h"

#include <strings.h>

#include <string_view>

#include "libnvlocal/app_services.h"
#include "platform/registry.h"

namespace controls {

namespace {

// A key opened for reading, closed on every way out.
class OpenKey {
 public:
  OpenKey(win::HKey parent, const char* path) {
    opened_ = win::reg_open_key_ex(parent, path, 0, win::kKeyRead, &key_) == win::kErrorSuccess;
  }
  ~OpenKey() {
    if (opened_) win::reg_close_key(key_);
  }
  OpenKey(const OpenKey&) = delete;
  OpenKey& operator=(const OpenKey&) = delete;

  bool opened() const { return opened_; }
  win::HKey key() const { return key_; }
  bool subkey(uint32_t index, std::string* name) const {
    return win::reg_enum_key_ex(key_, index, name) == win::kErrorSuccess;
  }

 private:
  win::HKey key_{};
  bool opened_ = false;
};

enum class ClassMatch { No, Yes, Unreadable };

// The class key's in-process server, once its "Control" subkey is seen
// (the subkeys are then looked at again from the first).
ClassMatch class_serves(const OpenKey& classes, const std::string& name, const char* path) {
  // A class that cannot be opened counts as no match, whereas a server key that cannot be opened
  // ends the whole search.
  OpenKey key(classes.key(), name.c_str());
  if (!key.opened()) return ClassMatch::No;
  bool control = false;
  ClassMatch match = ClassMatch::No;
  std::string subkey;
  for (uint32_t i = 0; key.subkey(i, &subkey); ++i) {
    if (!control && strcasecmp(subkey.c_str(), "Control") == 0) {
      control = true;
      // The loop's ++i wraps this largest uint32_t to 0, so an "InprocServer32" listed before
      // "Control" is still seen. control is now true, so the restart happens once.
      i = static_cast<uint32_t>(-1);
      continue;
    }
    if (!control || strcasecmp(subkey.c_str(), "InprocServer32") != 0) continue;
    OpenKey server(key.key(), subkey.c_str());
    if (!server.opened()) return ClassMatch::Unreadable;
    // A server without a default value names no file.
    std::string file;
    win::reg_query_value_ex(server.key(), nullptr, nullptr, &file);
    if (file == path) match = ClassMatch::Yes;
  }
  return match;
}

void report_not_registered() {
  const char* lines[] = {"Unable to locate OCX file in registry.", "The OCX file may not be registered.", nullptr};
  show_error_alert(lines);
}

std::string could_not_insert(std::string_view path) {
  const std::size_t slash = path.find_last_of("/\\");
  // For "C:\ocx\clock.ocx" only "clock.ocx" is named in the comment.
  if (slash != std::string_view::npos) path.remove_prefix(slash + 1);
  return "<!-- Could not insert control: " + std::string(path) + " -->";
}

}  // namespace

std::optional<std::string> objectTagForOcxFile(const char* path) {
  if (!path) return std::nullopt;
  bool registered = false;
  OpenKey classes(win::kHkeyLocalMachine, "SOFTWARE\\Classes\\CLSID");
  std::string name;
  for (uint32_t i = 0; classes.opened() && classes.subkey(i, &name); ++i) {
    // A match does not end the loop, so a later unreadable server still brings the alert.
    switch (class_serves(classes, name, path)) {
      case ClassMatch::No: break;
      case ClassMatch::Yes: registered = true; break;
      case ClassMatch::Unreadable: report_not_registered(); return could_not_insert(path);
    }
  }
  // A registered control is still made by the container alone.
  if (!registered) report_not_registered();
  return could_not_insert(path);
}

}  // namespace controls
