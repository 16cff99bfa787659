// The Check Spelling and Check Stop Words windows in the product's
// application, driven as a person drives them: their buttons, check box,
// list rows and Replace-with field reached by clicks and typed keys, the
// page's selection and the menu's commands (issued, as the menu issues
// them, without an argument).  The engine runs over a lexicon folder of the
// test's own: the build's American detection file and the small fixture
// dictionary check_words, so suggestions do not follow the installed
// packages.  QV_UPDATE_EXPECTED=1 writes the grabs as the new goldens (to
// be looked at before they are committed).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/preferences/apply_preferences.h"
#include "app/preferences/preference_records.h"
#include "app/program/editor_application.h"
#include "app/settings/app_settings.h"
#include "app/shell/app_state.h"
#include "commands/core/editing_services.h"
#include "document/command/command_dispatch.h"
#include "document/command/command_request.h"
#include "document/model/document.h"
#include "document/tree/counted_string.h"
#include "document/tree/doc_node.h"
#include "document/tree/doc_root_node.h"
#include "document/tree/text_node.h"
#include "sgml/editable_rules.h"
#include "gui/toolkit/dialog_base.h"
#include "gui/toolkit/dialog_registry.h"
#include "gui/toolkit/document_window_link.h"
#include "gui/toolkit/shell_link.h"
#include "h/command_numbers.h"
#include "h/dialog_numbers.h"
#include "libnvlocal/app_services.h"
#include "libnvlocal/catch_frame.h"
#include "platform/qt/button_control.h"
#include "platform/qt/dialog_answers.h"
#include "platform/qt/dialog_ids.h"
#include "platform/qt/message_loop.h"
#include "platform/qt/messages.h"
#include "platform/qt/test_support.h"
#include "platform/qt/window.h"
#include "platform/qt/window_state.h"
#include "proofing/spell_walker.h"
#include "proofing/spelling_setup.h"
#include "proofing/word_check_dialog.h"
#include "proofing/word_check_dialogs.h"
#include "proofing_windows.h"
#include "views/docwindow/doc_view.h"

