/*
 * Tests the user dictionary both through its calls and through the bytes it leaves on disk, a tree
 * of fixed-size blocks whose root is block 0. Inserting a word with a category from 1 up stores
 * it, inserting it with 0 deletes it, and a find returns the category, 0 for an absent word or -1
 * on failure. A new file takes the language that is current when it is created. Several tests
 * close a dictionary, inspect or alter its bytes, and open it again. Tests that check a status
 * call prox_begin_call before the call that should fail.
 */
#include <algorithm>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "engine_test_support.h"
#include "proofing/engine/language_records.h"
#include "proofing/engine/languages.h"
#include "proofing/engine/user_dictionary.h"
#include "proofing/engine/word_folding.h"

namespace {

using engine_test::EnglishTest;
using engine_test::read_bytes;
using engine_test::write_bytes;

class UserDictionary : public EnglishTest {
 protected:
  void TearDown() override {
    // Only one test opens German. Asking for the count lets this work for the others, and also
    // when that test stops before the record is open.
    if (language_open_count(kLanguageGerman) > 0) release_language_record(kLanguageGerman);
    EnglishTest::TearDown();
  }
  std::string file(const std::string& name = "user.dct") const { return path(name).string(); }

  // Every live entry in order, as listed.
  static std::map<std::string, int> listing(ProxDict* dict) {
    std::map<std::string, int> out;
    char text[300];
    int category = 0;
    // The fourth argument is 1 to start from the first entry and 0 to go on from the last one. A
    // negative result ends the loop, whether it means the end or an error, so a failed listing
    // shows up as missing entries.
    for (int kind = prox_dict_list_next(text, sizeof text, &category, 1, dict); kind >= 0;
         kind = prox_dict_list_next(text, sizeof text, &category, 0, dict))
      out[text] = category;
    return out;
  }
  static std::string word(std::mt19937& random, int longest) {
    std::uniform_int_distribution<int> length(1, longest);
    // The distribution draws int because the standard does not allow char as its type.
    std::uniform_int_distribution<int> letter('a', 'z');
    std::string out;
    for (int n = length(random); n > 0; --n) out += static_cast<char>(letter(random));
    return out;
  }
  // The used lengths of the leaves other than the root, in file order.
  static std::vector<unsigned> leaf_lengths(const std::string& bytes) {
    std::vector<unsigned> out;
    // Starts at the second block to leave out the root.
    for (std::size_t at = kProxBlockSize; at + kProxBlockSize <= bytes.size(); at += kProxBlockSize) {
      // Bytes 2 and 3 form a little-endian word: the top bit marks a leaf and the other 15 give
      // the used length. Bytes 08 80 make 0x8008, a leaf with 8 bytes in use. The casts keep bytes
      // from 0x80 up from being sign-extended.
      const unsigned word = static_cast<unsigned char>(bytes[at + 2]) | static_cast<unsigned char>(bytes[at + 3]) << 8;
      if (word & 0x8000) out.push_back(word & 0x7FFF);
    }
    return out;
  }
  // The dictionary comes back open, and the caller must close it before reading the file's bytes.
  // Null means that the open failed.
  ProxDict* fill(const std::string& name, const std::vector<std::string>& words, int mode) {
    ProxDict* dict = prox_dict_open(file(name).c_str(), kDictCreate | mode);
    EXPECT_NE(dict, nullptr);
    if (!dict) return nullptr;
    for (const std::string& w : words) EXPECT_EQ(prox_dict_insert(w.c_str(), 1, dict), 0) << w;
    return dict;
  }
  // The map drops duplicate draws and puts the words in ascending order, which the sorted-load
  // mode depends on. The fixed seed gives the same words on each run.
  static std::vector<std::string> sorted_words(int count) {
    std::mt19937 random(7);
    std::map<std::string, int> unique;
    while (static_cast<int>(unique.size()) < count) unique[word(random, 12)] = 1;
    std::vector<std::string> out;
    for (const auto& [w, v] : unique) out.push_back(w);
    return out;
  }
};

TEST_F(UserDictionary, ANewDictionaryIsOneRootBlockWithTheEmptyKey) {
  ProxDict* dict = prox_dict_open(file().c_str(), kDictCreate);
  ASSERT_NE(dict, nullptr);
  ASSERT_EQ(prox_dict_close(dict), 0);
  // The used length is 8: four header bytes, then one entry of two value bytes, a prefix count and
  // the NUL of the empty key. The rest of the block is zero. In the root, bytes 0 and 1 hold the
  // format and the language.
  std::string expected(kProxBlockSize, '\0');
  expected[0] = 6;
  expected[1] = kLanguageEnglish;
  expected[2] = 8;
  expected[3] = static_cast<char>(0x80);
  EXPECT_EQ(read_bytes(file()), expected);
}

TEST_F(UserDictionary, WordsAreFoundDeletedAndAddedAgain) {
  ProxDict* dict = prox_dict_open(file().c_str(), kDictCreate);
  ASSERT_NE(dict, nullptr);
  ASSERT_EQ(prox_dict_insert("quorvel", 1, dict), 0);
  // The part after \x08 is the exact spelling. It is compared with case, so "Mcdonald" is not
  // found below, and it is the text that the listing shows.
  ASSERT_EQ(prox_dict_insert("mcdonald\x08McDonald", 16, dict), 0);
  EXPECT_EQ(prox_dict_find("quorvel", dict), 1);
  EXPECT_EQ(prox_dict_find("quorve", dict), 0);
  EXPECT_EQ(prox_dict_find("mcdonald\x08McDonald", dict), 16);
  EXPECT_EQ(prox_dict_find("mcdonald\x08Mcdonald", dict), 0);
  EXPECT_EQ(prox_dict_find("quo\x01rvel", dict), 1) << "hyphenation marks take no part in comparing";
  EXPECT_EQ(listing(dict), (std::map<std::string, int>{{"McDonald", 16}, {"quorvel", 1}}));
  ASSERT_EQ(prox_dict_insert("quorvel", 0, dict), 0);
  EXPECT_EQ(prox_dict_find("quorvel", dict), 0);
  EXPECT_EQ(listing(dict).count("quorvel"), 0u);
  // Adding a deleted word again gives it the new category, and reopening the file shows that the
  // change reached the disk.
  ASSERT_EQ(prox_dict_insert("quorvel", 2, dict), 0);
  ASSERT_EQ(prox_dict_close(dict), 0);
  dict = prox_dict_open(file().c_str(), 0);
  ASSERT_NE(dict, nullptr);
  EXPECT_EQ(prox_dict_find("quorvel", dict), 2);
  prox_begin_call();
  // The tree keeps an entry with the empty key for itself, so a caller cannot store one.
  EXPECT_EQ(prox_dict_insert("", 1, dict), -1);
  EXPECT_EQ(prox_status(), kProxEmptyString);
  EXPECT_EQ(prox_dict_insert(std::string(251, 'k').c_str(), 1, dict), -1);
  EXPECT_EQ(prox_status(), kProxTooLong);
  EXPECT_EQ(prox_dict_close(dict), 0);
}

TEST_F(UserDictionary, PairsReplaceTheWordAndListWithTheirReplacement) {
  ProxDict* dict = prox_dict_open(file().c_str(), kDictCreate);
  ASSERT_NE(dict, nullptr);
  ASSERT_EQ(prox_dict_insert("teh", 1, dict), 0);
  ASSERT_EQ(prox_dict_pair("teh", "the", dict), 0);
  EXPECT_EQ(prox_dict_find("teh", dict), 0) << "the plain word is deleted";
  char out[64];
  // The lookup ignores the capital of "Teh", and the replacement comes back as it was stored,
  // without taking over the capital.
  EXPECT_EQ(prox_dict_replacement("Teh", out, sizeof out, dict), 1);
  EXPECT_EQ(std::string(out), "the");
  ASSERT_EQ(prox_dict_pair("teh", "tea", dict), 0);
  EXPECT_EQ(listing(dict), (std::map<std::string, int>{{"teh;tea", 1}})) << "a new pair replaces the old";
  char text[64];
  int category = 0;
  EXPECT_EQ(prox_dict_list_next(text, sizeof text, &category, 1, dict), kDictPair);
  EXPECT_EQ(prox_dict_list_next(text, sizeof text, &category, 0, dict), kDictEnd);
  // An empty replacement removes the pair. The plain word that the first pair displaced does not
  // come back, so the listing ends up empty.
  ASSERT_EQ(prox_dict_pair("teh", "", dict), 0);
  EXPECT_EQ(prox_dict_replacement("teh", out, sizeof out, dict), 0);
  EXPECT_TRUE(listing(dict).empty());
  EXPECT_EQ(prox_dict_close(dict), 0);
}

TEST_F(UserDictionary, AFormatFiveFileIsUpgradedWhenOpenedForWriting) {
  ASSERT_EQ(prox_dict_close(fill("old.dct", {"alpha"}, 0)), 0);
  std::string bytes = read_bytes(file("old.dct"));
  // The two formats differ in the first two bytes: format 5 has the language and then 0, format 6
  // has a 6 and then the language. Rewriting them turns the new file into an old one.
  bytes[0] = kLanguageEnglish;
  bytes[1] = 0;
  write_bytes(file("old.dct"), bytes);
  ProxDict* dict = prox_dict_open(file("old.dct").c_str(), kDictReadOnly);
  ASSERT_NE(dict, nullptr);
  EXPECT_EQ(dict->format, 5);
  EXPECT_EQ(prox_dict_find("alpha", dict), 1);
  prox_begin_call();
  EXPECT_EQ(prox_dict_insert("beta", 1, dict), -1);
  EXPECT_EQ(prox_status(), kProxReadOnly);
  EXPECT_EQ(prox_error_module(0), kModUserDictionary);
  ASSERT_EQ(prox_dict_close(dict), 0);
  EXPECT_EQ(read_bytes(file("old.dct")).substr(0, 2), std::string("\x01\x00", 2)) << "read-only leaves the file";
  // Nothing is inserted this time, so opening for writing is enough to bring the header up to
  // format 6.
  dict = prox_dict_open(file("old.dct").c_str(), 0);
  ASSERT_NE(dict, nullptr);
  EXPECT_EQ(dict->format, 6);
  ASSERT_EQ(prox_dict_close(dict), 0);
  EXPECT_EQ(read_bytes(file("old.dct")).substr(0, 2), std::string("\x06\x01", 2));
}

TEST_F(UserDictionary, ADictionaryOfAnotherLanguageIsRefused) {
  // Filled while English is current, so the file carries English when German becomes current
  // below.
  ASSERT_EQ(prox_dict_close(fill("english.dct", {"colour"}, 0)), 0);
  ASSERT_EQ(open_language_record(kLanguageGerman), 0);
  ASSERT_EQ(make_language_current(kLanguageGerman), 0);
  prox_begin_call();
  EXPECT_EQ(prox_dict_open(file("english.dct").c_str(), 0), nullptr);
  EXPECT_EQ(prox_status(), kProxWrongLanguage);
  EXPECT_EQ(prox_error_module(0), kModUserDictionary);
}

TEST_F(UserDictionary, SortedLoadingFillsLeavesAndRandomOrderHalfFills) {
  const std::vector<std::string> words = sorted_words(3000);
  ProxDict* sorted = fill("sorted.dct", words, kDictSortedLoad);
  ASSERT_NE(sorted, nullptr);
  EXPECT_EQ(prox_dict_check(sorted), 0);
  ASSERT_EQ(prox_dict_close(sorted), 0);
  std::vector<unsigned> lengths = leaf_lengths(read_bytes(file("sorted.dct")));
  // With few leaves the single short one allowed below would hide poor filling.
  ASSERT_GT(lengths.size(), 10u);
  // A block has 1024 bytes, so 900 used means that nearly no room is left.
  const long full = std::count_if(lengths.begin(), lengths.end(), [](unsigned n) { return n >= 900; });
  EXPECT_GE(full, static_cast<long>(lengths.size()) - 1) << "only the last leaf may be short";

  std::vector<std::string> shuffled = words;
  std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(3));
  ProxDict* random = fill("random.dct", shuffled, 0);
  ASSERT_NE(random, nullptr);
  EXPECT_EQ(prox_dict_check(random), 0);
  for (const std::string& w : words) ASSERT_EQ(prox_dict_find(w.c_str(), random), 1) << w;
  ASSERT_EQ(prox_dict_close(random), 0);
  lengths = leaf_lengths(read_bytes(file("random.dct")));
  double mean = 0;
  for (unsigned n : lengths) mean += n;
  mean /= static_cast<double>(lengths.size());
  // A split leaves two leaves about half full, 512 bytes each, and later words fill them up again.
  // For random order the mean of a B-tree is known to settle near 69 percent, about 710 bytes. The
  // limits, 460.8 and 850, leave room around that and still tell it apart from sorted loading.
  EXPECT_GT(mean, 512 * 0.9);
  EXPECT_LT(mean, 850);
}

