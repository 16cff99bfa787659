// The Edit Dictionary and Thesaurus windows in the product's application,
// over a lexicon folder of the test's own (the tiny Hunspell and MyThes
// fixtures as the American lexicon and thesaurus) and a user dictionary in
// the test's folder: each window opened by its command as its menu item
// issues it, its buttons clicked and its field typed into through the
// platform's messages, and its picture against a golden grab.  The
// spelling set-up the other tests of the program see is put back after
// each test.  QV_UPDATE_EXPECTED=1 writes the grabs as the new goldens (to
// be looked at before they are committed).
#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "app/settings/app_settings.h"
#include "app/shell/app_state.h"
#include "app/shell/general_application.h"
#include "document/command/command_dispatch.h"
#include "document/command/command_request.h"
#include "document/model/document.h"
#include "document/tree/doc_node.h"
#include "document/tree/doc_root_node.h"
#include "document/tree/text_node.h"
#include "gui/toolkit/button_choice_dialog.h"
#include "gui/toolkit/dialog_base.h"
#include "gui/toolkit/dialog_registry.h"
#include "gui/toolkit/shell_link.h"
#include "h/command_numbers.h"
#include "h/dialog_numbers.h"
#include "libnvlocal/app_services.h"
#include "platform/qt/dialog_answers.h"
#include "platform/qt/dialog_manager.h"
#include "platform/qt/dialog_ids.h"
#include "platform/qt/messages.h"
#include "platform/qt/test_support.h"
#include "platform/qt/timers.h"
#include "platform/qt/window.h"
#include "platform/qt/window_state.h"
#include "proofing/edit_dictionary_dialog.h"
#include "proofing/engine/proxtop.h"
#include "proofing/spelling_setup.h"
#include "proofing/thesaurus_dialog.h"
#include "proofing/user_dictionary_words.h"
#include "proofing_windows.h"
#include "views/docwindow/doc_view.h"

// The program's own two-button box (app/shell/alerts.h, whose
// make_window_title clashes with the toolkit's in shell_link.h).
bool ask_ok_cancel_box(const char* const* lines, const char* first, const char* second);

namespace {

namespace fs = std::filesystem;
using Words = std::vector<std::string>;

using proofing_test::click;
using proofing_test::fixtures;
using proofing_test::list_rows;

constexpr const char* kPage =
    "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\n"
    "<HTML><HEAD><TITLE>t</TITLE></HEAD><BODY><P>happy walk teh home. house teh glad zzyzx.</P></BODY></HTML>\n";

class DictionaryDialogsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    proofing_test::started();  // before the spelling settings change
    std::string pattern = (fs::temp_directory_path() / "dictionary_dialogs_XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    makeLexiconFolder();
    AppSettings& settings = app_settings();
    saved_ = {settings.system_dict_path, settings.user_dict_path, settings.user_dict};
    settings.system_dict_path = (folder_ / "lex").string();
    settings.user_dict_path = folder_.string();
    settings.user_dict.reset();
    shutDownSpelling();
    setUpSpelling();
    ASSERT_TRUE(isSpellingAvailable());
    ASSERT_EQ(proxtop_create_user_dictionary(dictionary().c_str(), nullptr), 0);
    setUserDictionary(dictionary().c_str());
    ASSERT_NE(userDictionaryHandle(), nullptr);

    std::ofstream(folder_ / "page.htm") << kPage;
    view_ = proofing_test::open_active_page(folder_ / "page.htm");
    ASSERT_NE(view_, nullptr);
  }
  void TearDown() override {
    proofing_test::close_pages_unsaved({dlg::kEditDictionary, dlg::kThesaurus, dlg::kCheckSpelling});
    shutDownSpelling();
    AppSettings& settings = app_settings();
    settings.system_dict_path = saved_.system;
    settings.user_dict_path = saved_.user;
    settings.user_dict = saved_.dictionary;
    setUpSpelling();
    fs::remove_all(folder_);
  }

  void makeLexiconFolder() {
    proofing_test::make_lexicon_folder(folder_ / "lex", "thes_tiny");
    fs::copy_file(fixtures() / "thes_tiny.ths", folder_ / "lex" / "usa91rcf.ths");
    for (const char* file : {"th_tiny.idx", "th_tiny.dat"}) fs::copy_file(fixtures() / file, folder_ / "lex" / file);
  }
  std::string dictionary() const { return (folder_ / "mine.dct").string(); }

