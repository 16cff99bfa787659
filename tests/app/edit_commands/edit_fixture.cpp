/*
 * Starts the real program once, then drives its HTML windows with messages and reads back what
 * they hold. SetUp obtains the application and replaces its alert services with ones that write to
 * a shared list, and TearDown closes the windows and restores those services. A test opens a page
 * first, since the step makers look up text in that window. The makers only build closures; play
 * schedules them on a manual clock and runs the event loop until its own quit step. Afterwards
 * body, selection, saved, alerts and beeps report the result.
 */
#include "edit_fixture.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <fstream>
#include <sstream>

#include "app/shell/alerts.h"
#include "app/program/application_main.h"
#include "app/program/program_installer.h"
#include "app/save/save_support.h"
#include "app/save/validate_command.h"
#include "app/settings/shared_display_options.h"
#include "app/windows/desktop_shell.h"
#include "app/windows/main_frame.h"
#include "application_starter.h"
#include "commands/dispatch/doc_view_dispatcher.h"
#include "commands/html/html_command_dispatcher.h"
#include "document/command/command_context.h"
#include "document/command/command_dispatch.h"
#include "document/command/command_request.h"
#include "document/tree/doc_location.h"
#include "document/tree/doc_node.h"
#include "document/tree/doc_root_node.h"
#include "document/model/document.h"
#include "document/tree/text_node.h"
#include "h/command_numbers.h"
#include "libnvlocal/app_services.h"
#include "platform/qt/menus.h"
#include "platform/qt/message_loop.h"
#include "platform/qt/messages.h"
#include "platform/qt/test_support.h"
#include "platform/qt/window_geometry.h"
#include "platform/qt/window_state.h"
#include "qv_test_paths.h"
#include "tests/support/esis_check.h"
#include "sgml/editable_rules.h"
#include "views/docwindow/doc_view.h"
#include "views/docwindow/edit_canvas.h"

extern char** environ;

