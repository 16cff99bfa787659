// The export save dialog on the platform's own file chooser, driven as a
// person drives it: the filter entries for the pattern, "Export
// Selection" only when the selection can be exported, and the question
// before an existing file is overwritten.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <functional>

#include "gui/dialogs/export_dialog.h"
#include "platform/qt/dialog_answers.h"

namespace {

namespace fs = std::filesystem;

// Each test queues its actions with whenShown and then calls run, which blocks in the dialog's own
// event loop until those actions close it. Results come back through locals captured by reference,
// which stay alive because run has not returned yet.
class ExportDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    win::test::clear_dialog_answers();
    // The process id keeps test processes running at the same time out of each other's folders.
    folder_ = fs::temp_directory_path() / ("qv_export_dialog_" + std::to_string(getpid()));
    fs::create_directories(folder_);
    std::ofstream(folder_ / "old.htm") << "old";
  }
  void TearDown() override {
    win::test::clear_dialog_answers();
    fs::remove_all(folder_);
  }
  // Acts on the modal widget once it is shown, from inside its loop.
  static void whenShown(std::function<void(QWidget*)> act) {
    // A zero timer fires only when an event loop runs, so it has to be set before the call that
    // opens the dialog. `act` is copied because whenShown has returned by then.
    QTimer::singleShot(0, [act] {
      QWidget* modal = QApplication::activeModalWidget();
      ASSERT_NE(modal, nullptr);
      act(modal);
    });
  }
  static QLineEdit* nameEdit(QWidget* dialog) { return dialog->findChild<QLineEdit*>("fileNameEdit"); }
  // Button 0 exports the whole document and button 1 the selection; a null result means there is
  // no such button.
  static QPushButton* action(QWidget* dialog, int n) {
    return dialog->findChild<QPushButton*>(QString("action%1").arg(n));
  }
  // `selection` works both ways: going in it says whether a selection can be exported, coming out
  // whether that was chosen. No path comes back when the dialog is cancelled.
  std::optional<std::string> run(const char* pattern, bool& selection) {
    return run_export_dialog(win::HWND(), "Export", pattern, folder_.c_str(), selection);
  }

  fs::path folder_;
};

TEST_F(ExportDialogTest, TheFilterEntriesFollowThePattern) {
  struct Case {
    const char* pattern;
    QStringList filters;
  } cases[] = {{"*.htm", {"All Files (*.*)", "Match Files (*.htm)"}},
               {"*.sgm", {"All Files (*.*)", "SGML Documents (*.sgm)"}}};
  for (const Case& c : cases) {
    QStringList shown;
    QString selected;
    whenShown([&](QWidget* dialog) {
      auto* files = dialog->findChild<QFileDialog*>();
      ASSERT_NE(files, nullptr);
      shown = files->nameFilters();
      selected = files->selectedNameFilter();
      QTest::keyClick(nameEdit(dialog), Qt::Key_Escape);
    });
    // Starts as true so that the false expected after the cancel must have been written by the
    // dialog.
    bool selection = true;
    EXPECT_FALSE(run(c.pattern, selection));
    EXPECT_FALSE(selection);
    EXPECT_EQ(shown, c.filters) << c.pattern;
    EXPECT_EQ(selected, c.filters[1]) << c.pattern;
  }
}

TEST_F(ExportDialogTest, ExportSelectionIsOfferedOnlyForASelection) {
  for (bool possible : {false, true}) {
    // Starts at the wrong value, so the check below fails if the action never ran.
    bool enabled = !possible;
    whenShown([&](QWidget* dialog) {
      ASSERT_NE(action(dialog, 1), nullptr);
      enabled = action(dialog, 1)->isEnabled();
      QTest::keyClicks(nameEdit(dialog), "chosen");
      QTest::mouseClick(action(dialog, possible ? 1 : 0), Qt::LeftButton);
    });
    bool selection = possible;
    std::optional<std::string> path = run("*.htm", selection);
    EXPECT_EQ(enabled, possible);
    ASSERT_TRUE(path);
    // Only "chosen" was typed; the extension was added from the pattern "*.htm".
    EXPECT_EQ(*path, (folder_ / "chosen.htm").string());
    EXPECT_EQ(selection, possible);
  }
}

TEST_F(ExportDialogTest, AnExistingFileIsOverwrittenOnlyAfterTheQuestion) {
  for (bool replace : {false, true}) {
    QString asked;
    // The inner whenShown must be queued before the click, because the click does not return until
    // the question has been answered. By then the question, not the chooser, is the active modal
    // widget.
    whenShown([&](QWidget* dialog) {
      QTest::keyClicks(nameEdit(dialog), "old.htm");
      // The question comes up inside the click; the answer is given there.
      whenShown([&](QWidget* question) {
        auto* box = qobject_cast<QMessageBox*>(question);
        ASSERT_NE(box, nullptr);
        asked = box->text();
        QTest::mouseClick(box->button(replace ? QMessageBox::Yes : QMessageBox::No), Qt::LeftButton);
      });
      QTest::mouseClick(action(dialog, 0), Qt::LeftButton);
      // "No" leaves the chooser open.
      if (!replace) QTest::keyClick(nameEdit(dialog), Qt::Key_Escape);
    });
    bool selection = false;
    std::optional<std::string> path = run("*.htm", selection);
    EXPECT_NE(asked.indexOf("old.htm"), -1) << asked.toStdString();
    // After "No" the chooser is closed with Escape, so the run ends without a path.
    EXPECT_EQ(path.has_value(), replace);
    if (path) {
      EXPECT_EQ(*path, (folder_ / "old.htm").string());
    }
  }
}

}  // namespace
