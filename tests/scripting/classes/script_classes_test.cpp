// The general editor layer's script classes in the program with its
// desktop shell, as kwscript sets it up, offscreen: key tables and handlers
// taking keys and menu commands first, script commands and the selection,
// and twins outliving their native objects.
#include <gtest/gtest.h>

#include <QImage>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/shell/app_state.h"
#include "document/command/command_context.h"
#include "document/command/command_dispatch.h"
#include "document/command/command_request.h"
#include "document/command/input_event.h"
#include "document/tree/node_path.h"
#include "gui/toolkit/list_item.h"
#include "libpsi/cons.h"
#include "libpsi/errs.h"
#include "libpsi/gcprot.h"
#include "libpsi/print.h"
#include "libpsi/psioop.h"
#include "libpsi/util.h"
#include "platform/qt/dialog_answers.h"
#include "platform/qt/menus.h"
#include "platform/qt/test_support.h"
#include "platform/qt/window.h"
#include "platform/qt/window_geometry.h"
#include "qv_test_paths.h"
#include "scripting/command_symbol_table.h"
#include "scripting/script_command_request.h"
#include "scripting/script_dialog_window.h"
#include "scripting/script_rules.h"
#include "scripting/script_startup.h"
#include "sgml/rules_registry.h"
#include "shell_fixture.h"
#include "views/docwindow/doc_view.h"
#include "views/window/view_window.h"

namespace {

using namespace shell_test;

const std::string kFixtures = std::string(QV_SOURCE_DIR) + "/tests/fixtures/scripting/";

Cell* load(const std::string& path) {
  Cell* value = psi_load(path.c_str(), false);
  gc_prot_reset();
  return value;
}

Cell* run(const std::string& text) {
  fs::path file = program().folder / "classes.scm";
  std::ofstream(file, std::ios::binary) << text;
  return load(file.string());
}

std::string written(Cell* value) { return cell_to_std_string(value, PrintMode::Write); }
std::string value_of(const char* name) { return written(symbol_value(intern(name))); }
std::string error_symbol() { return symbol_name(car(current_error_report())); }

class ScriptClasses : public ::testing::Test {
 protected:
  void SetUp() override {
    program();
    scripting::register_all_script_modules("test");
    close_all_windows();
    window_ = open_page(write_page("classes.htm", "<HTML><HEAD><TITLE>T</TITLE></HEAD><BODY><P>first</P>"
                                                  "<P>second</P></BODY></HTML>\n"));
    ASSERT_NE(window_, nullptr);
    ASSERT_NE(load(kFixtures + "show.scm"), BAD);
    ASSERT_NE(load(kFixtures + "handlers.scm"), BAD);
    ASSERT_NE(run("(define *installed* '())"), BAD);
  }
  void TearDown() override {
    run("(for-each (lambda (h) (h 'uninstall)) *installed*)");
    close_all_windows();
  }
  // Installs a handler and remembers it for TearDown.
  void install(const std::string& expression) {
    ASSERT_NE(run("(set! *installed* (cons " + expression + " *installed*)) ((car *installed*) 'install)"),
              BAD);
  }

