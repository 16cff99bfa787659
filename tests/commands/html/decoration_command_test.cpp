// change-decor and infuse-scriptbuilder: the page goes through an outside
// procedure that rewrites its copy, and comes back as one undoable step.
// A test procedure stands for the decoration library; the infuse library
// is a small shared object built with the tests.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/settings/settings_product.h"
#include "commands/html/decoration_command.h"
#include "document/command/command_request.h"
#include "document/tree/doc_location.h"
#include "document/tree/doc_node.h"
#include "h/command_numbers.h"
#include "libnvlocal/app_services.h"
#include "libnvlocal/rc_save.h"
#include "tests/commands/html/html_window_fixture.h"

namespace {

namespace fs = std::filesystem;
using htmltest::HtmlWindowTest;

// Both page-rewriting commands are run in an HTML window, and the markup, the undo history and the
// selection are compared before and after. change-decor calls whatever procedure the test puts in
// decoration_procedures(), while infuse-scriptbuilder finds its library and procedure through
// settings. The fixture points document_path at a temporary folder of its own, so an empty folder
// afterwards shows that no working copy was left. The call counter and the alert list are
// file-level state that SetUp resets, since the procedures are plain functions.
std::string page(const std::string& head, const std::string& body) {
  return "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">"
         "<HTML><HEAD><TITLE>t</TITLE>" +
         head + "</HEAD><BODY>" + body + "</BODY></HTML>";
}

// The name alone does not mark a page as decorated. A META without CONTENT is one of the cases
// below where the procedure is not called.
const char* const kDecor = "<META NAME=\"NV.DECOR\" CONTENT=\"waves\">";

int calls = 0;

// Puts a decorated table where the page's first paragraph stood.
int decorate(win::HWND, const char* path) {
  ++calls;
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  // The file is read whole before the same path is opened for writing, because opening it with
  // trunc discards its content.
  std::string all = text.str();
  size_t at = all.find("<P>");
  // Without a paragraph the file is left as it was, and 0 reports failure to the command.
  if (at == std::string::npos) return 0;
  all.insert(at, "<DIV CLASS=\"decor\">border</DIV>");
  // The unnamed stream is destroyed at the end of this statement, so the text is written out
  // before the command is told of success.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << all;
  return 1;
}

// Counts the call but leaves the file alone, to show that an answer of 0 keeps the page unchanged.
int refuse(win::HWND, const char*) {
  ++calls;
  return 0;
}

std::vector<std::string> alerts;

class DecorationTest : public HtmlWindowTest {
 protected:
  void SetUp() override {
    HtmlWindowTest::SetUp();
    sendSubRequests();
    calls = 0;
    alerts.clear();
    // The process number in the name keeps test programs that run at the same time out of each
    // other's folders.
    folder = fs::temp_directory_path() / ("decor-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    setrc("document_path", folder.string().c_str());
    savedAlert = app_services().show_error_alert;
    app_services().show_error_alert = [](const char* const* lines) {
      // The array ends with a null pointer, and a null array counts as no lines. Each line becomes
      // an entry of its own.
      for (int i = 0; lines && lines[i]; ++i) alerts.push_back(lines[i]);
    };
  }
  void TearDown() override {
    decoration_procedures() = DecorationProcedures();
    app_services().show_error_alert = savedAlert;
    setrc("document_path", "");
    fs::remove_all(folder);
    HtmlWindowTest::TearDown();
  }

  bool folderEmpty() { return fs::is_empty(folder); }
  std::string selection() {
    // The node is identified by its address, so equal text after an undo means that the very same
    // node is selected again, not a copy of it.
    const DocLocation& s = window->selection();
    return std::to_string(reinterpret_cast<uintptr_t>(s.node())) + " " + std::to_string(s.start()) + " " +
           std::to_string(s.end());
  }

  fs::path folder;
  decltype(AppServices::show_error_alert) savedAlert = nullptr;
};

TEST_F(DecorationTest, ChangeDecorReplacesThePageAndUndoGivesItBackWithItsSelection) {
  decoration_procedures().changeDecor = decorate;
  ASSERT_TRUE(open(page(kDecor, "<P>one two</P>")));
  ASSERT_TRUE(caretBefore("two"));
  const std::string before = markup();
  const std::string selected = selection();
  const int32_t changes = window->changeCount();
  ASSERT_TRUE(dispatch(cmd::kChangeDecor));
  EXPECT_EQ(calls, 1);
  const std::string after = markup();
  EXPECT_EQ(after, "<DIV CLASS=\"decor\">border</DIV><P>one two</P>");
  // The replacement of the whole page must count as a single change.
  EXPECT_EQ(window->changeCount(), changes + 1);
  EXPECT_TRUE(folderEmpty());
  ASSERT_TRUE(dispatch(cmd::kUndo));
  EXPECT_EQ(markup(), before);
  EXPECT_EQ(selection(), selected);
  ASSERT_TRUE(dispatch(cmd::kRedo));
  EXPECT_EQ(markup(), after);
}

TEST_F(DecorationTest, NothingChangesWithoutTheMetaOrWhenTheProcedureFails) {
  struct Case {
    const char* head;
    PageRewriter procedure;
    // The expected number of calls tells a command that stopped before the procedure (0) from one
    // that called it and was turned down (1).
    int calls;
  };
  const Case cases[] = {
      {"", decorate, 0},                                     // no decoration on the page
      {"<META NAME=\"NV.DECOR\">", decorate, 0},             // no CONTENT
      {kDecor, nullptr, 0},                                  // no decoration library
      {kDecor, refuse, 1},                                   // the library answers 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.head);
    calls = 0;
    decoration_procedures().changeDecor = c.procedure;
    ASSERT_TRUE(open(page(c.head, "<P>one</P>")));
    const std::string before = markup();
    // The count is taken after the page is opened, so only a step left by the failed command would
    // alter it.
    const int undos = window->history().undoCount();
    EXPECT_FALSE(dispatch(cmd::kChangeDecor));
    EXPECT_EQ(calls, c.calls);
    EXPECT_EQ(markup(), before);
    EXPECT_EQ(window->history().undoCount(), undos);
    EXPECT_TRUE(folderEmpty());
    EXPECT_TRUE(alerts.empty());
  }
}

class InfuseTest : public DecorationTest {
 protected:
  void TearDown() override {
    // The library is released and its settings are cleared before the base class puts back the
    // folder and the alert service.
    free_infuse_library();
    setrc("infuse_dll", "");
    setrc("infuse_proc", "");
    DecorationTest::TearDown();
  }
  void load(const char* procedure) {
    setrc("infuse_dll", INFUSE_TEST_LIBRARY);
    setrc("infuse_proc", procedure);
    // The settings must be written first, because this call is what takes them over. The check
    // after it proves only that the library was loaded; a wrong procedure name gets past it and
    // shows up at dispatch.
    read_product_settings();
    ASSERT_NE(infuse_library(), nullptr);
  }
};

TEST_F(InfuseTest, TheLibrarysProcedureRewritesThePageAsOneUndoStep) {
  load("qv_test_infuse");
  ASSERT_TRUE(open(page("", "<P>a plain page</P>")));
  const std::string before = markup();
  const int undos = window->history().undoCount();
  ASSERT_TRUE(dispatch(cmd::kInfuseScriptbuilder));
  // Only the word "plain" is exchanged, so the article "a" stays in front of "infused".
  EXPECT_EQ(markup(), "<P>a infused page</P>");
  EXPECT_EQ(window->history().undoCount(), undos + 1);
  EXPECT_TRUE(folderEmpty());
  ASSERT_TRUE(dispatch(cmd::kUndo));
  EXPECT_EQ(markup(), before);
}

TEST_F(InfuseTest, AMissingProcedureIsNamedInTheAlertAndChangesNothing) {
  load("no_such_procedure");
  ASSERT_TRUE(open(page("", "<P>a plain page</P>")));
  const std::string before = markup();
  EXPECT_FALSE(dispatch(cmd::kInfuseScriptbuilder));
  // A single entry means that the alert had one line, which names both the procedure and the
  // library.
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0], std::string("Procedure \"no_such_procedure\" not found in the DLL \"") + INFUSE_TEST_LIBRARY +
                           "\".");
  EXPECT_EQ(markup(), before);
  EXPECT_TRUE(folderEmpty());
}

}  // namespace
