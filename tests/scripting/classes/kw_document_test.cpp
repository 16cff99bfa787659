// Script document windows (`kw-document`) in the program with its desktop
// shell, offscreen: the hook protocol a script subclass takes over, as a
// person meets it (the window's close box, the Insert Element list, the
// frame's menu bar, a click on a tag), and the rules objects a closing
// window gives back.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "app/program/editor_application.h"
#include "app/shell/app_state.h"
#include "document/command/input_event.h"
#include "document/model/document.h"
#include "document/rules/rules_check_state.h"
#include "document/rules/rules_checker.h"
#include "document/tree/doc_node.h"
#include "document/tree/doc_root_node.h"
#include "document/tree/generated_nodes.h"
#include "gui/element_dialogs/insert_element_dialog.h"
#include "gui/toolkit/dialog_registry.h"
#include "gui/toolkit/list_item.h"
#include "h/command_numbers.h"
#include "h/dialog_numbers.h"
#include "libpsi/cons.h"
#include "libpsi/errs.h"
#include "libpsi/gcprot.h"
#include "libpsi/print.h"
#include "libpsi/psioop.h"
#include "libpsi/util.h"
#include "platform/qt/dialog_answers.h"
#include "platform/qt/dialog_ids.h"
#include "platform/qt/menus.h"
#include "platform/qt/message_loop.h"
#include "platform/qt/messages.h"
#include "platform/qt/test_support.h"
#include "qv_test_paths.h"
#include "scripting/kw_doc_view.h"
#include "scripting/kw_import_command.h"
#include "scripting/script_rules.h"
#include "scripting/script_startup.h"
#include "sgml/compiled_rules.h"
#include "sgml/editable_rules.h"
#include "sgml/rules_registry.h"
#include "styles/affix_record.h"
#include "styles/display_options.h"
#include "styles/format_value.h"
#include "styles/style_record.h"
#include "shell_fixture.h"
#include "views/docwindow/document_frame.h"
#include "views/docwindow/edit_canvas.h"
#include "views/layout/layout_engine.h"
#include "views/layout/text_run.h"

namespace {

using namespace shell_test;

const std::string kFixtures = std::string(QV_SOURCE_DIR) + "/tests/fixtures/scripting/";

// A page whose document type names the rules, as the general import
// needs; the second paragraph holds an entity reference.
const char kPage[] =
    "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\">\n"
    "<HTML><HEAD><TITLE>T</TITLE></HEAD><BODY><P>first</P><P>fish &amp; chips</P><UL><LI>item</LI></UL></BODY>"
    "</HTML>\n";

Cell* load(const std::string& path) {
  Cell* value = psi_load(path.c_str(), false);
  gc_prot_reset();
  return value;
}

Cell* run(const std::string& text) {
  fs::path file = program().folder / "kw_documents_run.scm";
  std::ofstream(file, std::ios::binary) << text;
  return load(file.string());
}

std::string written(Cell* value) { return cell_to_std_string(value, PrintMode::Write); }
std::string value_of(const char* name) { return written(symbol_value(intern(name))); }
// What the probe's hooks were sent since the last call.
std::string sent() {
  run("(define sent (sent-and-forget))");
  return value_of("sent");
}

KwDocView* window_of(const char* variable) {
  auto* native = static_cast<ScriptObj*>(c_object_of_instance(symbol_value(intern(variable)), "kw-document"));
  return dynamic_cast<KwDocView*>(native);
}

DocNode* first_node(DocView* window, bool (*wanted)(const DocView&, const DocNode&)) {
  for (DocNode* node = window->document()->root(); node; node = node->nextInTree())
    if (wanted(*window, *node)) return node;
  return nullptr;
}

bool is_reference(const DocView&, const DocNode& node) { return node.isReference(); }
bool is_list_item(const DocView& window, const DocNode& node) {
  int id = node.elementId();
  const char* name = id >= 0 ? window.document()->rules()->elementRules().elementName(id) : nullptr;
  return name && std::string(name) == "LI";
}
bool is_paragraph(const DocView& window, const DocNode& node) {
  int id = node.elementId();
  const char* name = id >= 0 ? window.document()->rules()->elementRules().elementName(id) : nullptr;
  return name && std::string(name) == "P";
}

class KwDocuments : public ::testing::Test {
 protected:
  void SetUp() override {
    program();
    scripting::register_all_script_modules("test");
    close_all_windows();
    ASSERT_NE(load(kFixtures + "show.scm"), BAD);
    ASSERT_NE(load(kFixtures + "kw_documents.scm"), BAD);
  }
  void TearDown() override {
    run("(forget-answers)");
    close_all_windows();
    collect_garbage();
  }
  // A window of the script subclass on a fresh copy of the page, the
  // active one, with what its opening sent forgotten.
  KwDocView* openProbe(const char* name = "probe.htm") {
    page_ = write_page(name, kPage);
    if (run("(define probe (probe-document 'new (sgml-rules 'new \"qvapp4.qvr\")))") == BAD) return nullptr;
    KwDocView* window = window_of("probe");
    if (!window || !import_kw_document(page_.string(), window)) return nullptr;
    pump();
    sent();
    return window;
  }

