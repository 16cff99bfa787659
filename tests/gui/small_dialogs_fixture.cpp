/*
 * Gives dialog tests an active window whose document can be switched, plus helpers that work real
 * controls by mouse and keyboard. The window hook finds the test through a file-level pointer and
 * reports no window until activate is given a document. Parsed and plain documents stay with the
 * fixture until TearDown, so the raw pointers handed out last for the whole test.
 */
#include "tests/gui/small_dialogs_fixture.h"

#include "document/build/document_builder.h"
#include "document/build/document_builder_target.h"
#include "platform/qt/combo_box_control.h"
#include "platform/qt/message_loop.h"
#include "platform/qt/messages.h"
#include "platform/qt/test_support.h"
#include "platform/qt/window.h"
#include "platform/qt/window_state.h"

namespace guitest {

namespace {

SmallDialogsTest* current = nullptr;

}  // namespace

void SmallDialogsTest::SetUp() {
  BuilderTest::SetUp();
  // Comes before the hook below because the dispatcher's destructor resets the whole shell link,
  // which also removes that hook.
  dispatcher_.emplace();
  window.object = std::make_unique<DocumentObject>();
  current = this;
  shell_link().activeDocumentWindow = []() -> DocumentWindowLink* {
    return current && current->windowActive ? &current->window : nullptr;
  };
  owner_ = make_frame(50, 50, 600, 500);
}

void SmallDialogsTest::TearDown() {
  win::test::reset();
  win::test::pump();
  // Dropped while the test pointer is still set; the undo object and documents go only after the
  // hooks are gone.
  dispatcher_.reset();
  current = nullptr;
  window.doc = nullptr;
  window.object.reset();
  documents_.clear();
  BuilderTest::TearDown();
}

Document* SmallDialogsTest::parse(const std::string& page) {
  auto document = std::make_unique<Document>();
  bool ok = false;
  {
    DocumentTarget target(*document);
    DocumentBuilder builder;
    ok = builder_test::parse_stream(builder, target, page);
  }
  // On failure the local pointer frees the document, and nothing is added to the list.
  if (!ok || !document->rules()) return nullptr;
  // The list holds pointers, so its growth does not move documents already handed out.
  documents_.push_back(std::move(document));
  return documents_.back().get();
}

Document* SmallDialogsTest::plainDocument() {
  documents_.push_back(std::make_unique<Document>());
  return documents_.back().get();
}

void SmallDialogsTest::activate(Document* document) {
  window.doc = document;
  windowActive = document != nullptr;
}

std::string control_text(win::HWND control) {
  char text[512] = {};
  win::get_window_text(control, text, sizeof text);
  return text;
}

void click(win::HWND control) {
  win::test::mouse_click(control, {5, 5});
  win::test::pump();
}

void type_text(win::HWND edit, const std::string& text) {
  win::set_focus(edit);
  win::test::key_click(edit, Qt::Key_End);
  // One Backspace per character read back: "abc" takes three, starting from the end.
  for (size_t n = control_text(edit).size(); n > 0; --n) win::test::key_click(edit, Qt::Key_Backspace);
  for (char c : text) {
    const QChar typed = QChar::fromLatin1(c);
    // Qt's letter key codes match the capitals, so 'a' is sent as Key_A with the text "a".
    win::test::key_click(edit, static_cast<Qt::Key>(typed.toUpper().unicode()), Qt::NoModifier, QString(typed));
  }
  win::test::pump();
}

// Rows are taken as 15 pixels high, so row 2 is hit at y 38.
win::POINT list_row_point(int n) { return {10, 8 + n * 15}; }

void choose_entry(win::HWND combo, int n) {
  win::set_focus(combo);
  const int current = static_cast<int>(win::send_message(combo, win::CB_GETCURSEL, 0, 0));
  // At most one loop runs: from 1 to 3 sends two Downs, from 3 to 1 two Ups. With nothing chosen
  // the index is -1, so reaching 0 takes one Down.
  for (int i = current; i < n; ++i) win::test::key_click(combo, Qt::Key_Down);
  for (int i = current; i > n; --i) win::test::key_click(combo, Qt::Key_Up);
  win::test::pump();
}

}  // namespace guitest
