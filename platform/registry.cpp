/*
 * Answers registry calls from text files held in memory, and refuses every request to change them.
 * A call turns its handle into a key through key_of, which loads the files on first use, and then
 * looks up subkeys or values below that key. Opening a key records a pointer into the loaded tree
 * under a new number, and closing it removes that record. Since those pointers are good only for
 * the tree they came from, loading again drops all opened handles along with the old tree.
 */
#include "platform/registry.h"

#include <cstdlib>
#include <map>
#include <optional>

#include "libnvlocal/path_utils.h"
#include "libnvlocal/rc_entries.h"
#include "libnvlocal/rc_lookup.h"
#include "platform/file_text.h"
#include "platform/profiles.h"
#include "platform/registry_file.h"

namespace win {

namespace {

constexpr const char* kRegistryFileName = "registry.txt";

// Access rights that would change the key (the write rights of a key, and
// delete, change-permissions, change-owner, generic write and generic all).
constexpr uint32_t kWriteAccess = kKeySetValue | kKeyCreateSubKey | kKeyCreateLink | 0x00010000 |
                                  0x00040000 | 0x00080000 | 0x40000000 | 0x10000000;

// Handles of opened keys count up from 1 and pass over the predefined ones.
constexpr std::uintptr_t kPredefinedFirst = 0x80000000;
constexpr std::uintptr_t kPredefinedLast = 0x800000FF;

// The pointers in open refer to keys inside registry, so the two must be replaced together.
// next_handle keeps counting across a reload, so a handle from before it is reported as invalid
// instead of naming some new key.
struct RegistryState {
  bool loaded = false;
  RegistryFile registry;
  std::map<std::uintptr_t, const RegistryKey*> open;
  std::uintptr_t next_handle = 1;
};

RegistryState& state() {
  static RegistryState* the_state = new RegistryState;  // lives to the end of the program
  return *the_state;
}

// An earlier call of load_registry with other paths sets loaded, and the default paths are then
// not used.
RegistryState& loaded_state() {
  RegistryState& s = state();
  if (!s.loaded) load_registry(installed_registry_path(), user_registry_path());
  return s;
}

// The key a handle stands for; null for a handle that is not open.
const RegistryKey* key_of(HKey handle) {
  RegistryState& s = loaded_state();
  switch (static_cast<std::uintptr_t>(handle)) {
    case static_cast<std::uintptr_t>(kHkeyClassesRoot):
      return &s.registry.root(RegistryRoot::ClassesRoot);
    case static_cast<std::uintptr_t>(kHkeyCurrentUser):
      return &s.registry.root(RegistryRoot::CurrentUser);
    case static_cast<std::uintptr_t>(kHkeyLocalMachine):
      return &s.registry.root(RegistryRoot::LocalMachine);
  }
  auto found = s.open.find(static_cast<std::uintptr_t>(handle));
  return found == s.open.end() ? nullptr : found->second;
}

// Opening the same key twice gives two handles, each closed on its own. When the count reaches
// 0x80000000 it jumps to 0x80000100.
HKey open_handle(const RegistryKey* key) {
  RegistryState& s = state();
  if (s.next_handle >= kPredefinedFirst && s.next_handle <= kPredefinedLast)
    s.next_handle = kPredefinedLast + 1;
  std::uintptr_t handle = s.next_handle++;
  s.open[handle] = key;
  return HKey{handle};
}

int found_value(const RegistryValue* value, std::string* data) {
  if (data) *data = value ? value->data : std::string();
  return value ? kErrorSuccess : kErrorFileNotFound;
}

}  // namespace

// A missing key is reported before the access is looked at: asking for 0x40000000 gives
// kErrorAccessDenied on an existing key but kErrorFileNotFound on a missing one. The result is
// written only on success.
int reg_open_key_ex(HKey key, const char* sub_key, uint32_t, uint32_t desired_access,
                    HKey* result) {
  if (!result) return kErrorInvalidParameter;
  const RegistryKey* from = key_of(key);
  if (!from) return kErrorInvalidHandle;
  const RegistryKey* found = RegistryFile::find(*from, sub_key ? sub_key : "");
  if (!found) return kErrorFileNotFound;
  if (desired_access & kWriteAccess) return kErrorAccessDenied;
  *result = open_handle(found);
  return kErrorSuccess;
}

// Reads the value with the empty name. The string is cleared first, so it is empty after any
// failure.
int reg_query_value(HKey key, const char* sub_key, std::string* value) {
  if (value) value->clear();
  const RegistryKey* from = key_of(key);
  if (!from) return kErrorInvalidHandle;
  const RegistryKey* found = RegistryFile::find(*from, sub_key ? sub_key : "");
  if (!found) return kErrorFileNotFound;
  return found_value(found->value(""), value);
}

// A null data pointer just tests whether the value exists. The type is left untouched on failure.
int reg_query_value_ex(HKey key, const char* value_name, uint32_t* type, std::string* data) {
  if (data) data->clear();
  const RegistryKey* found = key_of(key);
  if (!found) return kErrorInvalidHandle;
  int error = found_value(found->value(value_name ? value_name : ""), data);
  if (type && error == kErrorSuccess) *type = kRegSz;
  return error;
}

// Callers count the index up from 0 until kErrorNoMoreItems: with three subkeys, 0 to 2 succeed
// and 3 ends the walk.
int reg_enum_key_ex(HKey key, uint32_t index, std::string* name) {
  if (name) name->clear();
  const RegistryKey* found = key_of(key);
  if (!found) return kErrorInvalidHandle;
  if (index >= found->subkeyCount()) return kErrorNoMoreItems;
  if (name) *name = found->subkeyAt(index).name();
  return kErrorSuccess;
}

int reg_enum_value(HKey key, uint32_t index, std::string* name, uint32_t* type,
                   std::string* data) {
  if (name) name->clear();
  if (data) data->clear();
  const RegistryKey* found = key_of(key);
  if (!found) return kErrorInvalidHandle;
  if (index >= found->values().size()) return kErrorNoMoreItems;
  const RegistryValue& value = found->values()[index];
  if (name) *name = value.name;
  if (type) *type = kRegSz;
  if (data) *data = value.data;
  return kErrorSuccess;
}

// Closing a predefined key succeeds and changes nothing, so it stays usable. Closing an opened
// handle twice gives kErrorInvalidHandle the second time.
int reg_close_key(HKey key) {
  RegistryState& s = loaded_state();
  if (key == kHkeyClassesRoot || key == kHkeyCurrentUser || key == kHkeyLocalMachine)
    return kErrorSuccess;
  return s.open.erase(static_cast<std::uintptr_t>(key)) ? kErrorSuccess : kErrorInvalidHandle;
}

// Refused even when the subkey already exists, and the result handle is not written.
int reg_create_key_ex(HKey key, const char*, HKey*) {
  return key_of(key) ? kErrorAccessDenied : kErrorInvalidHandle;
}

int reg_set_value_ex(HKey key, const char*, uint32_t, std::string_view) {
  return key_of(key) ? kErrorAccessDenied : kErrorInvalidHandle;
}

// Also marks the registry loaded when neither file gives any text, so later calls see an empty one
// and do not try again.
void load_registry(const std::string& installed_file, const std::string& user_file) {
  RegistryState& s = state();
  s.registry = RegistryFile();
  s.open.clear();
  s.loaded = true;
  // Both files go into the same tree, the installed one first.
  for (const std::string* path : {&installed_file, &user_file})
    if (std::optional<std::string> text = read_file_text(path->c_str())) s.registry.read(*text);
}

std::string installed_registry_path() {
  // Before the configuration is read, only the environment can name NVDIR.
  std::optional<std::string> nvdir;
  // Once the configuration is read, it alone decides and the environment is not asked.
  if (rc_initialised()) {
    nvdir = getrc_string("NVDIR", nullptr);
  } else if (const char* environment = std::getenv("NVDIR")) {
    nvdir = environment;
  }
  if (!nvdir || nvdir->empty()) return {};
  return join_path_string(*nvdir, kRegistryFileName);
}

std::string user_registry_path() {
  std::string folder = user_profile_folder();
  return folder.empty() ? folder : join_path_string(folder, kRegistryFileName);
}

}  // namespace win
