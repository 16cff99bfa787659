/*
 * Runs one program instance for the whole test program and drives it with files, commands, clicks
 * and keys. program() starts it on first use, and the helpers that dispatch, post or simulate
 * input finish with pump(), so a test can look at the result as soon as they return. point_in
 * turns an element name into a place in the layout, which click_into then clicks to set the focus
 * and caret for later keys. The application, its folder, the batch mode and the prepared dialog
 * answers are shared between tests, so each test has to start from closed windows.
 */
#include "shell_fixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/settings/app_settings.h"
#include "app/shell/app_state.h"
#include "app/program/application_main.h"
#include "app/program/editor_application.h"
#include "app/shell/shell_hooks.h"
#include "app/windows/desktop_shell.h"
#include "app/windows/main_frame.h"
#include "application_starter.h"
#include "document/command/command_context.h"
#include "document/command/command_dispatch.h"
#include "document/command/command_request.h"
#include "h/command_numbers.h"
#include "libnvlocal/rc_save.h"
#include "platform/qt/dialog_answers.h"
#include "platform/qt/dialog_ids.h"
#include "platform/qt/message_loop.h"
#include "platform/qt/messages.h"
#include "platform/qt/test_support.h"
#include "platform/qt/window_geometry.h"
#include "platform/qt/window_state.h"
#include "qv_test_paths.h"
#include "document/tree/doc_node.h"
#include "document/tree/doc_root_node.h"
#include "document/model/document.h"
#include "sgml/compiled_rules.h"
#include "views/docwindow/doc_view.h"
#include "views/docwindow/edit_canvas.h"
#include "views/window/view_window.h"

