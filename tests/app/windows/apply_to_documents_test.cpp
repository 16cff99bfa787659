// Settings changed while pages are open (as the Options sheet changes
// them) reach the open windows of the program: two pages imported into
// HTML windows of the main frame.
#include "app/shell/apply_to_documents.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/settings/app_settings.h"
#include "app/shell/app_state.h"
#include "app/shell/document_windows.h"
#include "app/program/editor_application.h"
#include "app/shell/shell_hooks.h"
#include "app/windows/desktop_shell.h"
#include "app/windows/main_frame.h"
#include "document/command/command_context.h"
#include "document/command/command_dispatch.h"
#include "document/command/command_request.h"
#include "document/model/document.h"
#include "document/rules/rules_checker.h"
#include "document/tree/doc_root_node.h"
#include "h/command_numbers.h"
#include "platform/qt/message_loop.h"
#include "platform/qt/messages.h"
#include "platform/qt/test_support.h"
#include "platform/qt/window_geometry.h"
#include "qv_test_paths.h"
#include "tests/support/application_starter.h"
#include "views/docwindow/doc_view.h"

namespace {

namespace fs = std::filesystem;
using namespace win;

// Applies settings and restyling to real document windows and checks which windows they reach.
// started() brings up the application with five small pages on disk, or returns the one already
// running, and import_page() opens a page through the command chain as a user's import would. The
// tests therefore share one application and its settings, and pages imported by one test stay open
// for the next. Each test imports pages of its own and then reads the result from the windows, or
// from the application's active document.
constexpr const char* kDoctype = "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\n";

// The body goes in verbatim, so callers pass markup: page("<P>one</P>") gives the doctype line and
// then one line holding the whole document.
std::string page(const char* body) {
  return std::string(kDoctype) + "<HTML><HEAD><TITLE>T</TITLE></HEAD><BODY>" + body + "</BODY></HTML>\n";
}

// Only the first call does the set-up; later calls return the running application at once, so
// every helper may call this without caring which test runs first.
app_test::StartedApplication& started() {
  if (app_test::StartedApplication* s = app_test::started_application()) return *s;
  std::string bin = std::string(QV_BINARY_DIR) + "/bin";
  app_test::ApplicationSetup setup;
  setup.name = "apply_settings";
  setup.settings = "rules_path = " + bin + "\nstyles_path = " + bin + "\nopen_market_template_offer = /no/such.offer\n";
  setup.files = {{"alerts.scm", app_test::kNotingAlertScript},
                 {"fine.htm", page("<P>one</P>")}, {"other.htm", page("<H1>two</H1>")},
                 {"third.htm", page("<P>three</P>")}, {"back.htm", page("<P>back</P>")},
                 {"front.htm", page("<P>front</P>")}};
  setup.arguments = {"-s", "{folder}/alerts.scm"};
  setup.beforeStart = install_desktop_shell;
  app_test::StartedApplication& s = app_test::start_application(setup);
  // Batch mode has to be off before the event loop is prepared, since the main frame is not shown
  // in batch mode and these tests need windows with views.
  set_batch_mode(false);
  shell_hooks().prepareEventLoop();
  set_window_pos(main_frame()->window(), HWND(), 0, 0, 800, 600, SWP_NOZORDER);
  test::pump();
  return s;
}

// Gives null when no document has this path or the document is no DocView, so callers assert the
// result before using it. The import must be dispatched and pumped before the lookup, which goes
// by the same path string.
DocView* import_page(const char* name) {
  fs::path path = started().folder / name;
  CommandRequest import(cmd::kImport);
  import.setStringArg(path.c_str());
  dispatch_command(CommandContext::chainHead(), import);
  test::pump();
  return dynamic_cast<DocView*>(started().application->findDocumentByPath(path.c_str()));
}

// Asks the document's own checker and not the setting, so the answer changes only once the setting
// has been carried to the window.
bool checking(DocView* window) { return window->document()->rulesChecker().checking(); }

TEST(ApplyToDocuments, ACheckingSettingReachesEveryOpenWindow) {
  ASSERT_TRUE(started().application);
  // Set before the imports so that both windows open with checking off; otherwise the later
  // expectation that it is on could hold without the call under test.
  app_settings().rules_checking_always_off = true;
  DocView* fine = import_page("fine.htm");
  DocView* other = import_page("other.htm");
  ASSERT_TRUE(fine && other);
  ASSERT_TRUE(fine->currentView() && other->currentView());
  ASSERT_FALSE(checking(fine));
  ASSERT_FALSE(checking(other));

  // The setting is an off switch, so false here means that checking is to run.
  app_settings().rules_checking_always_off = false;
  apply_to_documents_rules_checking();
  EXPECT_TRUE(checking(fine));
  EXPECT_TRUE(checking(other));

  app_settings().rules_checking_always_off = true;
  apply_to_documents_rules_checking();
  EXPECT_FALSE(checking(fine));
  EXPECT_FALSE(checking(other));
}

// A window whose view-option hook notes what it gets.
class ViewOptionWindow : public DocView {
 public:
  ViewOptionWindow(Document* document, DisplayOptions* options) : DocView(document, options) {}
  // Only notes the value and does not call the base class, so the test sees the bare calls in
  // their order.
  void applyViewOption(bool on) override { seen.push_back(on); }
  std::vector<bool> seen;
};

// A window of the program over a copy of the source's page, with or
// without its frame on the screen.
ViewOptionWindow* copy_window(DocView& source, bool framed) {
  // The caller has to take the finished window out of the application and destroy it, as the test
  // below does at its end.
  auto* document = static_cast<Document*>(source.document()->clone());
  DocRootNode* from = source.document()->root();
  document->root()->copyRangeFrom(from, 0, from->length());
  auto* window = new ViewOptionWindow(document, source.displayOptions());
  window->rebuildFormatValues();
  // Without this call the window has no current view, which is how the test tells an unshown
  // window from a shown one.
  if (framed) window->createFrame();
  // Done for framed and unframed copies alike, so the unshown window is known to the application
  // too and is passed over only for want of a frame.
  window->addToApplication(nullptr);
  return window;
}

TEST(ApplyToDocuments, AViewOptionReachesEveryShownWindow) {
  DocView* third = import_page("third.htm");
  ASSERT_TRUE(third && third->currentView());
  ViewOptionWindow* first = copy_window(*third, true);
  ViewOptionWindow* second = copy_window(*third, true);
  ViewOptionWindow* unshown = copy_window(*third, false);
  ASSERT_TRUE(first->currentView() && second->currentView());
  ASSERT_FALSE(unshown->currentView());

  // Two calls with opposite values: a window reached twice by one call, or missed by one, would
  // not end up with exactly true, false.
  apply_to_documents_view_option(true);
  apply_to_documents_view_option(false);
  for (ViewOptionWindow* window : {first, second}) EXPECT_EQ(window->seen, (std::vector<bool>{true, false}));
  EXPECT_TRUE(unshown->seen.empty()) << "a window without a frame reads its settings when it gets one";

  for (ViewOptionWindow* window : {first, second, unshown}) {
    // Removal comes before destruction, so the application is not left holding a window that is
    // gone.
    started().application->removeDocument(window);
    destroy_document_window(window);
  }
  test::pump();
}

// Style scripts see the window being styled as the active document; once
// styled, a window behind another hands that back, so menus, commands and
// scripts still reach the window in front.
TEST(ApplyToDocuments, RestylingABackgroundWindowKeepsTheFrontOneActive) {
  // The import order matters: the page opened last becomes the active document, which leaves this
  // one behind it.
  DocView* back = import_page("back.htm");
  DocView* front = import_page("front.htm");
  ASSERT_TRUE(back && front);
  ASSERT_EQ(active_document(), front);
  DocNode* root = back->document()->root();
  const std::pair<const char*, std::function<void()>> restylings[] = {
      {"one node matched", [&] { back->matchStyle(root); }},
      {"every node rebuilt", [&] { back->rebuildFormatValues(); }},
      {"children refreshed", [&] { back->refreshChildFormats(root); }},
      {"every window reformatted after the Options sheet", [] { apply_to_documents_reformat(); }},
  };
  for (const auto& [name, restyle] : restylings) {
    // Puts the front window back before each case, so a restyling that fails to hand it back does
    // not spoil the cases after it.
    started().application->setActiveDocument(front);
    restyle();
    EXPECT_EQ(active_document(), front) << name;
  }
  // The window in front styles itself without switching anything.
  front->rebuildFormatValues();
  EXPECT_EQ(active_document(), front);
}

}  // namespace
