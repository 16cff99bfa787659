/*
 * Edits program lists held as one text, moves them to and from the settings, and derives a service
 * name from a program path. The list functions split the text afresh through list_entries, so
 * trimming, skipping of blanks and the length limit are decided there. A list that is written and
 * read back keeps its order.
 */
#include "app/links/browser_lists.h"

#include <algorithm>
#include <string>

#include "libnvlocal/rc_lookup.h"
#include "libnvlocal/rc_save.h"
#include "platform/name_compare.h"

namespace {

// An entry holds at most 255 characters.
constexpr std::size_t kMaxEntry = 255;
// key0 to key8 hold one entry each, key9 the rest.
constexpr int kSingleKeys = 9;

std::string numbered_key(const char* key, int n) { return std::string(key) + std::to_string(n); }

}  // namespace

std::vector<std::string> list_entries(std::string_view list) {
  std::vector<std::string> entries;
  std::size_t start = 0;
  while (start <= list.size()) {
    // Without a further ";" the entry ends at the list's size, and start then passes that size and
    // ends the loop. The list "a;; b" gives "a" and "b".
    std::size_t end = std::min(list.find(';', start), list.size());
    std::string_view entry = list.substr(start, end - start);
    std::size_t first = entry.find_first_not_of(' ');
    if (first != std::string_view::npos) entries.emplace_back(entry.substr(first, kMaxEntry));
    start = end + 1;
  }
  return entries;
}

int list_count(std::string_view list) { return static_cast<int>(list_entries(list).size()); }

bool list_contains(std::string_view list, std::string_view name) {
  std::vector<std::string> entries = list_entries(list);
  return std::any_of(entries.begin(), entries.end(),
                     [&](const std::string& entry) { return win::same_name(entry, name); });
}

bool add_to_list(std::string& list, std::string_view name) {
  if (name.empty() || list_contains(list, name)) return false;
  // Counts entries instead of testing for empty text, so a list of blanks gets no separator.
  if (list_count(list) > 0) list += ';';
  list += name;
  return true;
}

bool remove_from_list(std::string& list, std::string_view name) {
  std::string kept;
  bool removed = false;
  for (const std::string& entry : list_entries(list)) {
    if (entry == name) {
      removed = true;
      continue;
    }
    if (!kept.empty()) kept += ';';
    kept += entry;
  }
  // The text is rebuilt even when nothing matched, so " a;;b" becomes "a;b".
  list = kept;
  return removed;
}

std::string read_setting_list(const char* key) {
  std::string joined = getrc_string(key, nullptr).value_or(std::string());
  for (int n = 0; n <= kSingleKeys; ++n) {
    std::optional<std::string> value = getrc_string(numbered_key(key, n).c_str(), nullptr);
    if (value) joined.append(";").append(*value);
  }
  std::string list;
  // The last numbered key can hold several entries, so the joined text is split again before
  // duplicates are dropped.
  for (const std::string& entry : list_entries(joined)) add_to_list(list, entry);
  return list;
}

void write_setting_list(std::string_view list, const char* key) {
  std::vector<std::string> entries = list_entries(list);
  setrc(key, "");
  for (int n = 0; n < kSingleKeys; ++n) {
    std::size_t at = static_cast<std::size_t>(n);
    // Keys beyond the list's end are emptied, or old entries would return at the next reading.
    // With 11 entries, key0 to key8 take nine and key9 gets the last two.
    setrc(numbered_key(key, n).c_str(), at < entries.size() ? entries[at].c_str() : "");
  }
  std::string rest;
  for (std::size_t at = kSingleKeys; at < entries.size(); ++at) {
    if (!rest.empty()) rest += ';';
    rest += entries[at];
  }
  setrc(numbered_key(key, kSingleKeys).c_str(), rest.c_str());
}

std::string browser_service_name(std::string_view browser) {
  std::size_t slash = browser.find_last_of("/\\");
  std::string name(slash == std::string_view::npos ? browser : browser.substr(slash + 1));
  std::string folded = win::folded_name(name);
  std::size_t exe = folded.find(".exe");
  // The position found in the folded name cuts the original, which keeps its case:
  // "C:\Web\Browser.EXE" gives "Browser".
  return exe == std::string::npos ? name : name.substr(0, exe);
}
