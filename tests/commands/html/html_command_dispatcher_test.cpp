// The HTML window's dispatcher: the prologue's rewrites, the requests that
// do nothing in an HTML window, and the structure guards against the
// structure codes 0 to 3 of the selection, on HTML windows over small
// pages.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "commands/html/html_command_dispatcher.h"
#include "commands/html/html_property_dialogs.h"
#include "document/command/command_dispatch.h"
#include "document/command/command_request.h"
#include "document/command/input_event.h"
#include "document/model/document.h"
#include "document/tree/doc_location.h"
#include "document/tree/doc_node.h"
#include "gui/toolkit/dialog_registry.h"
#include "h/command_names.h"
#include "h/command_numbers.h"
#include "h/dialog_numbers.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "libnvlocal/rc_readers.h"
#include "libnvlocal/rc_save.h"
#include "tests/commands/html/html_window_fixture.h"
#include "tests/document/command/script_request.h"
#include "tests/support/scripted_builder_library.h"

namespace {

using htmltest::HtmlWindowTest;
using htmltest::kHeadOnlyPage;
using htmltest::kPage;

class HtmlDispatcherTest : public HtmlWindowTest {
 protected:
  // The link rows without an argument ask the link dialogs: scripted here
  // (they answer Cancel).
  ScriptedBuilderLibrary links_;
  ScopedBuilderLibrary linkDialogs_{links_};

