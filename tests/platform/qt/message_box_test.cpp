#include "platform/qt/message_box.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <string>

#include "message_log.h"
#include "platform/qt/dialog_answers.h"
#include "platform/qt/input.h"
#include "platform/qt/messages.h"
#include "platform/qt/test_support.h"
#include "platform/qt/window.h"
#include "platform/qt/window_state.h"
#include "window_fixture.h"

namespace qvtest {
namespace {

using namespace win;

class MessageBoxTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    test::clear_dialog_answers();
    owner = create_window(0, test_class("BoxOwner", recording_proc), "Owner", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100,
                          HWND(), HMENU(), kInstance, nullptr);
    show_window(owner, SW_SHOW);
  }
  void TearDown() override {
    test::clear_dialog_answers();
    WindowTest::TearDown();
  }
  // Acts on the box once it is shown, from inside its nested loop.
  void when_shown(std::function<void(QMessageBox*)> act) {
    QTimer::singleShot(0, [this, act] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      ASSERT_NE(box, nullptr);
      owner_enabled_during_run = is_window_enabled(owner);
      shown_text = box->text();
      shown_title = box->windowTitle();
      act(box);
    });
  }
  HWND owner;
  bool owner_enabled_during_run = true;
  QString shown_text;
  QString shown_title;
};

TEST_F(MessageBoxTest, AnswersTheButtonChosenWithTheOwnerDisabledMeanwhile) {
  struct Case {
    UINT type;
    Qt::Key key;  // Enter takes the default button
    int expected;
  };
  const Case cases[] = {
      {MB_OK, Qt::Key_Return, IDOK},
      {MB_OKCANCEL, Qt::Key_Escape, IDCANCEL},
      {MB_YESNO | MB_ICONQUESTION, Qt::Key_Return, IDYES},
      {MB_YESNO | MB_DEFBUTTON2, Qt::Key_Return, IDNO},
      {MB_YESNO, Qt::Key_Escape, IDNO},
      {MB_YESNOCANCEL | MB_ICONWARNING | MB_DEFBUTTON2, Qt::Key_Return, IDNO},
      {MB_YESNOCANCEL, Qt::Key_Escape, IDCANCEL},
      {MB_RETRYCANCEL | MB_ICONERROR | MB_TASKMODAL, Qt::Key_Return, IDRETRY},
      {MB_OK | MB_ICONINFORMATION, Qt::Key_Escape, IDOK},
  };
  for (const Case& c : cases) {
    owner_enabled_during_run = true;
    when_shown([&c](QMessageBox* box) { QTest::keyClick(box, c.key); });
    EXPECT_EQ(message_box(owner, "Line\r\ncaf\xE9", "Title", c.type), c.expected) << c.type;
    EXPECT_FALSE(owner_enabled_during_run);
    EXPECT_TRUE(is_window_enabled(owner));
  }
  EXPECT_EQ(shown_text, QString::fromUtf8("Line\ncaf\xC3\xA9"));
  EXPECT_EQ(shown_title, "Title");
}

// Disabling the owner for the run takes the focus from the window inside
// it; the window has it back afterwards, so the keys typed next reach it.
TEST_F(MessageBoxTest, TheWindowThatHadTheFocusHasItBackAfterTheRun) {
  HWND pane = create_window(0, test_class("BoxPane", recording_proc), "", WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, owner,
                            HMENU(), kInstance, nullptr);
  ASSERT_TRUE(pane);
  set_focus(pane);
  ASSERT_EQ(get_focus(), pane);
  when_shown([](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Escape); });
  EXPECT_EQ(message_box(owner, "Save changes?", "Editor", MB_YESNOCANCEL), IDCANCEL);
  EXPECT_EQ(get_focus(), pane);
}

// A page that held the mouse (a busy frame captures its focus window)
// would take every click meant for the box's buttons.
TEST_F(MessageBoxTest, TheBoxHasTheMouseWhileItRuns) {
  HWND pane = create_window(0, test_class("BoxPane", recording_proc), "", WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, owner,
                            HMENU(), kInstance, nullptr);
  set_capture(pane);
  ASSERT_EQ(QWidget::mouseGrabber(), test::widget(pane));
  HWND capture_during_run = pane;
  QWidget* grabber_during_run = nullptr;
  when_shown([&](QMessageBox* box) {
    capture_during_run = get_capture();
    grabber_during_run = QWidget::mouseGrabber();
    box->button(QMessageBox::No)->click();
  });
  EXPECT_EQ(message_box(owner, "Save changes?", "Editor", MB_YESNOCANCEL), IDNO);
  EXPECT_FALSE(capture_during_run);
  EXPECT_EQ(grabber_during_run, nullptr);
}

TEST_F(MessageBoxTest, AClickedButtonAnswersItsId) {
  when_shown([](QMessageBox* box) { box->button(QMessageBox::Retry)->click(); });
  EXPECT_EQ(message_box(owner, "x", nullptr, MB_RETRYCANCEL), IDRETRY);
  EXPECT_EQ(shown_title, "Error");
}

TEST_F(MessageBoxTest, ASetAnswerIsTakenAndTheRequestRecorded) {
  test::answer_message_box(IDNO);
  EXPECT_EQ(message_box(owner, "Save changes?", "Editor", MB_YESNOCANCEL | MB_ICONQUESTION), IDNO);
  ASSERT_EQ(test::requests().size(), 1u);
  const test::Request& r = test::requests()[0];
  EXPECT_EQ(r.kind, test::Asked::message_box);
  EXPECT_EQ(r.title, "Editor");
  EXPECT_EQ(r.texts, std::vector<std::string>{"Save changes?"});
  EXPECT_EQ(r.flags, MB_YESNOCANCEL | MB_ICONQUESTION);
  EXPECT_TRUE(is_window_enabled(owner));
}

// A box with a short text is still wide enough for a long title in a
// title bar's bold face, with room for the bar's buttons: a window manager
// would cut it otherwise.
TEST_F(MessageBoxTest, ABoxIsWideEnoughForItsTitle) {
  const std::string titles[] = {"Check Accessibility - Document Summary", "A"};
  for (const std::string& title : titles) {
    int width = 0;
    QFont bold;
    when_shown([&](QMessageBox* box) {
      width = box->width();
      bold = box->font();
      QTest::keyClick(box, Qt::Key_Escape);
    });
    EXPECT_EQ(message_box(owner, "x", title.c_str(), MB_OKCANCEL), IDCANCEL);
    bold.setBold(true);
    EXPECT_GE(width, QFontMetrics(bold).horizontalAdvance(QString::fromStdString(title)) + 100) << title;
  }
}

}  // namespace
}  // namespace qvtest
