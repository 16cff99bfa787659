/*
 * Drives the Frame Editor with simulated mouse, key and drop events. Most helpers return a Step, a
 * closure that does nothing until it is played, so windows and node positions are looked up at
 * that moment and not when the list of steps is written. The step from openEditor has to be played
 * before the others, since they reach the dialog and its drawing. Points come from the rectangles
 * of the model's nodes and are used as they stand on the drawing control.
 */
#include "frame_editor_fixture.h"

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

#include "app/shell/shell_hooks.h"
#include "app/windows/builtin_toolbars.h"
#include "app/windows/main_frame.h"
#include "app/windows/palette_frame.h"
#include "features/frames/frame_editor_dialog.h"
#include "gui/toolkit/button_item.h"
#include "h/command_numbers.h"
#include "platform/qt/dialog_manager.h"
#include "platform/qt/test_support.h"
#include "platform/qt/window.h"
#include "platform/qt/window_state.h"

namespace frames_test {

// The markup stands between HEAD and the end of HTML with no BODY added, so the caller passes the
// whole FRAMESET element, with its NOFRAMES if one is wanted.
std::string frameset_page(const std::string& frameset) {
  return "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Frameset//EN\" \"http://www.w3.org/TR/html4/frameset.dtd\">\n"
         "<HTML><HEAD><TITLE>Frames</TITLE></HEAD>\n" +
         frameset + "\n</HTML>\n";
}

void FrameEditorTest::SetUp() {
  EditTest::SetUp();
  // The toolbars main makes once the application has started (the batch
  // start leaves the Standard toolbar empty).
  PaletteFrame* standard = main_frame() ? find_toolbar(*main_frame(), "Standard") : nullptr;
  // A toolbar that already has items is left alone, so its buttons are not made a second time.
  if (main_frame() && (!standard || standard->items().empty())) {
    app_->createBuiltInToolbars(0);
    if (shell_hooks().layoutToolbarRows) shell_hooks().layoutToolbarRows();
  }
}

// Looked up by window class on each call, so no handle is kept from a dialog that has since
// closed.
win::HWND FrameEditorTest::dialog() { return win::find_window(frame_editor::kDialogClass, nullptr); }

win::HWND FrameEditorTest::control() { return win::get_dlg_item(dialog(), frame_editor::kDrawing); }

win::HWND FrameEditorTest::item(int id) { return win::get_dlg_item(dialog(), id); }

// Gives null while no model exists. Indexes are places in the list, so a split or a deletion
// shifts the nodes behind it: once frame 1 is split, the old frame 2 is found at 3.
FrameNode* FrameEditorTest::node(size_t index) { return frameTreeExists() ? frameTree().nodeAt(index) : nullptr; }

win::POINT FrameEditorTest::centre(size_t index) {
  FrameNode* n = node(index);
  // Without a node the point lies outside the drawing, at -1,-1.
  if (!n) return {-1, -1};
  return {(n->rect.left + n->rect.right) / 2, (n->rect.top + n->rect.bottom) / 2};
}

Step FrameEditorTest::openEditor() {
  return [] {
    PaletteFrame* toolbar = main_frame() ? find_toolbar(*main_frame(), "Standard") : nullptr;
    // A failed ASSERT returns from this closure only, which is why the checks stand before the
    // click that relies on them.
    ASSERT_NE(toolbar, nullptr);
    ButtonItem* button = nullptr;
    for (DialogItem* each : toolbar->items())
      if (each->command() == cmd::kEditFrames) button = dynamic_cast<ButtonItem*>(each);
    ASSERT_TRUE(button && button->handle()) << "no Frame Editor button";
    ASSERT_TRUE(win::is_window_enabled(button->handle())) << "the Frame Editor button is grey";
    win::test::mouse_click(button->handle(), {8, 8});
  };
}

Step FrameEditorTest::clickButton(int id) {
  return [id] {
    ASSERT_TRUE(dialog()) << "no Frame Editor";
    // The pointer comes to the button first, as a person's does: the
    // drawing holds the capture while the pointer was last on a border.
    win::test::mouse_move(item(id), {5, 5});
    // Lets the move take effect before the click is sent.
    win::test::pump();
    EXPECT_TRUE(win::test::mouse_click(item(id), {5, 5}));
  };
}

Step FrameEditorTest::press(std::function<win::POINT()> at, Qt::KeyboardModifiers modifiers) {
  return [at, modifiers] { win::test::mouse_press(control(), at(), Qt::LeftButton, modifiers); };
}

Step FrameEditorTest::move(std::function<win::POINT()> at) {
  return [at] { win::test::mouse_move(control(), at()); };
}

Step FrameEditorTest::release(std::function<win::POINT()> at, Qt::KeyboardModifiers modifiers) {
  return [at, modifiers] { win::test::mouse_release(control(), at(), Qt::LeftButton, modifiers); };
}

Step FrameEditorTest::clickFrame(size_t index, Qt::MouseButton button) {
  return [index, button] {
    // Stops the step here, as centre would otherwise supply -1,-1 for the click.
    ASSERT_TRUE(node(index)) << "no node " << index;
    win::test::mouse_click(control(), centre(index), button);
  };
}

Step FrameEditorTest::keyOn(int id, Qt::Key key, Qt::KeyboardModifiers modifiers) {
  return [id, key, modifiers] {
    win::HWND target = id == frame_editor::kDrawing ? control() : item(id);
    win::set_focus(target);
    win::test::key_click(target, key, modifiers);
  };
}

Step FrameEditorTest::typeInto(int id, const std::string& text) {
  return [id, text] {
    win::set_focus(item(id));
    // The old text is removed in one go, then each character arrives as a key click of its own:
    // "100" makes three. The key code is unknown because the character travels in the event's
    // text.
    win::set_dlg_item_text(dialog(), id, "");
    for (char c : text) win::test::key_click(item(id), Qt::Key_unknown, Qt::NoModifier, QString(QChar(c)));
  };
}

Step FrameEditorTest::dropFile(size_t index, const std::string& path) {
  return [index, path] {
    QWidget* w = win::test::widget(control());
    ASSERT_NE(w, nullptr);
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(path))});
    const win::POINT at = centre(index);
    const QPoint point(at.x, at.y);
    const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
    // Enter, move and drop follow one another as in a real drag. sendEvent returns only after the
    // widget has handled the event, so the data and events can live on the stack.
    QDragEnterEvent enter(point, actions, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &enter);
    QDragMoveEvent over(point, actions, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &over);
    QDropEvent drop(point, actions, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &drop);
    EXPECT_TRUE(drop.isAccepted());
  };
}

// Runs from the first start tag to the last end tag, so nested framesets stay inside; the 11 is
// the length of the end tag. The search is for capitals only, and the result is empty if either
// tag is missing.
std::string FrameEditorTest::frameset_of(const std::string& page) {
  const size_t start = page.find("<FRAMESET");
  const size_t end = page.rfind("</FRAMESET>");
  if (start == std::string::npos || end == std::string::npos) return "";
  return page.substr(start, end + 11 - start);
}

}  // namespace frames_test
