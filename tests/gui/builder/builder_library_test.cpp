// The builder library: the inspector driven by keys and clicks reaches the
// call-backs, a registered panel applied and closed reaches its property
// page, and the about box shows the version and the program folder.
#include "gui/builder/builder_library.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gui/toolkit/color_choice.h"
#include "gui/builder/property_page_base.h"
#include "gui/builder/toolkit_builder.h"
#include "platform/qt/button_control.h"
#include "platform/qt/combo_box_control.h"
#include "platform/qt/dialog_answers.h"
#include "platform/qt/dialog_ids.h"
#include "platform/qt/edit_control.h"
#include "platform/qt/message_loop.h"
#include "platform/qt/messages.h"
#include "platform/qt/test_support.h"
#include "platform/qt/window.h"
#include "platform/qt/window_state.h"
#include "tests/gui/gui_fixture.h"
#include "tests/gui/recording_dispatcher.h"

namespace {

// Drives the builder's inspector, a registered property panel, the colour chooser and the about
// box with simulated keys and clicks. The inspector's call-backs are plain functions that append a
// line to calls, so one vector comparison checks the arguments, the number and the order of the
// calls. The dispatcher records alerts and issued commands for the failure and panel tests. The
// builder is reached through one library object, so tests that need other call-backs or rows
// install them before acting.
std::vector<std::string> calls;
bool raise_in_callback = false;

int ancestor_chosen(int level) {
  calls.push_back("ancestor " + std::to_string(level));
  return 1;
}

int attribute_changed(const char* name, const char* value) {
  calls.push_back(std::string("attribute ") + name + "=" + value);
  // The call is recorded before the failure is raised, so a failed attempt still counts in calls.
  if (raise_in_callback) raise_failure(new AppFail(AppFail::Application));
  return 1;
}

const char* choose_target(const char* value, win::HWND owner) {
  // The suffix is added only if the owner is a live window, which lets the chooser test check the
  // handle as well as the value.
  calls.push_back(std::string("chooser ") + value + (win::is_window(owner) ? " owned" : ""));
  // A string literal outlives the call, so the caller can use the pointer without owning it.
  return "chosen.htm";
}

std::string text_of(win::HWND window) {
  char buffer[256] = {};
  win::get_window_text(window, buffer, sizeof buffer);
  return buffer;
}

ToolkitBuilder& builder() { return static_cast<ToolkitBuilder&>(builder_library()); }

class BuilderLibraryTest : public guitest::GuiTest {
 protected:
  void SetUp() override {
    // These variables outlive each test object, so they are reset here to keep one test's records
    // out of the next.
    calls.clear();
    raise_in_callback = false;
    frame = guitest::make_frame(20, 20, 500, 400);
  }

  // One row of each kind under three ancestors.
  win::HWND fillInspector() {
    win::HWND inspector = builder().createInspector(frame, ancestor_chosen, attribute_changed);
    builder().showInspector();
    builder().beginFill();
    // A position in this array is the level that ancestor_chosen receives: A is 0, P is 1 and BODY
    // is 2.
    const char* ancestors[] = {"A", "P", "BODY"};
    builder().setAncestors(ancestors, 3);
    builder().addFreeRow("TITLE", "Intro", true, "The advisory title");
    builder().addChosenRow("HREF", "a.htm", false, "The link target", choose_target);
    const char* dirs[] = {"ltr", "rtl"};
    builder().addFixedSetRow("DIR", "rtl", false, "The text direction", dirs, 2);
    builder().endFill();
    win::test::pump();
    return inspector;
  }

  guitest::RecordingDispatcher dispatcher;
  win::HWND frame;
};

}  // namespace

