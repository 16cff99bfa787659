// The Element Attributes inspector over a page with the HTML rules: which
// element and ancestors it shows, which attribute rows it offers, and what
// the user's changes issue, driven by keys on the builder's real panel.
#include "tests/gui/element_dialogs_fixture.h"
#include "gui/builder/attribute_inspector.h"

#include <gtest/gtest.h>

#include "document/tree/element_node.h"
#include "gui/builder/toolkit_builder.h"
#include "platform/qt/combo_box_control.h"
#include "platform/qt/dialog_manager.h"
#include "platform/qt/message_loop.h"
#include "platform/qt/messages.h"
#include "platform/qt/window.h"
#include "platform/qt/edit_control.h"
#include "platform/qt/test_support.h"
#include "platform/qt/window_state.h"

namespace {

// Loads a small page, selects text in it and checks what the inspector shows and which edits it
// offers. The fixture's window supplies the selected node and the lists of internal, chosen and
// managed names, while the builder's controls are read and driven through window messages and key
// events. Accepted changes arrive in recorder.offers, so an empty list means that nothing was
// issued. Tests select text before showing the inspector, because its content comes from that
// selection.
constexpr const char* kPage =
    "<HTML><HEAD><TITLE>T</TITLE></HEAD><BODY>"
    "<DIV ALIGN=center><P ID=p1 ALIGN=left>Hello <B>bold</B> world</P></DIV></BODY></HTML>";

ToolkitBuilder& builder() { return static_cast<ToolkitBuilder&>(builder_library()); }

std::string text_of(win::HWND window) {
  char buffer[256] = {};
  win::get_window_text(window, buffer, sizeof buffer);
  return buffer;
}

class AttributeInspectorTest : public elementtest::ElementDialogTest {
 protected:
  void SetUp() override {
    ElementDialogTest::SetUp();
    ASSERT_TRUE(load(kPage));
    inspector = std::make_unique<AttributeInspector>(frame);
  }
  void TearDown() override {
    // The inspector was built on the fixture's frame, so it goes before the base class tears down.
    inspector.reset();
    ElementDialogTest::TearDown();
  }
  // Pumping after show lets queued messages run before a test reads the controls.
  void showAt(const char* text) {
    ASSERT_TRUE(select(text, true));
    inspector->show(true);
    win::test::pump();
  }
  win::HWND ancestors() const { return win::get_dlg_item(builder().inspector(), ToolkitBuilder::kAncestorId); }
  std::vector<std::string> ancestorNames() const {
    std::vector<std::string> names;
    auto n = static_cast<int>(win::send_message(ancestors(), win::CB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
      char buffer[64] = {};
      win::send_message(ancestors(), win::CB_GETLBTEXT, static_cast<win::WPARAM>(i), reinterpret_cast<win::LPARAM>(buffer));
      names.push_back(buffer);
    }
    return names;
  }
  // The row of an attribute (its name shown without the required mark).
  int rowOf(const char* name) const {
    // Name labels have consecutive ids from kFirstNameId, so the label index is also the index for
    // valueControl and chooserButton. A missing name gives -1, which tests use to prove that an
    // attribute is not offered.
    for (size_t i = 0; i < builder().rowCount(); ++i) {
      std::string shown = text_of(win::get_dlg_item(builder().inspector(), ToolkitBuilder::kFirstNameId + static_cast<int>(i)));
      if (!shown.empty() && shown.back() == '*') shown.pop_back();
      if (shown == name) return static_cast<int>(i);
    }
    return -1;
  }
  // Replaces a free value by typing and Enter.
  void type(const char* name, const std::string& value) {
    // The row must exist: the cast would turn the -1 of a missing name into a huge index.
    win::HWND edit = builder().valueControl(static_cast<size_t>(rowOf(name)));
    win::set_focus(edit);
    // Selecting from 0 to -1 covers the whole text, so the Delete key empties the field and an
    // empty value leaves it cleared.
    win::send_message(edit, win::EM_SETSEL, 0, -1);
    win::test::key_click(edit, Qt::Key_Delete);
    // The text argument carries the character to insert; the key code is the same for each one.
    for (char c : value) win::test::key_click(edit, Qt::Key_A, Qt::NoModifier, QString(QChar(c)));
    win::test::key_click(edit, Qt::Key_Return);
    win::test::pump();
  }

  std::unique_ptr<AttributeInspector> inspector;
};

TEST_F(AttributeInspectorTest, ShowsTheNearestVisibleElementAndItsAncestors) {
  // With B internal, a selection inside "bold" resolves to the enclosing P, and B is missing from
  // the list as well.
  window.internal = {"B"};
  showAt("bold");
  EXPECT_EQ(inspector->shownElement(), element("P"));
  EXPECT_EQ(ancestorNames(), (std::vector<std::string>{"P", "DIV", "BODY", "HTML"}));
  EXPECT_EQ(AttributeInspector::instance(), inspector.get());
}

TEST_F(AttributeInspectorTest, AnElementSeventyLevelsDeepListsSixtyFourNames) {
  std::string page = "<HTML><BODY>";
  // Seventy DIVs with BODY and HTML make 72 levels. The list starts at the innermost and stops
  // after 64, so its last name is still a DIV and BODY and HTML do not appear.
  for (int i = 0; i < 70; ++i) page += "<DIV>";
  page += "deep";
  for (int i = 0; i < 70; ++i) page += "</DIV>";
  ASSERT_TRUE(load(page + "</BODY></HTML>"));
  showAt("deep");
  std::vector<std::string> names = ancestorNames();
  ASSERT_EQ(names.size(), 64u);
  EXPECT_EQ(names.front(), "DIV");
  EXPECT_EQ(names.back(), "DIV");
  // Indexes count from 0, so 69 is the innermost of the 70 DIVs.
  EXPECT_EQ(inspector->shownElement(), element("DIV", 69));
}

TEST_F(AttributeInspectorTest, RowsFollowTheAttributeDefinitions) {
  window.chosen = {"TITLE"};
  window.managed = {"LANG"};
  showAt("Hello");
  // ALIGN is a fixed set of values; ID a free value; TITLE has a chooser;
  // LANG is edited elsewhere.
  int align = rowOf("ALIGN");
  ASSERT_GE(align, 0);
  win::HWND alignControl = builder().valueControl(static_cast<size_t>(align));
  EXPECT_EQ(win::send_message(alignControl, win::CB_GETCOUNT, 0, 0), 4);
  // The page's "left" is the group's LEFT.
  EXPECT_EQ(text_of(alignControl), "LEFT");
  ASSERT_GE(rowOf("ID"), 0);
  EXPECT_EQ(text_of(builder().valueControl(static_cast<size_t>(rowOf("ID")))), "p1");
  ASSERT_GE(rowOf("TITLE"), 0);
  EXPECT_TRUE(builder().chooserButton(static_cast<size_t>(rowOf("TITLE"))));
  EXPECT_FALSE(builder().chooserButton(static_cast<size_t>(rowOf("ID"))));
  EXPECT_LT(rowOf("LANG"), 0);
  // DIV's #FIXED extension-set attributes are not offered.
  inspector->fill(element("DIV"), true);
  EXPECT_GE(rowOf("ALIGN"), 0);
  EXPECT_LT(rowOf("H20-ELEMENT"), 0);
}

TEST_F(AttributeInspectorTest, OnlyARealChangeIssuesEditAttributes) {
  showAt("Hello");
  // The field is really emptied and retyped here, so the comparison must be with the element's
  // value and not with whether keys were pressed.
  type("ID", "p1");    // the value it has
  type("TITLE", "");   // clearing a value it does not have
  EXPECT_TRUE(recorder.offers.empty());
  type("TITLE", "Intro");
  ASSERT_EQ(recorder.offers.size(), 1u);
  const elementtest::Offer& offer = recorder.offers[0];
  EXPECT_EQ(offer.number, 85);
  EXPECT_EQ(offer.element, element("P"));
  EXPECT_EQ(offer.count, 1);
  EXPECT_EQ(offer.name, "TITLE");
  EXPECT_EQ(offer.value, "Intro");
  EXPECT_EQ(inspector->suspendCount(), 0);
}

TEST_F(AttributeInspectorTest, ChoosingAnAncestorShowsItAndKeepsTheList) {
  window.internal = {"B"};
  showAt("bold");
  std::vector<std::string> before = ancestorNames();
  win::set_focus(ancestors());
  // The list opens on P at index 0, so two Down keys pass DIV and land on BODY at index 2.
  win::test::key_click(ancestors(), Qt::Key_Down);
  win::test::key_click(ancestors(), Qt::Key_Down);
  win::test::pump();
  EXPECT_EQ(inspector->shownElement(), element("BODY"));
  // The base stays at P while BODY is shown. Levels count from the base, which is why the list can
  // stay the same and the user can climb back down.
  EXPECT_EQ(inspector->ancestorBase(), element("P"));
  EXPECT_EQ(ancestorNames(), before);
  // Beyond the root the climb stops at the top element.
  EXPECT_EQ(inspector->chooseAncestor(40), 1);
  EXPECT_EQ(inspector->shownElement(), element("HTML"));
}

TEST_F(AttributeInspectorTest, CallBacksIgnoreAnElementOutsideTheActiveTree) {
  showAt("Hello");
  // Keeping the first document alive leaves the inspector's element valid but outside the active
  // tree, so the call-backs must refuse it by its tree and return 0.
  std::unique_ptr<Document> old = std::move(doc);
  ASSERT_TRUE(load(kPage));
  EXPECT_EQ(inspector->changeAttribute("TITLE", "x"), 0);
  EXPECT_EQ(inspector->chooseAncestor(1), 0);
  EXPECT_TRUE(recorder.offers.empty());
}

TEST_F(AttributeInspectorTest, SuspendedUpdatesWaitForTheResume) {
  ASSERT_TRUE(select("Hello", true));
  // Both show and update come while suspended, and neither may fill anything; the resume with true
  // then does the fill for them.
  AttributeInspector::suspendUpdates();
  inspector->show(true);
  EXPECT_EQ(inspector->shownElement(), nullptr);
  inspector->update(0);
  EXPECT_EQ(builder().rowCount(), 0u);
  AttributeInspector::resumeUpdates(true);
  EXPECT_EQ(inspector->shownElement(), element("P"));
  EXPECT_GT(builder().rowCount(), 0u);
  // The count never goes below 0.
  AttributeInspector::resumeUpdates(false);
  // This resume has no matching suspend, so a plain decrement would give -1 and upset the next
  // suspend.
  EXPECT_EQ(inspector->suspendCount(), 0);
}

TEST_F(AttributeInspectorTest, AFillWithoutAnElementEndsEmptyAndGivesTheFocusBack) {
  showAt("Hello");
  ASSERT_GT(builder().rowCount(), 0u);
  // The focus is put on the frame first, so the last check can tell whether the fill left it there
  // or returned it.
  win::set_focus(frame);
  window.node = nullptr;
  inspector->update(0);
  EXPECT_EQ(builder().rowCount(), 0u);
  EXPECT_TRUE(ancestorNames().empty());
  EXPECT_EQ(win::get_focus(), frame);
}

}  // namespace
