// The Thesaurus window's texts: how a meaning's header is laid over its
// five lines, and which part of a selection is looked up; and the window
// itself over the engine set up on a lexicon folder of the test's own
// (the tiny MyThes fixture as the American thesaurus).
#include "proofing/thesaurus_dialog.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/settings/app_settings.h"
#include "gui/toolkit/document_window_link.h"
#include "gui/toolkit/shell_link.h"
#include "libnvlocal/catch_frame.h"
#include "platform/qt/test_support.h"
#include "proofing/spelling_setup.h"
#include "proofing/thesaurus_command.h"
#include "qv_test_paths.h"

namespace fs = std::filesystem;

namespace {

using Lines = std::array<std::string, 5>;

// Joins n copies of a word with single blanks, so n copies of a nine-letter word take 10n - 1
// characters: five give 49 and still fit a 50-character line, six give 59 and do not. An n of 0
// gives an empty string.
std::string repeat(const std::string& word, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += (i ? " " : "") + word;
  return out;
}

// The header's first run of two blanks ends line one, blanks included, and the rest is wrapped
// over the other four. In the "..." case 25 words fill three lines with five each. The fourth gets
// four words and the dots, 39 + 3 = 42 characters, since a fifth word would make 49 + 3 = 52.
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
    // Whole arrays are compared, so the unused lines must come back empty as well.
    EXPECT_EQ(thesaurus_meaning_lines(c.header), c.lines);
  }
  // A second pass holds the lines to the 50-character limit whatever the table expects. Lines with
  // the 60-letter word are exempt, as a word is not split.
  for (const Case& c : cases)
    for (const std::string& line : thesaurus_meaning_lines(c.header))
      if (line.find(long_word) == std::string::npos && line.size() > 50) ADD_FAILURE() << c.what << ": " << line;
}

// Leading blanks go first and do not count towards the 31, which is why two blanks before the
// forty letters give the same word as none. In the last case the cut leaves "walk" and 27 blanks,
// and the trailing ones go after the cut.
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

// The active window the dialog asks about: nothing selected, nothing
// read-only.
class IdleWindow : public DocumentWindowLink {};
// Lives at file scope because the hook set in SetUp is a plain function pointer: its lambda can
// capture nothing, yet must return an address that outlives the dialog.
IdleWindow g_window;

class ThesaurusOnFixture : public ::testing::Test {
 protected:
  // The order matters: the lexicon files and the settings naming their folder must be in place
  // before setUpSpelling, and the engine and the active-window hook before the dialog is made.
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "thesaurus_dialog_XXXXXX").string();
    // mkdtemp writes the chosen name over the X's in pattern itself, so the folder is taken from
    // it afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    const fs::path fixtures = fs::path(QV_SOURCE_DIR) / "tests" / "fixtures" / "proofing";
    fs::copy_file(fs::path(QV_BINARY_DIR) / "lexicons" / "eng.env", folder_ / "eng.env");
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the engine is set up.
    std::ofstream(folder_ / "usa00.lex") << "QVLEX 1\nlanguage 1\nhunspell " << (fixtures / "thes_tiny").string()
                                         << "\n";
    fs::copy_file(fixtures / "thes_tiny.ths", folder_ / "usa91rcf.ths");
    for (const char* file : {"th_tiny.idx", "th_tiny.dat"}) fs::copy_file(fixtures / file, folder_ / file);
    reset_app_settings();
    app_settings().spell_checking_language = "AMERICAN";
    app_settings().system_dict_path = folder_.string();
    app_settings().user_dict_path = app_settings().supp_dict_path = app_settings().stop_list_path = folder_.string();
    setUpSpelling();
    ASSERT_EQ(spelling_state().thesaurusStatus, 0);
    saved_ = shell_link().activeDocumentWindow;
    shell_link().activeDocumentWindow = []() -> DocumentWindowLink* { return &g_window; };
    dialog_ = std::make_unique<ThesaurusDialog>(win::HWND());
    dialog_->show(true);
  }
  // Undoes SetUp backwards: the dialog goes while the engine and the hook still stand, and the
  // folder goes last, after the engine is shut down.
  void TearDown() override {
    dialog_.reset();
    shell_link().activeDocumentWindow = saved_;
    shutDownSpelling();
    reset_failure_state();
    reset_app_settings();
    fs::remove_all(folder_);
  }
  // Leaves the relation choice alone, so an entry set before the call applies to the new word too.
  void lookUp(const std::string& word) {
    dialog_->setWord(word);
    dialog_->showFresh();
  }
  // A null text becomes an empty string, since building a std::string from null is undefined.
  std::string text(int32_t id) {
    const char* t = dialog_->getItemText(id);
    return t ? t : "";
  }
  std::vector<std::string> rows() {
    std::vector<std::string> out;
    for (int i = 0; i < dialog_->listRowCount(ThesaurusDialog::kListId); ++i)
      out.push_back(dialog_->listCellText(ThesaurusDialog::kListId, i, 0));
    return out;
  }
  // Passes just the control's id, so a test sets the control's value or row before calling this.
  void press(int32_t id) { dialog_->afterCommand(id, 0, 0); }

  fs::path folder_;
  DocumentWindowLink* (*saved_)() = nullptr;
  std::unique_ptr<ThesaurusDialog> dialog_;
};

