// Fuzzes the REGEDIT4 reader: a registry text is read (twice, the second
// time over the first as the user's file is), and every key is found again
// by its path and every value by its name.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/registry_file.h"

namespace {

constexpr size_t kMaxVisits = 4096;

void check(bool condition) {
  if (!condition) std::abort();
}

// Visits the keys below `key` depth first; `path` is the key's own path
// below the root.  Answers the number of keys visited.
size_t walk(const win::RegistryKey& root, const win::RegistryKey& key, const std::string& path,
            size_t budget) {
  size_t visited = 1;
  check(win::RegistryFile::find(root, path) == &key);
  for (const win::RegistryValue& value : key.values()) {
    check(value.name.size() <= win::RegistryFile::kMaxValueName);
    check(key.value(value.name) == &value);
  }
  for (size_t i = 0; i < key.subkeyCount() && visited < budget; ++i) {
    const win::RegistryKey& subkey = key.subkeyAt(i);
    check(!subkey.name().empty() && subkey.name().size() <= win::RegistryFile::kMaxKeyName);
    check(subkey.name().find('\\') == std::string::npos);
    std::string subpath = path.empty() ? subkey.name() : path + "\\" + subkey.name();
    visited += walk(root, subkey, subpath, budget - visited);
  }
  return visited;
}

size_t count_keys(const win::RegistryKey& key) {
  size_t count = 1;
  for (size_t i = 0; i < key.subkeyCount(); ++i) count += count_keys(key.subkeyAt(i));
  return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  win::RegistryFile registry;
  bool read = registry.read(text);
  constexpr win::RegistryRoot kRoots[] = {win::RegistryRoot::ClassesRoot,
                                          win::RegistryRoot::LocalMachine,
                                          win::RegistryRoot::CurrentUser};
  size_t counts[3];
  for (size_t i = 0; i < 3; ++i) {
    const win::RegistryKey& root = registry.root(kRoots[i]);
    counts[i] = count_keys(root);
    check(read || counts[i] == 1);
    walk(root, root, "", kMaxVisits);
  }
  // Reading the same text over itself adds nothing.
  check(registry.read(text) == read);
  for (size_t i = 0; i < 3; ++i) check(count_keys(registry.root(kRoots[i])) == counts[i]);
  return 0;
}
