/*
 * Stages a page and a private folder, then drives a modal dialog from inside its own loop. A test
 * opens a page, picks an image and gives describe a list of steps; the first is scheduled before
 * the dialog opens, and each schedules its successor after it has run. Once the dialog closes, the
 * property dialog held in owner applies its pending link to the page or drops it. Tests then
 * compare the files in the folder and the page as written.
 */
#include "tests/features/descriptions/description_dialog_fixture.h"

#include <unistd.h>

#include <fstream>
#include <memory>
#include <sstream>

#include "document/model/document.h"
#include "document/tree/doc_node.h"
#include "document/tree/doc_root_node.h"
#include "document/writer/doc_writer.h"
#include "features/descriptions/description_buffer.h"
#include "libnvlocal/memory_stream.h"
#include "libnvlocal/rc_save.h"
#include "platform/qt/clock.h"
#include "platform/qt/dialog_answers.h"
#include "platform/qt/dialog_ids.h"
#include "platform/qt/test_support.h"
#include "platform/qt/window.h"
#include "platform/qt/window_state.h"
#include "qv_test_paths.h"

namespace desctest {

namespace {

constexpr const char* kTitle = "Accessibility Description";
constexpr win::DWORD kStepGap = 10;

// Letters have one key for both cases, so 'c' becomes Key_A + 2, which is Key_C. For other
// printable ASCII characters Qt's key code equals the character's own.
Qt::Key key_of(char c) {
  if (c >= 'a' && c <= 'z') return static_cast<Qt::Key>(Qt::Key_A + (c - 'a'));
  return static_cast<Qt::Key>(static_cast<unsigned char>(c));
}

// Runs the steps one after another from the dialog's loop, each once the
// keys and clicks of the one before have been taken; a dialog still open
// after the last is a failure, closed with Cancel.
void schedule_steps(const std::vector<Step>& steps, size_t next) {
  // The list and the index are captured by value, because the callback runs after this call has
  // returned.
  win::test::schedule(win::get_tick_count() + kStepGap, [steps, next] {
    win::HWND dialog = win::find_window(nullptr, kTitle);
    // One callback more than there are steps is scheduled; this last one only checks that the
    // dialog has gone or is hidden.
    if (next == steps.size()) {
      if (!dialog || !win::is_window_visible(dialog)) return;
      ADD_FAILURE() << kTitle << " is still open after the last step";
      click(dialog, win::IDCANCEL);
      return;
    }
    // A failed assertion returns from the callback, so no later step is scheduled.
    ASSERT_TRUE(dialog) << kTitle << " is not open at step " << next;
    steps[next](dialog);
    schedule_steps(steps, next + 1);
  });
}

}  // namespace

void DescriptionTest::SetUp() {
  HtmlWindowTest::SetUp();
  sendSubRequests();
  folder = fs::temp_directory_path() / ("qv_descriptions_" + std::to_string(::getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder);
  // Emptied because a chosen file is remembered here and would otherwise be offered in the next
  // test.
  setrc("accessibility_description_file", "");
  win::test::clear_dialog_answers();
}

void DescriptionTest::TearDown() {
  delete owner;
  owner = nullptr;
  // A test may have taken the write permission away, and without it the folder's files cannot be
  // removed.
  fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add);
  fs::remove_all(folder);
  win::test::reset();
  HtmlWindowTest::TearDown();
}

void DescriptionTest::openPage(const std::string& body) {
  // The next describe call then makes a new property dialog for the new page.
  delete owner;
  owner = nullptr;
  // The page's base is its folder, as for a page saved there.
  ASSERT_TRUE(open("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">"
                   "<HTML><HEAD><TITLE>t</TITLE><BASE HREF=\"file://" +
                   folder.string() + "/page.htm\"></HEAD><BODY>" + body + "</BODY></HTML>"));
}

DocNode* DescriptionTest::image(int nth) {
  // The index counts down at IMG elements only: with nth 1 the first IMG lowers it to 0 and the
  // second is returned. A page with too few images gives null.
  int id = window->elementIdByName("IMG");
  for (DocNode* n = static_cast<DocNode*>(doc->root()); n; n = n->nextInTree())
    if (n->isElement() && n->elementId() == id && nth-- == 0) return n;
  return nullptr;
}

DocNode* DescriptionTest::nodeAfter(DocNode* object) {
  // Climbs until some ancestor has a next sibling: for an image alone in a P, that is the node
  // after the P. At the end of the page the result is null.
  for (DocNode* n = object; n; n = n->parent())
    if (n->next()) return n->next();
  return nullptr;
}

void DescriptionTest::describe(DocNode* object, const std::string& imagePath, const std::vector<Step>& steps,
                               bool accepted) {
  win::test::ManualClock clock;
  if (!owner) owner = new DescribedObjectDialog("Image Properties", win::HWND(), nullptr, nullptr, -1, true);
  builder_test::alerts().clear();
  // Scheduled first, because editDescription does not return until the dialog is closed.
  schedule_steps(steps, 0);
  owner->editDescription(*window, imagePath, descriptions::ObjectKind::Image, object, nodeAfter(object));
  if (!accepted) {
    owner->dropPendingLink();
    return;
  }
  owner->markApplied();
  owner->applyDescriptionLink(*window);
}

std::string DescriptionTest::savedMarkup() {
  MemoryStream stream(256);
  DocWriter writer(WriterDocument::of(*doc));
  writer.setLineEnds(1);
  writer.setPrologFlags(0);
  writer.writeTo(stream);
  std::string all(stream.data(), stream.length());
  // The folder differs from run to run.
  for (size_t at; (at = all.find(folder.string())) != std::string::npos;) all.replace(at, folder.string().size(), "{folder}");
  return all;
}

std::string DescriptionTest::read(const std::string& name) const { return file_bytes(file(name)); }

void DescriptionTest::write(const std::string& name, const std::string& bytes) const {
  std::ofstream(file(name), std::ios::binary) << bytes;
}

std::vector<std::string> DescriptionTest::shownAlerts() { return builder_test::alerts(); }

win::HWND item(win::HWND dialog, int id) { return win::get_dlg_item(dialog, id); }

void click(win::HWND dialog, int id) { win::test::mouse_click(item(dialog, id), {5, 5}); }

void type(win::HWND dialog, int id, const std::string& text) {
  win::HWND field = item(dialog, id);
  win::test::mouse_click(field, {5, 5});
  // Ctrl+End puts the caret after the existing text, so typing appends; a test that wants to
  // replace the text clears the item first.
  win::test::key_click(field, Qt::Key_End, Qt::ControlModifier);
  for (char c : text) {
    if (c == '\n') {
      win::test::key_click(field, Qt::Key_Return, Qt::NoModifier, "\r");
      continue;
    }
    win::test::key_click(field, key_of(c), Qt::NoModifier, QString(QChar(c)));
  }
}

std::string text_of(win::HWND dialog, int id) {
  win::HWND window = item(dialog, id);
  // One byte more than the length, for the terminating NUL; the resize below cuts the string to
  // the count copied.
  std::string text(static_cast<size_t>(win::get_window_text_length(window)) + 1, '\0');
  text.resize(static_cast<size_t>(win::get_window_text(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

bool enabled(win::HWND dialog, int id) { return win::is_window_enabled(item(dialog, id)); }

// A file that cannot be opened gives an empty string.
std::string file_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::string golden(const std::string& name) {
  return file_bytes(fs::path(QV_SOURCE_DIR) / "tests/fixtures/features/descriptions" / name);
}

}  // namespace desctest
