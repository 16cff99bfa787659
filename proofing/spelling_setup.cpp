/*
 * Starts the spelling engine from the nvrc settings and takes it down again. The steps share one
 * state record: opening the lexicon and thesaurus needs engineStatus 0, and the loaders of stop
 * lists and dictionaries need lexiconStatus 0, so a failed step makes those that depend on it
 * return early. read_spelling_settings has to fill the settings before setUpSpelling reads them.
 * Lists and dictionaries that cannot be loaded end in a warning, and start-up goes on.
 */
#include "proofing/spelling_setup.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>
#include <string_view>
#include <strings.h>

#include "app/settings/app_settings.h"
#include "app/settings/user_dictionary_folders.h"
#include "libnvlocal/app_services.h"
#include "libnvlocal/catch_frame.h"
#include "libnvlocal/path_list.h"
#include "libnvlocal/rc_lookup.h"
#include "libnvlocal/rc_save.h"
#include "proofing/edit_dictionary_dialog.h"
#include "proofing/engine/error_ring.h"
#include "proofing/engine/proxtop.h"
#include "proofing/language_files.h"
#include "proofing/spell_error_reporter.h"
#include "proofing/stop_lists.h"

namespace {

struct SpellLanguage {
  const char* name;
  const char* lexicon;
  const char* thesaurus;  // null: none
};

// By engine language index, from 1.
constexpr SpellLanguage kLanguages[] = {
    {"AMERICAN", "usa00.lex", "usa91rcf.ths"},  {"GERMAN", "grm25.lex", "grm92.ths"},
    {"FRENCH", "frn21.lex", "frn93.ths"},       {"SPANISH", "spn24.lex", "spn62rc8.ths"},
    {"ITALIAN", "itl26.lex", "itl61rc0.ths"},   {"BRITISH", "brt04.lex", "brt55rc0.ths"},
    {"SWEDISH", "swd42.lex", "swd58rca.ths"},   {"DANISH", "dan45.lex", "dan63rc0.ths"},
    {"NORWEGIAN", "nrw38.lex", "nrw56rc9.ths"}, {"DUTCH", "dut31.lex", "dut57rc0.ths"},
    {"PORTUGUESE", "prt39.lex", nullptr},       {"BRAZILIAN", "brz40.lex", nullptr},
    {"CANADIAN_FRENCH", "cfr48.lex", "cfr95.ths"}, {"SWISS_GERMAN", "sgr46.lex", nullptr},
    {"NYNORSK", "nyn47.lex", nullptr},          {"FINNISH", "fin49.lex", nullptr},
};
// Row i stands for engine index i + 1, so a row put in the middle would renumber the languages
// after it. The 16 rows give indexes 1 to 16.
constexpr int kLanguageCount = static_cast<int>(sizeof kLanguages / sizeof kLanguages[0]);
constexpr int kAmerican = 1;
// At most this many characters of a stop-list line are kept.
constexpr std::size_t kStopWordChars = 31;

SpellingState& state() {
  static SpellingState s;
  return s;
}

void show_lines(std::initializer_list<const char*> lines) {
  std::vector<const char*> all(lines);
  all.push_back(nullptr);
  show_error_alert(all.data());
}

// Drops the last ", " of a gathered list.
std::string without_last_separator(std::string text) {
  // "a, b, " becomes "a, b"; an empty list stays empty.
  if (text.size() >= 2 && text.compare(text.size() - 2, 2, ", ") == 0) text.resize(text.size() - 2);
  return text;
}

// Calls `each` with every non-empty element of a ";" list.
template <typename Each>
void for_each_item(const SettingText& list, Each each) {
  if (!list) return;
  std::string_view text = *list;
  // For "a;;b" the passes give "a", then an empty element that is skipped, then "b"; start ends at
  // 5, past the size of 4. Blanks around a name are kept.
  for (std::size_t start = 0; start <= text.size();) {
    std::size_t end = text.find(';', start);
    if (end == std::string_view::npos) end = text.size();
    if (end > start) each(std::string(text.substr(start, end - start)));
    start = end + 1;
  }
}

// The folder of a found file, ending in "/" as the engine joins it.
std::string folder_of(const std::string& path) {
  // A bare file name has no parent path; "./" keeps the join from yielding a path under the root.
  std::string folder = std::filesystem::path(path).parent_path().string();
  return folder.empty() ? std::string("./") : folder + "/";
}

// The full path of a file found on the list, or "" when none.
std::string find_on(const std::string& name, const SettingText& list) {
  const char* found = find_file_on_path(name.c_str(), setting_text(list), nullptr);
  return found ? std::string(found) : std::string();
}

// The language's file on `system_dict_path`, opened by `open` with its
// folder; the status of the part.
template <typename Open>
int open_language_file(const std::string& file, Open open) {
  if (state().engineStatus != 0 || file.empty()) return 1;
  std::string found = find_on(file, app_settings().system_dict_path);
  if (found.empty()) return 1;
  return open(std::filesystem::path(found).filename().string(), folder_of(found));
}

void choose_language() {
  AppSettings& settings = app_settings();
  const char* value = setting_text(settings.spell_checking_language);
  int index = spellLanguageIndex(value);
  if (index == -1) {
    char first[128];
    std::snprintf(first, sizeof first, "In the nvrc file, %s has an invalid value:", "spell_checking_language");
    char button[64];
    std::snprintf(button, sizeof button, "Continue, using %s", kLanguages[0].name);
    const char* lines[] = {first, " ", value, nullptr};
    if (ask_want_to_cancel(lines, button, "Cancel") != 0) std::exit(1);
    // The setting is corrected too, so that later readers of it agree with the index.
    settings.spell_checking_language = kLanguages[0].name;
    index = kAmerican;
  }
  state().language = index;
}

// Reads one stop list into a fresh group: a word a line (CR LF, CR or LF
// ending it), an empty line starting the next group.  A line of blanks
// adds nothing and starts no group; runs of empty lines start one.
class StopListReader {
 public:
  // Only an LF straight after a CR is swallowed, so CR LF ends one line, not two. In "a CR LF CR
  // LF b" the first CR ends "a" and the second ends an empty line, which starts a new group for
  // "b".
  void take(int c) {
    if (c == '\n' && after_cr_) {
      after_cr_ = false;
      return;
    }
    after_cr_ = c == '\r';
    if (c == '\r' || c == '\n') return endLine();
    // Set for blanks and for characters past the limit as well, which is how endLine tells a line
    // of blanks from an empty one.
    has_chars_ = true;
    if (line_.size() < kStopWordChars) line_ += static_cast<char>(c);
  }
  void finish() {
    // Covers a last line with no line ending; without the test a normal ending would count as one
    // more empty line.
    if (has_chars_) endLine();
  }

