// The read-only registry, read from text files in the REGEDIT4 export form:
//
//   REGEDIT4
//
//   ; a comment
//   [HKEY_CLASSES_ROOT\.htm]
//   @="htmlfile"
//   "Content Type"="text/html"
//
// The first line that is not blank must be "REGEDIT4"; a text without it
// is not read at all.  "[path]" starts a key under HKEY_CLASSES_ROOT,
// HKEY_LOCAL_MACHINE or HKEY_CURRENT_USER and makes every key on the path;
// the entries below it give its default value ("@") and its named values.
// Only string values are kept; inside their quotes "\\" stands for a
// backslash and "\"" for a quote.  Everything else is passed over:
// comments, other value types (dword:, hex:), the deletion forms "[-path]"
// and "name"=-, entries outside a key and lines not understood.
//
// Text from outside is read as data.  The text is bytes (code page 1252)
// and names are never cut: a key name over 255 characters, a path deeper
// than 512 keys or a value name over 16383 characters (the registry's own
// limits) makes the reader pass over that line, and a key passed over
// takes its entries with it.
//
// A text read over another one (the user's file over the installed one)
// replaces values of the same name and adds keys and values; names compare
// without case and keep the spelling of their first appearance.
#pragma once

#include <cstddef>
#include <string_view>

#include "platform/registry_key.h"

namespace win {

enum class RegistryRoot { ClassesRoot, LocalMachine, CurrentUser };

class RegistryFile {
 public:
  static constexpr size_t kMaxKeyName = 255;
  static constexpr size_t kMaxDepth = 512;
  static constexpr size_t kMaxValueName = 16383;

  // Reads a text over what is held; false (nothing read) when the text is
  // not in the REGEDIT4 form.
  bool read(std::string_view text);

  const RegistryKey& root(RegistryRoot root) const { return roots_[index(root)]; }
  // The key at a backslash-separated path below `from`; null when there is
  // none (an empty path answers `from`, an empty name inside it nothing).
  static const RegistryKey* find(const RegistryKey& from, std::string_view path);

 private:
  static size_t index(RegistryRoot root);
  // The key a "[path]" line names, made when missing; null when the line
  // is passed over.
  RegistryKey* keyOfLine(std::string_view path);
  static void readEntry(RegistryKey& key, std::string_view line);

  RegistryKey roots_[3];
};

}  // namespace win
