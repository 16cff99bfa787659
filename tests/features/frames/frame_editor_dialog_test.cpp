// The Frame Editor's dialog: its drawing, and its fields following the
// selection.
#include <gtest/gtest.h>

#include <QImage>

#include "features/frames/frame_editor_dialog.h"
#include "frame_editor_fixture.h"
#include "platform/qt/dialog_manager.h"
#include "platform/qt/test_support.h"
#include "platform/qt/window.h"
#include "platform/qt/window_state.h"

namespace frames_test {
namespace {

using namespace frame_editor;

class FrameEditorDialogTest : public FrameEditorTest {
 protected:
  static std::string text(int id) {
    char buffer[256] = {};
    win::get_dlg_item_text(dialog(), id, buffer, sizeof buffer);
    return buffer;
  }
  static bool enabled(int id) { return win::is_window_enabled(item(id)); }
};

QRgb at(const QImage& picture, int x, int y) { return picture.pixel(x, y) & 0xFFFFFF; }

// Light grey inside the frames, their grey 4-pixel frames, and the
// selected frame's marker combined with the grey by exclusive or.
TEST_F(FrameEditorDialogTest, TheDrawingShowsFramesAndTheSelection) {
  ASSERT_TRUE(openPage(frameset_page("<FRAMESET COLS=\"50%,50%\"><FRAME SRC=\"a.htm\"><FRAME SRC=\"b.htm\"></FRAMESET>")));
  play({openEditor(), expect([] {
          ASSERT_TRUE(dialog());
          win::test::pump();
          const QImage picture = win::test::picture(control());
          win::test::grab(dialog()).save("/tmp/frame_editor_dialog.png");
          ASSERT_FALSE(picture.isNull());
          const FrameRect a = node(1)->rect;
          const FrameRect b = node(2)->rect;
          const int y = centre(1).y;
          EXPECT_EQ(at(picture, centre(2).x, y), 0xC0C0C0u) << "light grey inside";
          EXPECT_EQ(at(picture, a.left + 1, y), 0x7F7F7Fu) << "the grey frame";
          EXPECT_EQ(at(picture, b.right - 2, y), 0x7F7F7Fu) << "the grey frame";
          EXPECT_EQ(at(picture, a.left + 7, y), 0xBFBF3Fu) << "the selection marker";
          EXPECT_EQ(at(picture, b.left + 7, y), 0xC0C0C0u) << "no marker on the other frame";
          EXPECT_EQ(at(picture, a.left + 7, a.top + 7), 0xC0C0C0u) << "the marker's corner gap";
        }),
        clickButton(win::IDCANCEL)});
}

TEST_F(FrameEditorDialogTest, TheFieldsFollowTheSelection) {
  ASSERT_TRUE(openPage(frameset_page("<FRAMESET ROWS=\"50%,50%\"><FRAMESET COLS=\"*,*\">"
                                     "<FRAME SRC=\"a.htm\" NAME=\"a\" MARGINWIDTH=\"5\" SCROLLING=\"no\">"
                                     "<FRAME SRC=\"b.htm\" NORESIZE></FRAMESET><FRAME SRC=\"c.htm\"></FRAMESET>")));
  // On the first frame's outer edge, 4 pixels in from its frameset's band.
  auto framesetBorder = [] { return win::POINT{node(1)->rect.left + 5, centre(1).y}; };
  play({openEditor(),
        expect([] {
          ASSERT_TRUE(dialog());
          EXPECT_EQ(text(kName), "a");
          EXPECT_EQ(text(kSource), "a.htm");
          EXPECT_EQ(text(kMarginWidth), "5");
          EXPECT_EQ(text(kMarginHeight), "");
          EXPECT_EQ(text(kSize), "*");
          EXPECT_EQ(win::is_dlg_button_checked(dialog(), kResizable), 1u);
          EXPECT_TRUE(enabled(kBrowse));
        }),
        // A click beside the nested frameset's border selects it.
        press(framesetBorder), release(framesetBorder),
        expect([] {
          EXPECT_EQ(frameTree().selectedNode(), node(1));
          EXPECT_EQ(text(kName), "<FRAMESET>");
          EXPECT_EQ(text(kSize), "50%");
          EXPECT_EQ(text(kSource), "");
          for (int id : {kName, kSource, kBrowse, kMarginWidth, kResizable, kScrollNo, kSplitRows})
            EXPECT_FALSE(enabled(id)) << id;
          for (int id : {kSize, kApplySize, kDelete}) EXPECT_TRUE(enabled(id)) << id;
        }),
        // A size that does not fit the pair is refused and the edit shows
        // the size again.
        typeInto(kSize, "9999"), keyOn(kSize, Qt::Key_Return),
        expect([] {
          EXPECT_EQ(text(kSize), "50%");
          EXPECT_FALSE(enabled(kUndo));
        }),
        // Ctrl+F12 goes back to the last frame, and its fields show again.
        keyOn(kDrawing, Qt::Key_F12, Qt::ControlModifier),
        expect([] {
          EXPECT_EQ(text(kSource), "c.htm");
          EXPECT_TRUE(enabled(kBrowse));
        }),
        // Scrolling No pressed and the name typed reach the frame.
        clickButton(kScrollNo), typeInto(kName, "bottom"), clickFrame(2),
        expect([] {
          const FrameProperties& p = static_cast<FrameLeaf*>(node(4))->props;
          EXPECT_EQ(p.name, "bottom");
          EXPECT_EQ(p.scrolling, 2);
          EXPECT_TRUE(enabled(kUndo));
        }),
        clickButton(win::IDCANCEL)});
}

}  // namespace
}  // namespace frames_test
