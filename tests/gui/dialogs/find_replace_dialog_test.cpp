// The Find and Replace dialogs on real controls over a stand-in document
// window: the three flavours as pictures, the enabling of the buttons and
// fields, the boxes kept in the settings, the selection taken into Find and
// the reports' alert texts.
#include "gui/dialogs/find_replace_dialog.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "document/tree/doc_node.h"
#include "document/tree/text_node.h"
#include "gui/toolkit/edit_stack_item.h"
#include "gui/element_dialogs/element_list_fill.h"
#include "libnvlocal/app_services.h"
#include "libnvlocal/rc_init.h"
#include "libnvlocal/rc_lookup.h"
#include "libnvlocal/rc_save.h"
#include "document/tree/doc_root_node.h"
#include "platform/qt/combo_box_control.h"
#include "platform/qt/message_loop.h"
#include "platform/qt/messages.h"
#include "platform/qt/test_support.h"
#include "platform/qt/window.h"
#include "platform/qt/window_state.h"
#include "sgml/compiled_rules.h"
#include "qv_test_paths.h"
#include "tests/gui/small_dialogs_fixture.h"
#include "tests/support/test_pictures.h"

using namespace guitest;

namespace {

namespace fs = std::filesystem;
using D = FindReplaceDialog;

// Carries a DOCTYPE and markup, so it parses as an HTML document whose rules supply element names
// and for which the Find In field is enabled.
const char* kPage =
    "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\">\n"
    "<HTML><HEAD><TITLE>t</TITLE></HEAD><BODY><P>find me here</P></BODY></HTML>";

win::HWND item(DialogBase& d, int32_t id) { return win::get_dlg_item(d.handle(), id); }
bool enabled(DialogBase& d, int32_t id) { return win::is_window_enabled(item(d, id)); }
std::string title(DialogBase& d) {
  char text[128] = {};
  win::get_window_text(d.handle(), text, sizeof text);
  return text;
}

// The hooks set in SetUp are lambdas without captures, so they reach the running test's vectors
// through these two pointers. They are null outside a test.
std::vector<std::string>* info_log = nullptr;
std::vector<int>* help_log = nullptr;

class FindDialogTest : public SmallDialogsTest {
 protected:
  void SetUp() override {
    SmallDialogsTest::SetUp();
    info_log = &infoAlerts;
    help_log = &helpContexts;
    // Only the first line of an alert is logged, and a null first line becomes "".
    app_services().show_info_alert = [](const char* const* lines) { info_log->push_back(lines[0] ? lines[0] : ""); };
    shell_link().showHelpContext = [](int context) { help_log->push_back(context); };
  }
  void TearDown() override {
    // The base class is torn down while the pointers are still set, so an alert or help call
    // raised during it would still have a vector to go to.
    SmallDialogsTest::TearDown();
    info_log = nullptr;
    help_log = nullptr;
  }

  std::vector<std::string> infoAlerts;
  std::vector<int> helpContexts;
};

// Walks the tree in document order and returns the first text node that begins with the given
// letters, or null if there is none. The search with rfind at position 0 can match only at the
// start, so a node with the letters further in is passed over.
DocNode* first_text_node(Document* doc, const char* starting) {
  for (DocNode* n = doc->root(); n; n = n->nextInTree())
    if (n->hasText()) {
      const CountedString& text = static_cast<TextNode*>(n)->text();
      if (std::string(text.data(), text.length()).rfind(starting, 0) == 0) return n;
    }
  return nullptr;
}

// The picture against the committed one (written anew with
// QV_UPDATE_EXPECTED=1; kept under QV_GUI_SNAPSHOT_DIR for a look).
void expect_golden(const QImage& shown, const std::string& name) {
  const std::string path = std::string(QV_SOURCE_DIR) + "/tests/fixtures/gui/" + name;
  shown.save(QString::fromStdString(test_picture_path(name)));
  if (const char* dir = std::getenv("QV_GUI_SNAPSHOT_DIR")) shown.save(QString(dir) + "/" + name.c_str());
  // The new picture is written before the golden one is loaded, so an updating run compares the
  // picture with itself.
  if (std::getenv("QV_UPDATE_EXPECTED")) {
    fs::create_directories(fs::path(path).parent_path());
    shown.save(QString::fromStdString(path));
  }
  QImage golden(QString::fromStdString(path));
  // A failed ASSERT leaves only this helper. The calling test goes on, so the remaining flavours
  // are still compared.
  ASSERT_FALSE(golden.isNull()) << "no golden picture " << path;
  ASSERT_EQ(golden.size(), shown.size()) << name;
  // Both sides are brought to one pixel format, so that a difference in how the file stores its
  // pixels does not count as a difference in the picture.
  EXPECT_EQ(golden.convertToFormat(QImage::Format_RGB32), shown.convertToFormat(QImage::Format_RGB32)) << name;
}

}  // namespace