namespace {

namespace fs = std::filesystem;
using D = CheckWordsDialog;

using proofing_test::started;

// The alerts raised since the log was last cleared, one string each. It sits outside the fixture
// so that the service hooks, which capture nothing, can reach it. SetUp clears it, and a test
// clears it again just before a step whose alerts it compares as a whole list.
std::vector<std::string>& alerts() {
  static std::vector<std::string> seen;
  return seen;
}

// Flattens one alert into a single comparable string. The array of lines ends with a null pointer,
// so "error" with the lines "WARNING" and "Unable to load" becomes "error|WARNING|Unable to load".
void note_alert(const char* kind, const char* const* lines) {
  std::string text = kind;
  for (; *lines; ++lines) text += std::string("|") + *lines;
  alerts().push_back(text);
}

std::vector<int>& help_contexts() {
  static std::vector<int> seen;
  return seen;
}

// One misspelling in each paragraph: "teh" at offsets 15 to 18 of the first, "hoem" at 10 to 14 of
// the second. A check from the start meets them in that order, and tests count on it.
const std::string kTwoParagraphs = "<P>The cat sat on teh mat.</P>\n<P>A dog ran hoem.</P>";

// The services, settings and shell link are global to the program, so each test works on changed
// globals and hands back the copies saved in SetUp.
class CheckWordsDialogsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app_ = started().application;
    // The three copies are taken before anything below is changed; TearDown has no other record of
    // the program's own state.
    savedServices_ = app_services();
    savedSettings_ = app_settings();
    savedLink_ = shell_link();
    alerts().clear();
    help_contexts().clear();
    app_services().show_info_alert = [](const char* const* lines) { note_alert("info", lines); };
    app_services().show_error_alert = [](const char* const* lines) { note_alert("error", lines); };
    shell_link().showHelpContext = [](int context) { help_contexts().push_back(context); };
    lexicons_ = started().folder / "check_words_lex";
    proofing_test::make_lexicon_folder(lexicons_, "check_words");
    // A blank line ends a group, and the other words of its group are a word's alternatives: "big"
    // offers "huge" and "large", "home" offers only "house".
    std::ofstream(lexicons_ / "sizes.lst") << "big\nlarge\nhuge\n\nhouse\nhome\n";
    AppSettings& s = app_settings();
    s.spell_checking_language = "AMERICAN";
    s.system_dict_path = s.user_dict_path = s.supp_dict_path = s.stop_list_path = lexicons_.string();
    // With no user, supplementary or stop list file named, a test starts from the lexicon folder
    // alone. These are settings only; the engine takes them up when open() sets it up again.
    s.user_dict.reset();
    s.supp_dict.reset();
    s.stop_list.reset();
  }
  // The order matters: pages and windows go while the engine is still up, and the saved settings
  // return between shutting down and setting up, so the engine restarts on the program's own
  // lexicons. Only then is the test's folder removed. The alert hooks stay in place until after
  // the restart.
  void TearDown() override {
    proofing_test::close_pages_unsaved({dlg::kCheckSpelling, dlg::kCheckStopWords});
    shutDownSpelling();
    app_settings() = savedSettings_;
    setUpSpelling();
    reset_failure_state();
    shell_link() = savedLink_;
    app_services() = savedServices_;
    fs::remove_all(lexicons_);
    fs::remove(path_);
  }

  // The engine set up afresh, with a stop list of two groups when asked,
  // then the page (the BODY's content) opened in the active window with
  // the caret at its start.
  void open(const std::string& body, bool stopList = false) {
    // The stop list must be named before the engine is set up below, since a later change to the
    // setting needs another shutdown and set-up to take effect.
    if (stopList) app_settings().stop_list = (lexicons_ / "sizes.lst").string();
    shutDownSpelling();
    setUpSpelling();
    ASSERT_TRUE(isSpellingAvailable());
    path_ = started().folder / "check_words.htm";
    std::ofstream(path_, std::ios::binary)
        << "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\n"
           "<HTML><HEAD><TITLE>Words</TITLE></HEAD><BODY>\n"
        << body << "\n</BODY></HTML>\n";
    view_ = proofing_test::open_active_page(path_);
    ASSERT_NE(view_, nullptr);
    // menu() hands view_ to the dispatcher, but a click in a dialog names no page. Both act on the
    // same page only if view_ is the active document window.
    ASSERT_EQ(active_document_window(), dynamic_cast<DocumentWindowLink*>(view_));
    view_->setSelectionAt(paragraph(0), 0, 0);
  }

  // The n-th paragraph (0 first), which holds its text.
  TextNode* paragraph(int n) {
    // The count goes down only at a P that has text, because n-- stands last in the condition. For
    // n = 1 the first such P compares 1 with 0 and leaves 0, and the second matches. Empty
    // paragraphs are not counted, and too large an n gives null.
    const Document& document = *view_->document();
    for (DocNode* node = document.root(); node; node = node->nextInTree())
      if (node->isElement() && node->hasText() &&
          std::string(document.elementRules()->elementName(node->elementId())) == "P" && n-- == 0)
        return static_cast<TextNode*>(node);
    return nullptr;
  }
  // Looks the paragraph up anew at each call, so no node pointer is held across a Replace, Undo or
  // Redo. A missing paragraph reads as empty text.
  std::string paragraphText(int n) {
    TextNode* text = paragraph(n);
    return text ? std::string(text->text().data(), text->text().length()) : "";
  }
  // Cuts the selected range out of its text node; offsets 15 to 18 of the first paragraph give
  // "teh". A caret gives an empty string, and so does a selection whose node is not text, so an
  // empty result means that no word is selected.
  std::string selected() {
    const DocLocation& s = view_->selection();
    auto* text = dynamic_cast<TextNode*>(s.node());
    return text && s.end() >= s.start() ? std::string(text->text().data() + s.start(), s.end() - s.start()) : "";
  }

  // A command as its menu item issues it (no argument).
  void menu(int16_t command) {
    // Pumping after the dispatch lets messages the command posted be handled before the test looks
    // at the windows.
    CommandRequest request(command);
    dispatch_command(view_, request);
    win::test::pump();
  }
  // Null when the registry has no such window or it is of another type. Tests assert on the result
  // before they use it.
  D* dialog(bool stopWords = false) {
    return dynamic_cast<D*>(dialog_registry().dialogAt(stopWords ? dlg::kCheckStopWords : dlg::kCheckSpelling));
  }
  static win::HWND item(D* d, int32_t id) { return win::get_dlg_item(d->handle(), id); }
  static void click(D* d, int32_t id) { proofing_test::click(item(d, id)); }
  static void clickRow(D* d, int row) { proofing_test::click_row(item(d, d->listId()), row); }
  static void type(D* d, const std::string& text) { proofing_test::type_into(item(d, d->replaceFieldId()), text); }
  static bool enabled(D* d, int32_t id) { return win::is_window_enabled(item(d, id)); }
  static bool checked(D* d) {
    return win::send_message(item(d, d->restrictId()), win::BM_GETCHECK, 0, 0) == win::BST_CHECKED;
  }
  static std::string field(D* d) {
    // The zeroed buffer reads as an empty string if nothing is written to it.
    char text[80] = {};
    win::get_window_text(item(d, d->replaceFieldId()), text, sizeof text);
    return text;
  }
  static std::vector<std::string> rows(D* d) { return proofing_test::list_rows(d, d->listId()); }
  // A null status becomes an empty string, so that it can be compared with the expected text.
  static std::string status(D* d) { return d->statusText() ? d->statusText() : ""; }

  EditorApplication* app_ = nullptr;
  DocView* view_ = nullptr;
  fs::path path_;
  fs::path lexicons_;
  AppServices savedServices_{};
  AppSettings savedSettings_;
  ShellLink savedLink_;
};