 private:
  void endLine() {
    const bool empty = !has_chars_;
    has_chars_ = false;
    while (!line_.empty() && line_.back() == ' ') line_.pop_back();
    std::string word;
    word.swap(line_);
    if (empty) {
      // added_ limits a run of empty lines to one new group, and empty lines at the top of a list
      // to none.
      if (added_) group_ = newStopListGroup();
      added_ = false;
      return;
    }
    if (word.empty()) return;
    // Each word goes to two places: the engine, and the group table that replacement words are
    // taken from.
    proxtop_add_stop_word(word.c_str());
    checkSpellEngineError();
    if (addToStopListGroup(word.c_str(), group_) >= 0) added_ = true;
  }

  // Making a reader already appends a group, so words of two list files never share one.
  int group_ = newStopListGroup();
  std::string line_;
  bool has_chars_ = false;
  bool after_cr_ = false;
  bool added_ = false;
};

bool read_stop_list(const std::string& path) {
  // Closed also when a failing engine call raises through the reading.
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "r"), &std::fclose);
  if (!file) return false;
  StopListReader reader;
  for (int c; (c = std::fgetc(file.get())) != EOF;) reader.take(c);
  reader.finish();
  return true;
}

}  // namespace

const SpellingState& spelling_state() { return state(); }

void read_spelling_settings() {
  AppSettings& s = app_settings();
  auto text = [](const char* key, const char* fallback) -> SettingText {
    // The word "none" means no value, even where a fallback exists.
    std::optional<std::string> value = getrc_string(key, fallback);
    if (!value || *value == "none") return std::nullopt;
    return value;
  };
  s.spell_checking_language = text("spell_checking_language", "AMERICAN");
  s.system_dict_path = text("system_dict_path", ".");
  // Read at this point because the system path is the fallback for the supplementary and stop-list
  // paths and feeds the default of the user path.
  const char* system = setting_text(s.system_dict_path);
  s.user_dict_path = text("user_dict_path", default_user_dict_path(system).c_str());
  s.supp_dict_path = text("supp_dict_path", system);
  s.stop_list_path = text("stop_list_path", system);
  s.user_dict = text("user_dict", nullptr);
  if (s.user_dict) {
    // A found name is replaced by its full path, which shutDownSpelling later saves. One not found
    // stays as written for the load to try.
    std::string found = find_on(*s.user_dict, s.user_dict_path);
    if (!found.empty()) s.user_dict = found;
  }
  s.supp_dict = text("supp_dict", nullptr);
  s.stop_list = text("stop_list", nullptr);
}