TEST_F(FindDialogTest, EachFlavourLooksAsCommitted) {
  Document* doc = parse(kPage);
  ASSERT_NE(doc, nullptr);
  activate(doc);
  struct Flavour {
    DialogBase* (*make)(win::HWND);
    const char* picture;
    bool replace;
    bool findIn;
  } flavours[] = {
      {new_find_and_replace_dialog, "find_dialog_7.png", true, true},
      {new_find_dialog, "find_dialog_44.png", false, true},
      {new_find_replace_form_dialog, "find_dialog_68.png", true, false},
  };
  for (const Flavour& f : flavours) {
    std::unique_ptr<DialogBase> d(f.make(owner()));
    d->show(true);
    win::test::pump();
    SCOPED_TRACE(f.picture);
    EXPECT_EQ(title(*d), "Find and Replace");
    // A flavour without a control has no window for its id, so get_dlg_item gives a null handle.
    EXPECT_EQ(item(*d, D::kReplaceId) != win::HWND(), f.replace);
    EXPECT_EQ(item(*d, D::kReplaceAllId) != win::HWND(), f.replace);
    EXPECT_EQ(item(*d, D::kFindInId) != win::HWND(), f.findIn);
    auto* dialog = static_cast<D*>(d.get());
    // Set on every flavour on purpose: where the Find In field is missing, the text must be
    // dropped and read back as empty.
    dialog->setFindInText("<P>");
    if (!f.findIn) {
      EXPECT_EQ(dialog->findInText(), "");
    }
    if (!f.replace) {
      EXPECT_EQ(dialog->replaceText(), "");
    }
    // Cleared again before the grab, or the picture would show "<P>" in the field.
    dialog->setFindInText("");
    expect_golden(win::test::grab(d->handle()), f.picture);
  }
}

