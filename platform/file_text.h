// Reading a whole file as bytes.
#pragma once

#include <optional>
#include <string>

namespace win {

// The file's bytes; nothing for a file that does not exist, and nothing
// with `failed` set (when given) for one that exists but cannot be read.
std::optional<std::string> read_file_text(const char* path, bool* failed = nullptr);

}  // namespace win