TEST_F(CheckWordsDialogsTest, NextKeepsTheRestrictionAndTheMenuCommandDropsIt) {
  open(kTwoParagraphs);
  menu(cmd::kCheckSpelling);
  D* d = dialog();
  ASSERT_NE(d, nullptr);
  ASSERT_TRUE(d->isVisible());
  EXPECT_EQ(selected(), "teh");
  EXPECT_FALSE(checked(d));

  // The first paragraph becomes the restricted area, the box is checked.
  view_->setSelectionAt(paragraph(0), 0, static_cast<uint32_t>(paragraphText(0).size()));
  click(d, D::kSetRestrictionId);
  EXPECT_EQ(status(d), "Restricted search area set to current selection");
  click(d, d->restrictId());
  ASSERT_TRUE(checked(d));

  // The search goes on from the selection, so the caret returns to the start; otherwise the
  // selected area would be the starting point.
  view_->setSelectionAt(paragraph(0), 0, 0);
  click(d, D::kNextId);
  EXPECT_EQ(selected(), "teh");
  EXPECT_EQ(status(d), "Misspelled word:  teh");
  alerts().clear();
  // This search starts after "teh" and the area ends with the paragraph at offset 23. Only "mat."
  // is left, so "hoem" in the next paragraph must not be reached.
  click(d, D::kNextId);
  EXPECT_EQ(alerts(), std::vector<std::string>{"info|No more misspelled words found in the restricted search area"});
  EXPECT_EQ(status(d), "No more misspelled words found in the restricted search area");
  EXPECT_TRUE(checked(d)) << "Next keeps the restriction";

  // Outside the area, a restricted Next says so.
  view_->setSelectionAt(paragraph(1), 0, 0);
  alerts().clear();
  click(d, D::kNextId);
  EXPECT_EQ(alerts(), std::vector<std::string>{"info|Selection is outside the restricted search area"});

  // The menu's command searches the whole page again.
  view_->setSelectionAt(paragraph(0), 0, 0);
  menu(cmd::kCheckSpelling);
  EXPECT_FALSE(checked(d));
  EXPECT_EQ(selected(), "teh");
  // Issued again without moving the caret, the command goes on from the selected "teh" to "hoem",
  // which lies outside the former area.
  menu(cmd::kCheckSpelling);
  EXPECT_EQ(selected(), "hoem");
  EXPECT_EQ(status(d), "Misspelled word:  hoem");
  EXPECT_EQ(rows(d), std::vector<std::string>{"home"});
}

TEST_F(CheckWordsDialogsTest, AWordOfMoreThan31CharactersGetsNoSuggestionsNorIgnore) {
  // The 26 letters and "abcde" make 31 characters, the longest word that can still be ignored; one
  // more letter crosses the limit.
  const std::string w31 = "abcdefghijklmnopqrstuvwxyzabcde";
  const std::string w32 = w31 + "f";
  open("<P>A " + w31 + " dog.</P>\n<P>A " + w32 + " cat.</P>");
  struct Case {
    const std::string& word;
    bool ignores;
  } cases[] = {{w31, true}, {w32, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word.size());
    // The second round continues from the word found in the first, so the caret need not be moved
    // between the cases.
    menu(cmd::kCheckSpelling);
    D* d = dialog();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(selected(), c.word);
    EXPECT_EQ(status(d), "Misspelled word:  " + c.word);
    EXPECT_TRUE(rows(d).empty());
    EXPECT_EQ(enabled(d, D::kIgnoreId), c.ignores);
    if (!c.ignores) {
      EXPECT_FALSE(enabled(d, D::kAddToDictionaryId));
    }
    // The length limit does not touch Replace or Next: a long word can still be corrected by hand
    // or passed over.
    EXPECT_TRUE(enabled(d, D::kReplaceId));
    EXPECT_TRUE(enabled(d, D::kNextId));
  }
}

