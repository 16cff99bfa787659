// The registry functions over the read-only registry (RegistryFile).
//
// The registry is read from "${NVDIR}/registry.txt" with the user's
// "registry.txt" in user_profile_folder() read over it, once, at the first
// call (or afresh by load_registry).  Error and value numbers are the
// Windows ones, since callers and scripts compare them.
//
// Handles: the three roots are predefined and never need opening or
// closing; every successful open gives a new handle, valid until
// reg_close_key or the next load_registry.  A handle that is not open
// answers kErrorInvalidHandle, never reaches memory.
//
// Results: a missing key or value answers kErrorFileNotFound, an index past
// the last key or value kErrorNoMoreItems; a string result is then "" so
// that callers wanting "" on any failure need no test.  Creating or
// writing a key (an open asking for write access included) answers
// kErrorAccessDenied: the registry is never written.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace win {

enum class HKey : std::uintptr_t {};

constexpr HKey kHkeyClassesRoot{0x80000000};
constexpr HKey kHkeyCurrentUser{0x80000001};
constexpr HKey kHkeyLocalMachine{0x80000002};

constexpr int kErrorSuccess = 0;
constexpr int kErrorFileNotFound = 2;
constexpr int kErrorAccessDenied = 5;
constexpr int kErrorInvalidHandle = 6;
constexpr int kErrorInvalidParameter = 87;
constexpr int kErrorNoMoreItems = 259;

constexpr uint32_t kRegSz = 1;  // the type of every value: a string

constexpr uint32_t kKeyQueryValue = 0x0001;
constexpr uint32_t kKeySetValue = 0x0002;
constexpr uint32_t kKeyCreateSubKey = 0x0004;
constexpr uint32_t kKeyEnumerateSubKeys = 0x0008;
constexpr uint32_t kKeyNotify = 0x0010;
constexpr uint32_t kKeyCreateLink = 0x0020;
constexpr uint32_t kKeyRead = 0x20019;
constexpr uint32_t kKeyWrite = 0x20006;
constexpr uint32_t kKeyAllAccess = 0xF003F;

// Opens the key at `sub_key` (backslash-separated; null or "" opens the
// key itself again) below an open key.  `options` is reserved.
int reg_open_key_ex(HKey key, const char* sub_key, uint32_t options, uint32_t desired_access,
                    HKey* result);
// The default value of the key at `sub_key` below `key`.
int reg_query_value(HKey key, const char* sub_key, std::string* value);
// The value of that name (null or "" for the default value); `type` (may
// be null) gets kRegSz.
int reg_query_value_ex(HKey key, const char* value_name, uint32_t* type, std::string* data);
// The name of the key's subkey number `index`, in order of appearance.
int reg_enum_key_ex(HKey key, uint32_t index, std::string* name);
// The name, type and data of the key's value number `index` ("" names the
// default value); `type` and `data` may be null.
int reg_enum_value(HKey key, uint32_t index, std::string* name, uint32_t* type,
                   std::string* data);
int reg_close_key(HKey key);
// Always kErrorAccessDenied (or kErrorInvalidHandle).
int reg_create_key_ex(HKey key, const char* sub_key, HKey* result);
int reg_set_value_ex(HKey key, const char* value_name, uint32_t type, std::string_view data);

// Reads the registry afresh from the installed file and the user's file
// (a missing file, or an empty path, reads as nothing) and closes every
// open key.
void load_registry(const std::string& installed_file, const std::string& user_file);
// The files the first call reads: "${NVDIR}/registry.txt" (NVDIR from the
// configuration, or before it is read from the environment; empty when
// unknown) and "registry.txt" in the user's profile folder.
std::string installed_registry_path();
std::string user_registry_path();

}  // namespace win
