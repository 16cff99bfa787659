// edit-frames as a person uses it: the page's FRAMESET read into the
// model, edited in the Frame Editor with the mouse and keys, and written
// back into the page as one undoable paste.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "commands/html/frame_editor_services.h"
#include "commands/html/frameset_editing.h"
#include "commands/html/html_request_rewriting.h"
#include "document/tree/doc_node.h"
#include "features/frames/frame_editor_dialog.h"
#include "frame_editor_fixture.h"
#include "h/command_numbers.h"
#include "platform/qt/dialog_answers.h"
#include "platform/qt/dialog_manager.h"
#include "platform/qt/named_cursors.h"
#include "platform/qt/cursors.h"
#include "platform/qt/test_support.h"
#include "platform/qt/window.h"
#include "platform/qt/window_state.h"
#include "qv_test_paths.h"
#include "views/html/html_view.h"

namespace frames_test {
namespace {

using namespace frame_editor;

const std::string kTwoColumns =
    "<FRAMESET COLS=\"50%,50%\" ONLOAD=\"start()\">\n"
    "<FRAME SRC=\"left.htm\" NAME=\"left\" SCROLLING=\"auto\" TITLE=\"Left side\">\n"
    "<FRAME SRC=\"right.htm\" NAME=\"right\" NORESIZE>\n"
    "<NOFRAMES><BODY><P>No frames here</P></BODY></NOFRAMES>\n"
    "</FRAMESET>";

class EditFramesTest : public FrameEditorTest {
 protected:
  // The page's framesets and frames with their sizes and sources.
  std::string shape() {
    auto* view = dynamic_cast<HtmlView*>(window());
    std::string out;
    DocNode* top = view ? view->topFrameset() : nullptr;
    for (DocNode* n = top; n; n = n->nextInTree()) {
      const std::string name = nameOf(n);
      const char* value = html_attribute_text(*view, n, name == "FRAME" ? "SRC" : "COLS");
      if (!value && name == "FRAMESET") value = html_attribute_text(*view, n, "ROWS");
      if (name == "FRAMESET" || name == "FRAME") out += name + "(" + (value ? value : "") + ") ";
    }
    return out;
  }
};

// What the model hands the glue's writer, one line an item, each source
// named by its element's place among the page's FRAMESET and FRAME
// elements.
class RecordingWriter : public FrameTreeWriter {
 public:
  std::map<const void*, std::string> names;
  std::string text;
  void frameset(bool columns, const std::string& sizes, int level, const void* source) override {
    text += std::string(level * 2 - 2, ' ') + (columns ? "COLS " : "ROWS ") + sizes + " from " + name(source) + "\n";
  }
  void frame(const FrameFields& f, int level, const void* source) override {
    text += std::string(level * 2 - 2, ' ') + "FRAME '" + f.src + "' '" + f.name + "' " +
            std::to_string(f.marginWidth) + " " + std::to_string(f.marginHeight) + " " + std::to_string(f.scrolling) +
            (f.resizable ? " resizable" : " noresize") + " from " + name(source) + "\n";
  }
  std::string name(const void* source) const {
    auto it = names.find(source);
    return it == names.end() ? (source ? "?" : "none") : it->second;
  }
};

TEST_F(EditFramesTest, TheModelWritesBackWhatItReadWithItsSources) {
  struct Case {
    const char* name;
    const char* frameset;
    std::function<void(FrameTree&)> edit;
    const char* written;
  } cases[] = {
      {"missing frames made up, SCROLLING in any case",
       "<FRAMESET ROWS=\"30%,*,2*\"><FRAME SRC=\"a.htm\" SCROLLING=\"auto\">"
       "<FRAME SRC=\"b.htm\" NAME=\"b\" SCROLLING=\"maybe\" MARGINWIDTH=\"7px\"></FRAMESET>",
       nullptr,
       "ROWS 30%,*,2* from FRAMESET 0\n"
       "  FRAME 'a.htm' '' -1 -1 3 resizable from FRAME 1\n"
       "  FRAME 'b.htm' 'b' 7 -1 0 resizable from FRAME 2\n"
       "  FRAME '' '' 0 0 0 noresize from none\n"},
      {"a split frame keeps its source, the new one has none",
       "<FRAMESET COLS=\"40%,60%\"><FRAME SRC=\"a.htm\" SCROLLING=\"No\"><FRAME SRC=\"b.htm\" NORESIZE></FRAMESET>",
       [](FrameTree& t) { t.splitFrame(FramePlacement::kRows); },
       "COLS 40%,60% from FRAMESET 0\n"
       "  ROWS 50%,50% from none\n"
       "    FRAME 'a.htm' '' -1 -1 2 resizable from FRAME 1\n"
       "    FRAME '' '' 3 3 1 resizable from none\n"
       "  FRAME 'b.htm' '' -1 -1 0 noresize from FRAME 2\n"},
      {"nested framesets keep theirs through edits",
       "<FRAMESET ROWS=\"100,*\"><FRAME NAME=\"top\"><FRAMESET COLS=\"*,3*\"><FRAME NAME=\"l\"><FRAME NAME=\"r\">"
       "</FRAMESET></FRAMESET>",
       [](FrameTree& t) {
         t.selectNode(t.nodeAt(2));
         t.setFrameSizeText("50%");
       },
       "ROWS 146,50% from FRAMESET 0\n"
       "  FRAME '' 'top' -1 -1 0 resizable from FRAME 1\n"
       "  COLS *,3* from FRAMESET 2\n"
       "    FRAME '' 'l' -1 -1 0 resizable from FRAME 3\n"
       "    FRAME '' 'r' -1 -1 0 resizable from FRAME 4\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(openPage(frameset_page(c.frameset))) << alerts();
    auto* view = dynamic_cast<HtmlView*>(window());
    ASSERT_NE(view, nullptr);
    RecordingWriter writer;
    int n = 0;
    for (DocNode* each = view->topFrameset(); each; each = each->nextInTree()) {
      const std::string name = nameOf(each);
      if (name == "FRAMESET" || name == "FRAME") writer.names[each] = name + " " + std::to_string(n++);
    }
    clearFrameTree();
    DocNode* failed = nullptr;
    load_frameset_into_editor(*view, view->topFrameset(), 1, failed);
    EXPECT_EQ(failed, nullptr);
    frameTree().layout(400, 300);
    normalizeFrameTree();
    if (c.edit) c.edit(frameTree());
    frame_editor_services().writeBack(writer);
    EXPECT_EQ(writer.text, c.written);
    clearFrameTree();
    close();
  }
}


// Whole runs of the editor over a two-column page: what the person does,
// and what the page holds afterwards.
TEST_F(EditFramesTest, APersonsEditsReplaceTheFramesetAsOneUndoableChange) {
  ASSERT_TRUE(openPage(frameset_page(kTwoColumns))) << alerts();
  const std::string shapeBefore = shape();
  win::test::clear_dialog_answers();
  const std::string browsed = (folder_ / "pages" / "next.htm").string();
  const std::string dropped = (folder_ / "dropped.htm").string();
  auto rightEdgeOf = [](size_t i) {
    return [i] { return win::POINT{node(i)->rect.right - 2, centre(i).y}; };
  };
  play({
      openEditor(),
      expect([] {
        ASSERT_TRUE(dialog()) << "the Frame Editor did not open";
        char caption[64] = {};
        win::get_window_text(dialog(), caption, sizeof caption);
        EXPECT_STREQ(caption, kCaption);
        EXPECT_EQ(frameTree().count(), 3u);
      }),
      // Split Vertical: "left" gives half of its room to a new frame after it.
      clickButton(kSplitColumns),
      expect([] { EXPECT_EQ(frameTree().count(), 4u); }),
      // The border between "left" and the new frame dragged to the right.
      move(rightEdgeOf(1)),
      press(rightEdgeOf(1)),
      move([] { return win::POINT{centre(2).x, centre(2).y}; }),
      release([] { return win::POINT{centre(2).x, centre(2).y}; }),
      expect([] {
        EXPECT_NE(node(1)->size.text(), "25%");
        EXPECT_GT(node(1)->rect.right - node(1)->rect.left, node(2)->rect.right - node(2)->rect.left);
      }),
      // "right" Ctrl-dragged onto the new frame copies its properties.
      press([] { return centre(3); }, Qt::ControlModifier),
      move([] { return centre(2); }),
      expect([] { EXPECT_EQ(win::get_cursor(), win::load_named_cursor(0, "1004")); }),
      release([] { return centre(2); }, Qt::ControlModifier),
      expect([] {
        EXPECT_EQ(static_cast<FrameLeaf*>(node(2))->props.src, "right.htm");
        EXPECT_EQ(frameTree().selectedNode(), node(2));
      }),
      // Enter in the Size edit applies the size and leaves the dialog open.
      clickFrame(1),
      typeInto(kSize, "100"),
      keyOn(kSize, Qt::Key_Return),
      expect([] {
        ASSERT_TRUE(dialog()) << "Enter closed the dialog";
        EXPECT_EQ(node(1)->size.text(), "100");
      }),
      // The right button's menu splits "right" in rows.
      [] { win::test::answer_popup_menu(kSplitRows); },
      clickFrame(3, Qt::RightButton),
      expect([] { EXPECT_EQ(frameTree().count(), 6u); }),
      // Browse names the new row's source.
      clickFrame(5),
      [browsed] { win::test::answer_file_chooser(win::test::FileAnswer{browsed}); },
      clickButton(kBrowse),
      // A file dropped on "left" becomes its source.
      dropFile(1, dropped),
      // Delete removes the frame that took the copy.
      clickFrame(2),
      keyOn(kDrawing, Qt::Key_Delete),
      expect([] { EXPECT_EQ(frameTree().count(), 5u); }),
      clickButton(win::IDOK),
  });
  EXPECT_FALSE(dialog());
  EXPECT_FALSE(frameTreeExists());
  const auto& asked = win::test::requests();
  ASSERT_FALSE(asked.empty());
  EXPECT_EQ(asked.back().title, "Frame Editor Browsing");
  EXPECT_EQ(asked.back().filters, (std::vector<std::pair<std::string, std::string>>{
                                       {"HTML Files (*.HTM)", "*.HTM"}, {"All Files (*.*)", "*.*"}}));
  // One undo gives the page its frameset back, and redo the edited one
  // (saving clears the history, so the page is saved last).
  const std::string edited = shape();
  EXPECT_NE(edited, shapeBefore);
  play({menu(cmd::kUndo)});
  EXPECT_EQ(shape(), shapeBefore);
  play({menu(cmd::kRedo)});
  EXPECT_EQ(shape(), edited);
  std::string problems;
  const std::string after = saved(&problems);
  EXPECT_EQ(problems, "") << after;
  std::ifstream golden(QV_SOURCE_DIR "/tests/fixtures/frames/edited_two_columns.htm", std::ios::binary);
  const std::string expected((std::istreambuf_iterator<char>(golden)), std::istreambuf_iterator<char>());
  EXPECT_EQ(after, expected);
}

TEST_F(EditFramesTest, CancelLeavesThePageAsItWas) {
  ASSERT_TRUE(openPage(frameset_page(kTwoColumns))) << alerts();
  const std::string before = saved();
  play({openEditor(), clickButton(kSplitRows), clickFrame(2), keyOn(kDrawing, Qt::Key_Delete),
        clickButton(win::IDCANCEL)});
  EXPECT_FALSE(dialog());
  EXPECT_EQ(saved(), before);
}

}  // namespace
}  // namespace frames_test
