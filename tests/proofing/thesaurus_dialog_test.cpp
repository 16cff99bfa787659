// The Thesaurus window's texts: how a meaning's header is laid over its
// five lines, and which part of a selection is looked up.
#include "proofing/thesaurus_dialog.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "proofing/thesaurus_command.h"

namespace {

using Lines = std::array<std::string, 5>;

std::string repeat(const std::string& word, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += (i ? " " : "") + word;
  return out;
}

TEST(ThesaurusDialog, MeaningLinesFollowTheHeadersBlanks) {
  const std::string long_word(60, 'x');
  struct Case {
    const char* what;
    std::string header;
    Lines lines;
  } cases[] = {
      {"a numbered part of speech, two blanks, a definition", "1) noun  a dwelling place",
       {"1) noun  ", "a dwelling place", "", "", ""}},
      {"single blanks only: the whole header on the first line", "1) noun a place", {"1) noun a place", "", "", "", ""}},
      {"no blank at all", "happy", {"happy", "", "", "", ""}},
      {"a blank run at the end", "2) adj ", {"2) adj ", "", "", "", ""}},
      {"lines cut at the last blank within 50 characters", "1) verb  " + repeat("abcdefghi", 8),
       {"1) verb  ", repeat("abcdefghi", 5), repeat("abcdefghi", 3), "", ""}},
      {"exactly 50 characters stay one line", "1)  " + repeat("abcdefghi", 4) + " abcdefghij",
       {"1)  ", repeat("abcdefghi", 4) + " abcdefghij", "", "", ""}},
      {"a word over 50 characters alone on its line", "1)  short " + long_word + " tail",
       {"1)  ", "short", long_word, "tail", ""}},
      {"a long word first", "1)  " + long_word + " tail", {"1)  ", long_word, "tail", "", ""}},
      {"the last line ends with ... when the text needs more than four lines", "1)  " + repeat("abcdefghi", 25),
       {"1)  ", repeat("abcdefghi", 5), repeat("abcdefghi", 5), repeat("abcdefghi", 5),
        repeat("abcdefghi", 4) + "..."}},
      {"exactly four lines need no ...", "1)  " + repeat("abcdefghi", 20),
       {"1)  ", repeat("abcdefghi", 5), repeat("abcdefghi", 5), repeat("abcdefghi", 5), repeat("abcdefghi", 5)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(thesaurus_meaning_lines(c.header), c.lines);
  }
  for (const Case& c : cases)
    for (const std::string& line : thesaurus_meaning_lines(c.header))
      if (line.find(long_word) == std::string::npos && line.size() > 50) ADD_FAILURE() << c.what << ": " << line;
}

TEST(ThesaurusDialog, TheSelectionsWordLosesItsBlanksAndStopsAt31Characters) {
  const std::string forty = "abcdefghijklmnopqrstuvwxyzabcdefghijklmn";
  struct Case {
    std::string selected;
    std::string word;
  } cases[] = {
      {"happy", "happy"},
      {"  happy ", "happy"},
      {"\thappy\t", "happy"},
      {"   ", ""},
      {"", ""},
      {forty, forty.substr(0, 31)},
      {"  " + forty, forty.substr(0, 31)},
      // The 31 characters end in blanks: they are dropped.
      {std::string("walk") + std::string(30, ' ') + "x", "walk"},
  };
  for (const Case& c : cases) EXPECT_EQ(thesaurus_word(c.selected.data(), c.selected.size()), c.word) << c.selected;
}

}  // namespace