  // The request as the window's menu item issues it: no argument.
  void issue(int16_t command) {
    CommandRequest request(command);
    dispatch_command(view_, request);
  }
  void issue(int16_t command, const std::string& argument) {
    CommandRequest request(command);
    request.setStringArg(argument.c_str());
    dispatch_command(view_, request);
  }
  // The first occurrence of the word in the page selected.
  void selectWord(const std::string& word) {
    for (DocNode* n = view_->document()->root(); n; n = n->nextInTree()) {
      auto* text = dynamic_cast<TextNode*>(n);
      if (!text) continue;
      const std::string content(text->text().data(), text->text().length());
      const std::size_t at = content.find(word);
      if (at == std::string::npos) continue;
      view_->setSelectionAt(n, static_cast<uint32_t>(at), static_cast<uint32_t>(at + word.size()));
      return;
    }
    ADD_FAILURE() << "no " << word;
  }
  EditDictionaryDialog* openEditDictionary() {
    issue(cmd::kEditDictionary);
    EditDictionaryDialog* dialog = existing_edit_dictionary_dialog();
    if (!dialog || !dialog->isVisible()) return nullptr;
    return dialog;
  }
  static win::HWND item(DialogBase* dialog, int32_t id) { return win::get_dlg_item(dialog->handle(), id); }
  // Types the word and clicks Add Word.
  static void addByHand(EditDictionaryDialog* dialog, const std::string& word) {
    proofing_test::type_into(item(dialog, EditDictionaryDialog::kWordFieldId), word);
    click(item(dialog, EditDictionaryDialog::kAddId));
  }
  static void clickRow(EditDictionaryDialog* dialog, int row) {
    proofing_test::click_row(item(dialog, EditDictionaryDialog::kListId), row);
  }

  struct Saved {
    SettingText system, user, dictionary;
  };
  DocView* view_ = nullptr;
  fs::path folder_;
  Saved saved_;
};

TEST_F(DictionaryDialogsTest, AddWordTakesTheFieldWithoutItsTrailingBlanks) {
  EditDictionaryDialog* dialog = openEditDictionary();
  ASSERT_NE(dialog, nullptr);
  EXPECT_STREQ(dialog->statusText(), "Dictionary:  mine.dct");
  EXPECT_FALSE(win::is_window_enabled(item(dialog, EditDictionaryDialog::kAddId))) << "nothing typed yet";
  addByHand(dialog, "Quorvel  ");
  EXPECT_EQ(user_dictionary_words(), Words{"Quorvel"});
  EXPECT_EQ(list_rows(dialog, EditDictionaryDialog::kListId), Words{"Quorvel"});
  // The new word's row is selected and fills the field.
  EXPECT_STREQ(dialog->selectedWord(), "Quorvel");
  EXPECT_EQ(dialog->wordFieldText(), "Quorvel");
  EXPECT_TRUE(win::is_window_enabled(item(dialog, EditDictionaryDialog::kDeleteId)));
  // The rows follow the bytes' order: capitals first.
  addByHand(dialog, "Zebra");
  addByHand(dialog, "apple");
  EXPECT_EQ(list_rows(dialog, EditDictionaryDialog::kListId), (Words{"Quorvel", "Zebra", "apple"}));
  EXPECT_STREQ(dialog->selectedWord(), "apple");
}

TEST_F(DictionaryDialogsTest, DeletingKeepsTheSelectionsPlace) {
  EditDictionaryDialog* dialog = openEditDictionary();
  ASSERT_NE(dialog, nullptr);
  for (const char* word : {"alpha", "beta", "gamma", "delta"}) addByHand(dialog, word);
  ASSERT_EQ(list_rows(dialog, EditDictionaryDialog::kListId), (Words{"alpha", "beta", "delta", "gamma"}));
  // The last row deleted: the new last is selected.
  clickRow(dialog, 3);
  ASSERT_STREQ(dialog->selectedWord(), "gamma");
  click(item(dialog, EditDictionaryDialog::kDeleteId));
  EXPECT_EQ(list_rows(dialog, EditDictionaryDialog::kListId), (Words{"alpha", "beta", "delta"}));
  EXPECT_STREQ(dialog->selectedWord(), "delta");
  EXPECT_EQ(dialog->wordFieldText(), "delta");
  // A word above the selected row goes: the selection stays on "delta".
  issue(cmd::kDeleteDictWord, "alpha");
  EXPECT_EQ(list_rows(dialog, EditDictionaryDialog::kListId), (Words{"beta", "delta"}));
  EXPECT_STREQ(dialog->selectedWord(), "delta");
  // Without a selected row a deletion selects nothing.
  dialog->selectListRow(EditDictionaryDialog::kListId, 1, false);
  issue(cmd::kDeleteDictWord, "beta");
  EXPECT_EQ(list_rows(dialog, EditDictionaryDialog::kListId), Words{"delta"});
  EXPECT_EQ(dialog->selectedWord(), nullptr);
  EXPECT_EQ(user_dictionary_words(), Words{"delta"});
  // A word the dictionary does not hold changes nothing.
  issue(cmd::kDeleteDictWord, "never");
  EXPECT_EQ(user_dictionary_words(), Words{"delta"});
}