namespace edit_test {
namespace {

// Steps stand apart by more than the double-click time, so that two
// clicks never make a double click.
constexpr win::DWORD kStepTime = 1000;

std::string bin_dir() { return std::string(QV_BINARY_DIR) + "/bin"; }

// One list for the whole process, because the alert handlers set in SetUp capture nothing and
// cannot reach the fixture. SetUp empties it for each test.
std::vector<std::string>& recorded() {
  static std::vector<std::string> lines;
  return lines;
}

// The array ends with a null pointer, and a null array counts as no lines. Kind "error" with the
// lines "a" and "b" is recorded as "error:a|b|".
void note(const char* kind, const char* const* lines) {
  std::string text = std::string(kind) + ":";
  for (; lines && *lines; ++lines) text.append(*lines).append("|");
  recorded().push_back(text);
}

// The first call starts the program and later calls return the same one, so settings and windows
// outlive a single test.
EditorApplication& application() {
  if (app_test::StartedApplication* s = app_test::started_application()) return *s->application;
  app_test::ApplicationSetup setup;
  setup.name = "edit_commands";
  setup.settings = "rules_path = " + bin_dir() + "\nstyles_path = " + bin_dir() +
                   "\ndefault_font_name = DejaVu Sans\ntag_font_name = DejaVu Sans\nopen_market_template_offer =\n";
  setup.batch = false;
  // The windows first, as main installs them; the starter adds the rest of
  // the program's wiring.
  setup.beforeStart = install_desktop_shell;
  // The hook runs last and gets the set-up by reference, so it can change anything filled in
  // above. It has no effect once the program has started.
  if (SetupHook hook = application_setup_hook()) hook(setup);
  return *app_test::start_application(setup).application;
}

// What esis says of a page under the product's HTML rules: empty when it
// exits 0 and prints nothing on its error output.
std::string esis_problems(const fs::path& page) {
  return esis_check::problems(page);
}

// Null when the document has no element rules or the node has a negative element id, so callers
// must test the result before using it.
const char* element_name(const DocView* window, const DocNode* node) {
  const EditableRules* rules = window->document()->elementRules();
  return rules && node->elementId() >= 0 ? rules->elementName(node->elementId()) : nullptr;
}

// The node's content in tree form.
void dump(const DocView* window, const DocNode* node, std::string& out) {
  const char* name = element_name(window, node);
  if (!node->hasText()) {
    if (name) out.append("<").append(name).append(">");
    return;
  }
  auto* text = static_cast<const TextNode*>(node);
  DocNode* child = node->firstChild();
  // A zero byte in the text marks the place of a child, and child moves along in step with these
  // marks. For a P holding "a", a B and "c", the text is a, zero, c: the zero brings in B's
  // content between the two letters.
  for (uint32_t i = 0; i < text->length(); ++i) {
    char c = text->text().data()[i];
    if (c != '\0') {
      out += c == '\r' ? std::string("\\r") : std::string(1, c);
      continue;
    }
    if (!child) continue;
    const char* childName = element_name(window, child);
    // The window's generated nodes (affixes, typing marks) are no content.
    if (child->nodeKind() == NodeKind::Affix || child->nodeKind() == NodeKind::Typing) {
      // A skipped node has used up its zero byte too. Without this step the next mark would be
      // paired with the wrong child.
      child = child->next();
      continue;
    }
    if (childName) out.append("<").append(childName).append(">");
    dump(window, child, out);
    if (childName && child->hasText()) out.append("</").append(childName).append(">");
    child = child->next();
  }
}

}  // namespace

// The static lives inside the function, so the hook can be set even while other globals are being
// initialised. It must be set before the first SetUp.
SetupHook& application_setup_hook() {
  static SetupHook hook = nullptr;
  return hook;
}

// Binary mode keeps CR LF as it stands in the file. A file that cannot be opened gives an empty
// string.
std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string page_text(const std::string& body) {
  return "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\n"
         "<HTML><HEAD><TITLE>T</TITLE></HEAD><BODY>" +
         body + "</BODY></HTML>\n";
}

void EditTest::SetUp() {
  // This must come first: the folder below is taken from the started application.
  app_ = &application();
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  // In a parameterized test both names contain a slash, as in "Keys/DeleteKeyTest" and
  // "DeleteMirrorsBackspace/JoinsParagraphs", so the path has several levels and
  // create_directories is needed.
  folder_ = app_test::started_application()->folder / (std::string(info->test_suite_name()) + "." + info->name());
  fs::create_directories(folder_);
  // Cleared after the start, so that alerts shown while the program starts do not count for the
  // test.
  recorded().clear();
  app_services().show_error_alert = [](const char* const* lines) { note("error", lines); };
  app_services().show_info_alert = [](const char* const* lines) { note("info", lines); };
  // A question is answered Cancel: rules checking stays on.
  app_services().ask_want_to_cancel = [](const char* const* lines, const char*, const char*) {
    note("question", lines);
    return 1;
  };
  beepsAtStart_ = win::test::beep_count();
}

void EditTest::TearDown() {
  // The windows close while the recording handlers are still in place, so an alert raised by
  // closing goes to the list.
  close();
  // Styles a test changed stay with the rules' shared options: the next
  // test starts from the options file again.
  forget_shared_display_options();
  install_alert_services();
  std::error_code ignored;
  fs::remove_all(folder_, ignored);
}

void EditTest::close() {
  // With no changes counted, the test's page gives closing nothing to ask about.
  if (window_) window_->setChangeCount(0);
  app_->closeEverything();
  // The window is gone by now, and the other methods take null to mean that no page is open.
  window_ = nullptr;
}

DocView* EditTest::open(const std::string& body, int width, int height) {
  return openPage(page_text(body), width, height);
}

DocView* EditTest::openPage(const std::string& text, int width, int height) {
  fs::path path = folder_ / "page.htm";
  // The stream is a temporary, closed at the end of this statement, so the whole page is on disk
  // before the import reads it. Each call overwrites the same page.htm.
  std::ofstream(path, std::ios::binary) << text;
  CommandRequest request(cmd::kImport);
  request.setStringArg(path.c_str());
  if (!dispatch_command(CommandContext::chainHead(), request)) return nullptr;
  // The result is null when no document is found under the path or when it is not a DocView.
  window_ = dynamic_cast<DocView*>(app_->findDocumentByPath(path.c_str()));
  if (!window_) return nullptr;
  if (MainFrame* frame = main_frame())
    win::set_window_pos(frame->window(), win::HWND(), 0, 0, width, height, win::SWP_NOZORDER);
  // The window takes its size and lays the page out.
  play({});
  return window_;
}

EditCanvas* EditTest::canvas() const { return window_ ? dynamic_cast<EditCanvas*>(window_->mainView()) : nullptr; }

// Two steps run at 2000 and 3000 and the quit at 4000. The quit is a step of its own, so messages
// posted by the last step are still handled. A failed ASSERT inside a step leaves only that step;
// the later ones still run.
void EditTest::play(const std::vector<Step>& steps) {
  win::test::ManualClock clock(1000);
  win::DWORD t = 1000;
  for (const Step& step : steps) win::test::schedule(t += kStepTime, step);
  win::test::schedule(t += kStepTime, [] { post_quit(0); });
  ASSERT_EQ(run_event_loop(app_), 0);
}

// Looks within one node's text at a time, so words split by an element are not found. Occurrences
// count on across nodes in tree order, and overlapping ones count too: "aa" lies twice in "aaa".
// The offset is left untouched when nothing is found.
DocNode* EditTest::find(const std::string& text, uint32_t* offset, int occurrence) const {
  if (!window_ || !window_->document()) return nullptr;
  for (DocNode* n = window_->document()->root(); n; n = n->nextInTree()) {
    if (!n->hasText()) continue;
    const CountedString& own = static_cast<TextNode*>(n)->text();
    // Built with the length because the text can hold zero bytes, at which a plain C string would
    // stop.
    std::string chars(own.data(), own.length());
    for (size_t at = chars.find(text); at != std::string::npos; at = chars.find(text, at + 1)) {
      if (occurrence-- > 0) continue;
      *offset = static_cast<uint32_t>(at);
      return n;
    }
  }
  return nullptr;
}

std::string EditTest::nameOf(const DocNode* node) const {
  const char* name = node && window_ ? element_name(window_, node) : nullptr;
  return name ? name : "";
}

// The search starts at the node itself, so BODY counts as lying in BODY; a null node does not.
bool EditTest::inBody(const DocNode* node) const {
  for (const DocNode* n = node; n; n = n->parent())
    if (nameOf(n) == "BODY") return true;
  return false;
}

// {-1, -1} stands for a position that cannot be shown, and callers test x for it. A caret at x 40,
// y 100 and height 20 gives (41, 90).
win::POINT EditTest::pointOf(DocNode* node, uint32_t offset) const {
  int32_t x = 0, y = 0, h = 0;
  EditCanvas* c = canvas();
  if (!c || !node || !c->positionToView(node, static_cast<int32_t>(offset), true, x, y, h)) return {-1, -1};
  return {x + 1, y - h / 2};
}

// The text is looked up when the step runs, not when it is made, so it is found in the page as the
// earlier steps left it. The arguments are copied because the step outlives the call.
Step EditTest::click(const std::string& text, int offset, Qt::KeyboardModifiers modifiers) {
  return [this, text, offset, modifiers] {
    uint32_t at = 0;
    DocNode* node = find(text, &at);
    ASSERT_NE(node, nullptr) << "no \"" << text << "\" in the page";
    win::POINT p = pointOf(node, at + static_cast<uint32_t>(offset));
    ASSERT_GE(p.x, 0) << "\"" << text << "\" is not laid out";
    win::test::mouse_click(canvas()->drawWindow(), p, Qt::LeftButton, modifiers);
  };
}

Step EditTest::clickAt(std::function<win::POINT()> point) {
  return [this, point] { win::test::mouse_click(canvas()->drawWindow(), point()); };
}

// Both ends are worked out before the button goes down, so the press cannot shift the second one.
Step EditTest::drag(const std::string& from, int fromOffset, const std::string& to, int toOffset) {
  return [=, this] {
    uint32_t a = 0, b = 0;
    DocNode* start = find(from, &a);
    DocNode* end = find(to, &b);
    ASSERT_TRUE(start && end) << "\"" << from << "\" or \"" << to << "\" is not in the page";
    win::POINT p = pointOf(start, a + static_cast<uint32_t>(fromOffset));
    win::POINT q = pointOf(end, b + static_cast<uint32_t>(toOffset));
    ASSERT_TRUE(p.x >= 0 && q.x >= 0) << "not laid out";
    win::HWND draw = canvas()->drawWindow();
    // Queued together: the view's mouse loop takes the moves and the
    // release as they come.
    win::test::mouse_press(draw, p);
    win::test::mouse_move(draw, {(p.x + q.x) / 2, (p.y + q.y) / 2});
    win::test::mouse_move(draw, q);
    win::test::mouse_release(draw, q);
  };
}

Step EditTest::key(Qt::Key k, Qt::KeyboardModifiers modifiers, const char* text) {
  // Copied, since the caller's pointer may no longer be valid when the step runs.
  std::string typed = text;
  return [k, modifiers, typed] {
    win::test::key_click(win::get_focus(), k, modifiers, QString::fromLatin1(typed.c_str()));
  };
}

Step EditTest::type(const std::string& text) {
  return [text] {
    for (char c : text) {
      QString typed = QString::fromLatin1(&c, 1);
      // Qt's codes for letters are those of the capitals, so "a" and "A" both give Key_A; only the
      // capital adds Shift.
      Qt::Key k = c == ' ' ? Qt::Key_Space : static_cast<Qt::Key>(typed.toUpper().at(0).unicode());
      Qt::KeyboardModifiers modifiers = typed.at(0).isUpper() ? Qt::ShiftModifier : Qt::NoModifier;
      win::test::key_click(win::get_focus(), k, modifiers, typed);
    }
  };
}

// For "ab{Enter}" the first pass types "ab" and moves to 2; the second finds the brace at 8, takes
// the five letters of the name and ends at 9. All keys of one script belong to a single step.
Step EditTest::keys(const std::string& script) {
  struct Named {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char* text;
  };
  static const Named named[] = {
      {"Enter", Qt::Key_Return, Qt::NoModifier, "\r"},  {"Backspace", Qt::Key_Backspace, Qt::NoModifier, "\b"},
      {"Delete", Qt::Key_Delete, Qt::NoModifier, ""},    {"Tab", Qt::Key_Tab, Qt::NoModifier, "\t"},
      {"ShiftTab", Qt::Key_Backtab, Qt::ShiftModifier, "\t"}, {"Up", Qt::Key_Up, Qt::NoModifier, ""},
      {"Down", Qt::Key_Down, Qt::NoModifier, ""},        {"Left", Qt::Key_Left, Qt::NoModifier, ""},
      {"Right", Qt::Key_Right, Qt::NoModifier, ""},      {"CtrlA", Qt::Key_A, Qt::ControlModifier, ""},
      {"CtrlZ", Qt::Key_Z, Qt::ControlModifier, ""},     {"CtrlY", Qt::Key_Y, Qt::ControlModifier, ""},
  };
  return [this, script] {
    for (size_t at = 0; at < script.size();) {
      size_t close = script[at] == '{' ? script.find('}', at) : std::string::npos;
      if (close == std::string::npos) {
        // Searching from the next character lets an unclosed "{" be typed as text and always moves
        // forward; otherwise the loop would stay on it.
        size_t next = std::min(script.find('{', at + 1), script.size());
        type(script.substr(at, next - at))();
        at = next;
        continue;
      }
      std::string name = script.substr(at + 1, close - at - 1);
      at = close + 1;
      const Named* found = nullptr;
      for (const Named& n : named)
        if (name == n.name) found = &n;
      ASSERT_NE(found, nullptr) << "no key named " << name;
      win::test::key_click(win::get_focus(), found->key, found->modifiers, QString::fromLatin1(found->text));
    }
  };
}

// The command is posted, not sent, so it runs from the event loop after this step has returned.
Step EditTest::menu(int command) {
  return [command] {
    MainFrame* frame = main_frame();
    ASSERT_NE(frame, nullptr);
    win::HMENU bar = win::get_menu(frame->window());
    // Sent, so the frame has handled it before the item's state is read below; otherwise the state
    // could date from an earlier selection.
    win::send_message(frame->window(), win::WM_INITMENU, static_cast<win::WPARAM>(bar.value), 0);
    win::UINT state = win::get_menu_state(bar, static_cast<win::UINT>(command), win::MF_BYCOMMAND);
    ASSERT_NE(state, static_cast<win::UINT>(-1)) << "no menu item for " << command;
    ASSERT_EQ(state & (win::MF_GRAYED | win::MF_DISABLED), 0u) << "menu item " << command << " is disabled";
    // What choosing the entry does.
    win::post_message(frame->window(), win::WM_COMMAND, static_cast<win::WPARAM>(command), 0);
  };
}

std::string EditTest::body() const {
  if (!window_ || !window_->document()) return "(no window)";
  for (DocNode* n = window_->document()->root(); n; n = n->nextInTree()) {
    const char* name = element_name(window_, n);
    if (!name || std::string(name) != "BODY") continue;
    std::string out;
    dump(window_, n, out);
    return out;
  }
  return "(no BODY)";
}

// Needs an open window. The element name is preferred, so a selection in a paragraph reads like "P
// 0-3".
std::string EditTest::selection() const {
  const DocLocation& s = window_->selection();
  const char* name = s.node() ? element_name(window_, s.node()) : nullptr;
  std::string node = name ? name : s.node() && s.node()->hasText() ? "#text" : "#other";
  return node + " " + std::to_string(s.start()) + "-" + std::to_string(s.end());
}

std::string EditTest::saved(std::string* problems) {
  fs::path target = folder_ / "saved.htm";
  // Removes the result of an earlier save, so that the file read below cannot be an old one.
  fs::remove(target);
  CommandRequest request(cmd::kSaveAs);
  request.setStringArg(target.c_str());
  if (!dispatch_command(window_, request)) return {};
  // The check reads the file as saved, before the line ends are changed in the copy returned. When
  // saving fails, problems keeps its old value.
  if (problems) *problems = esis_problems(target);
  std::string text = read_file(target);
  // Only a CR before an LF goes: "a\r\nb" becomes "a\nb", and a lone CR stays.
  for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at)) text.erase(at, 1);
  return text;
}

std::string EditTest::alerts() const {
  std::string text;
  for (const std::string& line : recorded()) text.append(line).append("\n");
  return text;
}

// The platform's count runs on through all tests, so the value taken in SetUp is subtracted.
int EditTest::beeps() const { return win::test::beep_count() - beepsAtStart_; }

}  // namespace edit_test