TEST_F(BuilderLibraryTest, TheInspectorShowsOneRowOfEachKind) {
  win::HWND inspector = fillInspector();
  ASSERT_TRUE(inspector);
  EXPECT_TRUE(win::is_window_visible(inspector));
  EXPECT_EQ(text_of(inspector), "Element Attributes");
  ASSERT_EQ(builder().rowCount(), 3u);
  struct Row {
    const char* label;
    const char* value;
    bool chooser;
  };
  // The required flag given to TITLE in fillInspector appears as the star in its label, and only
  // the row filled with a chooser function has a button.
  const Row rows[] = {{"TITLE *", "Intro", false}, {"HREF", "a.htm", true}, {"DIR", "rtl", false}};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(text_of(win::get_dlg_item(inspector, ToolkitBuilder::kFirstNameId + static_cast<int>(i))),
              rows[i].label);
    EXPECT_EQ(static_cast<bool>(builder().chooserButton(i)), rows[i].chooser) << i;
  }
  EXPECT_EQ(text_of(builder().valueControl(0)), "Intro");
  EXPECT_EQ(text_of(builder().valueControl(1)), "a.htm");
  // The fixed row selects its current value by position: "rtl" is index 1 of {"ltr", "rtl"}.
  EXPECT_EQ(win::send_message(builder().valueControl(2), win::CB_GETCURSEL, 0, 0), 1);
  win::HWND ancestors = win::get_dlg_item(inspector, ToolkitBuilder::kAncestorId);
  EXPECT_EQ(win::send_message(ancestors, win::CB_GETCOUNT, 0, 0), 3);
  EXPECT_EQ(win::send_message(ancestors, win::CB_GETCURSEL, 0, 0), 0);
  // The focused row's help text shows under the rows.
  win::set_focus(builder().valueControl(1));
  win::test::pump();
  EXPECT_EQ(text_of(win::get_dlg_item(inspector, ToolkitBuilder::kHelpId)), "The link target");
  // Refilling replaces the rows.
  builder().beginFill();
  builder().addFreeRow("ID", "", false, "");
  builder().endFill();
  EXPECT_EQ(builder().rowCount(), 1u);
}

TEST_F(BuilderLibraryTest, TypingAFreeValueAndEnterCallsTheAttributeCallBack) {
  fillInspector();
  win::HWND edit = builder().valueControl(0);
  win::set_focus(edit);
  // Selecting the whole text makes the first typed letter replace "Intro" instead of adding to it.
  win::send_message(edit, win::EM_SETSEL, 0, -1);
  for (const char* c : {"N", "e", "w"}) win::test::key_click(edit, Qt::Key_N, Qt::NoModifier, QString(c));
  // Typing alone must not call back; a value is offered on Enter or when the field loses the
  // focus.
  EXPECT_TRUE(calls.empty());
  win::test::key_click(edit, Qt::Key_Return);
  win::test::pump();
  EXPECT_EQ(calls, (std::vector<std::string>{"attribute TITLE=New"}));
  // Enter again with the same value changes nothing.
  win::test::key_click(edit, Qt::Key_Return);
  win::test::pump();
  EXPECT_EQ(calls.size(), 1u);
}

TEST_F(BuilderLibraryTest, ChoosingAncestorsAndFixedValuesByKeys) {
  win::HWND inspector = fillInspector();
  win::HWND ancestors = win::get_dlg_item(inspector, ToolkitBuilder::kAncestorId);
  win::set_focus(ancestors);
  // Each Down key reports its own level at once, so two keys give two calls and not just the final
  // choice.
  win::test::key_click(ancestors, Qt::Key_Down);
  win::test::key_click(ancestors, Qt::Key_Down);
  win::test::pump();
  EXPECT_EQ(calls, (std::vector<std::string>{"ancestor 1", "ancestor 2"}));
  calls.clear();
  win::HWND dir = builder().valueControl(2);
  win::set_focus(dir);
  // The list starts at "rtl", index 1, so one Up key reaches "ltr".
  win::test::key_click(dir, Qt::Key_Up);
  win::test::pump();
  EXPECT_EQ(calls, (std::vector<std::string>{"attribute DIR=ltr"}));
}

TEST_F(BuilderLibraryTest, TheChooserButtonPassesTheChosenValueOn) {
  fillInspector();
  win::test::mouse_click(builder().chooserButton(1), {5, 5});
  win::test::pump();
  // The chooser gets the row's current value first, and what it returns then goes through the same
  // attribute call-back as typed text.
  EXPECT_EQ(calls, (std::vector<std::string>{"chooser a.htm owned", "attribute HREF=chosen.htm"}));
  EXPECT_EQ(text_of(builder().valueControl(1)), "chosen.htm");
}