TEST_F(DictionaryDialogsTest, LoadingAMissingFileCreatesItAndNamesIt) {
  EditDictionaryDialog* dialog = openEditDictionary();
  ASSERT_NE(dialog, nullptr);
  addByHand(dialog, "Quorvel");
  // "Create new dictionary" answers the question.
  const fs::path fresh = folder_ / "fresh.dct";
  win::test::answer_message_box(win::IDOK);
  issue(cmd::kLoadDictionary, fresh.string());
  EXPECT_TRUE(fs::exists(fresh));
  EXPECT_STREQ(dialog->statusText(), "Dictionary:  fresh.dct");
  EXPECT_TRUE(list_rows(dialog, EditDictionaryDialog::kListId).empty());
  EXPECT_EQ(app_settings().user_dict, fresh.string());
  // The first file kept its word.
  issue(cmd::kLoadDictionary, dictionary());
  EXPECT_EQ(list_rows(dialog, EditDictionaryDialog::kListId), Words{"Quorvel"});
}

// The question about a missing file, asked in the program's own box (no
// script takes it): its buttons read "Create new dictionary" and "Cancel",
// and the one clicked decides.  Any other box (OK and Cancel, say) is
// closed unanswered and the case fails.
TEST_F(DictionaryDialogsTest, MissingFileQuestionOffersItsOwnButtons) {
  struct Seen {
    std::vector<std::string> lines, buttons;
  };
  static Seen seen;
  static int click_index = 0;
  static int ticks = 0;
  static uintptr_t timer = 0;
  static std::string title;
  title = app_display_name();
  const auto text_of = [](win::HWND control) {
    char buffer[256] = "";
    win::get_window_text(control, buffer, sizeof buffer);
    std::string text = buffer;
    std::erase(text, '&');  // the toolkit's own access key
    return text;
  };
  static decltype(text_of) read = text_of;
  const struct {
    const char* name;
    int button;  // counted from 0
    bool created;
  } cases[] = {{"cancel.dct", 1, false}, {"made.dct", 0, true}};
  auto* saved = app_services().ask_want_to_cancel;
  app_services().ask_want_to_cancel = [](const char* const* lines, const char* first, const char* second) {
    return ask_ok_cancel_box(lines, first, second) ? 1 : 0;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    seen = {};
    click_index = c.button;
    ticks = 0;
    timer = win::set_timer(win::HWND(), 0, 20, [](win::HWND, win::UINT, uintptr_t, win::DWORD) {
      win::HWND box = win::find_window(win::kDialogClassName, title.c_str());
      if (box && win::is_window_visible(box)) {
        win::kill_timer(win::HWND(), timer);
        for (int i = 0; win::HWND line = win::get_dlg_item(box, ButtonChoiceDialog::kFirstLineId + i); ++i)
          seen.lines.push_back(read(line));
        for (int i = 0; win::HWND button = win::get_dlg_item(box, ButtonChoiceDialog::kFirstButtonId + i); ++i)
          seen.buttons.push_back(read(button));
        win::test::mouse_click(win::get_dlg_item(box, ButtonChoiceDialog::kFirstButtonId + click_index), {5, 5});
      } else if (++ticks > 150) {
        win::kill_timer(win::HWND(), timer);
        if (QWidget* other = QApplication::activeModalWidget()) other->close();
      }
    });
    const fs::path path = folder_ / c.name;
    issue(cmd::kLoadDictionary, path.string());
    EXPECT_EQ(seen.buttons, (Words{"Create new dictionary", "Cancel"}));
    EXPECT_EQ(seen.lines, (Words{"Could not find the file", path.string(), " "}));
    EXPECT_EQ(fs::exists(path), c.created);
    EXPECT_EQ(app_settings().user_dict == path.string(), c.created);
  }
  app_services().ask_want_to_cancel = saved;
}