TEST_F(CheckWordsDialogsTest, IgnoredWordsPassUntilTheProgramEnds) {
  open("<P>The qvzig cat.</P>\n<P>A qvzig dog ran hoem.</P>");
  menu(cmd::kCheckSpelling);
  D* d = dialog();
  ASSERT_NE(d, nullptr);
  ASSERT_EQ(selected(), "qvzig");
  // Ignore searches on by itself, so no click on Next follows.
  click(d, D::kIgnoreId);
  EXPECT_EQ(selected(), "hoem") << "the second qvzig passes";
  EXPECT_EQ(status(d), "Misspelled word:  hoem");
  // Ignored for the session: a check from the page's start passes it too.
  view_->setSelectionAt(paragraph(0), 0, 0);
  menu(cmd::kCheckSpelling);
  EXPECT_EQ(selected(), "hoem");
  // The walker itself now knows the word, so the effect is not confined to this window.
  EXPECT_TRUE(SpellWalker::isKnownWord("qvzig"));
}

TEST_F(CheckWordsDialogsTest, ReplaceThenUndoShowsTheWordAgainAndRedoChecksOn) {
  open(kTwoParagraphs);
  menu(cmd::kCheckSpelling);
  D* d = dialog();
  ASSERT_NE(d, nullptr);
  ASSERT_EQ(selected(), "teh");
  EXPECT_EQ(field(d), "teh") << "the field offers the word found";
  EXPECT_EQ(rows(d), std::vector<std::string>{"the"});
  type(d, "the");
  click(d, D::kReplaceId);
  EXPECT_EQ(paragraphText(0), "The cat sat on the mat.");
  EXPECT_EQ(selected(), "hoem");
  EXPECT_EQ(status(d), "Misspelled word:  hoem");

  // Undo is sent to the page, not to the dialog, yet the dialog must follow it back to the word
  // that was replaced.
  menu(cmd::kUndo);
  EXPECT_EQ(paragraphText(0), "The cat sat on teh mat.");
  EXPECT_EQ(selected(), "teh");
  EXPECT_EQ(status(d), "Misspelled word:  teh");
  ASSERT_NE(d->currentWord(), nullptr);
  EXPECT_EQ(*d->currentWord(), "teh");

  // Redo repeats the replacement and then the search that followed it, which is why the selection
  // is on "hoem" and not on "the".
  menu(cmd::kRedo);
  EXPECT_EQ(paragraphText(0), "The cat sat on the mat.");
  EXPECT_EQ(selected(), "hoem");
  EXPECT_EQ(status(d), "Misspelled word:  hoem");

  // The last word replaced through the list's row: nothing is left.
  clickRow(d, 0);
  EXPECT_EQ(field(d), "home");
  alerts().clear();
  click(d, D::kReplaceId);
  EXPECT_EQ(paragraphText(1), "A dog ran home.");
  EXPECT_EQ(alerts(), std::vector<std::string>{"info|No more misspelled words found"});
  EXPECT_EQ(status(d), "No more misspelled words found");
  // With no current word there is nothing for Replace or Ignore to act on, and the field is
  // emptied so that no old word is offered.
  EXPECT_FALSE(enabled(d, D::kReplaceId));
  EXPECT_FALSE(enabled(d, D::kIgnoreId));
  EXPECT_EQ(field(d), "");
}

