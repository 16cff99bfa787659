/*
 * Checks the typed readers that turn stored settings into numbers, booleans, texts and lists,
 * together with the setters for numbered and joined lists. The fixture loads one configuration
 * file for all its tests, and each test reads names from it or stores new ones and reads them
 * back. Much of the checking concerns the difference between a setting that is absent, which gives
 * the default, and one that is present but empty or unusable. Texts and lists come back as memory
 * that the caller must free.
 */
#include "libnvlocal/rc_readers.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "libnvlocal/rc_save.h"
#include "rc_test_support.h"

namespace {

using namespace rc_test;

class RcReadersTest : public RcTest {
 protected:
  // The base SetUp must run first, because file() and start() need the temporary folder and the
  // cleared environment.
  void SetUp() override {
    RcTest::SetUp();
    ASSERT_EQ(start(file("r.ini",
                         "big = 500\nnegative = -3\nletters = 12abc\nblank =   42\n"
                         "huge = 99999999999999999999999\nnothing = abc\n"
                         "b_yes = yes\nb_True = True\nb_1 = 1\nb_no = no\nb_FALSE = FALSE\n"
                         "b_0 = 0\nb_on = on\nwords =  a ; ;b;  c  ;\n"
                         "files_0001 = one\nfiles_0002 = two\nfiles_0003 =\nfiles_0004 = lost\n"
                         "empty_0001 =\npathy = ${NVDIR}/x\n")
                        .string()),
              0);
  }

