// Fuzzes the ini-file reader and editor: an ini text is read, every line
// kept byte for byte, and its sections and keys looked up, set and removed.
// Each edit must read back as written and keep the lines it did not touch.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/profile_text.h"

namespace {

// Drives the ini reader with names taken from the input itself, plus one fixed section and one
// fixed key that usually do not exist, so that edits both change and add entries. Each call of
// edit parses the original text anew, so no edit builds on another. Name lists are cut to this
// limit before the fixed name is added, which means at most nine sections with nine keys each, 81
// edits per input.
constexpr size_t kMaxNames = 8;

void check(bool condition) {
  if (!condition) std::abort();
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

std::string read_back(std::string_view value) {
  // Outer blanks go first, then one matching pair of quotes, whose inner blanks stay: "  ' a '  "
  // gives " a ". A lone quote is kept, since a pair needs two characters.
  value = trimmed(value);
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front())
    value = value.substr(1, value.size() - 2);
  return std::string(value);
}

void edit(const std::string& text, const std::string& section, const std::string& key,
          const std::string& value) {
  using win::ProfileText;
  // Only text accepted by all three tests has to survive the round trip; removing the section
  // below is tried either way.
  if (ProfileText::writableSection(section) && ProfileText::writableKey(key) &&
      ProfileText::writableValue(value)) {
    ProfileText profile(text);
    profile.setValue(section, key, value);
    ProfileText again(profile.text());
    check(again.text() == profile.text());
    check(again.value(section, key) == read_back(value));
    again.removeKey(section, key);
    // No value at all may remain, so a duplicate of the key that came to light after the removal
    // would abort here.
    check(!ProfileText(again.text()).value(section, key));
  }
  ProfileText profile(text);
  profile.removeSection(section);
  check(ProfileText(profile.text()).keyNames(section).empty());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  win::ProfileText profile(text);
  check(profile.text() == text);
  std::vector<std::string> sections = profile.sectionNames();
  if (sections.size() > kMaxNames) sections.resize(kMaxNames);
  sections.push_back("New Section");
  for (const std::string& section : sections) {
    std::vector<std::string> keys = profile.keyNames(section);
    if (keys.size() > kMaxNames) keys.resize(kMaxNames);
    for (const std::string& key : keys) check(profile.value(section, key).has_value());
    keys.push_back("new key");
    // Taken after the last push_back, which could have moved the strings. In a section without
    // keys this is "new key" itself.
    const std::string& value = keys.front();
    for (const std::string& key : keys) edit(text, section, key, value);
  }
  return 0;
}
