// The HTML source window: its commands for requests, its enabled commands
// and toolbar buttons, its menu text, pane name and layout width.
#include "views/html/html_source_doc_view.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "document/command/command_context.h"
#include "document/command/command_dispatch.h"
#include "document/command/command_request.h"
#include "document/tree/doc_root_node.h"
#include "document/model/document.h"
#include "document/command/edit_command.h"
#include "document/tree/text_node.h"
#include "commands/edit/markup_template_command.h"
#include "h/command_names.h"
#include "tests/views/window/view_test_support.h"
#include "views/window/view_shell_hooks.h"

namespace {

// What the hooks saw.
struct Seen {
  std::vector<std::string> calls;
  bool browserSet = false;
  std::map<int16_t, bool> buttons;  // command -> enabled
  std::map<int16_t, std::string> menu;
};
// Shared by the hooks, the commands and the next context. SetUp replaces it, so no test sees the
// calls of an earlier one.
Seen seen;

// The markup template a command inserts (the command layer's table).
const char* template_for(int16_t command) { return command == 244 ? "<TABLE>\r<TR><TD></TD></TR>\r</TABLE>" : "<X>"; }

// Inserts its command's template as text at the start of the window's text.
class TemplateCommand : public EditCommand {
 public:
  TemplateCommand(int16_t number, DocView* window) : EditCommand(number, window), window_(window) {}
  void doIt() override {
    auto* root = static_cast<TextNode*>(window_->document()->root());
    // The source window's document is handled as one text node at the root, so markup goes in as
    // plain characters and no elements are made.
    root->insertText(0, CountedString(template_for(commandNumber())));
    EditCommand::doIt();
  }

 private:
  DocView* window_;
};

class Recorder : public EditCommand {
 public:
  // Notes the call when the command is made, not when it is done.
  explicit Recorder(const char* what) { seen.calls.push_back(what); }
};

// The next context of the chain: takes every request and notes it.
class NextContext : public CommandContext {
 public:
  // Answering with a handled command ends the chain here, so a "next" entry means that the window
  // let the request pass.
  EditCommand* commandForRequest(CommandRequest& request) override {
    seen.calls.push_back("next " + std::string(command_name(request.commandNumber())));
    return handled_command();
  }
};

class HtmlSourceTest : public viewtest::ViewTest {
 protected:
  // The base fixture is set up first and the hooks are replaced before the window is made, so the
  // window works with these hooks from its construction on.
  void SetUp() override {
    ViewTest::SetUp();
    seen = Seen();
    ViewShellHooks& hooks = view_shell_hooks();
    hooks.markupTemplateCommand = [](int16_t command, DocView* window) -> EditCommand* {
      seen.calls.push_back("template " + std::string(command_name(command)));
      return new TemplateCommand(command, window);
    };
    hooks.pasteStringCommand = [](DocView*) -> EditCommand* { return new Recorder("paste"); };
    hooks.previewCommand = [](int16_t command, DocView*) -> EditCommand* {
      seen.calls.push_back("preview " + std::string(command_name(command)));
      return new EditCommand();
    };
    hooks.chooseBrowserExecutable = [] {
      seen.calls.push_back("choose browser");
      seen.browserSet = true;
    };
    hooks.showBrowsersDialog = [](bool) { seen.calls.push_back("browsers list"); };
    hooks.browserIsSet = [] { return seen.browserSet; };
    hooks.setMenuItemText = [](int16_t command, const char* text) { seen.menu[command] = text; };
    // Only buttons already entered in seen.buttons are switched, so a test has to list the ones it
    // wants to watch beforehand. A button stays on exactly when its command is in the given array.
    hooks.enableOnlyToolbarCommands = [](const int16_t* commands, int count) {
      for (auto& [command, enabled] : seen.buttons) enabled = std::find(commands, commands + count, command) != commands + count;
    };
    document_ = new Document();
    window_ = std::make_unique<HtmlSourceDocView>(document_, nullptr);
    window_->setNext(&next_);
  }
  // The window goes before the base fixture is torn down.
  void TearDown() override {
    window_.reset();
    ViewTest::TearDown();
  }
  // Dispatches the request to the window (then along its chain).
  void run(int16_t command) {
    CommandRequest request(command);
    dispatch_command(window_.get(), request);
  }
  // Hands out the notes and leaves the list empty, so each check sees only the calls made since
  // the one before.
  std::vector<std::string> takeCalls() {
    std::vector<std::string> calls;
    calls.swap(seen.calls);
    return calls;
  }