TEST_F(UserDictionary, RandomInsertsAndDeletesAgreeWithAModel) {
  std::mt19937 random(11);
  std::map<std::string, int> model;
  std::vector<std::string> known;
  ProxDict* dict = prox_dict_open(file().c_str(), kDictCreate);
  ASSERT_NE(dict, nullptr);
  for (int step = 0; step < 2500; ++step) {
    std::string key;
    // About a third of the steps use an earlier key, so that updates, deletions and returns of
    // deleted words come up often.
    if (!known.empty() && random() % 3 == 0) key = known[random() % known.size()];
    else key = word(random, 24);
    if (random() % 5 == 0) key += "\x08" + key;  // an exact-spelling tail
    // A quarter of the steps delete. The key may be new or already gone, and the insert must still
    // return 0.
    const int value = random() % 4 == 0 ? 0 : static_cast<int>(random() % 20 + 1);
    ASSERT_EQ(prox_dict_insert(key.c_str(), value, dict), 0) << step;
    if (value == 0) model.erase(key);
    else model[key] = value;
    known.push_back(key);
    // The structure check is made at every 50th step and once more after the last; the find below
    // is made at every step.
    if (step % 50 == 0) {
      ASSERT_EQ(prox_dict_check(dict), 0) << step;
    }
    ASSERT_EQ(prox_dict_find(key.c_str(), dict), value) << step;
  }
  ASSERT_EQ(prox_dict_check(dict), 0);
  ASSERT_EQ(prox_dict_close(dict), 0);
  dict = prox_dict_open(file().c_str(), kDictReadOnly);
  ASSERT_NE(dict, nullptr);
  // The list of known keys includes the deleted ones, so this also shows that they stay away after
  // reopening. Asking for the count first keeps model[key] from adding them to the model.
  for (const std::string& key : known) EXPECT_EQ(prox_dict_find(key.c_str(), dict), model.count(key) ? model[key] : 0) << key;
  std::map<std::string, int> listed;
  for (const auto& [key, value] : model) {
    const std::size_t exact = key.find('\x08');
    // Two keys can share one listed text: "ab" and "ab\x08ab" both show as "ab". The longer key
    // sorts later, so its category is the one that remains, as in listing(), where a later entry
    // overwrites an earlier one.
    listed[exact == std::string::npos ? key : key.substr(exact + 1)] = value;
  }
  EXPECT_EQ(listing(dict), listed);
  EXPECT_EQ(prox_dict_close(dict), 0);
}