TEST_F(ThesaurusOnFixture, MeaningsStepWithBeepsAtBothEnds) {
  lookUp("walk");
  EXPECT_EQ(text(ThesaurusDialog::kWordLabelId), "walk");
  EXPECT_EQ(text(ThesaurusDialog::kCountId), "3 meanings");
  EXPECT_EQ(dialog_->currentMeaning(), 1);
  EXPECT_EQ(rows(), std::vector<std::string>{"walking"});

  // The beep counter is a running total, so it is read just before the press and compared by
  // difference.
  int beeps = win::test::beep_count();
  press(ThesaurusDialog::kPreviousId);
  EXPECT_EQ(win::test::beep_count(), beeps + 1);
  EXPECT_STREQ(dialog_->statusText(), "No previous meaning");
  EXPECT_EQ(dialog_->currentMeaning(), 1);

  press(ThesaurusDialog::kNextId);
  press(ThesaurusDialog::kNextId);
  EXPECT_EQ(dialog_->currentMeaning(), 3);
  // A step that succeeds clears the message left by the refused one.
  EXPECT_STREQ(dialog_->statusText(), "");
  beeps = win::test::beep_count();
  press(ThesaurusDialog::kNextId);
  EXPECT_EQ(win::test::beep_count(), beeps + 1);
  EXPECT_STREQ(dialog_->statusText(), "No following meaning");
  EXPECT_EQ(dialog_->currentMeaning(), 3);
  press(ThesaurusDialog::kPreviousId);
  EXPECT_EQ(dialog_->currentMeaning(), 2);
  EXPECT_EQ(rows(), std::vector<std::string>{"stroll"});
}

TEST_F(ThesaurusOnFixture, TheRelationChoiceShowsTheEnginesLists) {
  lookUp("happy");
  EXPECT_EQ(text(ThesaurusDialog::kCountId), "2 meanings");
  // Entry 1 "Antonyms" shows engine list 4, entry 2 "Related Words" list 2.
  dialog_->setItemValue(ThesaurusDialog::kRelationId, 1);
  press(ThesaurusDialog::kRelationId);
  EXPECT_EQ(rows(), std::vector<std::string>{"unhappy"});
  dialog_->setItemValue(ThesaurusDialog::kRelationId, 2);
  press(ThesaurusDialog::kRelationId);
  // The extra parentheses keep the macro from splitting its arguments at the comma inside the
  // braces.
  EXPECT_EQ(rows(), (std::vector<std::string>{"cheerful", "content"}));
  // A row chosen fills the Replace-with field, which the replace request reads.
  dialog_->selectListRow(ThesaurusDialog::kListId, 1, true);
  // Rows count from 0, so row 1 of "cheerful", "content" is "content".
  press(ThesaurusDialog::kListId);
  EXPECT_EQ(dialog_->replacementText(), "content");
  // Entry 4 "See Also" shows list 1; the choice stays for the next word,
  // whose look-up empties the field.
  dialog_->setItemValue(ThesaurusDialog::kRelationId, 4);
  lookUp("house");
  EXPECT_EQ(rows(), (std::vector<std::string>{"building", "dwelling"}));  // the list sorts its rows
  EXPECT_EQ(dialog_->replacementText(), "");
  EXPECT_EQ(text(ThesaurusDialog::kCountId), "1 meaning");
}

TEST_F(ThesaurusOnFixture, AnUnknownWordBeepsAndSaysSo) {
  const int beeps = win::test::beep_count();
  lookUp("zebra");
  EXPECT_EQ(win::test::beep_count(), beeps + 1);
  EXPECT_STREQ(dialog_->statusText(), "Not found in thesaurus");
  // Zero takes the plural, while a single meaning reads "1 meaning".
  EXPECT_EQ(text(ThesaurusDialog::kCountId), "0 meanings");
  EXPECT_TRUE(rows().empty());
}

}  // namespace
