/*
 * Drives the file and colour choosers through their modal dialogs, and in one test through canned
 * answers instead. A chooser call blocks in a loop of its own, so a test first queues an action
 * with when_shown and then makes the call. The action runs inside that loop, where it types,
 * clicks or cancels, and the test checks the struct once the call has returned. The fixture gives
 * each test its own temporary folder and a shown owner window. Canned answers live outside the
 * fixture, so it clears them before and after each test.
 */
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QHeaderView>

#include <cstdlib>
#include <functional>
#include <string>

#include "message_log.h"
#include "platform/qt/color_chooser.h"
#include "platform/qt/dialog_answers.h"
#include "platform/qt/file_chooser.h"
#include "platform/qt/messages.h"
#include "platform/qt/window.h"
#include "platform/qt/window_state.h"
#include "window_fixture.h"

namespace qvtest {
namespace {

using namespace win;

class CommonDialogTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    // An answer left by an earlier test would be used in place of the dialog this test wants to
    // open.
    test::clear_dialog_answers();
    owner = create_window(0, test_class("ChooserOwner", recording_proc), "Owner", WS_OVERLAPPEDWINDOW, 0, 0, 200,
                          100, HWND(), HMENU(), kInstance, nullptr);
    show_window(owner, SW_SHOW);
    ASSERT_TRUE(folder.isValid());
    // The upper-case B.HTML tries the lower-case *.html pattern, and c.txt matches neither HTML
    // pattern. With the subfolder made below, the folder holds four entries, the number the detail
    // column test waits for.
    for (const char* name : {"a.htm", "B.HTML", "c.txt"}) {
      QFile f(folder.filePath(name));
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QDir(folder.path()).mkdir("sub");
  }
  void TearDown() override {
    test::clear_dialog_answers();
    WindowTest::TearDown();
  }
  // Acts on the modal dialog once it is shown, from inside its loop.
  void when_shown(std::function<void(QDialog*)> act) {
    // A zero timer fires only when an event loop runs, so this must be queued before the chooser
    // call, not after it. The action is captured by copy because when_shown returns before the
    // timer fires. The actions may hold references to a test's locals, since the chooser call ends
    // while those are still in scope.
    QTimer::singleShot(0, [this, act] {
      auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      // A failed assertion here leaves only the lambda: the action is then skipped and nothing
      // closes the dialog.
      ASSERT_NE(dialog, nullptr);
      // Read before the action, which may close the dialog and so enable the owner again.
      owner_enabled_during_run = is_window_enabled(owner);
      act(dialog);
    });
  }
  std::string path_of(const char* name) { return QFile::encodeName(folder.filePath(name)).toStdString(); }
  // Filters are counted from 1, so a filter_index of 2 means the HTML pair. Each caller changes
  // its own copy before the call.
  OPENFILENAME html_chooser() {
    OPENFILENAME ofn;
    ofn.owner = owner;
    ofn.title = "Save As";
    ofn.filters = {{"All files", "*.*"}, {"HTML files", "*.htm;*.html"}};
    ofn.initial_dir = QFile::encodeName(folder.path()).toStdString();
    ofn.default_ext = "htm";
    return ofn;
  }