// With no `user_dict_path` in the settings, the Load Dictionary chooser
// opens in the user's own data folder (made for it), where a new name is
// made; the lexicon folder follows it on the list, so its dictionaries
// stay readable by name.
TEST_F(DictionaryDialogsTest, LoadDictionaryChooserStartsInTheUsersFolder) {
  const char* kept = std::getenv("XDG_DATA_HOME");
  const std::optional<std::string> saved_data = kept ? std::optional<std::string>(kept) : std::nullopt;
  setenv("XDG_DATA_HOME", (folder_ / "data").c_str(), 1);
  read_spelling_settings();
  const std::string mine = (folder_ / "data" / "qvapp4").string();
  EXPECT_EQ(setting_text(app_settings().user_dict_path), mine + ";" + setting_text(app_settings().system_dict_path));
  win::test::answer_file_chooser(std::nullopt);
  issue(cmd::kSpellDlogLoadDict);  // the Edit Dictionary window's "Load Dictionary..."
  ASSERT_FALSE(win::test::requests().empty());
  std::string started = win::test::requests().back().folder;
  if (started.ends_with('/')) started.pop_back();
  EXPECT_EQ(started, mine);
  EXPECT_TRUE(fs::is_directory(mine));
  dialog_registry().deleteDialog(dlg::kLoadDictionary);
  if (saved_data)
    setenv("XDG_DATA_HOME", saved_data->c_str(), 1);
  else
    unsetenv("XDG_DATA_HOME");
}

// Add to Dictionary in Check Spelling: the word goes into the user's
// dictionary file, the check goes on past its later occurrences, and the
// file keeps it.
TEST_F(DictionaryDialogsTest, AddToDictionaryInCheckSpellingGoesOnPastTheWord) {
  selectWord("happy");
  issue(cmd::kCheckSpelling);
  DialogBase* spelling = dialog_registry().dialogAt(dlg::kCheckSpelling);
  ASSERT_NE(spelling, nullptr);
  ASSERT_STREQ(spelling->statusText(), "Misspelled word:  teh");
  const win::HWND add = item(spelling, 1004);
  ASSERT_TRUE(win::is_window_enabled(add));
  click(add);
  EXPECT_STREQ(spelling->statusText(), "Misspelled word:  zzyzx");
  EXPECT_EQ(user_dictionary_words(), Words{"teh"});
  // Read back from the file.
  win::test::answer_message_box(win::IDOK);
  issue(cmd::kLoadDictionary, (folder_ / "other.dct").string());
  EXPECT_TRUE(user_dictionary_words().empty());
  issue(cmd::kLoadDictionary, dictionary());
  EXPECT_EQ(user_dictionary_words(), Words{"teh"});
}

TEST_F(DictionaryDialogsTest, GetWordLooksUpTheNewSelection) {
  selectWord("happy");
  issue(cmd::kThesaurus);
  ThesaurusDialog* dialog = existing_thesaurus_dialog();
  ASSERT_NE(dialog, nullptr);
  ASSERT_EQ(dialog->word(), "happy");
  selectWord("house");
  click(item(dialog, ThesaurusDialog::kGetWordId));
  EXPECT_EQ(dialog->word(), "house");
  EXPECT_STREQ(dialog->getItemText(ThesaurusDialog::kCountId), "1 meaning");
  EXPECT_STREQ(dialog->getItemText(ThesaurusDialog::kWordLabelId), "house");
}

TEST_F(DictionaryDialogsTest, WindowsLookAsTheirGoldenGrabs) {
  selectWord("happy");
  issue(cmd::kThesaurus);
  ThesaurusDialog* thesaurus = existing_thesaurus_dialog();
  ASSERT_NE(thesaurus, nullptr);
  proofing_test::expect_golden(thesaurus, "thesaurus_dialog.png");
  EditDictionaryDialog* dictionary = openEditDictionary();
  ASSERT_NE(dictionary, nullptr);
  for (const char* word : {"Quorvel", "walked", "zyzzyva"}) addByHand(dictionary, word);
  clickRow(dictionary, 1);
  proofing_test::expect_golden(dictionary, "edit_dictionary_dialog.png");
}

}  // namespace
