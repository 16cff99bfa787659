/*
 * Keeps a list of (description, URL) pairs in memory and mirrors it to a text file. Three readers
 * turn hotlist, bookmark and INI text into pairs, and load, add and the imports pass them through
 * addQuietly, which drops exact duplicates. The public changes then rewrite the file through save,
 * while load only fills the list. One instance for the whole program sits in a static slot, which
 * is null until it is set.
 */
#include "app/links/hotlist.h"

#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <sstream>

#include "app/shell/general_application.h"
#include "libnvlocal/app_services.h"
#include "libnvlocal/path_utils.h"
#include "libnvlocal/rc_entries.h"
#include "libnvlocal/rc_lookup.h"
#include "libnvlocal/user_data.h"
#include "platform/file_text.h"

namespace {

constexpr size_t kLineMax = 511;

// Lines ended by CR, LF or the end; empty ones skipped; longer ones cut
// into pieces of kLineMax.
std::vector<std::string> split_lines(const std::string& bytes) {
  // CR LF needs no special case: CR ends the line, and LF then finds an empty one, which flush
  // drops.
  std::vector<std::string> lines;
  std::string line;
  auto flush = [&] {
    if (!line.empty()) lines.push_back(std::move(line));
    // A moved-from string has an unspecified value, so it is cleared before reuse.
    line.clear();
  };
  for (char c : bytes) {
    if (c == '\r' || c == '\n') {
      flush();
      continue;
    }
    line += c;
    // A line of 1200 characters comes out as pieces of 511, 511 and 178.
    if (line.size() == kLineMax) flush();
  }
  flush();
  return lines;
}

HotlistEntry split_entry(const std::string& line) {
  // Only the first comma counts: "Home,x,y" gives "Home" and "x,y".
  size_t comma = line.find(',');
  if (comma == std::string::npos) return {line, line};
  return {line.substr(0, comma), line.substr(comma + 1)};
}

bool starts_with_nocase(const std::string& text, const char* prefix) {
  // The length test comes before the index, so a text shorter than the prefix is no match. The
  // casts keep negative char values away from tolower, which is undefined for them.
  for (size_t i = 0; prefix[i]; ++i)
    if (i >= text.size() || std::tolower(static_cast<unsigned char>(text[i])) !=
                                std::tolower(static_cast<unsigned char>(prefix[i])))
      return false;
  return true;
}

void alert(std::initializer_list<const char*> text) {
  std::vector<const char*> lines(text);
  // The null pointer marks the end of the lines for show_error_alert.
  lines.push_back(nullptr);
  show_error_alert(lines.data());
}

std::unique_ptr<Hotlist>& hotlist_slot() {
  static std::unique_ptr<Hotlist> slot;
  return slot;
}

// The installation folder is read-only to the program: a hotlist file
// named there is kept in the user's data folder instead.
std::string writable_hotlist_path(const std::string& named) {
  std::string nvdir = full_path_string(rc_state().nvdir);
  while (nvdir.size() > 1 && nvdir.back() == '/') nvdir.pop_back();
  std::string full = full_path_string(named);
  // The character after the prefix must be a slash, so with the folder /opt/nv the file /opt/nvx/a
  // does not count as installed. A folder of "/" already ends in its slash and is let through
  // separately.
  bool installed = !nvdir.empty() && full.size() > nvdir.size() && full.compare(0, nvdir.size(), nvdir) == 0 &&
                   (full[nvdir.size()] == '/' || nvdir == "/");
  if (!installed) return named;
  std::string user = user_data_path(named);
  // Without a user path or folder the named path is used after all.
  if (user.empty() || !make_user_data_folder()) return named;
  return user;
}

}  // namespace

std::vector<HotlistEntry> read_hotlist_lines(const std::string& bytes) {
  std::vector<HotlistEntry> out;
  for (const std::string& line : split_lines(bytes)) out.push_back(split_entry(line));
  return out;
}

std::vector<HotlistEntry> read_bookmark_links(const std::string& bytes) {
  std::vector<HotlistEntry> out;
  const size_t n = bytes.size();
  auto blanks = [&](size_t& i) {
    while (i < n && (bytes[i] == ' ' || bytes[i] == '\t')) ++i;
  };
  size_t i = 0;
  // Each failed test goes back to the search for the next "<" from where the scan stands, so i
  // never moves backwards. A link counts only when HREF is the first attribute of an A tag and its
  // value is in double quotes.
  while (i < n) {
    size_t lt = bytes.find('<', i);
    if (lt == std::string::npos) break;
    i = lt + 1;
    if (i >= n || (bytes[i] != 'A' && bytes[i] != 'a')) continue;
    ++i;
    if (i >= n || (bytes[i] != ' ' && bytes[i] != '\t')) continue;
    blanks(i);
    if (!starts_with_nocase(bytes.substr(i, 4), "HREF")) continue;
    i += 4;
    blanks(i);
    if (i >= n || bytes[i] != '=') continue;
    ++i;
    blanks(i);
    if (i >= n || bytes[i] != '"') continue;
    ++i;
    size_t quote = bytes.find('"', i);
    // An unclosed quote takes the rest of the text as the URL; the search for ">" then fails too
    // and ends the scan.
    if (quote == std::string::npos) quote = n;
    std::string url = bytes.substr(i, quote - i);
    size_t gt = bytes.find('>', quote);
    i = gt == std::string::npos ? n : gt + 1;
    std::string description;
    // The description ends at the next tag: "My <B>page" gives "My ".
    while (i < n && bytes[i] != '<') {
      char c = bytes[i++];
      // Commas are dropped because the first comma of a saved line ends the description.
      if (c == ',') continue;
      if (description.size() == kLineMax) break;  // the 512th character is dropped
      description += c;
    }
    // A bookmark URL longer than a line of the hotlist could not be read
    // back whole: it is skipped.
    if (!url.empty() && url.size() <= kLineMax) out.push_back({description, url});
  }
  return out;
}