  HWND owner;
  // Removes the folder and its files when the fixture is destroyed.
  QTemporaryDir folder;
  // Starts as true, so a test expecting a disabled owner fails if the action never ran.
  bool owner_enabled_during_run = true;
};

// Finds the name field by the object name Qt's own widget file dialog gives it; a native dialog
// has no such child.
QLineEdit* name_edit(QDialog* dialog) { return dialog->findChild<QLineEdit*>("fileNameEdit"); }

TEST_F(CommonDialogTest, ATypedNameAndEnterAnswerTheFullPathAndFilter) {
  OPENFILENAME ofn = html_chooser();
  ofn.filter_index = 2;
  when_shown([](QDialog* dialog) {
    QLineEdit* edit = name_edit(dialog);
    ASSERT_NE(edit, nullptr);
    // The name has no extension, so default_ext completes it: "new page" comes back as "new
    // page.htm", with its space kept.
    QTest::keyClicks(edit, "new page");
    QTest::keyClick(edit, Qt::Key_Return);
  });
  ASSERT_TRUE(get_save_file_name(&ofn));
  EXPECT_EQ(ofn.file, path_of("new page.htm"));
  EXPECT_EQ(ofn.filter_index, 2);
  EXPECT_FALSE(owner_enabled_during_run);
  EXPECT_TRUE(is_window_enabled(owner));

  // An existing file, chosen with a pattern of another case.
  OPENFILENAME open = html_chooser();
  open.flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
  open.filter_index = 2;
  when_shown([](QDialog* dialog) {
    QTest::keyClicks(name_edit(dialog), "B.HTML");
    QTest::keyClick(name_edit(dialog), Qt::Key_Return);
  });
  ASSERT_TRUE(get_open_file_name(&open));
  EXPECT_EQ(open.file, path_of("B.HTML"));
}

TEST_F(CommonDialogTest, EscapeCancels) {
  OPENFILENAME ofn = html_chooser();
  when_shown([](QDialog* dialog) { QTest::keyClick(name_edit(dialog), Qt::Key_Escape); });
  EXPECT_FALSE(get_open_file_name(&ofn));
}

TEST_F(CommonDialogTest, TheIdentificationPanelAndActionButtonsShow) {
  OPENFILENAME ofn = html_chooser();
  ofn.identification = {{"Public id", "-//X//DTD Y//EN"}, {"System id", "y.dtd"}, {"Root", "HTML"}};
  ofn.actions = {"Use", "Use as rules"};
  ofn.second_action_enabled = false;
  // These locals carry what the action sees out of the dialog, whose widgets are looked at only
  // while it runs.
  QStringList shown;
  bool second_enabled = true;
  when_shown([&](QDialog* dialog) {
    // The name field is editable, so testing for read-only keeps it out and leaves the three
    // identification values in panel order.
    for (QLineEdit* e : dialog->findChildren<QLineEdit*>())
      if (e->isReadOnly()) shown << e->text();
    auto* second = dialog->findChild<QPushButton*>("action1");
    ASSERT_NE(second, nullptr);
    second_enabled = second->isEnabled();
    QTest::keyClicks(name_edit(dialog), "a.htm");
    // The action button accepts the dialog just as Return does, and its index, 0 here, comes back
    // in action_chosen.
    dialog->findChild<QPushButton*>("action0")->click();
  });
  ASSERT_TRUE(get_open_file_name(&ofn));
  EXPECT_EQ(shown, (QStringList{"-//X//DTD Y//EN", "y.dtd", "HTML"}));
  EXPECT_FALSE(second_enabled);
  EXPECT_EQ(ofn.action_chosen, 0);
  EXPECT_EQ(ofn.file, path_of("a.htm"));
}

TEST_F(CommonDialogTest, TheDialogStartsInTheFolderGivenWithTheNameProposed) {
  struct Case {
    std::string folder;  // empty: none given
    std::string name;
  };
  // With no folder the home folder shows, never the working folder.
  const std::string home = path_of("sub");
  const char* saved = std::getenv("HOME");
  // Copied before setenv runs, because the pointer from getenv may not outlive a change to the
  // environment.
  const std::string savedHome = saved ? saved : "";
  setenv("HOME", home.c_str(), 1);
  const std::string given = QFile::encodeName(folder.path()).toStdString();
  for (const Case& c : {Case{given, "page one.html"}, Case{"", ""}}) {
    OPENFILENAME ofn = html_chooser();
    ofn.initial_dir = c.folder;
    ofn.file = c.name;
    QString shownFolder, shownName;
    when_shown([&](QDialog* dialog) {
      auto* files = dialog->findChild<QFileDialog*>();
      ASSERT_NE(files, nullptr);
      shownFolder = files->directory().absolutePath();
      shownName = name_edit(dialog)->text();
      // The folder and name have been read by now; Escape ends the loop, and so the save call
      // below answers false.
      QTest::keyClick(name_edit(dialog), Qt::Key_Escape);
    });
    EXPECT_FALSE(get_save_file_name(&ofn));
    EXPECT_EQ(QFile::encodeName(shownFolder).toStdString(), c.folder.empty() ? home : c.folder);
    EXPECT_EQ(shownName.toStdString(), c.name);
  }
  setenv("HOME", savedHome.c_str(), 1);
}

// The detail columns were cut ("HT…nt" for "HTML document"): each file's
// size, type and date now fit their columns.
TEST_F(CommonDialogTest, TheDetailColumnsShowTheirTextsWhole) {
  OPENFILENAME ofn = html_chooser();
  QStringList cut;
  int rows = 0;
  when_shown([&](QDialog* dialog) {
    auto* tree = dialog->findChild<QTreeView*>("treeView");
    ASSERT_NE(tree, nullptr);
    QAbstractItemModel* model = tree->model();
    // The folder is read on a thread of its own.
    EXPECT_TRUE(QTest::qWaitFor([&] { return model->rowCount(tree->rootIndex()) >= 4; }, 5000));
    // The rows can arrive before the view has dealt with them, so its pending work gets a moment
    // before widths are measured.
    QTest::qWait(50);
    rows = model->rowCount(tree->rootIndex());
    for (int row = 0; row < rows; ++row)
      for (int column = 1; column < 4; ++column) {
        // Column 0, the file name, is left out; only columns 1 to 3 are measured.
        const QString text = model->index(row, column, tree->rootIndex()).data().toString();
        // A text exactly as wide as its column counts as whole; one of 80 pixels in a column of 79
        // is listed as cut.
        if (tree->fontMetrics().horizontalAdvance(text) > tree->header()->sectionSize(column)) cut << text;
      }
    QTest::keyClick(name_edit(dialog), Qt::Key_Escape);
  });
  EXPECT_FALSE(get_save_file_name(&ofn));
  // Without this an empty list would pass, since no rows means no cut texts.
  EXPECT_GE(rows, 4);
  EXPECT_TRUE(cut.isEmpty()) << cut.join(", ").toStdString();
}

TEST_F(CommonDialogTest, FolderModeAnswersTheFolderShown) {
  OPENFILENAME ofn = html_chooser();
  ofn.folder_mode = true;
  ofn.initial_dir = path_of("sub");
  // Return is pressed with no name typed, so the answer is the folder the dialog started in.
  when_shown([](QDialog* dialog) { QTest::keyClick(name_edit(dialog), Qt::Key_Return); });
  ASSERT_TRUE(get_open_file_name(&ofn));
  EXPECT_EQ(ofn.file, path_of("sub"));
}

TEST_F(CommonDialogTest, ChangedCustomColoursComeBackAfterCancel) {
  CHOOSECOLOR cc;
  cc.owner = owner;
  cc.flags = CC_RGBINIT;
  cc.rgb_result = rgb(10, 20, 30);
  cc.custom_colors.fill(rgb(255, 255, 255));
  // The button stores the current colour, set through CC_RGBINIT, in the first custom slot. The
  // dialog is then rejected, so the call answers false, yet the changed slot must still come back.
  // The white second slot shows that only one was written.
  when_shown([](QDialog* dialog) {
    for (QPushButton* b : dialog->findChildren<QPushButton*>())
      if (b->text().contains("Custom")) b->click();
    dialog->reject();
  });
  EXPECT_FALSE(choose_color(&cc));
  EXPECT_EQ(cc.custom_colors[0], rgb(10, 20, 30));
  EXPECT_EQ(cc.custom_colors[1], rgb(255, 255, 255));
  EXPECT_EQ(cc.rgb_result, rgb(10, 20, 30));

  when_shown([](QDialog* dialog) {
    // The cast relies on choose_color opening a QColorDialog; when_shown has checked only for a
    // QDialog.
    static_cast<QColorDialog*>(dialog)->setCurrentColor(QColor(1, 2, 3));
    dialog->accept();
  });
  EXPECT_TRUE(choose_color(&cc));
  EXPECT_EQ(cc.rgb_result, rgb(1, 2, 3));
  EXPECT_TRUE(is_window_enabled(owner));
}

TEST_F(CommonDialogTest, AnswerHooksAnswerAndRecordTheirRequests) {
  OPENFILENAME ofn = html_chooser();
  ofn.identification = {{"A", "one"}, {"B", "two"}, {"C", "three"}};
  // The answer holds a path, a filter index and an action index. No dialog opens, so no action is
  // queued, but default_ext is still added: "/x/y/page" becomes "/x/y/page.htm".
  test::answer_file_chooser(test::FileAnswer{"/x/y/page", 2, 1});
  ASSERT_TRUE(get_save_file_name(&ofn));
  EXPECT_EQ(ofn.file, "/x/y/page.htm");
  EXPECT_EQ(ofn.filter_index, 2);
  EXPECT_EQ(ofn.action_chosen, 1);
  // An empty answer stands for a cancelled dialog.
  test::answer_file_chooser(std::nullopt);
  EXPECT_FALSE(get_open_file_name(&ofn));

  CHOOSECOLOR cc;
  // A cancelled colour answer still delivers its custom colours, as the real dialog does.
  test::answer_color_chooser(false, {0, std::vector<COLORREF>{rgb(1, 1, 1)}});
  EXPECT_FALSE(choose_color(&cc));
  EXPECT_EQ(cc.custom_colors[0], rgb(1, 1, 1));
  test::answer_color_chooser(true, {rgb(9, 8, 7), {}});
  EXPECT_TRUE(choose_color(&cc));
  EXPECT_EQ(cc.rgb_result, rgb(9, 8, 7));

  const auto& r = test::requests();
  // Requests are kept in call order, the cancelled ones included. This must stop the test on a
  // wrong count, because the lines below index the list.
  ASSERT_EQ(r.size(), 4u);
  EXPECT_EQ(r[0].kind, test::Asked::save_file);
  EXPECT_EQ(r[0].title, "Save As");
  EXPECT_EQ(r[0].filters, ofn.filters);
  EXPECT_EQ(r[0].folder, ofn.initial_dir);
  EXPECT_EQ(r[0].texts, (std::vector<std::string>{"one", "two", "three"}));
  EXPECT_EQ(r[1].kind, test::Asked::open_file);
  EXPECT_EQ(r[2].kind, test::Asked::color);
  EXPECT_EQ(r[3].kind, test::Asked::color);
}

}  // namespace
}  // namespace qvtest
