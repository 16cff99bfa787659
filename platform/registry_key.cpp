/*
 * Looks up and adds subkeys and values through maps from the folded name to a position in the
 * ordered vectors. Entries are only appended, so the stored positions stay right.
 */
#include "platform/registry_key.h"

#include "platform/name_compare.h"

namespace win {

const RegistryKey* RegistryKey::subkey(std::string_view name) const {
  auto found = subkey_index_.find(folded_name(name));
  return found == subkey_index_.end() ? nullptr : subkeys_[found->second].get();
}

RegistryKey& RegistryKey::makeSubkey(std::string_view name) {
  // size() before the push is the new subkey's position; emplace leaves an existing entry
  // untouched.
  auto [slot, added] = subkey_index_.emplace(folded_name(name), subkeys_.size());
  if (added) subkeys_.push_back(std::make_unique<RegistryKey>(name));
  return *subkeys_[slot->second];
}

const RegistryValue* RegistryKey::value(std::string_view name) const {
  auto found = value_index_.find(folded_name(name));
  // The pointer goes into a vector and holds only until setValue adds another value.
  return found == value_index_.end() ? nullptr : &values_[found->second];
}

void RegistryKey::setValue(std::string_view name, std::string data) {
  auto [slot, added] = value_index_.emplace(folded_name(name), values_.size());
  if (added)
    values_.push_back({std::string(name), std::move(data)});
  else
    values_[slot->second].data = std::move(data);
}

}  // namespace win
