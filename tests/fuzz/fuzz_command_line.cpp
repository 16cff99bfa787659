// The command line's pre-scan and the message lines of alerts over
// arbitrary words (split at NUL bytes).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/shell/alerts.h"
#include "app/shell/command_line.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> words = {"qvapp4"};
  std::string word;
  for (size_t i = 0; i < size; ++i) {
    if (data[i] != 0) {
      word.push_back(static_cast<char>(data[i]));
      continue;
    }
    words.push_back(word);
    word.clear();
  }
  words.push_back(word);
  std::vector<const char*> argv;
  for (const std::string& w : words) argv.push_back(w.c_str());
  argv.push_back(nullptr);
  int count = static_cast<int>(words.size());
  prescan_command_line(count, argv.data());
  message_lines_copy(count, argv.data());
  return 0;
}