TEST_F(CheckWordsDialogsTest, StopWordsOfferTheirAlternativesAndNextWithoutListsSaysNoMore) {
  open("<P>A big dog ran home.</P>", true);
  menu(cmd::kCheckStopWords);
  D* d = dialog(true);
  ASSERT_NE(d, nullptr);
  ASSERT_TRUE(d->isVisible());
  EXPECT_EQ(selected(), "big");
  EXPECT_EQ(status(d), "Stop word:  big");
  // The rows are sorted, though the file lists "large" first, and the word found is left out. Row
  // 1 is therefore "large".
  EXPECT_EQ(rows(d), (std::vector<std::string>{"huge", "large"}));
  clickRow(d, 1);
  EXPECT_EQ(field(d), "large");
  click(d, D::kReplaceId);
  EXPECT_EQ(paragraphText(0), "A large dog ran home.");
  // The replacement "large" is itself in the stop list, but the check goes on past it to "home".
  EXPECT_EQ(selected(), "home");
  EXPECT_EQ(rows(d), std::vector<std::string>{"house"});

  // Restricted to "A large dog", Next finds no more there.
  view_->setSelectionAt(paragraph(0), 0, 11);
  click(d, D::kSetRestrictionId);
  EXPECT_EQ(status(d), "Restricted search area set to current selection");
  click(d, d->restrictId());
  ASSERT_TRUE(checked(d));
  view_->setSelectionAt(paragraph(0), 0, 0);
  // Searching from the start again does stop at "large", as it belongs to the group of "big".
  click(d, D::kNextId);
  EXPECT_EQ(selected(), "large");
  alerts().clear();
  // The area covers offsets 0 to 11 and "home" starts at 16, so nothing is left. Stop words report
  // this through the error alert, where spelling uses the info alert.
  click(d, D::kNextId);
  EXPECT_EQ(alerts(), std::vector<std::string>{"error|No more stop words found in the restricted search area"});
  EXPECT_EQ(selected(), "large");
  // Unchecked so that the search below covers the whole page and its message does not mention the
  // area.
  click(d, d->restrictId());
  ASSERT_FALSE(checked(d));

  // Without stop lists, Next finds nothing.
  app_settings().stop_list.reset();
  // The open window must cope with an engine restarted under it; the page still contains "large"
  // and "home", which are no longer stop words.
  shutDownSpelling();
  setUpSpelling();
  view_->setSelectionAt(paragraph(0), 0, 0);
  alerts().clear();
  click(d, D::kNextId);
  EXPECT_EQ(alerts(), std::vector<std::string>{"error|No more stop words found"});
  EXPECT_EQ(status(d), "No more stop words found");
  EXPECT_EQ(selected(), "");
}

// The menu's check in the selection restricts to it: over a caret that is
// an empty area, where nothing is found.  A word found in read-only
// content cannot be replaced.
TEST_F(CheckWordsDialogsTest, AnEmptySelectionFindsNothingAndReadOnlyWordsStay) {
  open(kTwoParagraphs);
  menu(cmd::kCheckSpelling);
  D* d = dialog();
  ASSERT_NE(d, nullptr);
  // The caret stands before "teh", so a check of the whole page would find that word. Finding
  // nothing shows that the empty area is respected.
  view_->setSelectionAt(paragraph(0), 4, 4);
  alerts().clear();
  // The command checks the restriction box itself, without a click on it.
  menu(cmd::kCheckSpellingInSelection);
  EXPECT_TRUE(checked(d));
  EXPECT_EQ(alerts(), std::vector<std::string>{"info|No more misspelled words found in the restricted search area"});
  EXPECT_EQ(selected(), "");

  view_->setSelectionAt(paragraph(1), 0, static_cast<uint32_t>(paragraphText(1).size()));
  menu(cmd::kSetReadOnly);
  view_->setSelectionAt(paragraph(1), 0, 0);
  // The plain command drops the empty area left by the check above, so "hoem" can be found again.
  menu(cmd::kCheckSpelling);
  ASSERT_EQ(selected(), "hoem");
  EXPECT_FALSE(enabled(d, D::kReplaceId));
  EXPECT_EQ(status(d), "Replacement not allowed: selection's content is read-only");
  // Ignore does not change the page's text, so read-only content leaves it enabled.
  EXPECT_TRUE(enabled(d, D::kIgnoreId));
}

TEST_F(CheckWordsDialogsTest, HelpShowsItsContextAndCancelPutsTheWindowAway) {
  open(kTwoParagraphs);
  menu(cmd::kCheckSpelling);
  D* d = dialog();
  ASSERT_NE(d, nullptr);
  click(d, D::kHelpId);
  EXPECT_EQ(help_contexts(), std::vector<int>{19});
  // Cancel hides the window without deleting it, so d can still be asked whether it is visible.
  click(d, win::IDCANCEL);
  EXPECT_FALSE(d->isVisible());
  EXPECT_EQ(selected(), "teh") << "the found word stays selected";
}

