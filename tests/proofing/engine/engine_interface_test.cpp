/*
 * Drives the engine through its proxtop entry points, on a scratch folder holding a small English
 * detection environment and a link to a fixture dictionary. SetUp writes the files and starts the
 * engine; each test then opens the lexicon itself, so it can damage files or set sizes first.
 * Lexicon, thesaurus, search path and error ring belong to the whole process. The number of path
 * members, the language's open count and the live engine blocks therefore serve to show that a
 * failed or closed step left nothing behind.
 */
#include <functional>
#include <string>
#include <vector>

#include "engine_test_support.h"
#include "libnvlocal/pointer_array.h"
#include "proofing/engine/detection_environment_layout.h"
#include "proofing/engine/fault_switches.h"
#include "proofing/engine/language_records.h"
#include "proofing/engine/languages.h"
#include "proofing/engine/proxtop.h"
#include "proofing/engine/search_path.h"

namespace {

using engine_test::EngineTest;
using engine_test::fixture;
using engine_test::write_bytes;

// A lexicon folder of its own: the detection environment, a main lexicon
// link to the fixture dictionary, and what a test breaks in it.
class EngineInterface : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    EnvRecipe recipe;
    recipe.language = kLanguageEnglish;
    recipe.lists[kEnvTokenEndings].push_back({".", kEnvEndsSentence});
    std::string bytes, error;
    ASSERT_TRUE(encode_detection_environment(recipe, &bytes, &error)) << error;
    write_bytes(path("eng.env"), bytes);
    // Three lines: the kind of link with its version, the language number, and the dictionary's
    // path without an extension.
    write_bytes(path("main.lex"), "QVLEX 1\nlanguage 1\nhunspell " + fixture("thes_tiny") + "\n");
    // The slash at the end matters: one test joins a file name straight onto this string.
    directory_ = folder_.string() + "/";
    ASSERT_EQ(proxtop_init(), 0);
  }
  // The results are not checked, because a test may have closed these already or never opened
  // them. What was opened is closed before the engine is terminated.
  void TearDown() override {
    proxtop_close_thesaurus();
    proxtop_close_lexicon();
    proxtop_clear_search_path();
    proxtop_terminate();
    EngineTest::TearDown();
  }
  int open() { return proxtop_open_lexicon(kLanguageEnglish, "main.lex", "16", directory_.c_str()); }
  int found(const char* word) {
    // A value that no expectation uses, so a call that leaves the identifier unset shows up.
    // Status 0 means only that the check ran; a word nobody knows has identifier 0.
    int identifier = -99;
    EXPECT_EQ(proxtop_check_word(word, static_cast<int>(std::string(word).size()), &identifier), 0) << word;
    return identifier;
  }
  std::vector<std::string> listing(ProxDict* dict) {
    std::vector<std::string> out;
    char buffer[128];
    int done = 0;
    // The first call starts the listing over and the later ones continue it. The end is reported
    // by a call of its own, without a word, so done is looked at before the buffer is used; an
    // empty dictionary gives an empty list.
    for (int first = 1;; first = 0) {
      EXPECT_EQ(proxtop_list_user_words(dict, buffer, sizeof buffer, first, &done), 0);
      if (done) return out;
      out.push_back(buffer);
    }
  }
  std::string directory_;
};