std::vector<HotlistEntry> read_ini_hotlist(const std::string& bytes) {
  std::vector<HotlistEntry> out;
  for (const std::string& line : split_lines(bytes)) {
    // Only the start of the key is compared, in either case, so "URL1=Home,x" gives "Home" and
    // "x". The MENU and SEPARATOR values below are matched in capitals only.
    if (!starts_with_nocase(line, "URL") && !starts_with_nocase(line, "Item")) continue;
    size_t equals = line.find('=');
    if (equals == std::string::npos) continue;
    std::string value = line.substr(equals + 1);
    if (value.empty() || value.starts_with("MENU") || value.starts_with("SEPARATOR")) continue;
    out.push_back(split_entry(value));
  }
  return out;
}

long file_length_of_stream(std::FILE* stream) {
  long at = std::ftell(stream);
  std::fseek(stream, 0, SEEK_END);
  long length = std::ftell(stream);
  std::fseek(stream, at, SEEK_SET);
  return length;
}

Hotlist::Hotlist(std::string hotlist_file, std::string protocols_file)
    : file_(std::move(hotlist_file)), protocols_(std::move(protocols_file)) {
  load();
}

void Hotlist::load() {
  std::optional<std::string> bytes = win::read_file_text(file_.c_str());
  if (!bytes) {
    // The seed is read before the new file is opened; without a seed the new file stays empty.
    std::optional<std::string> seed = win::read_file_text(protocols_.c_str());
    std::ofstream out(file_, std::ios::binary);
    if (!out) return;
    if (seed) out << *seed;
    // Closing writes the buffered bytes out, so that the read below sees them.
    out.close();
    bytes = win::read_file_text(file_.c_str());
    if (!bytes) return;
  }
  // Pairs already in memory stay, so a second load only adds what is new in the file.
  for (const HotlistEntry& entry : read_hotlist_lines(*bytes)) addQuietly(entry.description, entry.url);
}

bool Hotlist::save() {
  // The temporary file lies in the same folder, so rename can replace the old file in one step.
  std::string temp = file_ + ".new";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    for (const HotlistEntry& entry : entries_) out << entry.description << ',' << entry.url << '\n';
    // Flushing first brings a write error to light in the stream state, before rename can replace
    // the good file.
    out.flush();
    if (out && std::rename(temp.c_str(), file_.c_str()) == 0) return true;
  }
  ::unlink(temp.c_str());
  alert({"Could not write the hotlist:", file_.c_str()});
  return false;
}

bool Hotlist::addQuietly(const std::string& description, const std::string& url) {
  for (const HotlistEntry& entry : entries_)
    if (entry.description == description && entry.url == url) return false;
  entries_.push_back({description, url});
  return true;
}

bool Hotlist::add(const std::string& description, const std::string& url, bool report) {
  if (addQuietly(description, url)) {
    // The result tells whether the pair was new; a failed write is reported by save and does not
    // change it.
    save();
    return true;
  }
  if (report) {
    std::string first = "This URL is already in your " + std::string(app_display_name()) + " Hotlist:";
    std::string second = description + ", " + url;
    alert({first.c_str(), second.c_str(), "It was not added again."});
  }
  return false;
}

void Hotlist::remove(const std::string& description, const std::string& url) {
  for (auto it = entries_.begin(); it != entries_.end(); ++it)
    if (it->description == description && it->url == url) {
      entries_.erase(it);
      // erase invalidates the iterator, so the loop has to stop here; no second match can exist.
      // The file is rewritten even when nothing matched.
      break;
    }
  save();
}

std::optional<std::string> Hotlist::urlOf(const std::string& description) const {
  for (const HotlistEntry& entry : entries_)
    if (entry.description == description) return entry.url;
  return std::nullopt;
}

bool Hotlist::importBookmarks(const std::string& file) {
  std::optional<std::string> bytes = win::read_file_text(file.c_str());
  if (!bytes) {
    alert({"Could not open hotlist:", file.c_str()});
    return false;
  }
  for (const HotlistEntry& entry : read_bookmark_links(*bytes)) addQuietly(entry.description, entry.url);
  save();
  return true;
}

bool Hotlist::importIni(const std::string& file) {
  // Fails without an alert, unlike importBookmarks, so a caller that tries both on one file shows
  // a single alert.
  std::optional<std::string> bytes = win::read_file_text(file.c_str());
  if (!bytes) return false;
  for (const HotlistEntry& entry : read_ini_hotlist(*bytes)) addQuietly(entry.description, entry.url);
  save();
  return true;
}

Hotlist* program_hotlist() { return hotlist_slot().get(); }

// Destroys the previous hotlist, so pointers obtained earlier from program_hotlist become invalid.
void set_program_hotlist(std::unique_ptr<Hotlist> hotlist) { hotlist_slot() = std::move(hotlist); }

void create_program_hotlist() {
  std::string file = getrc_string("hotlist", "${NVDIR}/hotlist.cfg").value_or("");
  std::string protocols = getrc_string("url_protocols_file", "${NVDIR}/proto.cfg").value_or("");
  // Only the hotlist path is redirected, since the protocols file is only read.
  set_program_hotlist(std::make_unique<Hotlist>(writable_hotlist_path(file), protocols));
}