  // The selection for a structure code: 0 a caret in the first paragraph,
  // 1 a caret in an HTML element without BODY, 2 a caret between HEAD and
  // BODY, 3 BODY selected.
  void placeFor(int code) {
    ASSERT_TRUE(open(code == 1 ? kHeadOnlyPage : kPage));
    DocNode* html = nodeAt("/0");
    // Set as it is: the HTML window itself would move a caret between
    // HEAD and BODY into BODY.
    auto place = [&](DocNode* node, uint32_t start, uint32_t end) {
      DocLocation at(node, start, end);
      window->DocView::setSelection(at);
    };
    switch (code) {
      case 0: place(nodeAt("/0/1/0"), 4, 4); break;
      case 1: place(html, 1, 1); break;
      case 2: place(html, 1, 1); break;
      case 3: place(html, 1, 2); break;
    }
    ASSERT_EQ(window->ensureHtmlStructure(window->selection()), code) << "fixture of code " << code;
  }
};

// ---- the prologue ----

struct Rewrite {
  const char* request;  // name
  const char* text;     // string argument, or null
  const char* outcome;
  const char* becomes;  // the request's name afterwards
  const char* argument; // its string argument afterwards ("" none)
};

TEST_F(HtmlDispatcherTest, PrologueRewritesRequestsWithoutRegardToCase) {
  const Rewrite rows[] = {
      {"insert-element", "a", "InsertAnchorCommand", "insert-anchor", ""},
      {"insert-element-with-req", "A", "InsertAnchorCommand", "insert-anchor", ""},
      {"insert-from-toolbar", "a", "InsertAnchorCommand", "insert-anchor", ""},
      {"insert-element", "img", "InsertImageCommand", "insert-image", ""},
      {"insert-from-toolbar", "Img", "InsertImageCommand", "insert-image", ""},
      {"insert-element", "abbr", "HtmlInsertElementCommand", "insert-element", "abbr"},
      {"insert-element-with-req", "Table", "dialog 36", "insert-element-with-req", "Table"},
      {"insert-bold", nullptr, "ApplyPhraseCommand", "insert-bold", "B"},
      {"insert-citation", nullptr, "ApplyPhraseCommand", "insert-citation", "CITE"},
      {"insert-emphasis", nullptr, "ApplyPhraseCommand", "insert-emphasis", "EM"},
      {"insert-italic", nullptr, "ApplyPhraseCommand", "insert-italic", "I"},
      {"insert-strong", nullptr, "ApplyPhraseCommand", "insert-strong", "STRONG"},
      {"insert-teletype", nullptr, "ApplyPhraseCommand", "insert-teletype", "TT"},
      {"insert-underline", nullptr, "ApplyPhraseCommand", "insert-underline", "U"},
      {"insert-bold", "STRONG", "ApplyPhraseCommand", "insert-bold", "STRONG"},
      // Nothing happens, not even a beep.
      {"cell-spans", nullptr, "handled", "cell-spans", ""},
      {"cell-properties", nullptr, "handled", "cell-properties", ""},
      {"table-properties", nullptr, "handled", "table-properties", ""},
      {"show-context-window", nullptr, "handled", "show-context-window", ""},
  };
  for (const Rewrite& row : rows) {
    placeFor(0);
    CommandRequest request(static_cast<int16_t>(command_number(row.request)));
    if (row.text) request.setStringArg(row.text);
    EXPECT_EQ(outcome(request), row.outcome) << row.request << " " << (row.text ? row.text : "");
    EXPECT_STREQ(command_name(request.commandNumber()), row.becomes) << row.request;
    const char* argument = request.stringArg();
    EXPECT_STREQ(argument ? argument : "", row.argument) << row.request;
    EXPECT_EQ(beeps, 0) << row.request;
  }
}

TEST_F(HtmlDispatcherTest, InsertElementTableInsertsATableWhereWithRequiredContentOpensTheDialog) {
  placeFor(0);
  window->setSelectionAt(nodeAt("/0/1"), 1, 1);  // between the paragraphs
  CommandRequest request(cmd::kInsertElement);
  request.setStringArg("Table");
  EXPECT_TRUE(dispatch(request));
  EXPECT_NE(markup().find("<TABLE"), std::string::npos) << markup();
  EXPECT_TRUE(dialogs.empty());
}

TEST_F(HtmlDispatcherTest, InsertingAnExistingObjectEditsIt) {
  ASSERT_TRUE(open("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">"
                   "<HTML><HEAD><TITLE>t</TITLE></HEAD><BODY><P><OBJECT>o</OBJECT></P></BODY></HTML>"));
  DocNode* object = nodeAt("/0/1/0/0");
  ASSERT_NE(object, nullptr);
  window->setSelectionAt(object, 0, 0);
  CommandRequest request(cmd::kInsertOleControl);
  // The object editor comes with a later part of the program.
  EXPECT_EQ(outcome(request), "refused");
  EXPECT_EQ(request.commandNumber(), cmd::kEditObjectParams);
  // With an argument the insertion stays an insertion.
  CommandRequest withArgument(cmd::kInsertOleControl);
  withArgument.setStringArg("x");
  outcome(withArgument);
  EXPECT_EQ(withArgument.commandNumber(), cmd::kInsertOleControl);
}

// surround at a caret inserts instead, with or without the element's
// required content as include_required_elements says.
TEST_F(HtmlDispatcherTest, SurroundAtACaretInsertsWithRequiredContentAsTheSettingSays) {
  for (const char* setting : {"yes", "no"}) {
    setrc("include_required_elements", setting);
    placeFor(0);
    CommandRequest request(cmd::kSurround);
    request.setStringArg("B");
    EXPECT_EQ(outcome(request), "HtmlInsertElementCommand") << setting;
    EXPECT_EQ(request.commandNumber(), setting[0] == 'y' ? cmd::kInsertElementWithReq : cmd::kInsertElement);
  }
  setrc("include_required_elements", "yes");
}

// insert-anchor on an anchor edits it: the URL dialog opens on its link
// and target, and the answers go to the anchor as edit-url and
// change-one-attr; cancelled, nothing is issued.
TEST_F(HtmlDispatcherTest, InsertAnchorOnAnAnchorEditsItsLinkThroughTheUrlDialog) {
  ASSERT_TRUE(open("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">"
                   "<HTML><HEAD><TITLE>t</TITLE></HEAD><BODY><P><A HREF=\"old.htm\" TARGET=\"top\">link</A></P>"
                   "</BODY></HTML>"));
  static std::string shown;
  html_view_hooks().runUrlDialog = [](std::string* url, std::string* target) {
    shown = *url + " " + *target;
    *url = "new.htm";
    *target = "side";
    return true;
  };
  window->setSelectionAt(nodeAt("/0/1/0/0"), 1, 1);
  EXPECT_EQ(outcomeOf(cmd::kInsertAnchor), "AnchorLinkEditCommand");
  EXPECT_EQ(shown, "old.htm top");
  // The new address and target are one undo step.
  sendSubRequests();
  const std::string before = treeBytes();
  ASSERT_TRUE(dispatch(cmd::kInsertAnchor));
  const std::string after = treeBytes();
  EXPECT_NE(after.find("new.htm"), std::string::npos) << after;
  EXPECT_NE(after.find("side"), std::string::npos) << after;
  EXPECT_EQ(window->history().undoCount(), 1);
  ASSERT_TRUE(dispatch(cmd::kUndo));
  EXPECT_EQ(treeBytes(), before);
  html_view_hooks().runUrlDialog = [](std::string*, std::string*) { return false; };
  EXPECT_EQ(outcomeOf(cmd::kInsertAnchor), "handled");
  html_view_hooks().runUrlDialog = nullptr;
}

// ---- the structure guards ----

struct GuardCase {
  const char* request;
  const char* text;    // string argument, or null
  const char* script;  // a script's form instead, or null
  const char* refusedAt;
};

TEST_F(HtmlDispatcherTest, StructureGuardsBeepAndChangeNothingAtTheCodesTheyRefuse) {
  const GuardCase cases[] = {
      {"begin-link", nullptr, nullptr, "23"},
      {"paste", nullptr, nullptr, "23"},
      {"paste-string", "x", nullptr, "23"},
      {"paste-string-keep-selection", "x", nullptr, "23"},
      {"replace-with", "x", nullptr, "23"},
      {"replace-with-then-find", "x", nullptr, "23"},
      {"*replacing-all-with*", "x", nullptr, "23"},
      {"copy-from", nullptr, nullptr, "23"},
      {"change", "B", nullptr, "123"},
      {"change-markup-from-find", "B", nullptr, "123"},
      {"remove", nullptr, nullptr, "123"},
      {"split", nullptr, nullptr, "123"},
      {"clear", nullptr, nullptr, "3"},
      {"cut", nullptr, nullptr, "3"},
      {"insert-comment", nullptr, nullptr, "3"},
      // Tested only with an argument.
      {"connect-link", "x", nullptr, "23"},
      {"connect-link", nullptr, nullptr, ""},
      {"insert-element", "B", nullptr, "23"},
      {"insert-element", nullptr, nullptr, ""},
      {"insert-element-with-req", "B", nullptr, "23"},
      {"insert-from-toolbar", "B", nullptr, "23"},
      {"insert-name-location", "x", nullptr, "23"},
      {"insert-name-location", nullptr, nullptr, ""},
      {"surround", "B", nullptr, "23"},
      {"surround", nullptr, nullptr, ""},
      // Tested only without a script's arguments.
      {"text", "x", nullptr, "23"},
      {"text", nullptr, "(text \"x\")", ""},
  };
  for (const GuardCase& c : cases) {
    for (int code = 0; code <= 3; ++code) {
      placeFor(code);
      std::string before = dump();
      std::string result;
      int16_t number = static_cast<int16_t>(command_number(c.request));
      if (c.script) {
        doctest::ScriptRequest request(c.script);
        result = outcome(*request);
      } else {
        CommandRequest request(number);
        if (c.text) request.setStringArg(c.text);
        result = outcome(request);
      }
      std::string label = std::string(c.request) + (c.text ? " with an argument" : "") + " at code " +
                          std::to_string(code);
      if (std::strchr(c.refusedAt, '0' + code)) {
        EXPECT_EQ(result, "beep") << label;
        EXPECT_EQ(beeps, 1) << label;
        EXPECT_EQ(dump(), before) << label;
      } else if (!(number == cmd::kInsertFromToolbar && code == 1)) {
        // (At code 1 no element button fits: the button beeps itself.)
        EXPECT_NE(result, "beep") << label;
      }
    }
  }
}

TEST_F(HtmlDispatcherTest, CutAndClearWithBodySelectedChangeNothingButClearInsideAnIncompleteHtmlElementGoesOn) {
  sendSubRequests();
  placeFor(3);
  std::string before = dump();
  dispatch(cmd::kCut);
  EXPECT_EQ(beeps, 1);
  EXPECT_EQ(dump(), before);
  placeFor(1);
  EXPECT_EQ(outcomeOf(cmd::kClear), "pass");
  EXPECT_EQ(beeps, 0);
}

// A double click on a form control opens its properties dialog and leaves
// the menus alone; a single click's set-selection goes on.
int shown_kind = -1;

TEST_F(HtmlDispatcherTest, DoubleClickOnAFormControlOpensItsDialog) {
  ASSERT_TRUE(open("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">"
                   "<HTML><HEAD><TITLE>t</TITLE></HEAD><BODY><FORM><P><INPUT TYPE=\"checkbox\"></P></FORM>"
                   "</BODY></HTML>"));
  html_view_hooks().showFormControlDialog = [](bool, int kind) { shown_kind = kind; };
  DocNode* input = nodeAt("/0/1/0/0/0");
  ASSERT_NE(input, nullptr);
  window->setSelectionAt(input->parent(), input->index(), input->index() + 1);
  InputEvent click(event_kind::kMenu);
  click.setClickCount(2);
  CommandRequest twice(cmd::kSetSelection, &click);
  EXPECT_EQ(outcome(twice), "handled (menus not marked)");
  EXPECT_EQ(shown_kind, 2);  // the check box dialog
  click.setClickCount(1);
  CommandRequest once(cmd::kSetSelection, &click);
  EXPECT_EQ(outcome(once), "pass");
  html_view_hooks().showFormControlDialog = nullptr;
}

// The accessibility check runs with every finding asked about; the
// user's setting comes back also when the check fails, so that a failed
// run never leaves the changed setting to be saved at exit.
int prompting_during_check = -1;

TEST_F(HtmlDispatcherTest, AccessibilityCheckPutsThePromptingSettingBackAlsoWhenItFails) {
  placeFor(0);
  setrc("accessibility_prompting", "1");
  EXPECT_EQ(outcomeOf(cmd::kValidateAccessibility), "refused");  // no check installed
  html_command_entries().accessibilityCheck = [](HtmlView&, DocNode*) {
    prompting_during_check = getrc_int_bounded("accessibility_prompting", 0, 0, 2);
  };
  EXPECT_EQ(outcomeOf(cmd::kValidateAccessibility), "handled");
  EXPECT_EQ(prompting_during_check, 2);
  EXPECT_EQ(getrc_int_bounded("accessibility_prompting", 0, 0, 2), 1);
  html_command_entries().accessibilityCheck = [](HtmlView&, DocNode*) {
    prompting_during_check = getrc_int_bounded("accessibility_prompting", 0, 0, 2);
    raise_failure(&out_of_memory_failure());
  };
  prompting_during_check = -1;
  EXPECT_EQ(outcomeOf(cmd::kValidateAccessibility), "failed " + std::to_string(out_of_memory_failure().kind()));
  EXPECT_EQ(prompting_during_check, 2);
  EXPECT_EQ(getrc_int_bounded("accessibility_prompting", 0, 0, 2), 1);
}

// The menu bar leaves an HTML window's item live only where the window
// would make something of it: rows that build their command here always,
// rows that need a dialog or a later part of the program once it is in.
TEST(HtmlWindowServes, RowsServeOnceWhatTheyNeedIsThere) {
  EXPECT_FALSE(html_window_serves(cmd::kOpen));  // no row: the chain decides
  EXPECT_FALSE(html_window_serves(cmd::kEditImageMap));
  for (int number : {cmd::kInsertBreak, cmd::kInsertHorizontalRule, cmd::kInsertBold, cmd::kInsertElement})
    EXPECT_TRUE(html_window_serves(number)) << number;

  HtmlPropertyDialogHooks& hooks = html_property_dialog_hooks();
  HtmlCommandEntries& entries = html_command_entries();
  const HtmlPropertyDialogHooks savedHooks = hooks;
  const HtmlCommandEntries savedEntries = entries;
  register_dialog_factory(dlg::kTableRowPropertiesPage, nullptr);
  hooks.editImageProperties = nullptr;
  entries.preview = nullptr;
  entries.accessibilityCheck = nullptr;
  entries.insertTable = nullptr;
  entries.tableSize = nullptr;
  const int needing[] = {cmd::kInsertImage, cmd::kEditImageAttrs, cmd::kInsertTable, cmd::kLaunchBrowser1,
                         cmd::kValidateAccessibility, cmd::kSetRowHeight};
  for (int number : needing) EXPECT_FALSE(html_window_serves(number)) << number;

  register_dialog_factory(dlg::kTableRowPropertiesPage, [](int, win::HWND) -> DialogBase* { return nullptr; });
  hooks.editImageProperties = [](HtmlView&, ElementNode&, bool) { return true; };
  entries.preview = [](HtmlDispatchCall&) -> EditCommand* { return nullptr; };
  entries.accessibilityCheck = [](HtmlView&, DocNode*) {};
  entries.insertTable = [](HtmlDispatchCall&) -> EditCommand* { return nullptr; };
  entries.tableSize = [](HtmlDispatchCall&) -> EditCommand* { return nullptr; };
  for (int number : needing) EXPECT_TRUE(html_window_serves(number)) << number;

  register_dialog_factory(dlg::kTableRowPropertiesPage, nullptr);
  hooks = savedHooks;
  entries = savedEntries;
}

}  // namespace