  DocView* window_ = nullptr;
};

TEST_F(ScriptClasses, UndoOfAScriptCommandRestoresTheSelection) {
  ASSERT_TRUE(click_into(window_, "P"));
  DocNode* node = window_->selectionNode();
  ASSERT_NE(node, nullptr);
  NodeAddress before(node);
  uint32_t start = window_->selectionStart();
  // The command moves the caret on before it inserts: the page's own undo
  // of the insertion would leave the caret where the rule went.
  ASSERT_NE(run("(define moving-rule (*psioop:make-scheme-instance*))"
                "(moving-rule 'constructor (let ((class #f) (self #f)) (lambda (request)"
                "  (class 'inherit command self request)"
                "  (class 'method 'do-it self (lambda ()"
                "    (do-command 'move-char-forward) (do-command 'move-char-forward)"
                "    (do-command 'insert-horizontal-rule) #t))"
                "  (*psioop:complete-scheme-instance* self))))"
                "(define moving-handler (*psioop:make-scheme-instance*))"
                "(moving-handler 'constructor (let ((class #f) (self #f)) (lambda ()"
                "  (class 'inherit handler self)"
                "  (class 'method 'command-request->command self (lambda (r)"
                "    (if (eq? (r 'get-command-symbol) 'moving-rule) (moving-rule 'new r) #f)))"
                "  (*psioop:complete-scheme-instance* self))))"),
            BAD);
  install("(moving-handler 'new)");
  ASSERT_NE(run("(define done (do-command 'moving-rule))"), BAD);
  EXPECT_EQ(value_of("done"), "#t");
  ASSERT_NE(run("(define undone (do-command 'undo))"), BAD);
  EXPECT_EQ(value_of("undone"), "#t");
  ASSERT_NE(window_->selectionNode(), nullptr);
  EXPECT_TRUE(NodeAddress(window_->selectionNode()) == before);
  EXPECT_EQ(window_->selectionStart(), start);
}

// A key of an installed table is looked up before the application's maps
// (F7 is the application's own key), and the request a key event makes
// tells its modifiers apart: Alt as meta, independently of Control.
TEST_F(ScriptClasses, InstalledKeyTableTakesKeysFirst) {
  ASSERT_NE(run("(define *keys* '())"
                "(define key-noter (*psioop:make-scheme-instance*))"
                "(key-noter 'constructor (let ((class #f) (self #f)) (lambda ()"
                "  (class 'inherit handler self)"
                "  (class 'method 'command-request->command self (lambda (r)"
                "    (if (eq? (r 'get-command-symbol) 'noted-key)"
                "        (begin (set! *keys* (append *keys* (list (list (r 'meta-down?) (r 'control-down?)"
                "                                                         (r 'get-event-symbol))))) #t)"
                "        #f)))"
                "  (*psioop:complete-scheme-instance* self))))"
                "(define keys (command-key-table 'new))"
                "(keys 'add-key-mapping 118 #f #f #f #f 'noted-key)"
                "(keys 'add-key-mapping 118 #t #f #f #f 'noted-key)"
                "(keys 'add-key-mapping 118 #f #f #t #f 'noted-key)"
                "(keys 'install)"),
            BAD);
  install("(key-noter 'new)");
  press_key(Qt::Key_F7);
  press_key(Qt::Key_F7, Qt::ControlModifier);
  // Alt with a key comes as a system key, which the key maps leave to the
  // menus: the key event of Alt+F7 is made as the translation makes it.
  InputEvent alt(event_kind::kKeyPress);
  alt.setKey(118);
  alt.setMeta(true);
  CommandRequest request(command_symbol_table().numberOf(intern("noted-key")), &alt);
  dispatch_command(CommandContext::chainHead(), request);
  run("(keys 'uninstall)");
  EXPECT_EQ(value_of("*keys*"), "((#f #f key-press) (#f #t key-press) (#t #f key-press))");
}

TEST_F(ScriptClasses, DisableMenuItemOutsideSetUpGraysTheMainFrameItem) {
  ASSERT_NE(run("(define plain (handler 'new))"), BAD);
  int save = command_symbol_table().numberOf(intern("save"));
  win::HMENU menu = win::get_menu(main_window());
  ASSERT_TRUE(menu);
  auto grayed = [&] {
    return (win::get_menu_state(menu, static_cast<win::UINT>(save), win::MF_BYCOMMAND) & win::MF_GRAYED) != 0;
  };
  run("(plain 'enable-menu-item 'save)");
  EXPECT_FALSE(grayed());
  run("(plain 'disable-menu-item 'save)");
  EXPECT_TRUE(grayed());
  run("(plain 'enable-menu-item 'save)");
  EXPECT_FALSE(grayed());
}

// A script may keep a command's twin after the history released the
// command: every message then answers DELETED-OBJECT.
TEST_F(ScriptClasses, TwinOfACommittedCommandIsADeletedObject) {
  install("(making-handler 'new)");
  ASSERT_NE(run("(do-command 'two-rules) (define kept (car *made*))"), BAD);
  ASSERT_NE(run("(define state (kept 'get-command-state))"), BAD);
  EXPECT_EQ(value_of("state"), "done");
  ASSERT_NE(run("(do-command 'commit 1)"), BAD);
  for (const char* message : {"(kept 'get-command-state)", "(kept 'set-needs-busy #f)", "(kept 'do-it)"}) {
    EXPECT_EQ(run(message), BAD) << message;
    EXPECT_EQ(error_symbol(), "DELETED-OBJECT") << message;
  }
  collect_garbage();
}

// Each rules object holds one use of its rules in the registry: made from
// a script, from loaded rules, and given back when the collector frees an
// unreachable one or native code deletes it (its twin is then a deleted
// instance to the script that kept it).
TEST_F(ScriptClasses, RulesObjectsHoldOneUseOfTheirRules) {
  ASSERT_NE(run("(define kept (sgml-rules 'new \"qvapp4.qvr\"))"), BAD);
  ScriptRules* kept = ScriptRules::first();
  ASSERT_NE(kept, nullptr);
  CompiledRules* rules = kept->rules();
  const int uses = rules_registry().useCount(rules);
  ASSERT_NE(run("(define dropped (sgml-rules 'new \"qvapp4.qvr\"))"), BAD);
  EXPECT_EQ(ScriptRules::first()->next(), kept);
  EXPECT_EQ(rules_registry().useCount(rules), uses + 1);
  ASSERT_NE(run("(set! dropped #f)"), BAD);
  collect_garbage();
  EXPECT_EQ(ScriptRules::first(), kept);
  EXPECT_EQ(rules_registry().useCount(rules), uses);

  ScriptRules* loaded = ScriptRules::forRules(*rules);
  EXPECT_EQ(loaded->rules(), rules);
  EXPECT_NE(loaded->getMe(), nullptr);
  EXPECT_EQ(rules_registry().useCount(rules), uses + 1);
  delete loaded;
  EXPECT_EQ(rules_registry().useCount(rules), uses);

  delete kept;
  EXPECT_EQ(rules_registry().useCount(rules), uses - 1);
  EXPECT_EQ(run("(kept 'get-dtd-identifier)"), BAD);
  EXPECT_EQ(error_symbol(), "DELETED-OBJECT");
  collect_garbage();
}

// A command kept by a script for a window that has closed since is
// refused when a handler hands it to the chain, as a failing do-it is
// (and, refused, released by the chain).
TEST_F(ScriptClasses, CommandForAClosedWindowIsRefused) {
  ASSERT_NE(run("(define kept (two-rules 'new (command-request 'new 'two-rules) #t))"), BAD);
  close_all_windows();
  window_ = open_page(write_page("other.htm", "<HTML><HEAD><TITLE>O</TITLE></HEAD><BODY><P>o</P></BODY></HTML>\n"));
  ASSERT_NE(window_, nullptr);
  install("(answering-handler 'new 'late 'late-rules kept)");
  std::string exported = (program().folder / "exported.htm").string();
  ASSERT_NE(run("(define answer (do-command 'late-rules)) (define hooks *failed-hooks*)"
                "(do-command 'export \"" + exported + "\") (define page (body-of \"" + exported + "\"))"),
            BAD)
      << written(current_error_report());
  EXPECT_EQ(value_of("answer"), "#f");
  EXPECT_EQ(value_of("hooks"), "1");
  EXPECT_EQ(value_of("page"), "\"<P>o</P>\"");
}

TEST_F(ScriptClasses, RequestOfANewSymbolGetsANewNumber) {
  ASSERT_NE(run("(define fresh (command-request 'new 'classes-test-fresh-symbol))"), BAD);
  auto* request =
      static_cast<ScriptCommandRequest*>(c_object_of_instance(symbol_value(intern("fresh")), "command-request"));
  ASSERT_NE(request, nullptr);
  EXPECT_GE(request->commandNumber(), 439);
  EXPECT_EQ(command_symbol_table().symbolOf(request->commandNumber()), intern("classes-test-fresh-symbol"));
}

// The chooser's "Do It" command goes only where `file-found` accepts the
// choice (the default does); the flag makes a save chooser.
TEST_F(ScriptClasses, FileFinderDialogIssuesItsCommandWhenTheFileIsFound) {
  install("(answering-handler 'new 'chooser 'chosen-file #t)");
  ASSERT_NE(run("(define finder (file-finder-dialog 'new \"Pick a page\" 'chosen-file \"*.htm\" \"/tmp;/var\"))"
                "(define silent-finder (*psioop:make-scheme-instance*))"
                "(silent-finder 'constructor (let ((class #f) (self #f)) (lambda ()"
                "  (class 'inherit file-finder-dialog self \"Pick\" 'chosen-file \"*.htm\" \"\")"
                "  (class 'method 'file-found self (lambda () #t))"
                "  (*psioop:complete-scheme-instance* self))))"
                "(define silent (silent-finder 'new))"
                "(define saver (file-finder-dialog 'new \"Save\" 'chosen-file \"*.htm\" \"\" #t))"
                "(define given (list (finder 'get-filter-pattern) (finder 'get-paths) (finder 'get-file)))"),
            BAD);
  EXPECT_EQ(value_of("given"), "(\"*.htm\" \"/tmp;/var\" \"\")");
  std::string picked = (program().folder / "picked.htm").string();
  struct Case {
    const char* finder;
    win::test::Asked asked;
    const char* seen;  // the requests the handler saw
  } cases[] = {
      {"finder", win::test::Asked::open_file, "((chooser chosen-file))"},
      {"silent", win::test::Asked::open_file, "()"},
      {"saver", win::test::Asked::save_file, "((chooser chosen-file))"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.finder);
    win::test::clear_dialog_answers();
    win::test::answer_file_chooser(win::test::FileAnswer{picked});
    ASSERT_NE(run("(seen-and-forget) (" + std::string(c.finder) + " 'show)"
                  "(define seen (seen-and-forget))"
                  "(define chosen (list (" + c.finder + " 'get-file) (" + c.finder + " 'get-file-name)))"),
              BAD);
    ASSERT_FALSE(win::test::requests().empty());
    EXPECT_EQ(win::test::requests().back().kind, c.asked);
    EXPECT_EQ(value_of("seen"), c.seen);
    EXPECT_EQ(value_of("chosen"), "(\"" + picked + "\" \"picked.htm\")");
  }
}

ScriptDialogWindow* dialog_named(const char* name) {
  return static_cast<ScriptDialogWindow*>(c_object_of_instance(symbol_value(intern(name)), "dialog"));
}

int32_t item_id(ScriptDialogWindow* dialog, const char* identifier) { return dialog->idOfSymbol(intern(identifier)); }

// The error report of the last script error, as written.
std::string written_report() { return written(current_error_report()); }

TEST_F(ScriptClasses, DialogMethodsAtTheirEdges) {
  ASSERT_NE(run("(define d (dialog 'new \"Edges\"))"
                "(d 'new-list 'names \"Names\" 4 3 '(33) 'allow-no-selected-rows 'single-selection)"
                "(d 'new-text 'field \"Name\" 10)"
                "(d 'new-button 'ok \"OK\" 'no-command)"),
            BAD);
  ScriptDialogWindow* dialog = dialog_named("d");
  ASSERT_NE(dialog, nullptr);
  auto* list = dynamic_cast<ListItem*>(dialog->findItem(item_id(dialog, "names")));
  ASSERT_NE(list, nullptr);
  // Missing widths are 20.
  EXPECT_EQ(list->columnCount(), 3);
  EXPECT_EQ(list->columnWidth(0), 33);
  EXPECT_EQ(list->columnWidth(1), 20);
  EXPECT_EQ(list->columnWidth(2), 20);
  struct Case {
    const char* expression;
    const char* report;
  } cases[] = {
      {"(d 'set-item-dismisses 'no-control #t)", "(SLPRIMERR \"psi\" \"dialog:set-item-dismisses\" \"Unknown item.\")"},
      {"(d 'item-dismisses? 'no-control)", "(SLPRIMERR \"psi\" \"dialog:item-dismisses?\" \"Unknown item.\")"},
      {"(d 'layout-buttons '(ok) 'no-control 'no-control 'diagonal)",
       "(SLPRIMERR \"psi\" \"dialog:layout-buttons\" \"Invalid argument 5. Must be either 'vertical or "
       "'horizontal.\")"},
      {"(d 'new-list 'more \"More\" 2 1 '() 'maybe 'single-selection)",
       "(SLPRIMERR \"psi\" \"dialog:new-list\" \"Invalid argument 6. Must be either allow-no-selected-rows or "
       "require-selected-row.\")"},
      {"(d 'new-list 'more \"More\" 2 1 '() 'require-selected-row 'several)",
       "(SLPRIMERR \"psi\" \"dialog:new-list\" \"Invalid argument 7. Must be either single-selection or "
       "multiple-selection.\")"},
      {"(d 'get-list-rows 'field)",
       "(INVARGS \"psi\" \"dialog:get-list-rows\" field \"Expected control of type list but field has type "
       "check.\")"},
      {"(d 'get-item-int 'never-made)",
       "(INVARGS \"psi\" \"dialog:get-item-int\" never-made \"The dialog does not contain an item with "
       "identifier never-made.\")"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(run(c.expression), BAD) << c.expression;
    EXPECT_EQ(written_report(), c.report) << c.expression;
  }
  // More than 64 widths: the first 64 are taken.
  std::string widths;
  for (int i = 0; i < 70; ++i) widths += std::to_string(i + 1) + " ";
  ASSERT_NE(run("(d 'new-list 'wide \"Wide\" 2 70 '(" + widths + ") 'allow-no-selected-rows 'single-selection)"), BAD);
  auto* wide = dynamic_cast<ListItem*>(dialog->findItem(item_id(dialog, "wide")));
  ASSERT_NE(wide, nullptr);
  EXPECT_EQ(wide->columnWidth(63), 64);
  EXPECT_EQ(wide->columnWidth(64), 20);
}

// A dialog a script builds, shown offscreen: drawn with its items, its
// buttons clicked as a person clicks them.
TEST_F(ScriptClasses, ScriptDialogAnswersClicks) {
  install("(answering-handler 'new 'buttons 'noted-button #t)");
  ASSERT_NE(run("(define *hooks* '())"
                "(define (hook entry) (set! *hooks* (append *hooks* (list entry))))"
                "(define noting-dialog (*psioop:make-scheme-instance*))"
                "(noting-dialog 'constructor (let ((class #f) (self #f)) (lambda (title)"
                "  (class 'inherit dialog self title)"
                "  (class 'method 'pre-command-hook self (lambda (id state code)"
                "    (hook (list 'pre id state code)) (not (eq? id 'refused))))"
                "  (class 'method 'update self (lambda (flag) (hook (list 'update flag))))"
                "  (*psioop:complete-scheme-instance* self))))"
                "(define d (noting-dialog 'new \"Probe\"))"
                "(d 'new-list 'names \"Names\" 4 3 '(12 6 6) 'allow-no-selected-rows 'single-selection)"
                "(d 'set-list-rows 'names '(\"alpha\t1\tx\" \"beta\t2\ty\"))"
                "(d 'new-choice 'size \"Size\" '(\"small\" \"large\") 'names)"
                "(d 'new-text 'field \"Name\" 20 'size)"
                "(d 'new-button 'stay \"Stay\" 'no-command)"
                "(d 'new-button 'refused \"Refused\" 'noted-button)"
                "(d 'new-button 'ok \"OK\" 'noted-button)"
                "(d 'layout-buttons '(stay refused ok) 'field 'no-control 'horizontal)"
                "(seen-and-forget)"
                "(d 'show)"),
            BAD);
  pump();
  ScriptDialogWindow* dialog = dialog_named("d");
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(dialog->isVisible());
  // Showing sends update with force (the text field reports its first
  // text too).
  EXPECT_NE(value_of("*hooks*").find("(update force)"), std::string::npos) << value_of("*hooks*");
  win::HWND window = dialog->handle();
  // The buttons in a row below the text field, the list above it.
  win::RECT field{}, stay{}, ok{}, names{};
  win::get_window_rect(win::get_dlg_item(window, item_id(dialog, "field")), &field);
  win::get_window_rect(win::get_dlg_item(window, item_id(dialog, "stay")), &stay);
  win::get_window_rect(win::get_dlg_item(window, item_id(dialog, "ok")), &ok);
  win::get_window_rect(win::get_dlg_item(window, item_id(dialog, "names")), &names);
  EXPECT_GE(stay.top, field.bottom);
  EXPECT_EQ(stay.top, ok.top);
  EXPECT_GT(ok.left, stay.right);
  EXPECT_LT(names.bottom, field.top);
  QImage picture = win::test::grab(window);
  ASSERT_FALSE(picture.isNull());
  picture.save(QString::fromStdString((program().folder / "script-dialog.png").string()));
  // The list's rows are drawn: dark ink in its box.
  win::POINT origin{names.left, names.top};
  win::screen_to_client(window, &origin);
  int ink_pixels = 0;
  for (int y = origin.y; y < origin.y + (names.bottom - names.top) && y < picture.height(); ++y)
    for (int x = origin.x; x < origin.x + (names.right - names.left) && x < picture.width(); ++x)
      if (qGray(picture.pixel(x, y)) < 80) ++ink_pixels;
  EXPECT_GT(ink_pixels, 20);

  auto click = [&](const char* identifier) {
    run("(set! *hooks* '())");
    win::test::mouse_click(win::get_dlg_item(window, item_id(dialog, identifier)), win::POINT{5, 5});
    pump();
  };
  click("stay");
  EXPECT_EQ(value_of("*hooks*"), "((pre stay #t 0))");
  EXPECT_TRUE(dialog->isVisible()) << "a button without a command leaves the dialog open";
  click("refused");
  EXPECT_EQ(value_of("*hooks*"), "((pre refused #t 0))");
  ASSERT_NE(run("(define seen (seen-and-forget))"), BAD);
  EXPECT_EQ(value_of("seen"), "()") << "#f from pre-command-hook stops the command";
  EXPECT_TRUE(dialog->isVisible());
  click("ok");
  EXPECT_EQ(value_of("*hooks*"), "((pre ok #t 0))");
  ASSERT_NE(run("(set! seen (seen-and-forget))"), BAD);
  EXPECT_EQ(value_of("seen"), "((buttons noted-button))");
  EXPECT_FALSE(dialog->isVisible());
}

}  // namespace

namespace graphics {

// Where the red of the test picture shows in a grab, and the dark ink in
// the rows it spans outside it.
struct RedArea {
  int pixels = 0;
  QRect bounds;
  int inkBeside = 0;
};

RedArea red_area(const QImage& picture) {
  RedArea area;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) {
      QRgb c = picture.pixel(x, y);
      if (qRed(c) < 200 || qGreen(c) > 60 || qBlue(c) > 60) continue;
      ++area.pixels;
      area.bounds |= QRect(x, y, 1, 1);
    }
  for (int y = area.bounds.top(); area.pixels && y <= area.bounds.bottom(); ++y)
    for (int x = 0; x < picture.width(); ++x) {
      QRgb c = picture.pixel(x, y);
      if (!area.bounds.contains(x, y) && qRed(c) + qGreen(c) + qBlue(c) < 200) ++area.inkBeside;
    }
  return area;
}

std::string picture_file(const char* name, QRgb colour, int width, int height) {
  fs::path file = program().folder / name;
  QImage picture(width, height, QImage::Format_RGB32);
  picture.fill(colour);
  picture.save(QString::fromStdString(file.string()));
  return file.string();
}

std::string red_picture() { return picture_file("red.png", qRgb(255, 0, 0), 40, 30); }

// The rightmost column with dark ink (the end of the longest line).
int ink_end(const QImage& picture) {
  int end = -1;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = end + 1; x < picture.width(); ++x) {
      QRgb c = picture.pixel(x, y);
      if (qRed(c) + qGreen(c) + qBlue(c) < 200) end = x;
    }
  return end;
}