// Block offsets of a dictionary with an inner root over several leaves.
class DamagedDictionary : public UserDictionary {
 protected:
  // The words go in without the sorted-load mode, and 400 of them are enough to give the root
  // children, which the test asserts before it damages anything.
  std::string build() {
    ProxDict* dict = fill("good.dct", sorted_words(400), 0);
    EXPECT_EQ(prox_dict_close(dict), 0);
    return read_bytes(file("good.dct"));
  }
};

TEST_F(DamagedDictionary, DamagedFilesAreRefusedWithoutHanging) {
  const std::string good = build();
  ASSERT_GE(good.size(), 5u * kProxBlockSize);
  ASSERT_EQ(static_cast<unsigned char>(good[3]) & 0x80, 0) << "the root is an inner block";
  const std::size_t leaf = kProxBlockSize * 3;  // the third block is a leaf of the chain
  ASSERT_NE(static_cast<unsigned char>(good[leaf + 3]) & 0x80, 0);
  // One kind of damage: the function alters a copy of the good file, given the offset of a leaf,
  // and code is the status the open must then report.
  struct Case {
    const char* name;
    void (*damage)(std::string&, std::size_t leaf);
    int code;
  };
  // In a leaf, bytes 0 and 1 are the number of the next leaf, so 1 points back and 3 is the leaf
  // itself. In the inner root, bytes 4 and 5 are the first child, where 0 would be the root again.
  // The length bytes 01 84 make 0x8401, a leaf with 1025 bytes used, one more than a block holds.
  // Damage to the root's own length counts as a wrong file type, damage further down as an
  // unreliable file.
  const std::vector<Case> cases = {
      {"a leaf link pointing back", [](std::string& b, std::size_t at) { b[at] = 1; b[at + 1] = 0; }, kProxUnreliable},
      {"a leaf linking to itself", [](std::string& b, std::size_t at) { b[at] = 3; b[at + 1] = 0; }, kProxUnreliable},
      {"a child equal to its parent", [](std::string& b, std::size_t) { b[4] = 0; b[5] = 0; }, kProxUnreliable},
      {"a child past the end", [](std::string& b, std::size_t) { b[4] = 0x7F; b[5] = 0; }, kProxUnreliable},
      {"a used length over 1024", [](std::string& b, std::size_t at) { b[at + 2] = 0x01; b[at + 3] = static_cast<char>(0x84); }, kProxUnreliable},
      {"a used length under 4", [](std::string& b, std::size_t at) { b[at + 2] = 2; b[at + 3] = static_cast<char>(0x80); }, kProxUnreliable},
      {"a prefix count past the previous key", [](std::string& b, std::size_t at) {
         // The second entry of the leaf: skip the first (value, count, key, NUL, pad).
         std::size_t second = at + 4 + 3;
         while (b[second] != '\0') ++second;
         ++second;
         // Entries start at even offsets within the block, so an odd end is followed by one pad
         // byte.
         if ((second - at) % 2) ++second;
         // Byte 2 of an entry counts the letters shared with the previous key. The words have at
         // most 12 letters, so 200 cannot be right.
         b[second + 2] = static_cast<char>(200);
       }, kProxUnreliable},
      {"a key running past the used length", [](std::string& b, std::size_t at) {
         const std::size_t used = (static_cast<unsigned char>(b[at + 2]) | (static_cast<unsigned char>(b[at + 3]) & 0x7F) << 8);
         // Overwrites the zero bytes in the used part, so no key there has an end and reading one
         // would run past the used length.
         for (std::size_t i = at + 4; i < at + used; ++i) if (b[i] == '\0') b[i] = 'x';
       }, kProxUnreliable},
      {"a root used length over 1024", [](std::string& b, std::size_t) { b[2] = 0x01; b[3] = 0x04; }, kProxWrongType},
      {"a file shorter than a block", [](std::string& b, std::size_t) { b.resize(600); }, kProxWrongType},
      {"another format", [](std::string& b, std::size_t) { b[0] = 9; }, kProxBadVersion},
  };
  for (const Case& c : cases) {
    std::string bytes = good;
    c.damage(bytes, leaf);
    write_bytes(file("bad.dct"), bytes);
    prox_begin_call();
    // The open itself must refuse the file, before any find or listing could follow a looping link
    // or a bad length.
    EXPECT_EQ(prox_dict_open(file("bad.dct").c_str(), 0), nullptr) << c.name;
    EXPECT_EQ(prox_status(), c.code) << c.name;
    EXPECT_EQ(prox_error_module(0), kModUserDictionary) << c.name;
  }
  write_bytes(file("bad.dct"), good + std::string(2 * kProxBlockSize, '\0'));
  ProxDict* padded = prox_dict_open(file("bad.dct").c_str(), 0);
  ASSERT_NE(padded, nullptr) << "trailing blocks of zeros are not counted";
  EXPECT_EQ(padded->block_count, static_cast<long>(good.size() / kProxBlockSize));
  EXPECT_EQ(prox_dict_close(padded), 0);
}

