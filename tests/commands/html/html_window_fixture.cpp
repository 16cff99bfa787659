/*
 * Runs a request against an HTML window and turns the dispatcher's answer into a short string a
 * test can compare. SetUp puts recording hooks where sub-requests, the colour chooser and beeps
 * would go; the hooks capture nothing and reach the running test through one file-level pointer. A
 * test then calls open(), which fills `window`, before using outcome(), dump(), caretBefore() or
 * dispatch(), since these use the window without checking it. TearDown takes the window down first
 * and then puts the global tables and hooks back.
 */
#include "tests/commands/html/html_window_fixture.h"

#include <cxxabi.h>

#include <cstdlib>
#include <typeinfo>

#include "app/program/program_installer.h"
#include "commands/dispatch/doc_view_dispatcher.h"
#include "commands/html/html_command_dispatcher.h"
#include "commands/html/html_request_rewriting.h"
#include "document/command/command_dispatch.h"
#include "document/command/command_request.h"
#include "document/command/command_shell_hooks.h"
#include "document/command/edit_command.h"
#include "document/model/document.h"
#include "document/tree/doc_location.h"
#include "document/tree/doc_node.h"
#include "document/tree/doc_root_node.h"
#include "document/tree/text_node.h"
#include "h/command_names.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "libpsi/arg_cursor.h"

