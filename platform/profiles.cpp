/*
 * Answers ini lookups from a freshly parsed copy of the named file, and carries out edits by
 * parsing the file, changing the copy and replacing the file with it. Both forms of the private
 * string lookup share one lookup step; the buffer form then cuts the result to size. The system
 * lookups consult a constant table instead of a file, with the same rules for integers and
 * defaults. No state is kept between calls. The last two functions find and prepare the folder for
 * user profiles.
 */
#include "platform/profiles.h"

#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <optional>

#include "libnvlocal/catch_frame.h"
#include "libnvlocal/file_stream.h"
#include "libnvlocal/path_utils.h"
#include "libnvlocal/rc_init.h"
#include "libnvlocal/safe_file_replace.h"
#include "platform/file_text.h"
#include "platform/name_compare.h"
#include "platform/profile_text.h"

namespace win {

namespace {

// The system profile: everything the editor asks of it.
struct SystemProfileEntry {
  const char* section;
  const char* key;
  const char* value;
};

constexpr SystemProfileEntry kSystemProfile[] = {
    {"windows", "DragScrollInset", "11"},  // pixels from a window edge where dragging scrolls
    {"windows", "DragScrollDelay", "50"},  // milliseconds before that scrolling starts
};

constexpr const char* kProfileFolderName = "qvapp4";

// A file that cannot be read gives an empty profile, as a missing one does, so reads fall back to
// the default.
ProfileText read_profile(const char* path) {
  std::optional<std::string> text = read_file_text(path);
  return ProfileText(text ? *text : std::string());
}

// Strips spaces only, not tabs.
std::string default_text(const char* default_value) {
  std::string_view text = default_value ? default_value : "";
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return std::string(text);
}

std::string name_list(const std::vector<std::string>& names) {
  std::string list;
  for (const std::string& name : names) list += name + '\0';
  return list;
}

// What a lookup answers; `list` for the name lists.
struct Answer {
  std::string text;
  bool list = false;
};

Answer look_up(const ProfileText& profile, const char* section, const char* key,
               const char* default_value) {
  if (!section) return {name_list(profile.sectionNames()), true};
  if (!key) return {name_list(profile.keyNames(section)), true};
  // A key that is present with an empty value answers empty text; the default is for a missing
  // key.
  std::optional<std::string> value = profile.value(section, key);
  return {value ? *value : default_text(default_value), false};
}

// The count returned leaves out the closing NUL. "hello" into 4 bytes gives "hel" and 3. A list of
// ab and cd is 6 bytes with its NULs: a 7-byte buffer holds it and answers 6, while a 6-byte one
// takes 4 bytes, then two NULs, and answers 4.
uint32_t copy_answer(const Answer& answer, char* buffer, uint32_t size) {
  if (!buffer || size == 0) return 0;
  const std::string& text = answer.text;
  if (!answer.list) {
    uint32_t count = text.size() < size ? static_cast<uint32_t>(text.size()) : size - 1;
    std::memcpy(buffer, text.data(), count);
    buffer[count] = '\0';
    return count;
  }
  // The list and its closing NUL, or as much as fits before two NULs.
  if (text.size() < size) {
    std::memcpy(buffer, text.data(), text.size());
    buffer[text.size()] = '\0';
    return static_cast<uint32_t>(text.size());
  }
  // One byte has no room for two closing NULs, and size - 2 would wrap around.
  if (size < 2) {
    buffer[0] = '\0';
    return 0;
  }
  std::memcpy(buffer, text.data(), size - 2);
  buffer[size - 2] = '\0';
  buffer[size - 1] = '\0';
  return size - 2;
}

int integer_value(std::string_view text, int default_value) {
  if (text.empty()) return default_value;
  size_t at = 0;
  bool negative = text[0] == '-';
  if (negative || text[0] == '+') at = 1;
  long long value = 0;
  for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
    value = value * 10 + (text[at] - '0');
    // Stops before a long run of digits can overflow. The bound is one above INT_MAX so that
    // -2147483648 is reached exactly; 99999999999 stops after ten digits and becomes INT_MAX.
    if (value > static_cast<long long>(INT_MAX) + 1) break;
  }
  if (negative) value = -value;
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

const char* system_profile_value(const char* section, const char* key) {
  if (!section || !key) return nullptr;
  for (const SystemProfileEntry& entry : kSystemProfile)
    if (same_name(entry.section, section) && same_name(entry.key, key)) return entry.value;
  return nullptr;
}

// Writes the text over the file through a temporary file; false when that
// fails, the file then as it was.  A failure pending before the call stays
// pending after it.
bool replace_file(const char* path, const std::string& text) {
  AppFail* earlier = detach_pending_failure();
  bool written = catch_frame(
      [&] {
        SafeFileReplace file(path);
        // Blocks of at most 2^30 bytes keep the cast below exact; 2.5 GiB goes out in three calls.
        // An empty text puts nothing and is still committed.
        constexpr size_t kBlock = size_t{1} << 30;  // a stream call takes a 32-bit count
        for (size_t at = 0; at < text.size(); at += kBlock) {
          size_t count = std::min(kBlock, text.size() - at);
          file.stream()->putArray(text.data() + at, static_cast<uint32_t>(count));
        }
        file.commit();
      },
      [] { set_pending_failure(nullptr); });
  restore_pending_failure(earlier);
  return written;
}

// A null key or value stands for a removal and has nothing to check.
bool writable(const char* section, const char* key, const char* value) {
  return ProfileText::writableSection(section) && (!key || ProfileText::writableKey(key)) &&
         (!value || ProfileText::writableValue(value));
}

}  // namespace

std::string get_private_profile_string(const char* section, const char* key,
                                       const char* default_value, const char* file_name) {
  return look_up(read_profile(file_name), section, key, default_value).text;
}

uint32_t get_private_profile_string(const char* section, const char* key,
                                    const char* default_value, char* buffer, uint32_t size,
                                    const char* file_name) {
  return copy_answer(look_up(read_profile(file_name), section, key, default_value), buffer, size);
}

int get_private_profile_int(const char* section, const char* key, int default_value,
                            const char* file_name) {
  if (!section || !key) return default_value;
  std::optional<std::string> value = read_profile(file_name).value(section, key);
  return value ? integer_value(*value, default_value) : default_value;
}

bool write_private_profile_string(const char* section, const char* key, const char* value,
                                  const char* file_name) {
  if (!section && !key && !value) return true;
  if (!section || !file_name || !writable(section, key, value)) return false;
  bool failed = false;
  // A missing file leaves failed false, and the edit then starts from an empty profile.
  std::optional<std::string> old_text = read_file_text(file_name, &failed);
  if (failed) return false;
  ProfileText profile(old_text ? *old_text : std::string());
  // The key is tested first: with a null key the whole section goes even when a value is given.
  bool changed = !key     ? profile.removeSection(section)
                 : !value ? profile.removeKey(section, key)
                          : profile.setValue(section, key, value);
  // Removing what is not there succeeds, and does not create a missing file.
  if (!changed) return true;
  return replace_file(file_name, profile.text());
}

int get_profile_int(const char* section, const char* key, int default_value) {
  const char* value = system_profile_value(section, key);
  return value ? integer_value(value, default_value) : default_value;
}

std::string get_profile_string(const char* section, const char* key, const char* default_value) {
  const char* value = system_profile_value(section, key);
  return value ? std::string(value) : default_text(default_value);
}

std::string user_profile_folder() {
  std::string config = user_config_folder();
  return config.empty() ? config : join_path_string(config, kProfileFolderName);
}

// mkdir makes one level at a time, so the parent comes first. For a folder that exists already it
// only reports EEXIST, so its results are not looked at.
std::string user_profile_path(std::string_view file_name) {
  std::string folder = user_profile_folder();
  if (folder.empty()) return folder;
  ::mkdir(directory_part(folder).c_str(), 0700);
  ::mkdir(folder.c_str(), 0700);
  return join_path_string(folder, file_name);
}

}  // namespace win
