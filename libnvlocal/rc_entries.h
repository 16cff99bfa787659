// The configuration entries and the program-wide configuration state.
//
// Invariants:
//  - The entry list is in ascending byte order of name; entries with the
//    same name stand together, the most recently inserted first.
//  - Only the first entry of a name is compared when a new one is
//    installed, so entries of one name with different qualifiers
//    accumulate, the newest first.
//  - A qualifier is empty for a plain entry, "*" for every program, or a
//    program name.
//  - Source names are kept once and shared; an entry's source pointer
//    stays valid until reset_configuration.
//  - NVDIR can never be redefined; NVCONFIG only while initrc runs.
#pragma once

#include <cstdint>
#include <list>
#include <optional>
#include <string>
#include <string_view>

constexpr int kRcSetting = 0x01;     // seen by getrc
constexpr int kRcOptionList = 0x02;  // seen only by the option reader
constexpr int kRcLiteral = 0x04;     // never expanded

constexpr int kRcLevelInit = 1;
constexpr int kRcLevelEnvironment = 3;
constexpr int kRcLevelFile = 4;

struct RcEntry {
  std::string name;  // without qualifier
  uint8_t flags = 0;
  uint8_t level = 0;
  const char* source = nullptr;      // shared source name, may be null
  std::string qualifier;             // empty: plain entry
  std::optional<std::string> value;  // the raw value as written
  bool in_expansion = false;
  bool changed = false;  // set by the program, not yet saved

  const char* valueText() const { return value ? value->c_str() : nullptr; }
};

struct RcState {
  std::optional<std::string> program_name;
  std::string application_name;
  bool initialised = false;
  bool init_under_way = false;
  std::string nvdir;
  std::optional<std::string> user_config_file;
  std::list<RcEntry> entries;
};

// The program-wide state; for the configuration modules.
RcState& rc_state();

const char* rc_program_name();  // null when none
void set_rc_application_name(const char* name);
const char* rc_application_name();
const char* rc_user_config_file();  // null when none
bool rc_initialised();

// The shared copy of a source name (null stays null).
const char* rc_source_name(const char* source);

// Inserts or replaces an entry; 1 when an entry was inserted or replaced,
// 0 when refused.
int install(const char* name, const char* value, int flags, const char* source, int level,
            const char* qualifier, int changed);

// The name getrc searches for: a leading part of the program name and its
// dot are dropped; nullopt when the first dot is the last character.
std::optional<std::string_view> rc_search_name(std::string_view name);

// The entry getrc takes for a search name (kRcSetting entries; the
// program's, then "*" (in the first pass with flags 0x01), then plain).
RcEntry* rc_search(std::string_view name, int flags);

// The entry getrc would take, without environment, default and expansion.
RcEntry* find_rc_entry(const char* name);

// Forgets every entry, name and flag: the state before init_configuration.
void clear_rc_state();