  fs::path page_;
};

// The hook answers that decide for the window: the
// command a request becomes, the untitled name, the exclusion list.
TEST_F(KwDocuments, HookAnswersAtTheirEdges) {
  KwDocView* window = openProbe();
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(click_into(window, "P"));
  sent();
  const int changes = window->changeCount();
  struct Case {
    const char* answer;      // what command-request->command answers
    const char* doCommand;   // what do-command then answers
  } cases[] = {
      {"#t", "#t"},                   // handled without a command
      {"*unspecified*", "#f"},        // refused silently
      {"#f", "#f"},                   // nobody takes it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    ASSERT_NE(run(std::string("(forget-answers) (answer! 'command-request->command ") + c.answer +
                  ") (define done (probe 'do-command 'insert-element \"B\"))"),
              BAD)
        << written(current_error_report());
    EXPECT_EQ(value_of("done"), c.doCommand);
    EXPECT_EQ(sent(), "((command-request->command insert-element))");
    EXPECT_EQ(window->changeCount(), changes) << "no command ran";
  }
  // The class's own method makes the window's command.
  ASSERT_NE(run("(forget-answers) (define done (probe 'do-command 'insert-element \"B\"))"), BAD);
  EXPECT_EQ(value_of("done"), "#t");
  EXPECT_GT(window->changeCount(), changes);

  ASSERT_NE(run("(answer! 'make-untitled-name 5)"), BAD);
  EXPECT_EQ(window->makeUntitledName(), "");
  ASSERT_NE(run("(answer! 'make-untitled-name \"Mine\")"), BAD);
  EXPECT_EQ(window->makeUntitledName(), "Mine");

  // An element of the rules, a name they do not know, a number: the
  // first is excluded, the second ignored, the third reported.
  ASSERT_NE(run("(answer! 'make-exclusion-list '(\"B\" \"NOSUCH\" 7 \"I\"))"), BAD);
  const EditableRules& rules = window->document()->rules()->elementRules();
  RulesCheckState skip(9, &rules);
  sent();
  win::test::clear_dialog_answers();
  win::test::answer_message_box(win::IDOK);  // the error report's box
  window->excludeFromInsertLists(RulesChecker::kSurroundList, skip);
  EXPECT_EQ(sent(), "((make-exclusion-list surround))");
  ASSERT_EQ(skip.count(), 1);
  EXPECT_EQ(skip.symbol(0), rules.elementIndexByName("B"));
  EXPECT_NE(written(previous_error_report()).find("kw-document:make-exclusion-list"), std::string::npos)
      << written(previous_error_report());
}

// With the ask-for-style-ids flag off (as made) only references are asked
// about, and only with make-entity-style-id.
TEST_F(KwDocuments, StyleChoiceAsksOnlyForReferences) {
  KwDocView* window = openProbe();
  ASSERT_NE(window, nullptr);
  ASSERT_FALSE(window->askForStyleIds());
  DocNode* paragraph = first_node(window, is_paragraph);
  DocNode* reference = first_node(window, is_reference);
  ASSERT_NE(paragraph, nullptr);
  ASSERT_NE(reference, nullptr);
  const uint16_t plain = window->baseMatchStyle(paragraph);
  EXPECT_EQ(window->matchStyle(paragraph), plain);
  EXPECT_EQ(sent(), "()");
  EXPECT_EQ(window->matchStyle(reference), window->baseMatchStyle(reference));
  EXPECT_EQ(sent(), "((make-entity-style-id))");
}

// The selection set-selection is given lives for the message only: a
// script that keeps it holds a deleted object, and the caret moved.
TEST_F(KwDocuments, SelectionKeptFromSetSelectionIsDeleted) {
  KwDocView* window = openProbe();
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(click_into(window, "P"));
  ASSERT_NE(window->selectionNode(), nullptr);
  EXPECT_EQ(run("(*kept-selection* 'get-text)"), BAD);
  EXPECT_EQ(symbol_name(car(current_error_report())), std::string("DELETED-OBJECT"));
  ASSERT_NE(run("(set! *kept-selection* #f)"), BAD);
  collect_garbage();
}