TEST_F(BuilderLibraryTest, AFailureInACallBackIsReportedAtTheBoundary) {
  fillInspector();
  raise_in_callback = true;
  win::HWND edit = builder().valueControl(0);
  win::set_focus(edit);
  // Nothing is selected first, so the x is added to "Intro" and the offered value is "Introx".
  win::test::key_click(edit, Qt::Key_X, Qt::NoModifier, "x");
  win::test::key_click(edit, Qt::Key_Return);
  win::test::pump();
  ASSERT_EQ(calls.size(), 1u);
  // The failure must end as one alert from the dispatcher and not travel out through the key event
  // into the test.
  EXPECT_EQ(dispatcher.alerts.size(), 1u);
  // The value was not taken: Enter again offers it again, and once it is
  // taken a further Enter offers nothing.
  raise_in_callback = false;
  win::test::key_click(edit, Qt::Key_Return);
  win::test::pump();
  EXPECT_EQ(calls, (std::vector<std::string>{"attribute TITLE=Introx", "attribute TITLE=Introx"}));
  // Still one alert: the second attempt succeeded and added none.
  EXPECT_EQ(dispatcher.alerts.size(), 1u);
  win::test::key_click(edit, Qt::Key_Return);
  win::test::pump();
  EXPECT_EQ(calls.size(), 2u);
}

namespace {

// The program refills the inspector after every change it takes.
int attribute_changed_refilling(const char* name, const char* value) {
  calls.push_back(std::string("attribute ") + name + "=" + value);
  // The refill runs while the builder is still committing a row, so the row being edited is
  // replaced during its own call-back.
  builder().beginFill();
  builder().addFreeRow("TITLE", value, true, "");
  builder().addFreeRow("LANG", "en", false, "");
  builder().endFill();
  return 1;
}

}  // namespace

TEST_F(BuilderLibraryTest, LeavingAnEditedFieldCommitsItsValueOnce) {
  win::HWND inspector = fillInspector();
  win::HWND edit = builder().valueControl(0);
  win::test::mouse_click(edit, {5, 5});
  win::test::pump();
  ASSERT_EQ(win::get_focus(), edit);
  // The click may leave the caret anywhere in the text; End makes sure that the x follows "Intro".
  win::test::key_click(edit, Qt::Key_End);
  win::test::key_click(edit, Qt::Key_X, Qt::NoModifier, "x");
  win::test::pump();
  EXPECT_TRUE(calls.empty());
  // Clicking into the next field takes the focus away.
  win::test::mouse_click(builder().valueControl(1), {5, 5});
  win::test::pump();
  EXPECT_EQ(win::get_focus(), builder().valueControl(1));
  EXPECT_EQ(calls, (std::vector<std::string>{"attribute TITLE=Introx"}));
  // Leaving an unchanged field offers nothing.
  win::set_focus(inspector);
  win::test::pump();
  EXPECT_EQ(calls.size(), 1u);

  // A call-back that refills the inspector while the focus moves on.
  calls.clear();
  // Creating the inspector again is how the refilling call-back takes the place of the plain one.
  builder().createInspector(frame, ancestor_chosen, attribute_changed_refilling);
  builder().showInspector();
  // Calling it directly only serves to lay out the TITLE and LANG rows. It also records a call,
  // hence the clear that follows.
  attribute_changed_refilling("TITLE", "Intro");
  calls.clear();
  // The refill replaced the rows, so the earlier control handle must not be used again.
  edit = builder().valueControl(0);
  win::test::mouse_click(edit, {5, 5});
  win::test::pump();
  win::test::key_click(edit, Qt::Key_End);
  win::test::key_click(edit, Qt::Key_X, Qt::NoModifier, "x");
  // The target control is looked up before the click, so it belongs to the rows that the commit is
  // about to replace.
  win::test::mouse_click(builder().valueControl(1), {5, 5});
  win::test::pump();
  // One entry proves that the focus changes caused by the refill do not commit the same edit a
  // second time.
  EXPECT_EQ(calls, (std::vector<std::string>{"attribute TITLE=Introx"}));
  ASSERT_EQ(builder().rowCount(), 2u);
  EXPECT_EQ(text_of(builder().valueControl(0)), "Introx");
}

namespace {

// The page's data record and a panel that shows it.
struct PageRecord : PropertyPageData {
  explicit PageRecord(int v) : value(v) {}
  int value;
};

struct TestPanel : StandardPanel {
  TestPanel(win::HWND main, int n) : StandardPanel(main, n, "Test Panel", 200, 80) {}
  void setData(const void* data) override {
    // The cast relies on the data being the PageRecord that TestPage::collectData makes; another
    // record type would be misread. Null data shows as -1.
    shownValue = data ? static_cast<const PageRecord*>(data)->value : -1;
  }
  // The address of a member stays the same while the panel lives, so the test can compare it with
  // the pointer in the issued command.
  void* data() override { return &applied; }
  int shownValue = 0;
  int applied = 77;
};

struct TestPage : PropertyPageBase {
  // Here 36 is the panel number, which must match the one registered, and 321 is the command
  // issued when the panel is applied.
  TestPage(win::HWND owner) : PropertyPageBase(36, owner, 321) {}
  std::unique_ptr<PropertyPageData> collectData() override { return std::make_unique<PageRecord>(5); }
};

std::vector<std::string> modeless;

}  // namespace

