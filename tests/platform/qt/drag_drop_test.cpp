/*
 * Sends hand-made Qt drag events to a window's widget and checks what the program behind it
 * receives. Dropped files take one route: files_proc reads them from a WM_DROPFILES message into
 * file-level variables, which the test reads after pumping messages. Text and URLs take the other,
 * through a registered DropTarget that logs the calls made on it. The last two tests need no
 * window and check a DataOffer and the text drag source directly.
 */
#include "platform/qt/drag_drop.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

#include "message_log.h"
#include "platform/qt/message_loop.h"
#include "platform/qt/messages.h"
#include "platform/qt/test_support.h"
#include "platform/qt/window.h"
#include "platform/qt/window_state.h"
#include "window_fixture.h"

namespace qvtest {
namespace {

using namespace win;

// Filled by files_proc, a plain function with no access to the fixture. SetUp empties the names
// before each window test but leaves the point as it was.
std::vector<std::string> dropped_names;
POINT dropped_point;

LRESULT files_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_DROPFILES) {
    HDROP drop(static_cast<uint32_t>(wparam));
    // Index 0xFFFFFFFF asks for the number of files instead of a name.
    UINT count = drag_query_file(drop, 0xFFFFFFFF, nullptr);
    for (UINT i = 0; i < count; ++i) {
      std::string name;
      UINT length = drag_query_file(drop, i, &name);
      EXPECT_EQ(length, name.size());
      dropped_names.push_back(name);
    }
    EXPECT_EQ(drag_query_file(drop, count, nullptr), 0u);
    drag_query_point(drop, &dropped_point);
    drag_finish(drop);
    // The handle is dead after drag_finish, so this query has to fail. It must also leave
    // dropped_point alone, because the test checks the earlier value afterwards.
    EXPECT_FALSE(drag_query_point(drop, &dropped_point));
  }
  return recording_proc(hwnd, message, wparam, lparam);
}

// Logs each call as a word with a trailing space, so one string comparison checks both which calls
// came and their order.
class Target : public DropTarget {
 public:
  DWORD drag_enter(const DataOffer& offer, DWORD keys, POINT) override {
    calls += "enter ";
    formats = offer.formats();
    enter_keys = keys;
    return DROPEFFECT_COPY;
  }
  DWORD drag_over(DWORD, POINT) override {
    calls += "over ";
    return DROPEFFECT_COPY;
  }
  void drag_leave() override { calls += "leave "; }
  DWORD drop(const DataOffer& offer, DWORD, POINT screen) override {
    calls += "drop ";
    text = offer.text();
    url = offer.url();
    drop_screen = screen;
    return answer;
  }
  std::string calls;
  std::vector<DropFormat> formats;
  DWORD enter_keys = 0;
  std::optional<std::string> text;
  std::optional<std::string> url;
  POINT drop_screen;
  // Differs from the DROPEFFECT_COPY that drag_enter and drag_over return, so a final move action
  // can only have come from drop.
  DWORD answer = DROPEFFECT_MOVE;
};

class DragDropTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    dropped_names.clear();
    hwnd = create_window(0, test_class("DropWindow", files_proc), "Drop", WS_OVERLAPPEDWINDOW, 0, 0, 200, 150,
                         HWND(), HMENU(), kInstance, nullptr);
    show_window(hwnd, SW_SHOW);
  }
  // A drag entering, moving and dropping at `at` (widget coordinates).
  Qt::DropAction drag_and_drop(QMimeData* data, QPoint at, Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction) {
    QWidget* w = test::widget(hwnd);
    // Shift is held only in the enter event, which lets a test tell that the key state it reads
    // was that of the enter.
    QDragEnterEvent enter(at, actions, data, Qt::LeftButton, Qt::ShiftModifier);
    QApplication::sendEvent(w, &enter);
    QDragMoveEvent move(at, actions, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &move);
    QDropEvent drop(at, actions, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &drop);
    // A refused drop event can still carry a proposed action, so acceptance is checked first and a
    // refusal is reported as IgnoreAction.
    return drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
  }
  HWND hwnd;
};

TEST_F(DragDropTest, DroppedLocalFilesArriveAsDropFiles) {
  drag_accept_files(hwnd, true);
  QMimeData data;
  // Three URLs go in but two names are expected: the http one is not a local file and has to be
  // left out.
  data.setUrls({QUrl::fromLocalFile("/tmp/a folder/first file.htm"), QUrl::fromLocalFile("/tmp/second.html"),
                QUrl("https://example.org/not-a-file")});
  EXPECT_EQ(drag_and_drop(&data, QPoint(40, 30)), Qt::CopyAction);
  test::pump();
  EXPECT_EQ(dropped_names, (std::vector<std::string>{"/tmp/a folder/first file.htm", "/tmp/second.html"}));
  EXPECT_EQ(dropped_point, (POINT{40, 30}));

  // Text alone is not for a window that takes files; nor anything once it
  // stops taking them.
  dropped_names.clear();
  QMimeData text;
  text.setText("words");
  EXPECT_EQ(drag_and_drop(&text, QPoint(5, 5)), Qt::IgnoreAction);
  drag_accept_files(hwnd, false);
  EXPECT_EQ(drag_and_drop(&data, QPoint(5, 5)), Qt::IgnoreAction);
  test::pump();
  EXPECT_TRUE(dropped_names.empty());
}