// The script's answer to make-affix-hook is the template the affix is
// made from; the class's own answer keeps the style's.
TEST_F(KwDocuments, AffixTextComesFromTheScript) {
  KwDocView* window = openProbe();
  ASSERT_NE(window, nullptr);
  DocNode* item = first_node(window, is_list_item);
  ASSERT_NE(item, nullptr);
  StyleRecord* style = FormatValue::of(item)->style(*window->displayOptions());
  AffixRecord* affixes = style ? window->displayOptions()->affixesOf(*style) : nullptr;
  ASSERT_NE(affixes, nullptr);
  auto suffix = [&] {
    auto* last = dynamic_cast<AffixNode*>(item->lastChild());
    return last && !last->isPrefix() && last->text() ? std::string(last->text()) : std::string("(none)");
  };
  affixes->setSuffix("!");
  window->rebuildAllAffixes();
  EXPECT_EQ(suffix(), "!");
  EXPECT_NE(sent().find("(make-affix-hook \"!\")"), std::string::npos);
  ASSERT_NE(run("(answer! 'make-affix-hook \"<<\")"), BAD);
  window->rebuildAllAffixes();
  EXPECT_EQ(suffix(), "<<");
  affixes->setSuffix(nullptr);
  window->rebuildAllAffixes();
}

TEST_F(KwDocuments, ActiveDocumentAndTheConstructorsArgument) {
  ASSERT_NE(run("(define none (active-document))"), BAD);
  EXPECT_EQ(value_of("none"), "#f");
  const size_t windows = program().application->documents().count();
  EXPECT_EQ(run("(kw-document 'new \"qvapp4.qvr\")"), BAD);
  EXPECT_NE(written(current_error_report()).find("kw-document:constructor"), std::string::npos)
      << written(current_error_report());
  EXPECT_EQ(program().application->documents().count(), windows);
  KwDocView* window = openProbe();
  ASSERT_NE(window, nullptr);
  ASSERT_NE(run("(define active (eq? (active-document) probe))"), BAD);
  EXPECT_EQ(value_of("active"), "#t");
}

// The close box asks the script: save saves the page (an imported page
// has no saved file of its own yet: Save As names one) and closes it,
// discard closes it unwritten, anything else keeps the window.  A save
// that did not happen (Save As cancelled) keeps the window and its edit.
TEST_F(KwDocuments, CloseBoxFollowsTheScriptsAnswer) {
  struct Case {
    const char* answer;
    bool named;  // Save As is given a name
    bool closed;
    bool saved;
  } cases[] = {
      {"'save", true, true, true},
      {"'save", false, false, false},
      {"'discard", true, true, false},
      {"'cancel", true, false, false},
      {"12", true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.answer) + (c.named ? "" : ", Save As cancelled"));
    close_all_windows();
    KwDocView* window = openProbe();
    ASSERT_NE(window, nullptr);
    const std::string original = read_file(page_);
    const fs::path saved = program().folder / "probe-saved.qv";
    fs::remove(saved);
    ASSERT_TRUE(click_into(window, "P"));
    type_text("Zq");
    ASSERT_GT(window->changeCount(), 0);
    ASSERT_NE(run(std::string("(answer! 'close ") + c.answer + ")"), BAD);
    sent();
    win::test::clear_dialog_answers();
    if (c.named)
      win::test::answer_file_chooser(win::test::FileAnswer{saved.string()});
    else
      win::test::answer_file_chooser(std::nullopt);
    win::post_message(window->frame()->handle(), win::WM_SYSCOMMAND, win::SC_CLOSE, 0);
    pump();
    EXPECT_EQ(sent().rfind("((command-request->command close-file) (close #f)", 0), 0u);
    EXPECT_EQ(program().application->documents().count(), c.closed ? 0u : 1u);
    if (!c.closed) {
      EXPECT_GT(window->changeCount(), 0);
    }
    EXPECT_EQ(read_file(page_), original);
    EXPECT_EQ(fs::exists(saved), c.saved);
    if (c.saved) {
      EXPECT_NE(read_file(saved).find("Zq"), std::string::npos);
    }
    run("(forget-answers)");
  }
}

// The Insert Element dialog, opened from its menu item, lists what the
// rules allow less what the script excludes.
TEST_F(KwDocuments, InsertElementListLeavesOutTheExcluded) {
  KwDocView* window = openProbe();
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(click_into(window, "P"));
  auto listed = [] {
    sent();
    choose_menu_item(cmd::kInsertElement);
    auto* dialog = dynamic_cast<InsertElementDialog*>(dialog_registry().dialogAt(dlg::kInsertElement));
    std::string names;
    if (!dialog) return names;
    ListItem* list = dialog->list();
    for (int r = 0; r < list->rowCount(); ++r) names += std::string(" ") + list->cellText(r, 0) + " ";
    dialog->dismiss();
    pump();
    return names;
  };
  const std::string all = listed();
  ASSERT_NE(all.find(" B "), std::string::npos) << all;
  EXPECT_NE(sent().find("(make-exclusion-list insert)"), std::string::npos);
  ASSERT_NE(run("(answer! 'make-exclusion-list '(\"B\"))"), BAD);
  const std::string fewer = listed();
  EXPECT_EQ(fewer.find(" B "), std::string::npos) << fewer;
  EXPECT_NE(fewer.find(" I "), std::string::npos) << fewer;
}