int spellLanguageIndex(const char* value) {
  if (!value) return -1;
  for (int i = 0; i < kLanguageCount; ++i)
    if (strcasecmp(value, kLanguages[i].name) == 0) return i + 1;
  return -1;
}

const char* spellLanguageName(int index) {
  return index >= 1 && index <= kLanguageCount ? kLanguages[index - 1].name : nullptr;
}

std::string spellLexiconFile(int index) {
  std::string chosen = language_files::systemDictionary(index);
  if (!chosen.empty()) return chosen;
  return index >= 1 && index <= kLanguageCount ? kLanguages[index - 1].lexicon : "";
}

std::string spellThesaurusFile(int index) {
  std::string chosen = language_files::thesaurus(index);
  if (!chosen.empty()) return chosen;
  const char* file = index >= 1 && index <= kLanguageCount ? kLanguages[index - 1].thesaurus : nullptr;
  // A std::string cannot be built from a null pointer, so a row without a thesaurus, such as
  // PORTUGUESE, becomes "" here.
  return file ? file : "";
}

// The order matters. The stop-list table must exist before loadStopLists fills it, the language
// index picks the files, and engineStatus must be set before the lexicon opens. The lexicon comes
// before the three loaders, which return at once unless its status is 0.
void setUpSpelling() {
  state().userDictionary = nullptr;
  state().loadedStopLists.clear();
  state().loadedSupplementary.clear();
  catch_frame([] { create_stop_list_table(); }, [] { delete_stop_list_table(); });
  choose_language();
  state().engineStatus = proxtop_init();
  openSpellLexicon();
  loadStopLists();
  loadUserDictionarySetting();
  openSpellThesaurus();
  loadSupplementaryDictionaries();
}

// The one index picks the file and is also handed to the engine, so the two agree. Status 1, for a
// file not found, keeps the loaders from running.
void openSpellLexicon() {
  const int language = state().language;
  state().lexiconStatus = open_language_file(spellLexiconFile(language), [&](const std::string& file, const std::string& folder) {
    return proxtop_open_lexicon(language, file.c_str(), "16", folder.c_str());
  });
}

// A failure here leaves spelling usable: isSpellingAvailable and the loaders do not look at
// thesaurusStatus.
void openSpellThesaurus() {
  const int language = state().language;
  state().thesaurusStatus = open_language_file(spellThesaurusFile(language), [&](const std::string& file, const std::string& folder) {
    return proxtop_open_thesaurus(language, file.c_str(), folder.c_str());
  });
}

void loadStopLists() {
  const AppSettings& settings = app_settings();
  if (state().lexiconStatus != 0 || !settings.stop_list) return;
  std::string missing;
  std::string loaded;
  // The engine keeps stop words only in its stop-list mode.
  proxtop_use_stop_lists();
  checkSpellEngineError();
  for_each_item(settings.stop_list, [&](const std::string& item) {
    std::string found = find_on(item, settings.stop_list_path);
    if (found.empty()) {
      missing += item + ", ";
      return;
    }
    if (!read_stop_list(found)) {
      missing += item + ", ";
      return;
    }
    loaded += std::filesystem::path(found).filename().string() + ", ";
  });
  state().loadedStopLists = without_last_separator(loaded);
  // Back to the dictionary mode before setUpSpelling goes on to the user dictionary.
  proxtop_use_dictionaries();
  checkSpellEngineError();
  if (missing.empty()) return;
  std::string names = without_last_separator(missing);
  show_lines({"WARNING", "Unable to load the following stop lists:", names.c_str()});
}

void loadUserDictionarySetting() {
  const AppSettings& settings = app_settings();
  if (state().lexiconStatus != 0 || !settings.user_dict || settings.user_dict->empty()) return;
  std::string path = *settings.user_dict;
  // setUserDictionary raises on failure. Clearing the pending failure and warning instead lets
  // start-up go on without a user dictionary.
  catch_frame([&] { setUserDictionary(path.c_str()); },
              [&] {
                set_pending_failure(nullptr);
                show_lines({"WARNING", "Unable to load the user dictionary:", path.c_str()});
              });
}