TEST_F(DragDropTest, TextReachesARegisteredTargetWithItsEffect) {
  Target target;
  ASSERT_TRUE(register_drag_drop(hwnd, &target));
  // One window takes one target; a second registration is refused while the first stands.
  EXPECT_FALSE(register_drag_drop(hwnd, &target));
  QMimeData data;
  data.setText(QString::fromUtf8("caf\xC3\xA9\none \xE2\x98\xBA"));
  data.setData("_NETSCAPE_URL", "http://example.org/page\nTitle");
  EXPECT_EQ(drag_and_drop(&data, QPoint(10, 20)), Qt::MoveAction);
  EXPECT_EQ(target.calls, "enter over drop ");
  EXPECT_EQ(target.formats, (std::vector<DropFormat>{DropFormat::text, DropFormat::url}));
  EXPECT_EQ(target.enter_keys, MK_LBUTTON | MK_SHIFT);
  // The é becomes the single byte E9, the bare LF becomes CR LF, and the smiley, which code page
  // 1252 lacks, becomes a question mark.
  EXPECT_EQ(target.text, "caf\xE9\r\none ?");
  EXPECT_EQ(target.url, "http://example.org/page");
  // A DropTarget gets screen coordinates, unlike the file drop above, whose point stays relative
  // to the widget.
  QPoint screen = test::widget(hwnd)->mapToGlobal(QPoint(10, 20));
  EXPECT_EQ(target.drop_screen, (POINT{screen.x(), screen.y()}));

  target.calls.clear();
  target.answer = DROPEFFECT_NONE;
  EXPECT_EQ(drag_and_drop(&data, QPoint(10, 20)), Qt::IgnoreAction);
  // Qt hands a leave only to the widget its own drag entered.
  QDragLeaveEvent leave;
  EXPECT_TRUE(detail::qt_drag_event(hwnd, test::widget(hwnd), &leave));
  EXPECT_EQ(target.calls, "enter over drop leave ");

  // The target is a local variable, so its registration has to end before the test returns. A
  // second revoke finds nothing and fails.
  ASSERT_TRUE(revoke_drag_drop(hwnd));
  EXPECT_FALSE(revoke_drag_drop(hwnd));
  target.calls.clear();
  drag_and_drop(&data, QPoint(10, 20));
  EXPECT_EQ(target.calls, "");
}

TEST(DataOfferTest, ReadsMozillaUrlsAsUtf16) {
  QMimeData data;
  QString record = QStringLiteral("http://example.org/x\nTitle");
  // The record has 26 UTF-16 units, so 53 bytes are passed: 52 of text and one odd byte from the
  // terminator. The reader has to cope with the half unit at the end.
  data.setData("text/x-moz-url", QByteArray(reinterpret_cast<const char*>(record.utf16()), record.size() * 2 + 1));
  DataOffer offer(data);
  EXPECT_EQ(offer.url(), "http://example.org/x");
  EXPECT_FALSE(offer.text());
  EXPECT_TRUE(offer.files().empty());
}

TEST(DragSourceTest, OfferedTextReadsBackAsTheSameProgramText) {
  // "é", "€" and CR LF leave as UTF-8 with LF and come back equal.
  const std::string text = "caf\xE9 \x80\r\nnext";
  std::unique_ptr<QMimeData> data(detail::text_drag_data(text));
  EXPECT_EQ(data->text(), QString::fromUtf8("caf\xC3\xA9 \xE2\x82\xAC\nnext"));
  DataOffer offer(*data);
  EXPECT_EQ(offer.formats(), std::vector<DropFormat>{DropFormat::text});
  EXPECT_EQ(offer.text(), text);
  // Offscreen no window system takes the drag: it ends at once, cancelled.
  DWORD effect = DROPEFFECT_COPY;
  // The effect starts as copy, so finding DROPEFFECT_NONE afterwards shows that the cancelled drag
  // wrote it.
  EXPECT_EQ(do_drag_drop(text, DROPEFFECT_MOVE | DROPEFFECT_COPY, &effect), DRAGDROP_S_CANCEL);
  EXPECT_EQ(effect, DROPEFFECT_NONE);
}

}  // namespace
}  // namespace qvtest