TEST_F(UserDictionary, AWriteFailingDuringSplitsLeavesAFileThatReopensOrIsRefused) {
  // Shuffled order spreads the splits over the whole load, so the failing write can fall before,
  // within or after one.
  std::vector<std::string> words = sorted_words(300);
  std::shuffle(words.begin(), words.end(), std::mt19937(5));
  int refused = 0;
  int reopened = 0;
  // Takes the values 1, 5, 9 and so on up to 297, which makes 75 rounds, each with a file of its
  // own.
  for (long nth = 1; nth <= 300; nth += 4) {
    const std::string name = "fault" + std::to_string(nth) + ".dct";
    ProxDict* dict = prox_dict_open(file(name).c_str(), kDictCreate);
    ASSERT_NE(dict, nullptr);
    // Set after the open, so the dictionary exists before writes are counted. When the loop below
    // stops, done is the index of the word whose insert failed.
    prox_fail_nth(ProxFault::write, nth);
    std::size_t done = 0;
    while (done < words.size() && prox_dict_insert(words[done].c_str(), 1, dict) == 0) ++done;
    ASSERT_LT(done, words.size()) << nth;
    prox_begin_call();
    // After a failed write even a find answers -1 instead of 0, so a caller cannot take a broken
    // dictionary for one without the word.
    EXPECT_EQ(prox_dict_find(words[0].c_str(), dict), -1);
    EXPECT_EQ(prox_status(), kProxUnreliable) << "no longer reliable";
    EXPECT_EQ(prox_dict_insert("zzz", 1, dict), -1);
    // The program ends with the disk still failing: what reached the file
    // before the failure is all there is.
    prox_dict_close(dict);
    prox_clear_faults();
    prox_begin_call();
    dict = prox_dict_open(file(name).c_str(), 0);
    // A refusal is acceptable only with the unreliable status; any other code fails the test.
    if (!dict) {
      EXPECT_EQ(prox_status(), kProxUnreliable) << nth;
      ++refused;
      continue;
    }
    ++reopened;
    for (std::size_t i = 0; i < words.size(); ++i) {
      const int found = prox_dict_find(words[i].c_str(), dict);
      // The word whose insert failed may or may not have reached the file, so either answer is
      // accepted for it. The words before it must be there and the ones after it must not.
      if (i != done) {
        EXPECT_EQ(found, i < done ? 1 : 0) << nth << " " << words[i];
      }
    }
    // The tree goes on working: every word can be deleted again.
    for (std::size_t i = 0; i <= done; ++i) ASSERT_EQ(prox_dict_insert(words[i].c_str(), 0, dict), 0) << nth;
    // The deletions include the word in doubt, since deleting an absent word succeeds too. What
    // remains must be a sound tree with no live entries.
    EXPECT_EQ(prox_dict_check(dict), 0) << nth;
    EXPECT_TRUE(listing(dict).empty()) << nth;
    EXPECT_EQ(prox_dict_close(dict), 0);
  }
  // If each round were refused, the checks on reopened files would never have run.
  EXPECT_GT(reopened, 0);
}

}  // namespace
