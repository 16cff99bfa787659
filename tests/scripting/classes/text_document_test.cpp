// Plain-text script windows (`text-document`) in the program with its
// desktop shell, offscreen: the style a script subclass chooses is the
// style of every node of the window's document, and of no other; the
// window's operations ask the twin; status reporting shows in the status
// line.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/windows/main_frame.h"
#include "document/model/document.h"
#include "document/tree/doc_node.h"
#include "document/tree/doc_root_node.h"
#include "libpsi/cons.h"
#include "libpsi/errs.h"
#include "libpsi/gcprot.h"
#include "libpsi/print.h"
#include "libpsi/util.h"
#include "qv_test_paths.h"
#include "scripting/kw_text_doc_view.h"
#include "scripting/script_startup.h"
#include "shell_fixture.h"

namespace {

using namespace shell_test;

const std::string kFixtures = std::string(QV_SOURCE_DIR) + "/tests/fixtures/scripting/";

Cell* run(const std::string& text) {
  fs::path file = program().folder / "text_documents_run.scm";
  std::ofstream(file, std::ios::binary) << text;
  Cell* value = psi_load(file.string().c_str(), false);
  gc_prot_reset();
  return value;
}

// A text window whose make-style-id answers 3 and whose other hooks note
// that they were asked, made by the open-command a handler answers for open.
const char kStyledOpen[] = R"(
(define heard '())
(define (note! what) (set! heard (cons what heard)))
(define styled-text (*psioop:make-scheme-instance*))
(styled-text 'constructor
  (let ((class #f) (self #f))
    (lambda ()
      (class 'inherit text-document self)
      (class 'method 'make-style-id self (lambda (selection) 3))
      (class 'method 'can-backspace? self (lambda () (note! 'can-backspace?) #f))
      (class 'method 'force-inform self (lambda () (note! 'force-inform)))
      (class 'method 'close self (lambda (no-cancel) (note! (list 'close no-cancel)) 'discard))
      (class 'method 'taking-control-hook self (lambda () (note! 'taking-control-hook)))
      (class 'method 'losing-control-hook self (lambda () (note! 'losing-control-hook)))
      (class 'method 'make-affix-hook self
        (lambda (selection template) (note! (list 'make-affix-hook template)) "from script"))
      (*psioop:complete-scheme-instance* self))))
(define styled-open (*psioop:make-scheme-instance*))
(styled-open 'constructor
  (let ((class #f) (self #f))
    (lambda ()
      (class 'inherit open-command self)
      (class 'method 'make-text-document self (lambda () (styled-text 'new)))
      (*psioop:complete-scheme-instance* self))))
(define opening (*psioop:make-scheme-instance*))
(opening 'constructor
  (let ((class #f) (self #f))
    (lambda ()
      (class 'inherit handler self)
      (class 'method 'command-request->command self
        (lambda (request) (if (eq? (request 'get-command-symbol) 'open) (styled-open 'new) #f)))
      (*psioop:complete-scheme-instance* self))))
(define handler (opening 'new))
(handler 'install)
)";

// Opens the file through the handler; the classes are defined once per
// program (an instance keeps its class), the handler installed each time.
Cell* open_styled(const fs::path& text) {
  static bool defined = false;
  std::string script = defined ? std::string("(handler 'install)\n") : std::string(kStyledOpen);
  defined = true;
  return run(script + "(define opened (do-command 'open \"" + text.string() + "\"))");
}

class TextDocuments : public ::testing::Test {
 protected:
  void SetUp() override {
    program();
    scripting::register_all_script_modules("test");
    close_all_windows();
  }
  void TearDown() override {
    run("(handler 'uninstall)");
    close_all_windows();
    collect_garbage();
  }
};

TEST_F(TextDocuments, ScriptStyleReachesEveryNode) {
  fs::path text = write_page("styled.txt", "first line\nsecond line\n");
  ASSERT_NE(open_styled(text), BAD)
      << cell_to_std_string(current_error_report(), PrintMode::Write);
  pump();
  auto* window = dynamic_cast<KwTextDocView*>(active_window());
  ASSERT_NE(window, nullptr) << "the open-command's text window";
  // The layout asks the window for each node's style.
  int nodes = 0;
  for (DocNode* node = window->document()->root(); node; node = node->nextInTree()) {
    EXPECT_EQ(window->matchStyle(node), 3);
    ++nodes;
  }
  EXPECT_GT(nodes, 0);
  // A node of another document is not the script's to style.
  Document other;
  EXPECT_EQ(window->matchStyle(other.root()), window->baseMatchStyle(other.root()));
  EXPECT_NE(window->baseMatchStyle(window->document()->root()), 3);
}

// The window's own operations are the twin's to answer.
TEST_F(TextDocuments, OperationsAskTheTwin) {
  fs::path text = write_page("asked.txt", "a line\n");
  ASSERT_NE(open_styled(text), BAD)
      << cell_to_std_string(current_error_report(), PrintMode::Write);
  pump();
  auto* window = dynamic_cast<KwTextDocView*>(active_window());
  ASSERT_NE(window, nullptr) << "the open-command's text window";
  run("(set! heard '())");
  EXPECT_FALSE(window->canBackspace());
  window->remindToSave();
  EXPECT_TRUE(window->askSaveChanges(false));
  window->deactivate();
  window->activate();
  // The affix is made from the template the script answers.
  EXPECT_EQ(window->expandAffixTemplate(window->document()->root(), "plain"), "from script");
  ASSERT_NE(run("(define noted (reverse heard))"), BAD);
  EXPECT_EQ(cell_to_std_string(symbol_value(intern("noted")), PrintMode::Write),
            "(can-backspace? force-inform (close #f) losing-control-hook force-inform taking-control-hook"
            " (make-affix-hook \"plain\"))");
}

// With status reporting off the status line stays empty for the window;
// turned on again, the window's last state is shown.
TEST_F(TextDocuments, StatusReportingOffEmptiesTheStatusLine) {
  fs::path text = write_page("status.txt", "a line\n");
  ASSERT_NE(open_styled(text), BAD)
      << cell_to_std_string(current_error_report(), PrintMode::Write);
  pump();
  ASSERT_NE(dynamic_cast<KwTextDocView*>(active_window()), nullptr) << "the open-command's text window";
  ASSERT_NE(run("((active-document) 'disable-status-reporting)"), BAD);
  pump();
  EXPECT_EQ(main_frame()->statusText(), "");
  ASSERT_NE(run("((active-document) 'enable-status-reporting)"), BAD);
  pump();
  EXPECT_EQ(main_frame()->statusText(), "Rules Checking: On");
}

}  // namespace