// A page whose B stands inside a line of text, shown without its tags
// (View > Show Tags), the caret put into the B.
DocView* bold_page() {
  close_all_windows();
  DocView* window = open_page(write_page("graphics.htm", "<HTML><HEAD><TITLE>G</TITLE></HEAD><BODY>"
                                                         "<P>before <B>bold</B> after</P></BODY></HTML>\n"));
  if (!window) return nullptr;
  if (window->showTags()) choose_menu_item(cmd::kShowTags);
  if (window->showTags() || !click_into(window, "B")) return nullptr;
  return window;
}

}  // namespace graphics

// A box on an element shows the picture in place of the element's text,
// in its line; remove gives the text back; a subclass answering `block`
// puts the picture on a line of its own.
TEST_F(ScriptClasses, GraphicInfoShowsItsPictureInTheView) {
  const std::string picture = graphics::red_picture();
  const std::string narrow = graphics::picture_file("green.png", qRgb(0, 160, 0), 20, 30);
  struct Case {
    const char* name;
    const char* make;  // the box, made at the caret in B
    bool ownLine;
  } cases[] = {
      {"inline", "(graphic-info 'new)", false},
      {"block", "(block-info 'new)", true},
  };
  ASSERT_NE(run("(define block-info (*psioop:make-scheme-instance*))"
                "(block-info 'constructor (let ((class #f) (self #f)) (lambda ()"
                "  (class 'inherit graphic-info self)"
                "  (class 'method 'get-format-type self (lambda () 'block))"
                "  (*psioop:complete-scheme-instance* self))))"),
            BAD);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    window_ = graphics::bold_page();
    ASSERT_NE(window_, nullptr);
    const int textInk = ink(grab_view(window_));
    ASSERT_NE(run(std::string("(define box ") + c.make + ")"
                  "(box 'set-graphic-image (graphic-image 'new \"" + picture + "\"))"),
              BAD)
        << written_report();
    pump();
    QImage shown = grab_view(window_);
    shown.save(QString::fromStdString((program().folder / (std::string("graphic-") + c.name + ".png")).string()));
    graphics::RedArea area = graphics::red_area(shown);
    // The caret at the box's left edge may cover a column or two.
    EXPECT_GE(area.pixels, 38 * 30);
    EXPECT_EQ(area.bounds.height(), 30);
    EXPECT_GE(area.bounds.width(), 38);
    EXPECT_LE(area.bounds.width(), 40);
    // "before" and "after" stay in the picture's rows only when it is
    // part of the line.
    if (c.ownLine)
      EXPECT_EQ(area.inkBeside, 0);
    else
      EXPECT_GT(area.inkBeside, 50);
    EXPECT_LT(ink(shown), textInk) << "the element's own text is not shown";
    // Another picture takes the first one's place at its own size: a
    // narrower one shortens the line it stands in.
    ASSERT_NE(run("(box 'set-graphic-image (graphic-image 'new \"" + narrow + "\"))"), BAD) << written_report();
    pump();
    QImage narrowed = grab_view(window_);
    EXPECT_EQ(graphics::red_area(narrowed).pixels, 0);
    EXPECT_EQ(graphics::ink_end(shown) - graphics::ink_end(narrowed), c.ownLine ? 0 : 20);

    ASSERT_NE(run("(box 'remove)"), BAD) << written_report();
    pump();
    QImage back = grab_view(window_);
    EXPECT_EQ(graphics::red_area(back).pixels, 0);
    // The text is back (the caret's height may differ).
    EXPECT_NEAR(ink(back), textInk, 60);
    EXPECT_GT(ink(back), ink(shown));
  }
}