TEST_F(EngineInterface, EdgeCasesOfTheEntryPoints) {
  ASSERT_EQ(open(), 0);
  struct Case {
    const char* name;
    std::function<void()> run;
  };
  // The cases run in this order on one open lexicon, and what they leave stays: the stop-list mode
  // and the stop word "home" are still there for the last case.
  const Case cases[] = {
      {"a successful call after a failed one leaves 44 at index 0",
       [&] {
         // The word has 34 letters and is refused. The good check after it records its own
         // success, so index 0 speaks of the latest call and not of the latest failure.
         int identifier = 0;
         EXPECT_EQ(proxtop_check_word("abcdefghijklmnopqrstuvwxyzabcdefgh", 34, &identifier), kProxTooLong);
         EXPECT_EQ(found("walk"), kIdMainLexicon);
         EXPECT_EQ(prox_error_code(0), kProxNoError);
       }},
      {"33 failures keep the newest 32",
       [&] {
         // One odd error and then a full ring of others: the first must have dropped out, so no
         // index may still show it.
         prox_set_error(kProxBadVersion, kModTop);
         for (int i = 0; i < kProxRingSize; ++i) prox_set_error(kProxWrongType, kModTop);
         for (int i = 0; i < kProxRingSize; ++i) EXPECT_EQ(prox_error_code(i), kProxWrongType) << i;
       }},
      {"a 31-byte word is checked, a 32-byte one is refused unread",
       [&] {
         const std::string word31(31, 'w');
         int identifier = -99;
         EXPECT_EQ(proxtop_check_word(word31.c_str(), 31, &identifier), 0);
         EXPECT_EQ(identifier, 0);
         EXPECT_EQ(prox_check_result().key_length, 31);
         const std::string word32(32, 'x');
         EXPECT_EQ(proxtop_check_word(word32.c_str(), 32, &identifier), 'i');
         EXPECT_EQ(prox_error_module(0), 'O');
         // The result still holds the word checked before, so the refused one was not even copied
         // into it.
         EXPECT_EQ(prox_check_result().key, word31);
       }},
      {"a second open gives 101 and the first stays usable",
       [&] {
         EXPECT_EQ(open(), kProxFull);
         EXPECT_EQ(prox_error_module(0), kModTop);
         EXPECT_EQ(found("walked"), kIdMainLexicon);
       }},
      {"a stop word in dictionary mode answers 0 and stores nothing",
       [&] {
         ASSERT_EQ(proxtop_use_dictionaries(), 0);
         EXPECT_EQ(proxtop_add_stop_word("house"), 0);
         ASSERT_EQ(proxtop_use_stop_lists(), 0);
         // Only stop-list mode would show a stored stop word. "house" is still accepted there, so
         // the call in dictionary mode kept nothing.
         EXPECT_EQ(found("house"), kIdMainLexicon);
         EXPECT_EQ(proxtop_add_stop_word("home"), 0);
         EXPECT_EQ(found("home"), 0);  // a stop word is refused in stop-list mode
       }},
      {"deleting a word never added and without \";\" changes nothing",
       [&] {
         ASSERT_EQ(proxtop_create_user_dictionary("edge.dct", directory_.c_str()), 0);
         ProxDict* dict = nullptr;
         ASSERT_EQ(proxtop_load_user_dictionary("edge.dct", &dict, directory_.c_str()), 0);
         ASSERT_EQ(proxtop_add_user_word(dict, "Quorvel"), 0);
         // A word that is not there is no error: the answer is 0 and the listing stays as it was.
         EXPECT_EQ(proxtop_delete_user_word(dict, "zebra"), 0);
         EXPECT_EQ(listing(dict), (std::vector<std::string>{"Quorvel"}));
         EXPECT_EQ(proxtop_unload_user_dictionary(&dict), 0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.run();
  }
}

// A full session store is doubled and the word stored: the call answers
// 0 and every word is accepted afterwards.
TEST_F(EngineInterface, AFullSessionStoreGrowsAndTheCallSucceeds) {
  // Set before the lexicon is opened. The four words have 27 letters between them, against a store
  // that starts at size 16.
  ASSERT_EQ(proxtop_set_store_sizes(kDefaultCacheSize, 16), 0);
  ASSERT_EQ(open(), 0);
  const char* words[] = {"quorvel", "zyzzyva", "xylofon", "blorpt"};
  for (const char* word : words) EXPECT_EQ(proxtop_add_session_word(word), 0) << word;
  // Looked up only after all four are in, so a word lost while the store grew would be noticed.
  for (const char* word : words) EXPECT_EQ(found(word), kIdSessionWords) << word;
  ASSERT_EQ(proxtop_close_lexicon(), 0);
  // The sizes outlast the lexicon, so the defaults are put back for the tests that follow.
  ASSERT_EQ(proxtop_set_store_sizes(kDefaultCacheSize, kDefaultSessionSize), 0);
}

TEST_F(EngineInterface, AFailedLexiconOpenClosesWhatItOpened) {
  struct Case {
    const char* name;
    std::function<void()> damage;
    int code;
    int module;
  };
  // The module tells which step of the opening failed. The folder normally has no eng.hyp and
  // opens without it, but one that is present and damaged fails the whole opening.
  const Case cases[] = {
      {"no .env", [&] { std::filesystem::remove(path("eng.env")); }, kProxOpenFailed, kModDetect},
      {".lex names a missing dictionary",
       [&] { write_bytes(path("main.lex"), "QVLEX 1\nlanguage 1\nhunspell " + path("none").string() + "\n"); },
       kProxOpenFailed, kModLexicon},
      {"damaged .hyp link", [&] { write_bytes(path("eng.hyp"), "QVHYP 1\nlanguage 1\nhyphen\n"); }, kProxWrongType,
       kModStandaloneHyphenation},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Copied before the damage and written back after it, so each case starts from a good folder.
    const std::string env = engine_test::read_bytes(path("eng.env"));
    const std::string lex = engine_test::read_bytes(path("main.lex"));
    c.damage();
    EXPECT_EQ(open(), c.code);
    EXPECT_EQ(prox_error_module(0), c.module);
    EXPECT_EQ(proxtop_lexicon_language(), 0);
    EXPECT_EQ(prox_path_count(), 0);
    EXPECT_EQ(language_open_count(kLanguageEnglish), 0);
    write_bytes(path("eng.env"), env);
    write_bytes(path("main.lex"), lex);
    // Only one case creates this file; removing a file that does not exist is no error for
    // std::filesystem.
    std::filesystem::remove(path("eng.hyp"));
    // The opening after the repair shows that the failed one left nothing that blocks a new one.
    ASSERT_EQ(open(), 0);
    EXPECT_EQ(found("walk"), kIdMainLexicon);
    ASSERT_EQ(proxtop_close_lexicon(), 0);
  }
}

// Every allocation and read of an opening lexicon failed in turn: each
// run opens whole or fails with everything closed, and a normal open
// follows.
TEST_F(EngineInterface, AnOpenFailingAtEachAllocationAndReadLeavesNothingOpen) {
  for (ProxFault fault : {ProxFault::allocation, ProxFault::read}) {
    int failed = 0;
    for (long n = 1;; ++n) {
      SCOPED_TRACE(std::to_string(static_cast<int>(fault)) + " " + std::to_string(n));
      prox_fail_nth(fault, n);
      const int status = open();
      const bool fired = prox_fault_fired(fault);
      prox_clear_faults();
      // A fault that fired need not fail the opening, so success is accepted too; only a failed
      // opening must show everything closed.
      if (status != 0) {
        ++failed;
        EXPECT_EQ(proxtop_lexicon_language(), 0);
        EXPECT_EQ(prox_path_count(), 0);
        EXPECT_EQ(language_open_count(kLanguageEnglish), 0);
      }
      // Must answer 0 in both cases, with a lexicon open and with none.
      ASSERT_EQ(proxtop_close_lexicon(), 0);
      ASSERT_EQ(open(), 0);
      EXPECT_EQ(found("walk"), kIdMainLexicon);
      ASSERT_EQ(proxtop_close_lexicon(), 0);
      if (!fired) break;
    }
    // Without this the test would also pass if no fault ever reached the opening.
    EXPECT_GT(failed, 0) << "the faults reached no step";
  }
}

TEST_F(EngineInterface, UserDictionariesThroughTheEntryPoints) {
  ASSERT_EQ(open(), 0);
  ASSERT_EQ(proxtop_create_user_dictionary("user.dct", directory_.c_str()), 0);
  ProxDict* dict = nullptr;
  ASSERT_EQ(proxtop_load_user_dictionary("user.dct", &dict, directory_.c_str()), 0);
  ASSERT_NE(dict, nullptr);
  ASSERT_EQ(proxtop_add_user_word(dict, "zyzzyva"), 0);
  ASSERT_EQ(proxtop_add_user_word(dict, "Quorvel"), 0);
  EXPECT_EQ(found("Quorvel"), kIdUserDictionary);
  // The listing is sorted: "zyzzyva" was added first and comes last.
  EXPECT_EQ(listing(dict), (std::vector<std::string>{"Quorvel", "zyzzyva"}));
  ASSERT_EQ(proxtop_add_replacement(dict, "teh", "the"), 0);
  char replacement[32];
  int has = 0;
  ASSERT_EQ(proxtop_find_replacement(dict, "Teh", replacement, sizeof replacement, &has), 0);
  EXPECT_EQ(has, 1);
  // The pair is stored in small letters. The capital of "Teh" is found all the same and carried
  // over to the replacement.
  EXPECT_STREQ(replacement, "The");
  EXPECT_EQ(listing(dict), (std::vector<std::string>{"Quorvel", "teh;the", "zyzzyva"}));
  // The part before the semicolon selects the entry; "x" is not the stored replacement, and the
  // pair goes nevertheless.
  ASSERT_EQ(proxtop_delete_user_word(dict, "teh;x"), 0);
  EXPECT_EQ(listing(dict), (std::vector<std::string>{"Quorvel", "zyzzyva"}));
  ASSERT_EQ(proxtop_unload_user_dictionary(&dict), 0);
  EXPECT_EQ(dict, nullptr);
  // Unloading cleared the caller's pointer, so a second unload is refused as a null pointer
  // instead of reaching a closed dictionary.
  EXPECT_EQ(proxtop_unload_user_dictionary(&dict), kProxNullPointer);
  ASSERT_EQ(proxtop_sync_user_dictionaries(), 0);
  EXPECT_EQ(found("Quorvel"), 0);
  ASSERT_EQ(proxtop_load_user_dictionary("user.dct", &dict, directory_.c_str()), 0);
  // Both words come back from the file after the unload, and the deleted pair does not.
  EXPECT_EQ(listing(dict), (std::vector<std::string>{"Quorvel", "zyzzyva"}));
  ASSERT_EQ(proxtop_unload_user_dictionary(&dict), 0);
}

TEST_F(EngineInterface, APointerArrayClosesItsStoresThroughTheHook) {
  ASSERT_EQ(open(), 0);
  // Counted after the opening, because the lexicon may hold slots and blocks of its own.
  const int members = prox_path_count();
  const long blocks = prox_live_blocks();
  {
    PointerArray stores;
    stores.append(proxtop_open_dictionary(1, 0, 256, -1));
    stores.append(proxtop_open_dictionary(7, kPathChecking | kPathSuggestions, 256, kLanguageEnglish));
    // Two stores but one slot more: the first is opened with path flags 0 and stays off the search
    // path.
    EXPECT_EQ(prox_path_count(), members + 1);
    EXPECT_GT(prox_live_blocks(), blocks);
    // Clearing the array closes the stores in it, which is why the test never closes them itself.
    // Slots and blocks must both return to the earlier counts.
    stores.clear();
    EXPECT_EQ(stores.elementCount(), 0);
  }
  EXPECT_EQ(prox_path_count(), members);
  EXPECT_EQ(prox_live_blocks(), blocks);
}

TEST_F(EngineInterface, TheThesaurusTakesAPathSlotAndFormatsItsMeanings) {
  write_bytes(path("usa.ths"), "QVTHS 1\nlanguage 1\nmythes " + fixture("th_tiny.idx") + " " + fixture("th_tiny.dat") +
                                   "\npos (adj) 1\npos (noun) 6\npos (verb) 11\n");
  ASSERT_EQ(open(), 0);
  const int members = prox_path_count();
  // The file says language 1, so asking for another is refused, and the right language can still
  // be opened afterwards.
  EXPECT_EQ(proxtop_open_thesaurus(kLanguagePortuguese, "usa.ths", directory_.c_str()), kProxWrongLanguage);
  ASSERT_EQ(proxtop_open_thesaurus(kLanguageEnglish, "usa.ths", directory_.c_str()), 0);
  EXPECT_EQ(prox_path_count(), members + 1);
  EXPECT_EQ(proxtop_open_thesaurus(kLanguageEnglish, "usa.ths", directory_.c_str()), kProxFull);
  int count = 0;
  ASSERT_EQ(proxtop_thesaurus_lookup("Walked", 6, &count), 0);
  EXPECT_EQ(count, 1);
  const char* header = nullptr;
  const char* const* lists[kThesaurusLists];
  ASSERT_EQ(proxtop_thesaurus_next_meaning(&header, lists), 0);
  ASSERT_NE(header, nullptr);
  EXPECT_STREQ(header, "1) verb       past/past participle of walk: stroll");
  ASSERT_NE(lists[kListSynonyms], nullptr);
  // The entry is "stroll"; the answer takes on both the past tense and the capital of the word
  // looked up.
  EXPECT_STREQ(lists[kListSynonyms][0], "Strolled");
  ASSERT_EQ(proxtop_thesaurus_next_meaning(&header, lists), 0);
  // The end comes once as a null header with status 0. Only the call after that is an error.
  ASSERT_EQ(proxtop_thesaurus_next_meaning(&header, lists), 0);
  EXPECT_EQ(header, nullptr);
  EXPECT_EQ(proxtop_thesaurus_next_meaning(&header, lists), kProxNoData);
  const char* const* filtered = nullptr;
  ASSERT_EQ(proxtop_thesaurus_filter("hapy", 4, &filtered), 0);
  ASSERT_NE(filtered[0], nullptr);
  EXPECT_STREQ(filtered[0], "happy");
  ASSERT_EQ(proxtop_close_thesaurus(), 0);
  EXPECT_EQ(prox_path_count(), members);

  // On a full path the thesaurus finds no slot and is closed again.
  PointerArray fillers;
  // The fillers take every slot that is left. The array owns them, so clearing it later empties
  // the slots again.
  while (prox_path_count() < kProxPathSize)
    fillers.append(proxtop_open_dictionary(9, kPathChecking, 64, kLanguageEnglish));
  EXPECT_EQ(proxtop_open_thesaurus(kLanguageEnglish, "usa.ths", directory_.c_str()), kProxFull);
  // A thesaurus that is already open gives kProxFull as well; the module shows that here the
  // search path had no room. The lookup that follows finds no thesaurus, so it was not left half
  // open.
  EXPECT_EQ(prox_error_module(0), kModSearchPath);
  EXPECT_EQ(proxtop_thesaurus_lookup("walk", 4, &count), kProxNoData);
  fillers.clear();
  ASSERT_EQ(proxtop_open_thesaurus(kLanguageEnglish, "usa.ths", directory_.c_str()), 0);
}

}  // namespace

namespace {

// The editor's way to another dictionary in one session: a file created
// while one is loaded (after a failed test open of the missing file, with
// the thesaurus looked up in between) is tested, the old one unloaded and
// the new one loaded at once, taking words the check then accepts.
TEST_F(EngineInterface, ADictionaryCreatedInTheSessionLoadsAtOnce) {
  write_bytes(path("usa.ths"), "QVTHS 1\nlanguage 1\nmythes " + fixture("th_tiny.idx") + " " + fixture("th_tiny.dat") +
                                   "\npos (adj) 1\npos (noun) 6\npos (verb) 11\n");
  ASSERT_EQ(open(), 0);
  ASSERT_EQ(proxtop_open_thesaurus(kLanguageEnglish, "usa.ths", directory_.c_str()), 0);
  ProxDict* loaded = nullptr;
  ASSERT_EQ(proxtop_create_user_dictionary("first.dct", directory_.c_str()), 0);
  ASSERT_EQ(proxtop_load_user_dictionary("first.dct", &loaded, directory_.c_str()), 0);
  ASSERT_EQ(proxtop_add_user_word(loaded, "Quorvel"), 0);
  int count = 0;
  ASSERT_EQ(proxtop_thesaurus_lookup("walk", 4, &count), 0);
  const std::string second = directory_ + "second.dct";
  // The missing file gives a null pointer, and this failure must not hinder creating and opening
  // the same path next.
  EXPECT_EQ(proxtop_open_word_list(0, kWordListTest, second.c_str()), nullptr);
  // The name is already a full path, so the folder is null here and again when it is loaded.
  ASSERT_EQ(proxtop_create_user_dictionary(second.c_str(), nullptr), 0);
  ProxDict* test = proxtop_open_word_list(0, kWordListTest, second.c_str());
  ASSERT_NE(test, nullptr);
  // The test handle is closed before the file is loaded for use.
  ASSERT_EQ(proxtop_close_word_list(test), 0);
  ASSERT_EQ(proxtop_unload_user_dictionary(&loaded), 0);
  ASSERT_EQ(proxtop_sync_user_dictionaries(), 0);
  ASSERT_EQ(proxtop_load_user_dictionary(second.c_str(), &loaded, nullptr), 0);
  ASSERT_EQ(proxtop_add_user_word(loaded, "zyzzyva"), 0);
  EXPECT_EQ(found("zyzzyva"), kIdUserDictionary);
  // "Quorvel" was only in the first dictionary, so it must no longer be accepted after the change.
  EXPECT_EQ(found("Quorvel"), 0);
  EXPECT_EQ(listing(loaded), std::vector<std::string>{"zyzzyva"});
  ASSERT_EQ(proxtop_unload_user_dictionary(&loaded), 0);
}

}  // namespace
