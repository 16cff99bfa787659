// Links between two open pages: a place named in one page, linked from
// the other; the connect-link button of the QuickTools toolbar follows the
// pending link start; the lists the link dialogs show.
#include <fstream>
#include <string>
#include <vector>

#include "app/settings/app_settings.h"
#include "app/shell/shell_hooks.h"
#include "app/windows/builtin_toolbars.h"
#include "gui/toolkit/dockable_toolbar.h"
#include "gui/toolkit/toolbar_dock.h"
#include "app/windows/main_frame.h"
#include "app/windows/palette_frame.h"
#include "commands/html/link_commands.h"
#include "document/command/command_dispatch.h"
#include "document/command/command_request.h"
#include "document/tree/doc_location.h"
#include "edit_fixture.h"
#include "gui/toolkit/dialog_item.h"
#include "h/command_numbers.h"
#include "h/input_event_kinds.h"
#include "document/command/input_event.h"
#include "document/tree/element_node.h"
#include "platform/qt/test_support.h"
#include "platform/qt/window_state.h"
#include "tests/support/scripted_builder_library.h"
#include "views/docwindow/doc_view.h"

namespace edit_test {
namespace {

constexpr int32_t kConnectLinkButton = 921;

class LinkCommandsTest : public EditTest {
 protected:
  void TearDown() override {
    app_settings().urls_default_to_relative = true;
    // The toolbars shown go, their rows too, so that the tests after this
    // one have the page area they would have had without it.
    if (MainFrame* frame = main_frame(); frame && frame->dock()) {
      for (DockableToolbar* t = frame->firstToolbar(); t; t = t->nextToolbar())
        if (t->isShown()) frame->dock()->hideToolbar(t);
      frame->dock()->relayout();
    }
    EditTest::TearDown();
  }

  // A second page, imported from the test's folder.
  DocView* importPage(const std::string& name, const std::string& body) {
    fs::path path = folder_ / name;
    std::ofstream(path, std::ios::binary) << page_text(body);
    CommandRequest request(cmd::kImport);
    request.setStringArg(path.c_str());
    if (!dispatch_command(CommandContext::chainHead(), request)) return nullptr;
    return dynamic_cast<DocView*>(app_->findDocumentByPath(path.c_str()));
  }

  // Selects the text in the window (the n-th occurrence).
  void selectIn(DocView* window, const std::string& text) {
    DocView* kept = window_;
    window_ = window;
    uint32_t offset = 0;
    DocNode* node = find(text, &offset);
    window_ = kept;
    ASSERT_NE(node, nullptr) << text;
    window->setSelectionAt(node, offset, offset + static_cast<uint32_t>(text.size()));
  }

  bool send(DocView* window, int16_t number, const char* text = nullptr) {
    CommandRequest request(number);
    if (text) request.setStringArg(text);
    return dispatch_command(window, request);
  }

  // What a press of a toolbar button for the command sends: a toolbar
  // request from the head of the chain.
  Step pressButton(int16_t command) {
    return [command] {
      InputEvent event(event_kind::kToolbar);
      CommandRequest request(command, &event);
      dispatch_command(CommandContext::chainHead(), request);
    };
  }

  // A click on the docked connect-link button (live: enabled and shown).
  Step pressConnectLinkButton() {
    return [] {
      PaletteFrame* toolbar = find_toolbar(*main_frame(), "QuickTools");
      ASSERT_NE(toolbar, nullptr);
      DialogItem* button = toolbar->itemById(kConnectLinkButton);
      ASSERT_NE(button, nullptr);
      ASSERT_TRUE(win::is_window_enabled(button->handle()));
      ASSERT_TRUE(win::is_window_visible(button->handle()));
      ASSERT_TRUE(win::test::mouse_click(button->handle(), {5, 5}));
    };
  }

  // The program's toolbars, made the first time and shown only for the
  // test that uses them (the other tests of the program lay out pages in
  // a frame without toolbars).
  void showQuickTools() {
    MainFrame* frame = main_frame();
    if (!find_toolbar(*frame, "QuickTools")) app_->createBuiltInToolbars(0);
    frame->showAllToolbars(false);
    if (PaletteFrame* toolbar = find_toolbar(*frame, "QuickTools")) toolbar->show(true);
    // Its row in the dock, as the program lays the rows out at its start.
    if (shell_hooks().layoutToolbarRows) shell_hooks().layoutToolbarRows();
    play({});
    // The new buttons take the window's command states.
    if (window_) {
      window_->updateCommandStates();
      window_->applyToolbarStates();
    }
  }