// The layout asks the box's twin for its size and sends it `draw` with
// the view's drawing window handle, the box's corner and the part of it
// being painted; a subclass drawing for itself leaves the picture undrawn.
TEST_F(ScriptClasses, GraphicInfoSubclassDrawsInTheViewWindow) {
  window_ = graphics::bold_page();
  ASSERT_NE(window_, nullptr);
  const std::string picture = graphics::red_picture();
  ASSERT_NE(run("(define *drawn* '())"
                "(define drawing-info (*psioop:make-scheme-instance*))"
                "(drawing-info 'constructor (let ((class #f) (self #f)) (lambda ()"
                "  (class 'inherit graphic-info self)"
                "  (class 'method 'get-width self (lambda () 24))"
                "  (class 'method 'get-height self (lambda () 12))"
                "  (class 'method 'draw self (lambda (window corner area)"
                "    (set! *drawn* (list window corner area))))"
                "  (*psioop:complete-scheme-instance* self))))"
                "(define plain (graphic-info 'new))"
                "(define empty-size (list (plain 'get-width) (plain 'get-height)))"
                "(define box (drawing-info 'new))"
                "(box 'set-graphic-image (graphic-image 'new \"" + picture + "\"))"),
            BAD)
      << written_report();
  EXPECT_EQ(value_of("empty-size"), "(0 0)");
  pump();
  win::test::grab(window_->mainView()->drawWindow());
  pump();
  ASSERT_NE(run("(define handle (car *drawn*))"
                "(define corner (cadr *drawn*))"
                "(define area (caddr *drawn*))"
                "(define inside (and (<= (car corner) (car area)) (<= (cadr corner) (cadr area))"
                "  (<= (caddr area) (+ (car corner) 12)) (<= (cadddr area) (+ (cadr corner) 24))"
                "  (< (car area) (caddr area)) (< (cadr area) (cadddr area))))"),
            BAD)
      << value_of("*drawn*");
  EXPECT_EQ(value_of("handle"), std::to_string(window_->mainView()->drawWindow().value));
  EXPECT_EQ(value_of("inside"), "#t") << value_of("*drawn*");
  EXPECT_EQ(graphics::red_area(grab_view(window_)).pixels, 0);
}