// The menu bar a window's hook gives is on the frame while that window is
// active; activating a plain window brings the application's back.
TEST_F(KwDocuments, OwnMenuBarWhileTheWindowIsActive) {
  DocView* plain = open_page(write_page("plain.htm", kPage));
  ASSERT_NE(plain, nullptr);
  win::HMENU bar = win::get_menu(main_window());
  ASSERT_TRUE(bar);
  const int columns = win::get_menu_item_count(bar);
  ASSERT_GT(columns, 2);
  ASSERT_NE(run("(answer! '*make-menu-bar-hook* '((\"Probe\" ((save \"Save it\") (undo \"Take back\")))))"), BAD);
  KwDocView* window = openProbe();
  ASSERT_NE(window, nullptr);
  auto titles = [] {
    win::HMENU menu = win::get_menu(main_window());
    std::string text;
    for (int i = 0; i < win::get_menu_item_count(menu); ++i) {
      char title[64] = {};
      win::get_menu_string(menu, static_cast<win::UINT>(i), title, static_cast<int>(sizeof title), win::MF_BYPOSITION);
      text += std::string(title) + "|";
    }
    return text;
  };
  EXPECT_EQ(titles(), "Probe|");
  program().application->setActiveDocument(plain);
  pump();
  EXPECT_EQ(win::get_menu_item_count(win::get_menu(main_window())), columns);
  program().application->setActiveDocument(window);
  pump();
  EXPECT_EQ(titles(), "Probe|");
}

// A click on a start-tag marker tells the script the press: its phase,
// button, hit kind, click count, held keys and the tracking selection.
TEST_F(KwDocuments, PressOnATagIsSentToTheTrackingHook) {
  KwDocView* window = openProbe();
  ASSERT_NE(window, nullptr);
  auto* canvas = dynamic_cast<EditCanvas*>(window->mainView());
  ASSERT_NE(canvas, nullptr);
  win::POINT text{};
  ASSERT_TRUE(point_in(window, "P", &text));
  // The start-tag marker lies left of the paragraph's first character.
  win::POINT marker{-1, text.y};
  for (int x = text.x; x >= 0 && marker.x < 0; --x) {
    DocNode* node = nullptr;
    int32_t offset = 0;
    bool atLineStart = false;
    if (canvas->hitTestAt(x, text.y, node, offset, atLineStart).code == kHitElementStart) marker.x = x;
  }
  ASSERT_GE(marker.x, 0);
  win::test::mouse_click(canvas->drawWindow(), marker, Qt::LeftButton, Qt::ControlModifier);
  pump();
  std::string got = sent();
  EXPECT_EQ(got.rfind("((track-mouse-hook press button1 element-start-tag 1 (control) #t)", 0), 0u) << got;

  // Hit kinds outside 1 to 16 send nothing.
  InputEvent press(event_kind::kMouseButton1);
  for (int32_t code : {0, 17}) {
    LayoutHit hit;
    hit.code = code;
    window->setCursorForMouseMove(canvas, hit, window->document()->root(), 0, DocView::kMousePress, &press);
    EXPECT_EQ(sent(), "()") << code;
  }
}

// Closing the last window on its rules deletes the rules objects that
// alone still hold them; a script keeping one sees a deleted object.
TEST_F(KwDocuments, ClosingTheLastWindowReleasesItsRulesObjects) {
  // A document cut to the clipboard earlier would hold the rules too.
  delete program().application->swapClipboardDocument(nullptr);
  KwDocView* window = openProbe();
  ASSERT_NE(window, nullptr);
  CompiledRules* rules = window->document()->rules();
  collect_garbage();
  const int uses = rules_registry().useCount(rules);
  ASSERT_NE(run("(define kept (sgml-rules 'new \"qvapp4.qvr\"))"), BAD);
  ASSERT_EQ(ScriptRules::first()->rules(), rules);
  EXPECT_EQ(rules_registry().useCount(rules), uses + 1);
  close_all_windows();
  // No use is left: the rules objects went with the window.
  EXPECT_EQ(ScriptRules::first(), nullptr);
  EXPECT_EQ(rules_registry().useCount(rules), 0);
  EXPECT_EQ(run("(kept 'get-dtd-identifier)"), BAD);
  EXPECT_EQ(symbol_name(car(current_error_report())), std::string("DELETED-OBJECT"));
  collect_garbage();
}

}  // namespace