namespace shell_test {

Program& program() {
  static Program p;
  // A set pointer marks the start as done. It is filled in before the later steps below, so a
  // nested call from them returns here instead of starting a second application.
  if (p.application) return p;
  const std::string bin = std::string(QV_BINARY_DIR) + "/bin";
  app_test::ApplicationSetup setup;
  setup.name = "shell";
  setup.settings = "rules_path = " + bin + "\nstyles_path = " + bin +
                   "\ndefault_font_name = DejaVu Sans\ntag_font_name = DejaVu Sans\n"
                   "open_market_template_offer = /no/such.offer\n";
  // The windows first, as main installs them; the starter adds the rest of
  // the program's wiring.
  setup.beforeStart = install_desktop_shell;
  app_test::StartedApplication& started = app_test::start_application(setup);
  p.application = started.application;
  p.folder = started.folder;
  // This check does not stop the start: a load error is reported in whichever test called first,
  // and the set-up goes on.
  EXPECT_EQ(started.initializeErrors.find("Could not"), std::string::npos) << started.initializeErrors;
  set_batch_mode(false);
  shell_hooks().prepareEventLoop();
  // A fixed size keeps line breaks, screen lengths and pixel counts the same from test to test.
  win::set_window_pos(main_window(), win::HWND(), 0, 0, 900, 700, win::SWP_NOZORDER);
  pump();
  return p;
}

// A message the shell takes, such as an accelerator, is used up there and not dispatched to a
// window as well.
void pump() { win::test::pump([](win::MSG& msg) { return shell_takes_message(msg); }); }

win::HWND main_window() { return main_frame() ? main_frame()->window() : win::HWND(); }

win::HWND mdi_client() { return shell_hooks().mdiClient ? shell_hooks().mdiClient() : win::HWND(); }

fs::path copy_sample(const std::string& name) {
  fs::path page = program().folder / name;
  fs::copy_file(std::string(QV_SOURCE_DIR) + "/data/samples/welcome.htm", page,
                fs::copy_options::overwrite_existing);
  return page;
}

fs::path write_page(const std::string& name, const std::string& text) {
  fs::path page = program().folder / name;
  // The unnamed stream closes at the end of this statement, so the text is on disk before the path
  // is returned. Binary mode keeps the line ends as given.
  std::ofstream(page, std::ios::binary) << text;
  return page;
}

// A file that cannot be opened reads as an empty string, not as an error.
std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

DocView* open_page(const fs::path& page) {
  program();
  CommandRequest request(cmd::kImport);
  std::string path = page.string();
  request.setStringArg(path.c_str());
  dispatch_command(CommandContext::chainHead(), request);
  pump();
  DocView* window = active_window();
  // The window active before a failed import may still be active, so only a matching path counts
  // as success.
  return window && window->filePath() == path ? window : nullptr;
}

DocView* active_window() { return dynamic_cast<DocView*>(active_document()); }

std::vector<std::string> window_titles() {
  std::vector<std::string> titles;
  DocumentList& list = program().application->documents();
  for (uint16_t i = 0; DocumentObject* window = list.at(i); ++i) titles.push_back(window->title() ? window->title() : "");
  return titles;
}

void close_all_windows() {
  // Answers prepared before this call are dropped, so refuse_questions must come after it.
  win::test::clear_dialog_answers();
  // Batch questions answer "No" to saving.
  set_batch_mode(true);
  while (DocumentObject* window = program().application->documents().at(0)) {
    size_t before = program().application->documents().count();
    program().application->closeDocumentWindow(window);
    // An unchanged count means the window did not close; without this exit the loop would try the
    // same one forever.
    if (program().application->documents().count() == before) break;
  }
  set_batch_mode(false);
  pump();
}

bool point_in(DocView* window, const char* element, win::POINT* point) {
  auto* canvas = window ? dynamic_cast<EditCanvas*>(window->mainView()) : nullptr;
  Document* document = window ? window->document() : nullptr;
  if (!canvas || !document) return false;
  const auto& rules = document->rules()->elementRules();
  for (DocNode* node = document->root(); node; node = node->nextInTree()) {
    int id = node->elementId();
    const char* name = id >= 0 ? rules.elementName(id) : nullptr;
    if (!name || std::string(name) != element) continue;
    int32_t x = 0, y = 0, h = 0;
    // The point is half a line height above the y returned and one pixel inside the character: x
    // 40, y 60, h 20 gives (41, 50). A first match without a position ends the search, and later
    // elements of that name are not tried.
    if (!canvas->positionToView(node, 0, true, x, y, h)) return false;
    *point = {x + 1, y - h / 2};
    return true;
  }
  return false;
}

bool click_into(DocView* window, const char* element) {
  win::POINT at{0, 0};
  if (!point_in(window, element, &at)) return false;
  win::test::mouse_click(window->mainView()->drawWindow(), at);
  pump();
  return true;
}

NextWindowsMaximised::~NextWindowsMaximised() {
  close_all_windows();
  // Both the running value and the stored one are set, so that they agree.
  app_settings().max_first_doc = true;
  setrc("max_first_doc", "true");
}

void refuse_questions() {
  win::test::clear_dialog_answers();
  // Only eight questions are covered; a test that may raise more has to call this again.
  for (int i = 0; i < 8; ++i) win::test::answer_message_box(win::IDCANCEL);
}

void choose_menu_item(int command) {
  // Posted rather than sent, so the command runs from the message loop inside pump().
  win::post_message(main_window(), win::WM_COMMAND, static_cast<win::WPARAM>(command), 0);
  pump();
}

void press_key(Qt::Key key, Qt::KeyboardModifiers modifiers, const char* text) {
  win::HWND focus = win::get_focus();
  if (!focus) focus = main_window();
  win::test::key_click(focus, key, modifiers, text ? QString::fromLatin1(text) : QString());
  pump();
}

void type_text(const std::string& text) {
  for (char c : text) {
    // Qt numbers letter keys by their capitals, so "b" becomes 66, Qt::Key_B, without Shift, and
    // "B" is the same key with Shift. The typed text carries the real character.
    auto key = static_cast<Qt::Key>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    Qt::KeyboardModifiers modifiers = c >= 'A' && c <= 'Z' ? Qt::ShiftModifier : Qt::NoModifier;
    const char typed[2] = {c, '\0'};
    press_key(key, modifiers, typed);
  }
}

QImage grab_view(DocView* window) {
  ViewWindow* view = window ? window->mainView() : nullptr;
  // Without a window or view the picture is null with zero size, for which ink() returns 0.
  return view ? win::test::grab(view->drawWindow()) : QImage();
}

int ink(const QImage& picture) {
  int count = 0;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) {
      QRgb c = picture.pixel(x, y);
      // The three channels are summed: grey 60 gives 180 and counts, grey 70 gives 210 and does
      // not, nor does pure red at 255.
      count += qRed(c) + qGreen(c) + qBlue(c) < 200;
    }
  return count;
}

}  // namespace shell_test