// Without a document window there is no selection for a box to stand
// for: the constructor answers the error value.
TEST_F(ScriptClasses, GraphicInfoWithoutADocumentWindowIsAnError) {
  close_all_windows();
  EXPECT_EQ(run("(graphic-info 'new)"), BAD);
  EXPECT_EQ(written_report(), "(SLPRIMERR \"psi\" \"graphic-info:constructor\" \"no active document window\")");
}

// Pictures given to a dialog's items show in them, after the script let
// go of its pictures and the collector ran: the dialog keeps its own.
TEST_F(ScriptClasses, DialogItemsShowGraphicImages) {
  const std::string picture = graphics::red_picture();
  ASSERT_NE(run("(define d (dialog 'new \"Pictures\"))"
                "(define (red) (graphic-image 'new \"" + picture + "\"))"
                "(d 'new-label 'label (red))"
                "(d 'new-button 'button (red) 'no-command 'label)"
                "(d 'new-stack 'stack \"Stack\" 10 'button)"
                "(d 'set-stack-items 'stack (list (red) (red)))"
                "(d 'new-choice 'choice \"Choice\" (list \"text\" (red)) 'stack)"
                "(d 'new-toggle 'toggle \"Toggle\" (list (red)) 'choice)"
                "(d 'new-label 'relabelled \"text\" 'toggle)"
                "(d 'set-item-label 'relabelled (red))"
                "(define stack-texts (d 'get-stack-items 'stack))"),
            BAD)
      << written_report();
  EXPECT_EQ(value_of("stack-texts"), "(\"\" \"\")");
  collect_garbage();
  ASSERT_NE(run("(d 'show)"), BAD);
  pump();
  ScriptDialogWindow* dialog = dialog_named("d");
  ASSERT_NE(dialog, nullptr);
  win::HWND window = dialog->handle();
  QImage shown = win::test::grab(window);
  auto red_in = [&](const char* identifier) {
    win::RECT r{};
    win::get_window_rect(win::get_dlg_item(window, item_id(dialog, identifier)), &r);
    win::POINT origin{r.left, r.top};
    win::screen_to_client(window, &origin);
    return graphics::red_area(shown.copy(origin.x, origin.y, r.right - r.left, r.bottom - r.top)).pixels;
  };
  for (const char* identifier : {"label", "button", "stack", "relabelled"}) EXPECT_GT(red_in(identifier), 300) << identifier;
  // Seven pictures in all, the choice's and the toggle's entries too.
  EXPECT_GT(graphics::red_area(shown).pixels, 6 * 300);
  run("(d 'force-dismiss)");
}

