/*
 * Drives one shared application, its page windows and its dialogs from test code. Pages come in
 * through the import command and are looked up again by path. Mouse and key input is synthesized,
 * then the message queue is pumped, so a test can check the effect as soon as the helper returns.
 */
#include "proofing_windows.h"

#include <gtest/gtest.h>

#include <QChar>
#include <QImage>
#include <QString>

#include <cstdlib>
#include <fstream>

#include "app/program/editor_application.h"
#include "app/windows/desktop_shell.h"
#include "document/command/command_dispatch.h"
#include "document/command/command_request.h"
#include "gui/toolkit/dialog_base.h"
#include "gui/toolkit/dialog_registry.h"
#include "h/command_numbers.h"
#include "platform/qt/dialog_answers.h"
#include "platform/qt/dialog_ids.h"
#include "platform/qt/test_support.h"
#include "platform/qt/window.h"
#include "platform/qt/window_state.h"
#include "qv_test_paths.h"
#include "views/docwindow/doc_view.h"

namespace proofing_test {

namespace fs = std::filesystem;

app_test::StartedApplication& started() {
  if (app_test::StartedApplication* s = app_test::started_application()) return *s;
  app_test::ApplicationSetup setup = app_test::page_windows_setup("proofing_windows");
  // Must be set before start_application(), which takes the setup.
  setup.beforeStart = install_desktop_shell;
  return app_test::start_application(setup);
}

fs::path fixtures() { return fs::path(QV_SOURCE_DIR) / "tests/fixtures/proofing"; }

DocView* import_page(const fs::path& page) {
  EditorApplication* app = started().application;
  CommandRequest request(cmd::kImport);
  request.setStringArg(page.c_str());
  // Sent to the head of the command chain, not to a view, so it works with no page open.
  dispatch_command(CommandContext::chainHead(), request);
  return dynamic_cast<DocView*>(app->findDocumentByPath(page.c_str()));
}

// When the import fails, the active document stays as it was.
DocView* open_active_page(const fs::path& page) {
  DocView* view = import_page(page);
  if (view) started().application->setActiveDocument(view);
  return view;
}

void close_pages_unsaved(std::initializer_list<int> dialogs) {
  for (int number : dialogs) dialog_registry().deleteDialog(number);
  // Answers left by the test would otherwise be taken ahead of the No answers queued next; the
  // second clear drops those that no page asked for.
  win::test::clear_dialog_answers();
  for (int i = 0; i < 4; ++i) win::test::answer_message_box(win::IDNO);  // a changed page is not saved
  started().application->closeEverything();
  win::test::clear_dialog_answers();
}

void make_lexicon_folder(const fs::path& folder, const char* hunspellFixture) {
  fs::create_directories(folder);
  fs::copy_file(fs::path(QV_BINARY_DIR) / "lexicons/eng.env", folder / "eng.env",
                fs::copy_options::overwrite_existing);
  // The lexicon file only names the fixture by its path, so the fixture must stay in place while
  // the folder is used.
  std::ofstream(folder / "usa00.lex") << "QVLEX 1\nlanguage 1\nhunspell " << (fixtures() / hunspellFixture).string()
                                      << "\n";
}

void click(win::HWND control, win::POINT at) {
  win::test::mouse_click(control, at);
  win::test::pump();
}

// Aims near the middle of a row: row 2 is clicked at y = 38, within its 30 to 44.
void click_row(win::HWND list, int row) { click(list, {10, 8 + row * 15}); }

void type_into(win::HWND edit, const std::string& text) {
  win::set_focus(edit);
  win::test::key_click(edit, Qt::Key_End);
  // The caret is at the end, so one Backspace per character empties the field.
  for (int n = win::get_window_text_length(edit); n > 0; --n) win::test::key_click(edit, Qt::Key_Backspace);
  for (char c : text) {
    // Each byte is one Latin-1 character; UTF-8 text beyond ASCII would be typed wrongly.
    const QChar typed = QChar::fromLatin1(c);
    win::test::key_click(edit, static_cast<Qt::Key>(typed.toUpper().unicode()), Qt::NoModifier, QString(typed));
  }
  win::test::pump();
}

std::vector<std::string> list_rows(DialogBase* dialog, int32_t list) {
  std::vector<std::string> rows;
  for (int i = 0; i < dialog->listRowCount(list); ++i) rows.push_back(dialog->listCellText(list, i, 0));
  return rows;
}

void expect_golden(DialogBase* dialog, const char* name) {
  QImage grabbed = win::test::grab(dialog->handle());
  const fs::path golden = fixtures() / name;
  // Saved before the golden is read, so an updating run compares the grab with itself.
  if (std::getenv("QV_UPDATE_EXPECTED")) grabbed.save(QString::fromStdString(golden.string()));
  QImage expected(QString::fromStdString(golden.string()));
  // Ends only this helper; the calling test runs on.
  ASSERT_FALSE(expected.isNull()) << golden;
  EXPECT_TRUE(grabbed.convertToFormat(QImage::Format_RGB32) == expected.convertToFormat(QImage::Format_RGB32))
      << name << " differs; the grab: " << grabbed.width() << "x" << grabbed.height();
}

}  // namespace proofing_test