namespace htmltest {

const char* const kPage =
    "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">"
    "<HTML><HEAD><TITLE>t</TITLE></HEAD><BODY><P>one two three</P><P>four five</P></BODY></HTML>";

const char* const kHeadOnlyPage =
    "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">"
    "<HTML><HEAD><TITLE>t</TITLE></HEAD></HTML>";

namespace {

HtmlWindowTest* current = nullptr;

// Names the command's dynamic class, so outcome() can report which command a request produced.
std::string class_name(const EditCommand* command) {
  int status = 0;
  char* name = abi::__cxa_demangle(typeid(*command).name(), nullptr, nullptr, &status);
  // The characters are copied before free() releases the buffer that __cxa_demangle allocated. If
  // demangling fails, `name` is null, free() does nothing with it and the raw type name is used.
  std::string out = status == 0 && name ? name : typeid(*command).name();
  std::free(name);
  return out;
}

// Stands in for the real sender. It answers true without running anything, so the HTML row that
// issued the request goes on as if it had been carried out.
bool record_sub_request(HtmlView&, CommandRequest& request) {
  std::string text = command_name(request.commandNumber());
  if (const char* s = request.stringArg()) text += std::string(" ") + s;
  if (current) current->subRequests.push_back(text);
  return true;
}

}  // namespace

void HtmlWindowTest::SetUp() {
  EditingTest::SetUp();
  current = this;
  install_command_dispatchers();
  install_html_command_dispatcher();
  set_html_sub_request_sender(record_sub_request);
  // Logs the call among the sub-requests, so outcome() shows it as " then (colour chooser)", and
  // returns no colour.
  set_font_color_chooser([](DocNode*) -> std::optional<std::string> {
    if (current) current->subRequests.push_back("(colour chooser)");
    return std::nullopt;
  });
  command_shell_hooks().beepRefusal = [] {
    if (current) ++current->beeps;
  };
}

void HtmlWindowTest::TearDown() {
  // The window was given a document that the base fixture imported, so it goes before the base
  // class tears down.
  window.reset();
  set_html_sub_request_sender(nullptr);
  set_font_color_chooser(nullptr);
  // Both tables are global; fresh ones keep a test's replacements from reaching the next test.
  html_command_entries() = HtmlCommandEntries();
  font_command_factories() = FontCommandFactories();
  current = nullptr;
  EditingTest::TearDown();
}

// Works only after SetUp, which installs the recorder. The colour chooser still logs to
// subRequests afterwards.
void HtmlWindowTest::sendSubRequests() { set_html_sub_request_sender(nullptr); }

bool HtmlWindowTest::open(const std::string& page, std::unique_ptr<HtmlView> made) {
  bool imported = false;
  Document* document = importPage(page, imported);
  // The assignment destroys the window of an earlier open(), so a test may open pages in a loop.
  // The window is made even when the import failed, so callers must check the result.
  window = made ? std::move(made) : makeWindow();
  window->setDocument(document);
  doc->setCheckingMode(1);
  return imported;
}

std::string HtmlWindowTest::outcome(CommandRequest& request) {
  // The logs are emptied first, so the answer tells of this request alone.
  dialogs.clear();
  subRequests.clear();
  beeps = 0;
  EditCommand* made = nullptr;
  bool passOn = false;
  int kind = -1;
  // Cleared here so that the check near the end sees only a mark made during this request.
  window->clearMenuNeedsSetup();
  catch_frame([&] { made = html_command_for_request(*window, request, passOn); },
              [&] {
                // The kind is read before the pending failure is cleared; clearing it keeps this
                // failure out of later calls.
                kind = current_failure() ? current_failure()->kind() : -2;
                set_pending_failure(nullptr);
              });
  std::string out;
  // The order decides the answer: a failure outranks passing on, and the silent cancel is picked
  // out before the numbered failures. For a handled request a beep outranks a dialog, and only the
  // first dialog is named.
  if (kind == AppFail::Silent)
    out = "refused";
  else if (kind >= 0)
    out = "failed " + std::to_string(kind);
  else if (passOn)
    out = "pass";
  else if (!made)
    out = "not handled";
  else if (made == handled_command())
    out = beeps ? "beep" : dialogs.empty() ? "handled" : "dialog " + std::to_string(dialogs.front());
  else
    out = class_name(made);
  for (const std::string& sub : subRequests) out += " then " + sub;
  if (made && !passOn && !window->menuNeedsSetup()) out += " (menus not marked)";
  // handled_command() is a shared marker, compared by address and not to be deleted; any other
  // command belongs to the caller here.
  if (made && made != handled_command()) delete made;
  return out;
}

// A test may cut this string at "\nselection " to get the tree bytes alone, so keep that
// separator.
std::string HtmlWindowTest::dump() {
  const DocLocation& s = window->selection();
  return treeBytes() + "\nselection " + std::to_string(s.start()) + " " + std::to_string(s.end()) + " undo " +
         std::to_string(window->history().undoCount()) + " redo " + std::to_string(window->history().redoCount());
}

// Each node's text is searched by itself, so text that runs across two nodes is not found. In
// kPage "two" is found at offset 4 of "one two three", and the caret is set at 4, 4.
bool HtmlWindowTest::caretBefore(const std::string& text) {
  for (DocNode* n = static_cast<DocNode*>(doc->root()); n; n = n->nextInTree()) {
    if (!n->hasText()) continue;
    std::string own(static_cast<TextNode*>(n)->text().data(), n->length());
    size_t at = own.find(text);
    if (at == std::string::npos) continue;
    window->setSelectionAt(n, static_cast<uint32_t>(at), static_cast<uint32_t>(at));
    return true;
  }
  return false;
}

bool HtmlWindowTest::dispatch(CommandRequest& request) { return dispatch_command(window.get(), request); }

bool HtmlWindowTest::openForUndoRedo(const std::string& fixture, undo_property::Subject& subject) {
  if (!open(fixtureText(fixture))) return false;
  window->history().setUndoLimit(1000);
  // The callbacks hold `this` and read `window` when called, so the subject must not outlive the
  // fixture. Snapshots use the tree bytes, not dump(), which leaves selection and undo counts out
  // of the comparison.
  subject.snapshot = [this] { return treeBytes(); };
  subject.fault = [this] { return treeFault(); };
  subject.undoCount = [this] { return window->history().undoCount(); };
  subject.dispatch = [this](CommandRequest& r) { return dispatch(r); };
  return true;
}

std::string HtmlWindowTest::outcomeOf(int16_t number, const char* text) {
  CommandRequest request(number);
  // A null text leaves the string argument unset, which is not the same as passing an empty one.
  if (text) request.setStringArg(text);
  return outcome(request);
}

}  // namespace htmltest