TEST_F(BuilderLibraryTest, AnAppliedPanelIssuesThePagesCommandAndClosingTellsThePage) {
  modeless.clear();
  // These lambdas capture nothing, so the list they write to has to live at namespace scope.
  shell_link().addModelessDialog = [](win::HWND) { modeless.push_back("+"); };
  shell_link().removeModelessDialog = [](win::HWND) { modeless.push_back("-"); };
  builder_library().setCallbacks(property_page_applied, property_page_closed, choose_color_text);
  // The factory must be registered before the page is constructed, because the page's handle is
  // the window of the panel it makes.
  register_builder_panel(36, [](win::HWND main, int n) { return new TestPanel(main, n); });
  {
    // The inner scope ends this page before the factory is withdrawn below.
    TestPage page(frame);
    auto* panel = static_cast<TestPanel*>(builder().panel(36));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(page.handle(), panel->window());
    page.show(true);
    win::test::pump();
    EXPECT_TRUE(win::is_window_visible(panel->window()));
    // The 5 comes from collectData and reaches the panel through setData when the page is shown.
    EXPECT_EQ(panel->shownValue, 5);
    win::test::mouse_click(win::get_dlg_item(panel->window(), win::IDOK), {5, 5});
    win::test::pump();
    ASSERT_EQ(dispatcher.offered.size(), 1u);
    EXPECT_EQ(dispatcher.offered[0].number, 321);
    // The command carries the pointer from the panel's data(), not a copy of the value.
    EXPECT_EQ(dispatcher.offered[0].pointer, &panel->applied);
    win::test::mouse_click(win::get_dlg_item(panel->window(), win::IDCANCEL), {5, 5});
    win::test::pump();
    EXPECT_FALSE(win::is_window_visible(panel->window()));
    // One plus and one minus: applying neither closed the panel nor registered it again, and only
    // Cancel removed it.
    EXPECT_EQ(modeless, (std::vector<std::string>{"+", "-"}));
  }
  register_builder_panel(36, nullptr);
  // No factory: no window.
  TestPage bare(frame);
  EXPECT_FALSE(bare.handle());
  // With no window behind the page, both show calls must simply return; reaching the end of the
  // test is the check.
  bare.show(true);
  bare.show(false);
}

TEST_F(BuilderLibraryTest, TheColourCallBackReachesTheColourChooser) {
  builder_library().setCallbacks(property_page_applied, property_page_closed, choose_color_text);
  // The answer is set up beforehand, so the chooser returns without a user. Its channels 0x10,
  // 0x20 and 0xFF become "#1020FF", two hex digits each in the order red, green, blue.
  win::test::answer_color_chooser(true, {win::rgb(0x10, 0x20, 0xFF), {}});
  EXPECT_STREQ(builder_library().colorWantedCallback()("#000000", frame), "#1020FF");
  win::test::clear_dialog_answers();
}

TEST_F(BuilderLibraryTest, TheAboutBoxShowsTheVersionAndTheProgramFolder) {
  win::test::ManualClock clock;
  // Being static, the vector can be used by the lambda without a capture; it is cleared because it
  // would keep its lines if the test ran again.
  static std::vector<std::string> seen;
  seen.clear();
  // The box holds showAbout until it is closed, so reading it and clicking OK must be scheduled
  // before the call.
  win::test::schedule(10, [] {
    win::HWND box = win::find_window(nullptr, "About Quorvel PRO");
    for (int id : {10, 11, 12}) seen.push_back(text_of(win::get_dlg_item(box, id)));
    win::test::mouse_click(win::get_dlg_item(box, win::IDOK), {5, 5});
  });
  builder_library().showAbout("3.35", "/opt/qvapp4");
  EXPECT_EQ(seen, (std::vector<std::string>{"Quorvel PRO", "Version 3.35", "/opt/qvapp4"}));
}
