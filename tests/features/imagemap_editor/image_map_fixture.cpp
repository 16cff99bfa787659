/*
 * Drives an image map editor the way a person would: a page with a generated picture is opened,
 * the picture clicked, and the editor then worked through simulated input. Most methods do nothing
 * when called; they return a Step, a closure that acts once it is played. Each step looks up the
 * editor window, toolbar or dialog as it runs, so a list can be built before the dialog it answers
 * exists. openAndSelect must succeed first, because the editor steps use editor() without testing
 * it for null.
 */
#include "image_map_fixture.h"

#include <fstream>

#include "app/shell/shell_hooks.h"
#include "app/windows/builtin_toolbars.h"
#include "app/windows/main_frame.h"
#include "app/windows/palette_frame.h"
#include "document/tree/doc_node.h"
#include "document/tree/doc_root_node.h"
#include "document/model/document.h"
#include "gui/toolkit/button_item.h"
#include "libnvlocal/rc_save.h"
#include "platform/qt/dialog_manager.h"
#include "platform/qt/test_support.h"
#include "platform/qt/window.h"
#include "platform/qt/window_geometry.h"
#include "platform/qt/window_state.h"
#include "qv_test_paths.h"
#include "views/docwindow/doc_view.h"

namespace map_test {

void ImageMapTest::SetUp() {
  EditTest::SetUp();
  // The toolbars main makes once the application has started.
  if (main_frame() && !find_toolbar(*main_frame(), "Image Mapping")) {
    // Runs just when the frame has no such toolbar yet, so a frame that already has it gets no
    // second set. The rows are laid out after the toolbars exist, through a hook that may be
    // unset.
    app_->createBuiltInToolbars(0);
    if (shell_hooks().layoutToolbarRows) shell_hooks().layoutToolbarRows();
  }
  setrc("show_inline_images", "true");
  setrc("unavailable_image", QV_BINARY_DIR "/GIF/noimg.gif");
}

void ImageMapTest::TearDown() {
  setrc("show_inline_images", "false");
  setrc("unavailable_image", "GIF/noimg.gif");
  EditTest::TearDown();
}

// The picture has to be on disk before the page that refers to it is opened. The walk in tree
// order stops at the first IMG, so on a page with several pictures that one is clicked.
bool ImageMapTest::openAndSelect(const std::string& body) {
  QImage solid(kWidth, kHeight, QImage::Format_RGB32);
  solid.fill(kColour);
  if (!solid.save(QString::fromStdString((folder_ / "solid.png").string()), "PNG")) return false;
  if (!open(body)) return false;
  DocNode* image = nullptr;
  for (DocNode* n = window()->document()->root(); n && !image; n = n->nextInTree())
    if (nameOf(n) == "IMG") image = n;
  if (!image) return false;
  // The middle of the picture: its box ends at the position after it.
  int32_t x = 0, y = 0, h = 0;
  if (!canvas()->positionToView(image, 0, true, x, y, h)) return false;
  play({clickAt([=] { return win::POINT{x + kWidth / 2, y - kHeight / 2}; })});
  // editor() is null whenever pane() is, so the left operand guards the call on the right.
  return editor() && pane()->editorShown();
}

ImageMapView* ImageMapTest::pane() const { return window() ? dynamic_cast<ImageMapView*>(window()->mainView()) : nullptr; }

ImageMapEditor* ImageMapTest::editor() const { return pane() ? pane()->editor() : nullptr; }

Step ImageMapTest::press(int x, int y, Qt::KeyboardModifiers modifiers) {
  return [=, this] {
    win::RECT r{};
    win::get_window_rect(editor()->window(), &r);
      win::test::mouse_press(editor()->window(), {x, y}, Qt::LeftButton, modifiers); };
}

Step ImageMapTest::move(int x, int y) {
  return [=, this] { win::test::mouse_move(editor()->window(), {x, y}); };
}

Step ImageMapTest::release(int x, int y) {
  return [=, this] { win::test::mouse_release(editor()->window(), {x, y}); };
}

Step ImageMapTest::clickEditor(int x, int y, Qt::KeyboardModifiers modifiers) {
  return [=, this] { win::test::mouse_click(editor()->window(), {x, y}, Qt::LeftButton, modifiers); };
}

Step ImageMapTest::doubleClick(int x, int y) {
  return [=, this] {
    win::test::mouse_click(editor()->window(), {x, y});
    win::test::mouse_click(editor()->window(), {x, y});
  };
}

Step ImageMapTest::key(Qt::Key k, Qt::KeyboardModifiers modifiers, const char* text) {
  // Copied because the step runs later, when the caller's pointer may no longer be valid.
  std::string typed = text;
  return [=, this] {
    win::test::key_click(editor()->window(), k, modifiers, QString::fromLatin1(typed.c_str()));
  };
}

Step ImageMapTest::tool(int command) {
  return [command] {
    PaletteFrame* toolbar = main_frame() ? find_toolbar(*main_frame(), "Image Mapping") : nullptr;
    // A failed ASSERT returns from this lambda, not from the test that plays it.
    ASSERT_NE(toolbar, nullptr);
    ButtonItem* button = nullptr;
    for (DialogItem* item : toolbar->items())
      if (item->command() == command) button = dynamic_cast<ButtonItem*>(item);
    ASSERT_TRUE(button && button->handle()) << "no button for " << command;
    win::test::mouse_click(button->handle(), {8, 8});
  };
}

Step ImageMapTest::answerUrl(const std::string& url, bool ok) {
  return [url, ok] {
    win::HWND dialog = win::find_window(nullptr, "Enter URL Information");
    ASSERT_TRUE(dialog) << "no URL dialog";
    win::set_dlg_item_text(dialog, 1001, url.c_str());
    win::test::mouse_click(win::get_dlg_item(dialog, ok ? 1 : 2), {5, 5});
  };
}

// Corners 10,10 and 40,30 give a move through 25,20 before the one to 40,30. The dialog's answer
// comes last, since releasing the button ends the drawing.
std::vector<Step> ImageMapTest::drawRectangle(int left, int top, int right, int bottom, const std::string& url) {
  return {tool(cmd::kImageMapToolRectangle), press(left, top), move((left + right) / 2, (top + bottom) / 2),
          move(right, bottom), release(right, bottom), answerUrl(url)};
}

QImage ImageMapTest::editorPicture() const { return win::test::picture(editor()->window()); }

std::string ImageMapTest::fileText(const std::string& name) const { return edit_test::read_file(folder_ / name); }

// Binary mode keeps line ends as given, and the temporary stream closes before the method returns.
void ImageMapTest::writeFile(const std::string& name, const std::string& text) const {
  std::ofstream(folder_ / name, std::ios::binary) << text;
}

// A null name leaves the NAME attribute out, while an empty one still writes it. No newline
// follows the closing tag.
std::string map_text(const char* name, const std::vector<std::string>& areas) {
  std::string out = name ? std::string("<MAP NAME=\"") + name + "\">\n" : std::string("<MAP>\n");
  for (const std::string& area : areas) out += " " + area + "\n";
  return out + "</MAP>";
}

}  // namespace map_test