// The window outlives the page it showed a word of, and the dialog object
// may go before the program ends: neither leaves anything pointing at
// what is gone.
TEST_F(CheckWordsDialogsTest, TheWindowsForgetAClosedPageAndADeletedDialog) {
  open("<P>A big dog.</P>", true);
  menu(cmd::kCheckStopWords);
  ASSERT_NE(dialog(true), nullptr);
  ASSERT_EQ(rows(dialog(true)), (std::vector<std::string>{"huge", "large"}));
  dialog(true)->show(false);
  // The answer has to be waiting before the pages are closed, because the question comes up inside
  // the next call.
  win::test::answer_message_box(win::IDNO);
  app_->closeEverything();
  // The page is gone with its view, so the pointer is cleared and the page helpers must not be
  // used from here on.
  view_ = nullptr;
  // Shown again through the registry, over no page.
  ASSERT_NE(dialog_registry().showDialog(dlg::kCheckStopWords, true), nullptr);
  // The alternatives of "big" belonged to the closed page and must not be shown again.
  EXPECT_TRUE(rows(dialog(true)).empty());

  for (bool stopWords : {false, true}) {
    ASSERT_NE(word_check_dialog(stopWords), nullptr);
    dialog_registry().deleteDialog(stopWords ? dlg::kCheckStopWords : dlg::kCheckSpelling);
    EXPECT_EQ(existing_word_check_dialog(stopWords), nullptr);
    // The editing services take replacement text from these windows; after the deletion they must
    // answer null instead of reaching into the deleted object.
    EXPECT_EQ(editing_services().replacementText(stopWords ? ReplacementSource::StopWords
                                                           : ReplacementSource::Spelling),
              nullptr);
  }
}

TEST_F(CheckWordsDialogsTest, DialogsLookAsTheirGoldenGrabs) {
  // The added paragraph gives the stop word check something to find: going on from "teh", it stops
  // at "big".
  open(kTwoParagraphs + "\n<P>A big house.</P>", true);
  menu(cmd::kCheckSpelling);
  ASSERT_NE(dialog(), nullptr);
  proofing_test::expect_golden(dialog(), "check_spelling_dialog.png");
  menu(cmd::kCheckStopWords);
  ASSERT_NE(dialog(true), nullptr);
  proofing_test::expect_golden(dialog(true), "check_stop_words_dialog.png");
}

// A User dictionary chosen in Tools > Options is loaded when the sheet's
// OK applies the changed settings; one that cannot be opened leaves the
// loaded one, with the warning.
using OptionsUserDictionaryTest = CheckWordsDialogsTest;

TEST_F(OptionsUserDictionaryTest, IsLoadedWhenTheChangedSettingsAreApplied) {
  open("<P>A cat.</P>");
  const std::string folder = lexicons_.string() + "/";
  // This makes the file but does not load it, as the null handle asserted below confirms.
  SpellWalker::createUserDictionary("mine.dct", folder.c_str());
  ASSERT_NE(build_preference_records(), nullptr);
  PreferenceRecord* record = find_preference(1795);
  ASSERT_NE(record, nullptr);
  ASSERT_EQ(record->setting, "user_dict");
  ASSERT_EQ(userDictionaryHandle(), nullptr);

  ASSERT_TRUE(set_preference_text(record, (lexicons_ / "mine.dct").c_str()));
  apply_preferences();
  // The handle is kept so that the failed load further down can be shown to leave this very
  // dictionary in place.
  ProxDict* loaded = userDictionaryHandle();
  EXPECT_NE(loaded, nullptr);
  EXPECT_EQ(spelling_state().userDictionaryName, "mine.dct");
  EXPECT_TRUE(alerts().empty());

  // The folder does not exist either, so the file cannot be opened.
  const std::string absent = (lexicons_ / "absent" / "x.dct").string();
  ASSERT_TRUE(set_preference_text(record, absent.c_str()));
  apply_preferences();
  EXPECT_EQ(userDictionaryHandle(), loaded);
  EXPECT_EQ(spelling_state().userDictionaryName, "mine.dct");
  // The log was empty after the first load, so this one warning comes from the second apply alone.
  EXPECT_EQ(alerts(), std::vector<std::string>{"error|WARNING|Unable to load the user dictionary:|" + absent});
}

}  // namespace