  Document* document_ = nullptr;
  std::unique_ptr<HtmlSourceDocView> window_;
  NextContext next_;
};

TEST_F(HtmlSourceTest, InsertTableInsertsTheTablesMarkupTemplateAsText) {
  run(static_cast<int16_t>(command_number("insert-table")));
  EXPECT_EQ(takeCalls(), std::vector<std::string>{"template insert-table"});
  const CountedString& text = static_cast<TextNode*>(document_->root())->text();
  // template_for returns the table markup only for 244, so this also requires the name
  // insert-table to stand for that number.
  EXPECT_EQ(std::string(text.data(), text.length()), template_for(244));
}

TEST_F(HtmlSourceTest, CommandsForRequests) {
  struct Case {
    const char* command;
    std::vector<std::string> calls;
  } cases[] = {
      {"show-tag-view", {"next show-tag-view"}},  // left to the next context
      {"show-wysiwyg-view", {"next show-wysiwyg-view"}},
      {"interpret", {"next interpret"}},
      {"*drop-files", {"paste"}},
      {"insert-select", {"template insert-select"}},
      {"set-font-face", {"template set-font-face"}},
      {"insert-from-toolbar", {"template insert-from-toolbar"}},
      {"launch-browser2", {"preview launch-browser2"}},
      {"launch-browser4", {"preview launch-browser4"}},
      {"find", {"next find"}},  // the document window's own dispatcher passes it on here
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    int number = command_number(c.command);
    // Stops at a name the command table does not know, before a meaningless number is dispatched.
    ASSERT_GT(number, 0);
    run(static_cast<int16_t>(number));
    EXPECT_EQ(takeCalls(), c.calls);
  }
}

TEST_F(HtmlSourceTest, MosaicPreviewAsksForABrowserThenListsOrPreviews) {
  const int16_t preview = static_cast<int16_t>(command_number("mosaic-preview"));
  run(preview);  // no browser yet: ask, then list
  EXPECT_EQ(takeCalls(), (std::vector<std::string>{"choose browser", "browsers list"}));
  run(preview);  // a browser is set: only the list
  EXPECT_EQ(takeCalls(), std::vector<std::string>{"browsers list"});
  CommandRequest number(preview);
  // The argument decides what happens: a number asks for a browser even though one is already set,
  // a string goes to the preview command, and no argument shows the list.
  number.setIntArg(3);
  dispatch_command(window_.get(), number);
  EXPECT_EQ(takeCalls(), std::vector<std::string>{"choose browser"});
  CommandRequest url(preview);
  url.setStringArg("file:///tmp/page.htm");
  dispatch_command(window_.get(), url);
  EXPECT_EQ(takeCalls(), std::vector<std::string>{"preview mosaic-preview"});
}

TEST_F(HtmlSourceTest, OnlyTheButtonsOfTheTwentyFiveCommandsStayEnabled) {
  ASSERT_EQ(HtmlSourceDocView::enabledCommands().size(), 25u);
  // All six start enabled, so each one found off afterwards was switched off by the update. Only
  // the first three are among the window's commands.
  for (const char* name : {"insert-table", "mosaic-preview", "launch-browser3", "show-tag-view", "validate", "find"})
    seen.buttons[static_cast<int16_t>(command_number(name))] = true;
  window_->updateCommandStates();
  std::set<std::string> enabled;
  for (const auto& [command, on] : seen.buttons)
    if (on) enabled.insert(command_name(command));
  EXPECT_EQ(enabled, (std::set<std::string>{"insert-table", "mosaic-preview", "launch-browser3"}));
  for (int16_t command : HtmlSourceDocView::enabledCommands()) EXPECT_EQ(window_->commandState(command), 1);
  EXPECT_EQ(window_->commandState(command_number("macro-start")), 1);
  EXPECT_EQ(window_->commandState(command_number("edit-macro")), 1);
  EXPECT_EQ(window_->commandState(command_number("macro-stop")), 0);
  // The answer of this hook takes effect at the next updateCommandStates. Starting and stopping a
  // macro then trade places: start goes from 1 to 0 and stop from 0 to 1.
  view_shell_hooks().macroRecording = [] { return true; };
  window_->updateCommandStates();
  EXPECT_EQ(window_->commandState(command_number("macro-start")), 0);
  EXPECT_EQ(window_->commandState(command_number("macro-stop")), 1);
}

TEST_F(HtmlSourceTest, MenuTextPaneNameAndLayoutWidth) {
  window_->setupMenu();
  // The ampersand marks H as the menu item's access key.
  EXPECT_EQ(seen.menu[static_cast<int16_t>(command_number("validate"))], "Check &HTML");
  EXPECT_STREQ(window_->structurePaneName(), "Outline View");
  EXPECT_EQ(window_->layoutWidth(), 16000);
}

// The real template command: the markup inserted as text and the caret
// left where typing fills it in.
TEST_F(HtmlSourceTest, TheInsertCommandsPutTheirMarkupWithTheCaretInside) {
  view_shell_hooks().markupTemplateCommand = make_markup_template_command;
  // A long value must arrive uncut. The caret then stands at 12 + 300 + 2 = 314: the text up to
  // the opening quote, the face, and the closing quote with the bracket.
  const std::string face(300, 'f');
  // The caret goes between the first empty pair of quotes if there is one, as at 27 in the button
  // input, and otherwise behind the start tag, as at 6 in the form. For the comment it is 4, right
  // after the opening dashes.
  struct Case {
    const char* command;
    std::string x;  // "" none
    std::string text;
    size_t caret;
  } const cases[] = {
      {"insert-button-input", "", "<INPUT TYPE=\"BUTTON\" NAME=\"\">", 27},
      {"insert-radio-input", "", "<INPUT TYPE=\"RADIO\" NAME=\"\">", 26},
      {"insert-comment", "", "<!---->", 4},
      {"insert-drop-down-menu", "", "<SELECT SIZE=\"1\">", 17},
      {"insert-form", "", "<FORM></FORM>", 6},
      {"insert-table", "", "<TABLE></TABLE>", 7},
      {"insert-textarea", "", "<TEXTAREA NAME=\"\" ROWS=\"\" COLS=\"\">", 16},
      {"set-font-color", "", "<FONT COLOR=\"\"></FONT>", 13},
      {"set-font-size", "+1", "<FONT SIZE=\"+1\"></FONT>", 16},
      {"set-font-face", face, "<FONT FACE=\"" + face + "\"></FONT>", 314},
      {"insert-from-toolbar", "UL compact", "<UL COMPACT=\"COMPACT\"></UL>", 22},
      {"insert-from-toolbar", "Meta", "<Meta CONTENT=\"\">", 15},
      {"insert-from-toolbar", "img", "<img SRC=\"\">", 10},
      {"insert-from-toolbar", "ISINDEX", "<ISINDEX>", 9},
      {"insert-from-toolbar", "BLOCKQUOTE", "<BLOCKQUOTE></BLOCKQUOTE>", 12},
      // Nothing to insert: nothing happens.
      {"insert-from-toolbar", "UL WIDE", "", 0},
      {"insert-from-toolbar", "", "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.command) + " " + c.x);
    // Each case needs an empty document, since text left by the case before would change both the
    // result and the caret. The old window is destroyed before its document is replaced.
    window_.reset();
    document_ = new Document();
    window_ = std::make_unique<HtmlSourceDocView>(document_, nullptr);
    window_->setNext(&next_);
    CommandRequest request(static_cast<int16_t>(command_number(c.command)));
    // An empty x sets no argument at all, so the last case covers a request without a string.
    if (!c.x.empty()) request.setStringArg(c.x.c_str());
    dispatch_command(window_.get(), request);
    const CountedString& text = static_cast<TextNode*>(document_->root())->text();
    EXPECT_EQ(std::string(text.data(), text.length()), c.text);
    // Where nothing is inserted, the caret must still be at 0 in an empty text.
    EXPECT_EQ(window_->selection().start(), c.caret);
    EXPECT_TRUE(window_->selection().isCaret());
  }
}

}  // namespace
