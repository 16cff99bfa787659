// The spelling set-up over a lexicon folder of the test's own: the build's
// AMERICAN detection environment and a lexicon link to the fixture
// dictionary.  Alerts and questions are recorded instead of shown.
#include "proofing/spelling_setup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/preferences/apply_preferences.h"
#include "app/settings/app_settings.h"
#include "libnvlocal/app_services.h"
#include "libnvlocal/catch_frame.h"
#include "proofing/engine/error_ring.h"
#include "proofing/engine/proxtop.h"
#include "proofing/install_proofing.h"
#include "proofing/spell_error_reporter.h"
#include "proofing/stop_lists.h"
#include "qv_test_paths.h"

namespace fs = std::filesystem;

namespace {

// One entry per alert or question. Entries pile up over every set-up within a test, so a size
// check after several set-ups counts them all unless the test clears the vector first.
std::vector<std::string> g_alerts;
// What the recorded question returns: 0 takes its first choice and goes on, 1 takes the second and
// ends the process with exit code 1. SetUp does not reset it, so a test that changes it must put
// it back.
int g_answer = 0;

// The array ends at a null pointer. Each line gets a closing bar, so line breaks and blank lines
// can be checked exactly: "WARNING" and "x" become "WARNING|x|".
std::string joined(const char* const* lines) {
  std::string text;
  for (; *lines; ++lines) text += std::string(*lines) + "|";
  return text;
}

// SetUp only prepares the folder, the settings and the recorders. Each test adjusts the settings
// and then calls setUpSpelling itself, because the set-up reads them at that moment. To try other
// settings, a test shuts spelling down, changes them and sets up again.
class SpellingSetup : public ::testing::Test {
 protected:
  void SetUp() override {
    // Kept as a copy, since the next lines overwrite two of the entries in place and TearDown
    // assigns the whole table back.
    saved_ = app_services();
    g_alerts.clear();
    app_services().show_error_alert = [](const char* const* lines) { g_alerts.push_back(joined(lines)); };
    // The two choices follow the lines with one bar between them and none at the end, so a
    // question can be told from an alert by its text.
    app_services().ask_want_to_cancel = [](const char* const* lines, const char* first, const char* second) {
      g_alerts.push_back(joined(lines) + first + "|" + second);
      return g_answer;
    };
    // mkdtemp writes the unique name over the X's in the buffer itself, so it needs a writable
    // string, and folder_ is taken from it only afterwards.
    std::string pattern = (fs::temp_directory_path() / "spelling_setup_XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    fs::create_directory(folder_ / "lex");
    fs::copy_file(fs::path(QV_BINARY_DIR) / "lexicons" / "eng.env", folder_ / "lex" / "eng.env");
    // The lexicon is a small text file whose last line points to the fixture dictionary by its
    // absolute path. The lex folder must exist before this, as opening a stream for writing
    // creates no folders.
    write("lex/usa00.lex",
          "QVLEX 1\nlanguage 1\nhunspell " + std::string(QV_SOURCE_DIR) + "/tests/fixtures/proofing/tiny\n");
    reset_app_settings();
    AppSettings& s = app_settings();
    s.spell_checking_language = "AMERICAN";
    s.system_dict_path = (folder_ / "lex").string();
    // All three search folders are the test's own, which is why bare names such as "a.lst" can be
    // used in the settings.
    s.user_dict_path = s.supp_dict_path = s.stop_list_path = folder_.string();
  }
  // Spelling is shut down while the recorders, the settings and the files are still in place. Some
  // tests have already shut it down by then, so a second shutdown in a row must do no harm.
  void TearDown() override {
    shutDownSpelling();
    reset_failure_state();
    app_services() = saved_;
    reset_app_settings();
    fs::remove_all(folder_);
  }
  // Binary mode keeps the bytes as given, which the CR LF case depends on. An existing file of
  // that name is replaced.
  void write(const std::string& name, const std::string& bytes) {
    std::ofstream(folder_ / name, std::ios::binary) << bytes;
  }
  // Makes a user dictionary file in the folder (the engine must run).
  std::string dictionary(const std::string& name) {
    // The engine takes the bare name and the folder apart, the folder with its closing slash. A
    // failure is only noted, and the path is returned all the same.
    EXPECT_EQ(proxtop_create_user_dictionary(name.c_str(), (folder_.string() + "/").c_str()), 0);
    return (folder_ / name).string();
  }
  // Copies the stop lists out as plain vectors for comparison. Each list keeps its own reading
  // position, so it is rewound before its words are read; without a table the result is empty.
  std::vector<std::vector<std::string>> groups() {
    std::vector<std::vector<std::string>> out;
    StopListTable* table = stop_list_table();
    for (int i = 0; table && i < table->size(); ++i) {
      out.emplace_back();
      table->at(i).rewind();
      char word[80];
      while (table->at(i).nextWord(word, sizeof word)) out.back().push_back(word);
    }
    return out;
  }

  AppServices saved_;
  fs::path folder_;
};

// Names are matched without regard to case, and an unknown or empty name gives -1. The set-up then
// either takes the language silently, or asks and falls back to AMERICAN, index 1, or ends the
// program.
TEST_F(SpellingSetup, LanguageValuesAndTheInvalidValueQuestion) {
  EXPECT_EQ(spellLanguageIndex("british"), 6);
  EXPECT_EQ(spellLanguageIndex("Canadian_French"), 13);
  EXPECT_EQ(spellLanguageIndex("FINNISH"), 16);
  EXPECT_EQ(spellLanguageIndex("CATALAN"), -1);
  EXPECT_EQ(spellLanguageIndex(""), -1);

  app_settings().spell_checking_language = "british";
  setUpSpelling();
  EXPECT_EQ(spelling_state().language, 6);
  EXPECT_TRUE(g_alerts.empty());
  shutDownSpelling();

  app_settings().spell_checking_language = "Klingon";
  g_answer = 0;
  setUpSpelling();
  ASSERT_EQ(g_alerts.size(), 1u);
  // The lone space between two bars is a line of its own that separates the message from the bad
  // value.
  EXPECT_EQ(g_alerts[0],
            "In the nvrc file, spell_checking_language has an invalid value:| |Klingon|Continue, using AMERICAN|Cancel");
  EXPECT_EQ(spelling_state().language, 1);
  EXPECT_TRUE(isSpellingAvailable());
  shutDownSpelling();

  app_settings().spell_checking_language = "Klingon";
  g_answer = 1;
  // A fresh process, which ends as the program does: a fork of this one
  // would carry none of its threads, and the leak check at its exit would
  // count what they hold.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The statement runs only in the child process, which in this style runs the test again from its
  // start and so has g_answer at 1 too. The empty pattern accepts whatever the child prints.
  EXPECT_EXIT(setUpSpelling(), ::testing::ExitedWithCode(1), "");
  g_answer = 0;
}

TEST_F(SpellingSetup, NoLexiconIsSilentAtStartAndLeavesSpellingUnavailable) {
  setUpSpelling();
  // The first set-up is there only because making a dictionary needs a running engine. The file
  // really exists, so the null handle below comes from the absent lexicon and not from a bad path.
  app_settings().user_dict = dictionary("never.dct");
  shutDownSpelling();
  app_settings().system_dict_path = (folder_ / "nowhere").string();
  setUpSpelling();
  EXPECT_TRUE(g_alerts.empty());
  // The two states are separate: the engine itself started, and only the lexicon failed.
  EXPECT_EQ(spelling_state().engineStatus, 0);
  EXPECT_EQ(spelling_state().lexiconStatus, 1);
  EXPECT_FALSE(isSpellingAvailable());
  EXPECT_EQ(userDictionaryHandle(), nullptr) << "nothing is loaded without a lexicon";
}

// Each case goes through a whole set-up and shutdown with a file of the same name. The expected
// words stand in sorted order, not file order: big, large, huge comes back as big, huge, large.
TEST_F(SpellingSetup, StopListLinesAndGroups) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::vector<std::string>> groups;
  };
  // The 26 letters and then a to n make 40 characters. The 31 that are kept end at the second "e",
  // 26 + 5.
  const std::string forty = "abcdefghijklmnopqrstuvwxyzabcdefghijklmn";
  const Case cases[] = {
      {"CR LF ends one line", "big\r\nlarge\r\nhuge", {{"big", "huge", "large"}}},
      {"an empty line starts a group", "big\nlarge\n\nsmall\ntiny\n", {{"big", "large"}, {"small", "tiny"}}},
      {"two empty lines start one group", "big\n\n\nsmall\n", {{"big"}, {"small"}}},
      {"a line of spaces adds nothing and starts no group", "big\n   \nlarge\n", {{"big", "large"}}},
      {"empty lines first start nothing", "\n\nbig\n", {{"big"}}},
      {"trailing spaces go", "big   \n", {{"big"}}},
      {"40 characters keep 31", forty + "\n", {{forty.substr(0, 31)}}},
      {"a capital stays as written", "Paris\nLondon\n", {{"London", "Paris"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write("words.lst", c.bytes);
    app_settings().stop_list = (folder_ / "words.lst").string();
    setUpSpelling();
    EXPECT_TRUE(g_alerts.empty());
    EXPECT_EQ(groups(), c.groups);
    EXPECT_EQ(anyStopWords(), true);
    EXPECT_NE(spelling_state().loadedStopLists.find("words.lst"), std::string::npos);
    shutDownSpelling();
  }
  // The file of the last case is still in the folder, so one name fails and one loads. The loop
  // has checked that no alert came before, hence the single entry is this one.
  app_settings().stop_list = "missing.lst;" + (folder_ / "words.lst").string();
  setUpSpelling();
  ASSERT_EQ(g_alerts.size(), 1u);
  EXPECT_EQ(g_alerts[0], "WARNING|Unable to load the following stop lists:|missing.lst|");
}

// No stop list is set here, so the table starts without groups and the calls build it up. The
// group index is forgiving: -1 on an empty table makes group 0, and 7 with two groups means group
// 1.
TEST_F(SpellingSetup, StopListGroupsGrowAndAnswer) {
  setUpSpelling();
  EXPECT_FALSE(anyStopWords());
  EXPECT_EQ(addToStopListGroup("alpha", -1), 0) << "the first group is made";
  EXPECT_EQ(newStopListGroup(), 1);
  EXPECT_EQ(addToStopListGroup("beta", 7), 1) << "past the last means the last";
  // Many words overflow the 32-byte stores into new ones.
  for (const char* word : {"gamma", "delta", "epsilon", "zeta", "theta", "iota", "kappa"})
    EXPECT_EQ(addToStopListGroup(word, 0), 0) << word;
  EXPECT_EQ(addToStopListGroup("gamma", 0), 0) << "a word added again stays once";
  // alpha and the seven words of the loop; the second gamma does not count.
  EXPECT_EQ(groups()[0].size(), 8u);
  // Look-up ignores case, although the words are stored as written.
  EXPECT_TRUE(stop_list_table()->at(0).contains("Kappa"));
  EXPECT_FALSE(stop_list_table()->at(0).contains("beta"));
  // An empty word is refused with -1 instead of a group index.
  EXPECT_EQ(addToStopListGroup("", 0), -1);
  EXPECT_TRUE(anyStopWords());
}

TEST_F(SpellingSetup, SupplementaryDictionariesAndTheFullSearchPath) {
  setUpSpelling();
  std::string one = dictionary("one.dct");
  shutDownSpelling();
  app_settings().supp_dict = one + ";gone.dct";
  setUpSpelling();
  ASSERT_EQ(g_alerts.size(), 1u);
  EXPECT_EQ(g_alerts[0], "WARNING|Unable to load the following supplementary dictionaries:|gone.dct|");
  // Position 0 means that the list of loaded files begins with this path.
  EXPECT_EQ(spelling_state().loadedSupplementary.find(one), 0u);
  shutDownSpelling();

  // The search path holds 32 members: the lexicon's own take some, so 40
  // dictionaries fill it, and the line about it comes once.
  setUpSpelling();
  std::string list;
  // Every entry ends in a semicolon, so "gone.dct" can be appended directly as the 41st name.
  for (int i = 0; i < 40; ++i) list += dictionary("d" + std::to_string(i) + ".dct") + ";";
  shutDownSpelling();
  app_settings().supp_dict = list + "gone.dct";
  // The alert of the first part is still recorded and would otherwise be the entry read below.
  g_alerts.clear();
  setUpSpelling();
  ASSERT_EQ(g_alerts.size(), 1u);
  const std::string& alert = g_alerts[0];
  EXPECT_EQ(alert.find("WARNING|The spell checking subsystem searchpath is full.|"
                       "Unable to load the following supplementary dictionaries:|"),
            0u)
      << alert;
  // The names left out stay in the order of the setting, and the missing file shares the one
  // message with those that found no room. The first dictionary got in, and looking for "d0.dct"
  // cannot hit "d10.dct", where a 1 follows the d.
  EXPECT_NE(alert.find("d39.dct, gone.dct|"), std::string::npos) << alert;
  EXPECT_EQ(alert.find("d0.dct"), std::string::npos) << alert;
}

// The texts the statistics show: each file once, ", " between, none after,
// however often the set-up runs.
TEST_F(SpellingSetup, LoadedListsNameEachFileOnceWithoutATrailingSeparator) {
  setUpSpelling();
  std::string one = dictionary("one.dct");
  std::string two = dictionary("two.dct");
  shutDownSpelling();
  write("a.lst", "big\nlarge\n");
  write("b.lst", "small\n");
  // The stop lists are named bare and the dictionaries by full path; the loaded texts below repeat
  // each just as the setting gives it.
  app_settings().stop_list = "a.lst;b.lst";
  app_settings().supp_dict = one + ";" + two;
  for (int run = 0; run < 2; ++run) {
    setUpSpelling();
    EXPECT_EQ(spelling_state().loadedStopLists, "a.lst, b.lst") << run;
    EXPECT_EQ(spelling_state().loadedSupplementary, one + ", " + two) << run;
    shutDownSpelling();
  }
  EXPECT_TRUE(g_alerts.empty());
  // Set up again without a lexicon, nothing is loaded and nothing named.
  app_settings().system_dict_path = (folder_ / "nowhere").string();
  // The stop lists and dictionaries are still set and their files still exist, so the empty texts
  // show that names from the earlier runs are not carried over.
  setUpSpelling();
  EXPECT_EQ(spelling_state().loadedStopLists, "");
  EXPECT_EQ(spelling_state().loadedSupplementary, "");
}

// The hook loads the dictionary into spelling that is already running, without a new set-up. It
// replaces the old dictionary only when the new file opens.
TEST_F(SpellingSetup, UserDictionaryFromTheOptionsSheet) {
  install_proofing();
  setUpSpelling();
  std::string first = dictionary("first.dct");
  std::string second = dictionary("second.dct");
  shutDownSpelling();
  setUpSpelling();
  EXPECT_EQ(userDictionaryHandle(), nullptr);

  app_settings().user_dict = first;
  ASSERT_NE(preference_hooks().loadUserDictionary, nullptr);
  preference_hooks().loadUserDictionary();
  ProxDict* loaded = userDictionaryHandle();
  ASSERT_NE(loaded, nullptr) << (g_alerts.empty() ? "" : g_alerts[0]);
  EXPECT_EQ(spelling_state().userDictionaryName, "first.dct");

  // A file that cannot be opened keeps the old one, with the warning.
  app_settings().user_dict = (folder_ / "absent" / "x.dct").string();
  preference_hooks().loadUserDictionary();
  EXPECT_EQ(userDictionaryHandle(), loaded);
  EXPECT_EQ(spelling_state().userDictionaryName, "first.dct");
  ASSERT_EQ(g_alerts.size(), 1u);
  EXPECT_EQ(g_alerts[0], "WARNING|Unable to load the user dictionary:|" + *app_settings().user_dict + "|");
  // The failed open is settled by the warning and must not stay pending for a later check to
  // raise.
  EXPECT_FALSE(failure_pending());

  app_settings().user_dict = second;
  preference_hooks().loadUserDictionary();
  EXPECT_NE(userDictionaryHandle(), nullptr);
  EXPECT_EQ(spelling_state().userDictionaryName, "second.dct");
}

// A reporter picks its texts from an engine code and a module, both single characters. Module N
// turns the action to the thesaurus, and for code g the module also decides cause and advice: K
// speaks of a dictionary, J of a file.
TEST(SpellErrorReporterTexts, EveryRowOfTheTable) {
  struct Case {
    int code, module;
    const char* action;
    const char* cause;
    const char* advice;
  };
  const char* file_advice = "Check the directory and file names and try the operation again.";
  const char* recompile = "Recompile the application, using larger data structures.";
  const char* path_advice = "Check the value of your system_dict_path variable.";
  const Case cases[] = {
      {'3', 'J', "use the spell checking subsystem", "an attempt to open a file has failed", file_advice},
      {'4', 'N', "use the thesaurus", "an attempt to close a file has failed", file_advice},
      {'5', 'J', "use the spell checking subsystem", "an attempt to read from a file has failed", file_advice},
      {'6', 'J', "use the spell checking subsystem", "an attempt to read from a file has failed", file_advice},
      {'7', 'J', "use the spell checking subsystem", "an attempt to seek in a file has failed", file_advice},
      {'8', 'K', "use the spell checking subsystem", "an attempt to write to a file has failed", file_advice},
      {'9', 'K', "use the spell checking subsystem", "an attempt to go to the end of a file has failed", file_advice},
      {'a', 'J', "use the spell checking subsystem",
       "an attempt has been made to read a file which is the wrong version", file_advice},
      {'b', 'J', "use the spell checking subsystem", "an attempt has been made to read a file of the wrong type",
       file_advice},
      {'c', 'K', "use the spell checking subsystem", "an attempt has been made to write to a read-only file",
       file_advice},
      {'e', 'H', "use the spell checking subsystem", "the searchpath is full", recompile},
      {'g', 'K', "use the spell checking subsystem",
       "an attempt has been made to access a dictionary having the wrong language type",
       "Check the directory and dictionary names and try the operation again."},
      {'g', 'J', "use the spell checking subsystem",
       "an attempt has been made to access a file having the wrong language type", path_advice},
      {'o', 'N', "use the thesaurus", "it has not been initialized", path_advice},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(1, static_cast<char>(c.code)) + static_cast<char>(c.module));
    SpellErrorReporter reporter(c.code, c.module);
    EXPECT_EQ(reporter.kind(), AppFail::OutOfMemory);
    EXPECT_STREQ(reporter.actionText(), c.action);
    EXPECT_STREQ(reporter.causeText(), c.cause);
    EXPECT_STREQ(reporter.adviceText(), c.advice);
  }
  // The memory codes take the plain failure's texts.
  AppFail plain(AppFail::OutOfMemory);
  SpellErrorReporter memory('1', 'J');
  EXPECT_STREQ(memory.actionText(), plain.actionText());
  EXPECT_STREQ(memory.causeText(), plain.causeText());
  EXPECT_STREQ(memory.adviceText(), plain.adviceText());
  // "%1$s in %2$s": the code's text and the module's name.
  SpellErrorReporter full('e', 'I');
  // Code e has a fixed cause with module H but takes this general form with module I; the advice
  // is the same for both.
  EXPECT_EQ(std::string(full.causeText()),
            std::string(prox_error_text('e')) + " in " + prox_module_name('I'));
  EXPECT_STREQ(full.adviceText(), recompile);
}

TEST(SpellErrorReporterTexts, ChecksRaiseOnlyWhatTheyShould) {
  // With every part open, an unexpected code is a bug.
  prox_reset_error_ring();
  checkSpellEngineError();
  EXPECT_FALSE(failure_pending()) << "no error: nothing raised";
  prox_set_error(kProxTooLong, kModTop);
  checkSpellEngineError(true);
  EXPECT_FALSE(failure_pending()) << "tolerant: only memory codes";
  prox_set_error(kProxAllocFailed, kModCache);
  checkSpellEngineError(true);
  ASSERT_TRUE(failure_pending());
  // The pending failure is the one shared reporter object, compared by address, which carries the
  // code and module of the error just set.
  EXPECT_EQ(current_failure(), &spell_error_reporter());
  EXPECT_EQ(spell_error_reporter().code(), kProxAllocFailed);
  EXPECT_EQ(spell_error_reporter().module(), kModCache);
  set_pending_failure(nullptr);
  prox_reset_error_ring();
}

}  // namespace