void setUserDictionary(const char* path) {
  SpellingState& s = state();
  if (s.userDictionary) {
    // The new file is opened as a test while the old dictionary is still loaded, so a bad path
    // returns before anything is unloaded. With no dictionary loaded the test is skipped.
    ProxDict* test = proxtop_open_word_list(0, kWordListTest, path);
    if (!test) {
      checkSpellEngineError();
      // The engine saw nothing wrong, yet the file did not open: report it
      // rather than unload a working dictionary for nothing.
      spell_error_reporter().refill(kProxOpenFailed, kModUserDictionary);
      raise_failure(&spell_error_reporter());
      return;
    }
    proxtop_close_word_list(test);
    proxtop_unload_user_dictionary(&s.userDictionary);
    checkSpellEngineError();
    proxtop_sync_user_dictionaries();
    checkSpellEngineError();
    // From here until the load below succeeds there is no current name; if that load raises, the
    // name stays empty.
    s.userDictionaryName.clear();
  }
  proxtop_load_user_dictionary(path, &s.userDictionary, nullptr);
  checkSpellEngineError();
  s.userDictionaryName = std::filesystem::path(path).filename().string();
  // A window made later shows the name when it first opens.
  if (EditDictionaryDialog* dialog = existing_edit_dictionary_dialog()) dialog->showDictionaryName(s.userDictionaryName);
}

void loadSupplementaryDictionaries() {
  const AppSettings& settings = app_settings();
  if (state().lexiconStatus != 0 || !settings.supp_dict) return;
  static bool search_path_full = false;
  std::string missing;
  std::string loaded;
  for_each_item(settings.supp_dict, [&](const std::string& item) {
    std::string found = find_on(item, settings.supp_dict_path);
    if (found.empty()) {
      missing += item + ", ";
      return;
    }
    ProxDict* handle = nullptr;
    int status = proxtop_load_user_dictionary(found.c_str(), &handle, nullptr);
    if (status == 0) {
      loaded += item + ", ";
      return;
    }
    checkSpellEngineError(true);
    // Both tests are needed: kProxFull alone does not say which part of the engine is full, and
    // the longer warning speaks only of the search path.
    if (status == kProxFull && prox_error_module(0) == kModSearchPath) search_path_full = true;
    missing += item + ", ";
  });
  state().loadedSupplementary = without_last_separator(loaded);
  if (missing.empty()) return;
  std::string names = without_last_separator(missing);
  if (search_path_full)
    show_lines({"WARNING", "The spell checking subsystem searchpath is full.",
                "Unable to load the following supplementary dictionaries:", names.c_str()});
  else
    show_lines({"WARNING", "Unable to load the following supplementary dictionaries:", names.c_str()});
}

void shutDownSpelling() {
  SpellingState& s = state();
  const AppSettings& settings = app_settings();
  // The settings are saved before any engine call, so a failure raised further down cannot keep
  // them from being written.
  if (settings.user_dict) setrc("user_dict", settings.user_dict->c_str());
  if (settings.supp_dict) setrc("supp_dict", settings.supp_dict->c_str());
  if (s.userDictionary) {
    proxtop_unload_user_dictionary(&s.userDictionary);
    checkSpellEngineError();
  }
  if (s.engineStatus == 0) {
    if (s.lexiconStatus == 0) {
      proxtop_close_lexicon();
      checkSpellEngineError();
    }
    if (s.thesaurusStatus == 0) {
      proxtop_close_thesaurus();
      checkSpellEngineError();
    }
    // The supplementary dictionaries have no handle kept: clearing the
    // search path closes them with the rest.
    delete_stop_list_table();
    proxtop_clear_search_path();
    checkSpellEngineError();
    proxtop_terminate();
    checkSpellEngineError();
  }
  // Needed when the engine never started and the block above was skipped; after that block it
  // finds the slot empty and does nothing.
  delete_stop_list_table();
  s.userDictionaryName.clear();
  // Status 1 makes isSpellingAvailable false and keeps the openers and loaders from calling the
  // engine.
  s.engineStatus = s.lexiconStatus = s.thesaurusStatus = 1;
}

ProxDict* userDictionaryHandle() { return state().userDictionary; }

bool isSpellingAvailable() { return state().engineStatus == 0 && state().lexiconStatus == 0; }