TEST_F(FindDialogTest, EnablingFollowsTheTextsAndTheWindow) {
  Document* html = parse(kPage);
  ASSERT_NE(html, nullptr);
  Document* plain = plainDocument();
  // The rows together pin down the rules. Find needs a Find or a Find In text. Replace needs only
  // a writable selection, so it stays on with nothing to find. Replace All needs a text and a
  // writable document, and the replace-and-find button a text and a writable selection. The Find
  // In field goes grey only for a text-only document, and a read-only document also shortens the
  // title to "Find".
  struct Case {
    const char* name;
    bool plainDocument;
    bool readOnlyDocument;
    bool readOnlySelection;
    const char* find;
    const char* findIn;
    const char* title;
    bool findButton, replace, replaceAll, replaceFind, findInField;
  } cases[] = {
      {"writable with a Find text", false, false, false, "me", "", "Find and Replace", true, true, true, true, true},
      {"nothing to find", false, false, false, "", "", "Find and Replace", false, true, false, false, true},
      {"only a Find In text", false, false, false, "", "<P>", "Find and Replace", true, true, true, true, true},
      {"read-only document", false, true, true, "me", "", "Find", true, false, false, false, true},
      {"read-only selection", false, false, true, "me", "", "Find and Replace", true, false, true, false, true},
      {"text-only document", true, false, false, "me", "", "Find and Replace", true, true, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    D d(owner(), true, true);
    activate(c.plainDocument ? plain : html);
    window.readOnlyDocument = c.readOnlyDocument;
    window.readOnlySelection = c.readOnlySelection;
    d.setFindText(c.find);
    d.setFindInText(c.findIn);
    d.show(true);
    win::test::pump();
    EXPECT_EQ(title(d), c.title);
    EXPECT_EQ(enabled(d, D::kFindButtonId), c.findButton);
    EXPECT_EQ(enabled(d, D::kReplaceButtonId), c.replace);
    EXPECT_EQ(enabled(d, D::kReplaceAllId), c.replaceAll);
    EXPECT_EQ(enabled(d, D::kReplaceFindId), c.replaceFind);
    EXPECT_EQ(enabled(d, D::kFindInId), c.findInField);
  }
}

TEST_F(FindDialogTest, TypingRecomputesTheEnabling) {
  Document* doc = parse(kPage);
  ASSERT_NE(doc, nullptr);
  activate(doc);
  D d(owner(), true, true);
  d.show(true);
  win::test::pump();
  EXPECT_FALSE(enabled(d, D::kFindButtonId));
  // The test calls no update itself: the keystrokes alone must switch the buttons on.
  type_text(item(d, D::kFindId), "here");
  EXPECT_EQ(d.findText(), "here");
  EXPECT_TRUE(enabled(d, D::kFindButtonId));
  EXPECT_TRUE(enabled(d, D::kReplaceAllId));
}

TEST_F(FindDialogTest, FieldEntriesAreTheRulesElementsExceptForATextOnlyDocument) {
  Document* doc = parse(kPage);
  ASSERT_NE(doc, nullptr);
  activate(doc);
  D d(owner(), true, true);
  d.show(true);
  win::test::pump();
  for (int32_t id : {D::kFindId, D::kReplaceId, D::kFindInId}) {
    auto* stack = static_cast<EditStackItem*>(d.editStackById(id));
    ASSERT_NE(stack, nullptr);
    // Asserted before the entries are read, since the next checks need at least two of them.
    ASSERT_GT(stack->entryCount(), 2) << id;
    // The rules keep their elements in name order.
    EXPECT_STREQ(stack->entryText(0), "<A>") << id;
    EXPECT_STREQ(stack->entryText(1), "<ABBR>") << id;
    EXPECT_EQ(stack->entryCount(), static_cast<int>(element_list_entries(doc->rules()->elementRules()).size()));
    // The count is checked in the item and in the real combo box, so entries that never reach the
    // control are noticed.
    EXPECT_EQ(win::send_message(item(d, id), win::CB_GETCOUNT, 0, 0), stack->entryCount()) << id;
  }
  // A text-only document leaves the entries as they were.
  auto* findIn = static_cast<EditStackItem*>(d.editStackById(D::kFindInId));
  // Taken before the switch to the plain document. After it the field is grey, but its list must
  // be neither emptied nor refilled.
  const int before = findIn->entryCount();
  activate(plainDocument());
  d.update(1);
  EXPECT_EQ(findIn->entryCount(), before);
  EXPECT_FALSE(enabled(d, D::kFindInId));
}

TEST_F(FindDialogTest, UserClicksOnTheBoxesAreSavedButNotBackwards) {
  Document* doc = parse(kPage);
  ASSERT_NE(doc, nullptr);
  activate(doc);
  const fs::path config = fs::path(user_config_folder()) / "qvapp4.ini";
  // A file left from an earlier run could satisfy the checks on the saved text, so it is removed
  // first.
  fs::remove(config);
  {
    D d(owner(), true, true);
    EXPECT_FALSE(d.isWholeWords());
    EXPECT_FALSE(d.isMatchCase());
    EXPECT_TRUE(d.isWrap());
    EXPECT_FALSE(d.isPatternMatching());
    EXPECT_FALSE(d.isBackwards());
    d.show(true);
    win::test::pump();
    // Wrap starts on and Backwards off, so each click turns its box away from the starting state
    // that was just checked.
    click(item(d, D::kWrapId));
    click(item(d, D::kBackwardsId));
    EXPECT_FALSE(d.isWrap());
    EXPECT_TRUE(d.isBackwards());
    // An accessor changes the box only.
    d.setMatchCase(true);
    EXPECT_TRUE(d.isMatchCase());
    click(item(d, D::kHelpId));
  }
  EXPECT_EQ(helpContexts, std::vector<int>{D::kHelpContext});
  ASSERT_EQ(save_user_config(), 1);
  std::ifstream in(config);
  std::stringstream saved;
  saved << in.rdbuf();
  // Of the three boxes changed, only Wrap may be in the file. Backwards was clicked but is not
  // kept, and Match Case was set through its accessor rather than by a click.
  EXPECT_NE(saved.str().find("find_wrap = false"), std::string::npos) << saved.str();
  EXPECT_EQ(saved.str().find("find_backward"), std::string::npos) << saved.str();
  EXPECT_EQ(saved.str().find("find_case_sensitive"), std::string::npos) << saved.str();

  // The next start reads the saved configuration.
  reset_configuration();
  // Held in a named string because argv needs a writable char pointer that stays valid through the
  // call.
  std::string program = builder_test::bin_dir() + "/qvapp4";
  char* argv[] = {program.data(), nullptr};
  int argc = 1;
  ASSERT_EQ(init_configuration("qvapp4", argc, argv), 0);
  D again(owner(), true, true);
  // Wrap was on at the start, so finding it off shows that the value came from the file. Backwards
  // is off again although the first dialog had it on.
  EXPECT_FALSE(again.isWrap());
  EXPECT_FALSE(again.isBackwards());
  // Removed so that later tests do not start with Wrap switched off.
  fs::remove(config);
}

TEST_F(FindDialogTest, TakeSelectionTextKeepsTheFirst256Characters) {
  std::string words(300, 'x');
  // Every tenth character is a running letter, so a text taken from the wrong place would not
  // match. Position 0 is 'a', 10 is 'b', 250 is 'z' and 260 is 'a' again, and the first 256
  // characters therefore end in "zxxxxx".
  for (size_t i = 0; i < words.size(); i += 10) words[i] = static_cast<char>('a' + (i / 10) % 26);
  Document* doc = parse("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\">\n<HTML><BODY><P>" + words +
                        "</P></BODY></HTML>");
  ASSERT_NE(doc, nullptr);
  D d(owner(), true, true);
  // Both fields are filled beforehand, so the empty results below show that the call clears them
  // even without an active window.
  d.setFindInText("<P>");
  d.setFindText("old");
  d.takeSelectionText();
  EXPECT_EQ(d.findText(), "") << "no active window";
  EXPECT_EQ(d.findInText(), "");

  activate(doc);
  window.node = first_text_node(doc, "axxx");
  ASSERT_NE(window.node, nullptr);
  window.caret = false;
  window.start = 0;
  // Selects all 300 characters, 44 more than the dialog takes.
  window.end = 300;
  d.setFindInText("<P>");
  d.takeSelectionText();
  EXPECT_EQ(d.findText(), words.substr(0, 256));
  EXPECT_EQ(d.findInText(), "");
  // With a bare caret there is nothing to take, and the text from the call before must not stay in
  // the field.
  window.start = window.end = 5;
  window.caret = true;
  d.takeSelectionText();
  EXPECT_EQ(d.findText(), "");
}

TEST_F(FindDialogTest, ReportsShowTheirAlertTexts) {
  D d(owner(), true, true);
  // Each error report is tried with a detail and without one. A detail follows the field's name
  // and a colon, while null and "" both fall back to the fixed sentence.
  d.reportFindError("bad pattern");
  d.reportFindError(nullptr);
  d.reportReplaceError("bad tag");
  d.reportReplaceError("");
  d.reportFindInError("no such element");
  d.reportFindInError(nullptr);
  // An empty status text raises no alert: the seven calls so far leave exactly six entries.
  d.setStatusText("");
  EXPECT_EQ(dispatcher().alerts,
            (std::vector<std::string>{"Find: bad pattern", "Error in Find string", "Replace: bad tag",
                                      "Error in Replace string", "Find In: no such element",
                                      "Error in Find In string"}));
  // These reports go through the information alert hooked in SetUp, not through the dispatcher.
  // The empty second status text adds nothing here either, so three entries remain.
  d.reportNoMatch();
  d.reportReplacementNotAllowed();
  d.reportFoundReplaced(12, 3);
  d.setStatusText2("");
  EXPECT_EQ(infoAlerts, (std::vector<std::string>{"No match was found", "Replacement not allowed",
                                                  "Found:  12       Replaced:  3"}));
}
