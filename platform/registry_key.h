// One key of the read-only registry: its name, its subkeys and its string
// values, each in order of first appearance.
//
// Names compare without case (same_name) and keep the spelling they were
// first given.  The value named "" is the key's default value.  Subkeys
// are never removed or moved, so a pointer to a key stays valid while the
// tree lives.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace win {

struct RegistryValue {
  std::string name;  // "" for the default value
  std::string data;
};

class RegistryKey {
 public:
  explicit RegistryKey(std::string_view name = {}) : name_(name) {}

  const std::string& name() const { return name_; }

  const RegistryKey* subkey(std::string_view name) const;
  size_t subkeyCount() const { return subkeys_.size(); }
  const RegistryKey& subkeyAt(size_t index) const { return *subkeys_[index]; }
  // The subkey, made when missing.
  RegistryKey& makeSubkey(std::string_view name);

  const RegistryValue* value(std::string_view name) const;
  const std::vector<RegistryValue>& values() const { return values_; }
  // Replaces the data of a value of that name, else adds the value.
  void setValue(std::string_view name, std::string data);

 private:
  std::string name_;
  std::vector<std::unique_ptr<RegistryKey>> subkeys_;
  std::map<std::string, size_t> subkey_index_;  // folded name -> position
  std::vector<RegistryValue> values_;
  std::map<std::string, size_t> value_index_;   // folded name -> position
};

}  // namespace win