  bool connectLinkButtonEnabled() {
    PaletteFrame* toolbar = find_toolbar(*main_frame(), "QuickTools");
    DialogItem* item = toolbar ? toolbar->itemById(kConnectLinkButton) : nullptr;
    return item && win::is_window_enabled(item->handle());
  }

  std::string savedBy(DocView* window) {
    DocView* kept = window_;
    window_ = window;
    std::string text = saved();
    window_ = kept;
    return text;
  }
};

struct OtherPageCase {
  const char* name;
  bool ownFile;
  bool relative;
  const char* href;  // "FOLDER" stands for the test's folder
};

void PrintTo(const OtherPageCase& c, std::ostream* out) { *out << c.name; }

class ConnectLinkToOtherPage : public LinkCommandsTest, public ::testing::WithParamInterface<OtherPageCase> {};

TEST_P(ConnectLinkToOtherPage, WritesTheUrlOfThatPage) {
  const OtherPageCase& c = GetParam();
  app_settings().urls_default_to_relative = c.relative;
  DocView* here = open("<P>from here</P>");
  ASSERT_NE(here, nullptr) << alerts();
  DocView* there = importPage("other.htm", "<P>a <A NAME=\"target\">place</A></P>");
  ASSERT_NE(there, nullptr) << alerts();
  there->setHasOwnFile(c.ownFile);

  selectIn(there, "place");
  ASSERT_TRUE(send(there, cmd::kInsertNameLocation, "target"));
  ASSERT_NE(pending_link_start(), nullptr);
  selectIn(here, "here");
  ASSERT_TRUE(send(here, cmd::kConnectLink, "target"));
  EXPECT_EQ(pending_link_start(), nullptr);

  std::string href = c.href;
  if (size_t at = href.find("FOLDER"); at != std::string::npos) href.replace(at, 6, folder_.string());
  EXPECT_NE(savedBy(here).find("HREF=\"" + href + "\">here</A>"), std::string::npos) << savedBy(here);
  EXPECT_EQ(alerts(), "");
}

const OtherPageCase kOtherPages[] = {
    {"OwnFileRelative", true, true, "other.htm#target"},
    {"OwnFileAbsolute", true, false, "file://FOLDER/other.htm#target"},
    {"NoOwnFileHasNoScheme", false, true, "FOLDER/other.htm#target"},
};

INSTANTIATE_TEST_SUITE_P(Pages, ConnectLinkToOtherPage, ::testing::ValuesIn(kOtherPages),
                         [](const auto& info) { return std::string(info.param.name); });

// The button follows the pending link start: Insert, Name Location (the
// link-name dialog answering a name) enables it, cutting the named text
// disables it; the button itself (the link-target dialog choosing the
// name) links the selection, and undoing that enables the button again
// with the same start.
TEST_F(LinkCommandsTest, ConnectLinkButtonFollowsThePendingLinkStart) {
  ScriptedBuilderLibrary library;
  ScopedBuilderLibrary scoped(library);
  library.linkName = {kLinkNameGiven, "n", -1};
  library.linkTarget = {kLinkTargetChosen, 0, "n"};
  DocView* page = open("<P>keep <A NAME=\"n\">mark</A> rest</P><P>other words</P>");
  ASSERT_NE(page, nullptr) << alerts();
  showQuickTools();
  EXPECT_FALSE(connectLinkButtonEnabled());
  play({click("mark", 2), key(Qt::Key_G, Qt::ControlModifier)});
  ASSERT_EQ(library.linkNameCalls.size(), 1u);
  ASSERT_NE(pending_link_start(), nullptr);
  EXPECT_TRUE(connectLinkButtonEnabled());
  EXPECT_EQ(body(), "<P>keep <A>mark</A> rest</P><P>other words</P>") << "no second A";

  play({drag("keep", 0, "rest", 4), menu(cmd::kCut)});
  EXPECT_EQ(pending_link_start(), nullptr);
  EXPECT_FALSE(connectLinkButtonEnabled());

  play({menu(cmd::kUndo), click("mark", 2), key(Qt::Key_G, Qt::ControlModifier)});
  ASSERT_NE(pending_link_start(), nullptr);
  play({drag("words", 0, "words", 5), pressConnectLinkButton()});
  ASSERT_EQ(library.linkTargetCalls.size(), 1u);
  EXPECT_EQ(library.linkTargetCalls[0].name, "n") << "the pending start's NAME is proposed";
  EXPECT_EQ(pending_link_start(), nullptr);
  EXPECT_FALSE(connectLinkButtonEnabled());
  EXPECT_EQ(body(), "<P>keep <A>mark</A> rest</P><P>other <A>words</A></P>");

  play({keys("{CtrlZ}")});
  EXPECT_EQ(body(), "<P>keep <A>mark</A> rest</P><P>other words</P>");
  ASSERT_NE(pending_link_start(), nullptr);
  ElementNode* anchor = link_anchor_by_name("n", page);
  ASSERT_NE(anchor, nullptr);
  EXPECT_EQ(pending_link_start()->node(), anchor->parent());
  EXPECT_EQ(pending_link_start()->start(), anchor->index());
  EXPECT_TRUE(connectLinkButtonEnabled());
  // Redone, the link is there again (saving commits the history).
  play({keys("{CtrlY}")});
  EXPECT_EQ(pending_link_start(), nullptr);
  EXPECT_NE(saved().find("<A HREF=\"#n\">words</A>"), std::string::npos) << saved();
  EXPECT_EQ(alerts(), "");
}

// With the caret or a selection in an existing link, however it got there,
// the Insert Link button opens the URL dialog on the
// link's address.
TEST_F(LinkCommandsTest, InsertLinkButtonInALinkShowsItsAddress) {
  struct Case {
    const char* name;
    std::vector<Step> place;
    const char* url;
  };
  ScriptedBuilderLibrary library;
  ScopedBuilderLibrary scoped(library);
  ASSERT_NE(open("<P>See <A HREF=\"a.htm\">plain link</A> or <A HREF=\"b.htm\"><B>bold link</B></A>.</P>"), nullptr)
      << alerts();
  const Case cases[] = {
      {"a click in its text", {click("plain", 2)}, "a.htm"},
      {"a click at its end", {click("plain link", 10)}, "a.htm"},
      {"arrows into it", {click("See", 0), keys("{Right}{Right}{Right}{Right}{Right}{Right}")}, "a.htm"},
      {"a selection in it", {drag("plain", 1, "plain", 4)}, "a.htm"},
      {"a click in a phrase inside it", {click("bold", 2)}, "b.htm"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    library.urlCalls.clear();
    play(c.place);
    play({pressButton(cmd::kInsertAnchor)});
    ASSERT_EQ(library.urlCalls.size(), 1u) << selection();
    EXPECT_EQ(library.urlCalls[0].url, c.url) << selection();
  }
}

// The lists of the link dialogs: text windows are left out, an absent
// window has index -1, and more than 254 names end the list with
// "<Too many to show>".
TEST_F(LinkCommandsTest, LinkDialogListsSkipTextWindowsAndStopAt254) {
  std::string anchors;
  for (int i = 0; i < 300; ++i) anchors += "<A NAME=\"a" + std::to_string(i) + "\">x</A> ";
  DocView* first = open("<P>" + anchors + "</P>");
  ASSERT_NE(first, nullptr) << alerts();
  DocView* second = importPage("second.htm", "<P><A NAME=\"only\">y</A><A NAME=\"\">z</A></P>");
  ASSERT_NE(second, nullptr);
  play({menu(cmd::kShowHtmlSourceView)});  // the second page becomes a text window

  std::vector<std::string> names = link_document_names();
  ASSERT_EQ(names.size(), 1u);
  EXPECT_EQ(names[0], "page.htm");
  EXPECT_EQ(link_document_index(first), 0);
  EXPECT_EQ(link_document_index(second), -1);
  EXPECT_EQ(link_document_index(nullptr), -1);
  EXPECT_EQ(link_document_by_index(0), first);
  EXPECT_EQ(link_document_by_index(1), nullptr);

  std::vector<std::string> listed = link_anchor_names(first);
  ASSERT_EQ(listed.size(), 255u);
  EXPECT_EQ(listed[0], "a0");
  EXPECT_EQ(listed[253], "a253");
  EXPECT_EQ(listed[254], kTooManyToShow);
  EXPECT_EQ(link_anchor_names_at(0), listed);
  EXPECT_TRUE(link_anchor_names_at(1).empty());
  ASSERT_NE(link_anchor_by_name("a299", first), nullptr);
  EXPECT_EQ(link_anchor_by_index(299, first), link_anchor_by_name("a299", first));
  EXPECT_EQ(link_anchor_by_name("missing", first), nullptr);
  EXPECT_EQ(link_anchor_names(second), std::vector<std::string>{"only"});
}

}  // namespace
}  // namespace edit_test