// A box kept by a script after its window closed attaches to nothing
// when given its picture, nor does a box whose element was deleted since.
TEST_F(ScriptClasses, GraphicInfoOutlivingItsWindowOrElementAttachesToNothing) {
  const std::string picture = graphics::red_picture();
  struct Case {
    const char* name;
    const char* gone;  // what takes the box's place away
    bool closes;
  } cases[] = {
      {"closed window", "(do-command 'close-file)", true},
      {"deleted element", "(do-command 'select-element) (do-command 'clear)", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    window_ = graphics::bold_page();
    ASSERT_NE(window_, nullptr);
    ASSERT_NE(run(std::string("(define kept (graphic-info 'new))") + c.gone), BAD) << written_report();
    pump();
    EXPECT_EQ(active_window() == nullptr, c.closes);
    if (c.closes) window_ = open_page(write_page("other.htm", "<HTML><HEAD><TITLE>O</TITLE></HEAD><BODY>"
                                                                      "<P>other <B>page</B></P></BODY></HTML>\n"));
    ASSERT_NE(window_, nullptr);
    ASSERT_NE(run("(kept 'set-graphic-image (graphic-image 'new \"" + picture + "\"))"
                  "(define answers (list (kept 'get-width) (kept 'get-format-type)))"
                  "(kept 'remove)"),
              BAD)
        << written_report();
    EXPECT_EQ(value_of("answers"), "(40 inline)");
    pump();
    QImage shown = grab_view(window_);
    EXPECT_EQ(graphics::red_area(shown).pixels, 0);
    EXPECT_GT(ink(shown), 100) << "the page is shown";
  }
}