  // Frees the reader's result after copying it. Null becomes "(null)", so a missing result fails
  // the comparison instead of crashing it.
  static std::string take(char* text) {
    std::string copy = text ? text : "(null)";
    std::free(text);
    return copy;
  }
};

// The bounds apply to what the file holds: 500 becomes 100, and abc gives the lower bound 1
// instead of the default 5. An absent name returns its default untouched, even 500 or -7 with
// bounds of 1 to 100.
TEST_F(RcReadersTest, IntegersAreClampedButDefaultsAreNot) {
  struct Case {
    const char* name;
    long default_value;
    int expected;
  } cases[] = {
      {"big", 5, 100},  {"negative", 5, 1}, {"letters", 5, 12},   {"blank", 5, 42},
      {"huge", 5, 100}, {"nothing", 5, 1},  {"absent", 500, 500}, {"absent", -7, -7},
  };
  for (const Case& c : cases)
    EXPECT_EQ(getrc_int_bounded(c.name, c.default_value, 1, 100), c.expected) << c.name;
  EXPECT_EQ(getrc_int_bounded("negative", 0, -10, 10), -3);
}

// Case doesn't matter, and a word outside the known set, such as "on", counts as absent: b_on
// gives back whichever default was passed.
TEST_F(RcReadersTest, BooleansKnowFourWordsAndTwoDigits) {
  struct Case {
    const char* name;
    bool default_value;
    bool expected;
  } cases[] = {
      {"b_yes", false, true},   {"b_True", false, true},  {"b_1", false, true},
      {"b_no", true, false},    {"b_FALSE", true, false}, {"b_0", true, false},
      {"b_on", true, true},     {"b_on", false, false},   {"absent", true, true},
      {"absent", false, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(getrc_bool(c.name, c.default_value), c.expected) << c.name << " " << c.default_value;
}

TEST_F(RcReadersTest, TextsFallBackOnExpandedDefaults) {
  EXPECT_EQ(take(getrc_strdup("pathy", nullptr)), nvdir() + "/x");
  EXPECT_EQ(take(getrc_strdup("absent", "${NVDIR}/hotlist.cfg")), nvdir() + "/hotlist.cfg");
  EXPECT_EQ(getrc_strdup("absent", nullptr), nullptr);
}

TEST_F(RcReadersTest, NumberedListsEndAtFirstMissingOrEmptyEntry) {
  // The empty files_0003 ends the list, so files_0004 is not reached.
  EXPECT_EQ(take(getrc_numbered_list("files", "dflt")), "one;two");
  // A first entry that exists but is empty means an empty list and keeps the default out.
  EXPECT_EQ(take(getrc_numbered_list("empty", "dflt")), "");
  EXPECT_EQ(take(getrc_numbered_list("absent", "dflt")), "dflt");
  EXPECT_EQ(getrc_numbered_list("absent", nullptr), nullptr);
}

TEST_F(RcReadersTest, NumberedListsRoundTripThroughSetrc) {
  EXPECT_EQ(setrc_numbered_list("stored", "a;b;c"), 1);
  EXPECT_EQ(get("stored_0001"), "a");
  EXPECT_EQ(get("stored_0003"), "c");
  // The entry behind the last item reads back empty, which is what stops the reader there.
  EXPECT_EQ(get("stored_0004"), "");
  EXPECT_EQ(take(getrc_numbered_list("stored", nullptr)), "a;b;c");
  setrc_numbered_list("gap", "a;;b");
  EXPECT_EQ(take(getrc_numbered_list("gap", nullptr)), "a");
  // Storing null leaves an empty first entry, so the default "d" below is not used.
  setrc_numbered_list("none", nullptr);
  EXPECT_EQ(get("none_0001"), "");
  EXPECT_EQ(take(getrc_numbered_list("none", "d")), "");
}

TEST_F(RcReadersTest, WordListsSkipEmptyItems) {
  // The array ends with a null pointer, and both its items and the array itself are freed
  // separately.
  char** words = getrc_word_list("words", nullptr);
  ASSERT_NE(words, nullptr);
  std::vector<std::string> got;
  for (int i = 0; words[i]; ++i) {
    got.push_back(words[i]);
    std::free(words[i]);
  }
  std::free(words);
  // Blanks before an item are dropped and those after it are kept.
  EXPECT_EQ(got, (std::vector<std::string>{"a ", "b", "c  "}));
  EXPECT_EQ(getrc_word_list("absent", nullptr), nullptr);
}

TEST_F(RcReadersTest, NthListItem) {
  struct Case {
    const char* text;
    int n;
    const char* expected;  // null: none
  } cases[] = {
      {"  x;   ;y", 1, "y"}, {"  x;   ;y", 0, "x"}, {"  x;   ;y", 2, nullptr}, {"a;b", -1, nullptr},
      {"", 0, nullptr},      {"one", 0, "one"},     {";;z ;", 0, "z "},
  };
  for (const Case& c : cases) {
    char* item = nth_list_item(c.text, c.n);
    if (c.expected)
      EXPECT_EQ(take(item), c.expected) << c.text;
    else
      EXPECT_EQ(item, nullptr) << c.text << " " << c.n;
  }
  EXPECT_EQ(nth_list_item(nullptr, 0), nullptr);
  std::string long_item(600, 'i');
  EXPECT_EQ(take(nth_list_item(("a;" + long_item).c_str(), 1)), long_item);
}

TEST_F(RcReadersTest, JoinedTextsStayBelow1023Characters) {
  std::string a(500, 'a'), b(500, 'b'), c(30, 'c'), d(1, 'd');
  const char* fits[] = {a.c_str(), b.c_str(), "x", nullptr};
  setrc_joined("j1", fits);
  EXPECT_EQ(get("j1"), a + ";" + b + ";x");  // 1003 characters
  // After a and b the text has 1001 characters. The single d would still fit with 1003, but
  // joining ends at the first item that doesn't.
  const char* too_long[] = {a.c_str(), b.c_str(), c.c_str(), d.c_str(), nullptr};
  setrc_joined("j2", too_long);
  EXPECT_EQ(get("j2"), a + ";" + b);  // c would reach 1032; d after it is dropped too
  // 1022 characters is the longest text that is stored; an item of 1023 is left out whole, not
  // cut.
  std::string edge(1022, 'e');
  const char* edge_case[] = {edge.c_str(), nullptr};
  setrc_joined("j3", edge_case);
  EXPECT_EQ(get("j3"), edge);
  std::string over(1023, 'o');
  const char* over_case[] = {over.c_str(), nullptr};
  setrc_joined("j4", over_case);
  EXPECT_EQ(get("j4"), "");
}

}  // namespace
