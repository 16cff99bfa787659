// edit-frames over a fake Frame Editor model that records what it is given
// and writes back what a test makes of it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "commands/html/frame_editor_services.h"
#include "commands/html/html_command_dispatcher.h"
#include "document/command/command_request.h"
#include "document/tree/doc_location.h"
#include "document/tree/doc_node.h"
#include "h/command_numbers.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/app_services.h"
#include "libnvlocal/catch_frame.h"
#include "libnvlocal/memory_stream.h"
#include "document/model/document.h"
#include "document/writer/doc_writer.h"
#include "document/writer/doc_writer_html.h"
#include "commands/html/html_request_rewriting.h"
#include "tests/commands/html/html_window_fixture.h"
#include "tests/support/esis_check.h"
#include "views/html/html_view.h"

namespace {

using htmltest::HtmlWindowTest;

// One item of the model: a frameset or a frame, with its level and source.
struct Item {
  bool frameset = false;
  bool columns = false;
  std::string sizes;
  FrameFields frame;
  // Levels carry the nesting, since items sit in one flat list in document order: the outermost
  // FRAMESET is 1, its frames and inner framesets 2, frames of an inner one 3.
  int level = 0;
  // Comes in with addFrameset or addFrame and goes back unread to the writer, which is handed it
  // beside the edited values.
  const void* source = nullptr;
};

// Stands in for the Frame Editor's tree. The calls list logs loading, running and clearing but not
// the write-back, so a finished command still ends its log with "clear".
struct FakeModel {
  std::vector<Item> items;
  std::vector<std::string> calls;
  // The answer runFrameEditor returns; false plays a cancelled dialog.
  bool confirm = true;
  // Makes the write-back fail at the first frame rather than at once, so a frameset listed before
  // it has already reached the writer.
  bool failWriteBack = false;
  // What the user does to the model before confirming.
  std::function<void(std::vector<Item>&)> edit;
};

// The service lambdas capture nothing, so they reach the running test's model through this
// pointer. It is set in SetUp and null again after TearDown.
FakeModel* model = nullptr;
// A global for the same reason: show_error_alert is a plain function pointer and cannot carry a
// capture.
std::vector<std::string> alerts;

// Gives one line per item for comparing call logs. A frame with source a.htm, name left and no
// other attributes, directly in the outer frameset, reads "frame 'a.htm' 'left' -1 -1 0 resizable
// @2".
std::string describe(const Item& item) {
  if (item.frameset)
    return "frameset " + std::string(item.columns ? "cols " : "rows ") + item.sizes + " @" +
           std::to_string(item.level);
  const FrameFields& f = item.frame;
  return "frame '" + f.src + "' '" + f.name + "' " + std::to_string(f.marginWidth) + " " +
         std::to_string(f.marginHeight) + " " + std::to_string(f.scrolling) + (f.resizable ? " resizable" : " fixed") +
         " @" + std::to_string(item.level);
}

void install_fake_model() {
  FrameEditorServices& s = frame_editor_services();
  s.clearFrameTree = [] {
    model->items.clear();
    model->calls.push_back("clear");
  };
  s.addFrameset = [](const std::string& sizes, bool columns, int level, const void* source) {
    Item item;
    item.frameset = true;
    item.columns = columns;
    item.sizes = sizes;
    item.level = level;
    item.source = source;
    model->items.push_back(item);
    model->calls.push_back(describe(item));
  };
  s.addFrame = [](const FrameFields& frame, int level, const void* source) {
    Item item;
    item.frame = frame;
    item.level = level;
    item.source = source;
    model->items.push_back(item);
    model->calls.push_back(describe(item));
  };
  s.runFrameEditor = [] {
    model->calls.push_back("run");
    // The edit runs before the answer is returned, and it runs whatever confirm says.
    if (model->edit) model->edit(model->items);
    return model->confirm;
  };
  // Replays the items in list order, with the level telling the writer where each belongs. An edit
  // that reorders items or changes levels would therefore change the tree that is built.
  s.writeBack = [](FrameTreeWriter& writer) {
    for (const Item& item : model->items) {
      if (model->failWriteBack && !item.frameset) return raise_failure(&out_of_memory_failure());
      if (item.frameset)
        writer.frameset(item.columns, item.sizes, item.level, item.source);
      else
        writer.frame(item.frame, item.level, item.source);
    }
  };
}

// A window that keeps the failures it is asked to report.
class ReportingWindow : public HtmlView {
 public:
  std::vector<std::string>* reports = nullptr;
  void reportFailure(CommandRequest&, AppFail* failure) override {
    // The failure is recognised by its address, as out_of_memory_failure() hands out one shared
    // object.
    reports->push_back(failure == &out_of_memory_failure() ? "out of memory" : "other");
  }
};

std::string page(const std::string& frameset) {
  return "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Frameset//EN\">"
         "<HTML><HEAD><TITLE>t</TITLE></HEAD>" +
         frameset + "</HTML>";
}

class FramesetEditingTest : public HtmlWindowTest {
 protected:
  void SetUp() override {
    HtmlWindowTest::SetUp();
    model = &fake;
    alerts.clear();
    // The copy has to be taken before install_fake_model overwrites the services, or TearDown
    // would put the fake's lambdas back.
    saved_ = frame_editor_services();
    install_fake_model();
    savedAlert_ = app_services().show_error_alert;
    app_services().show_error_alert = [](const char* const* lines) {
      // The lines end at a null pointer and are stored singly, so an alert of four lines adds four
      // entries.
      for (int i = 0; lines[i]; ++i) alerts.push_back(lines[i]);
    };
  }
  void TearDown() override {
    // The services outlive the test, so they must go back; the lambdas left in place would go
    // through a null model in a later test.
    frame_editor_services() = saved_;
    app_services().show_error_alert = savedAlert_;
    model = nullptr;
    HtmlWindowTest::TearDown();
  }

  bool openFrames(const std::string& frameset) {
    auto made = std::make_unique<ReportingWindow>();
    // Set before the window is handed over, because reportFailure writes through this pointer
    // without testing it.
    made->reports = &reports;
    return open(page(frameset), std::move(made));
  }
  // The page as saving writes it.
  std::string saved() {
    MemoryStream out(4096);
    // On a failure the pending one is dropped and the text written so far is returned, so the
    // caller's comparison shows the difference.
    catch_frame(
        [&] {
          HtmlOutputWriter writer(WriterDocument::of(*doc));
          writer.setMaxLineLength(true, 0);
          writer.setLineEnds(1);
          writer.writeTo(out);
        },
        [] { set_pending_failure(nullptr); });
    return std::string(out.data(), out.length());
  }
  // The FRAMESET part of the page as written.
  std::string frames() {
    std::string all = saved();
    size_t at = all.find("<FRAMESET");
    size_t end = all.rfind("</FRAMESET>");
    // Searching for the last closing tag keeps nested framesets inside the result; 11 is the
    // length of "</FRAMESET>". If either tag is missing the whole page comes back, to make the
    // mismatch readable.
    return at == std::string::npos || end == std::string::npos ? all : all.substr(at, end + 11 - at);
  }
  std::string calls() {
    std::string out;
    for (const std::string& c : fake.calls) out += (out.empty() ? "" : "; ") + c;
    return out;
  }
  // Whether the page as written now validates.
  std::string validation() {
    // The process id in the name keeps test processes running side by side from overwriting each
    // other's page.
    std::filesystem::path file = std::filesystem::temp_directory_path() /
                                  ("frameset-editing-" + std::to_string(::getpid()) + ".htm");
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the checker opens the file.
    std::ofstream(file, std::ios::binary) << saved();
    std::string problems = esis_check::problems(file);
    std::filesystem::remove(file);
    return problems;
  }

  // Lives as long as one test, so the rows of a table share it and have to reset what they
  // compare.
  FakeModel fake;
  std::vector<std::string> reports;

 private:
  FrameEditorServices saved_;
  void (*savedAlert_)(const char* const*) = nullptr;
};

// The expected strings show how absent values load: margins as -1, scrolling as 0, resizable
// unless NORESIZE is given. With two sizes and one FRAME, a second frame is added to fill the gap,
// and that one has margins 0 and is fixed.
TEST_F(FramesetEditingTest, LoadingGivesTheModelTheTreeWithLevelsAndFillsMissingFrames) {
  struct Case {
    const char* what;
    const char* frameset;
    const char* calls;
  } cases[] = {
      {"one frame of two sizes", "<FRAMESET COLS=\"50%,50%\"><FRAME SRC=\"a.htm\" NAME=\"left\"></FRAMESET>",
       "frameset cols 50%,50% @1; frame 'a.htm' 'left' -1 -1 0 resizable @2; frame '' '' 0 0 0 fixed @2; run; clear"},
      {"a nested frameset",
       "<FRAMESET COLS=\"30%,*\"><FRAME SRC=\"nav.htm\"><FRAMESET ROWS=\"*,20\"><FRAME SRC=\"b.htm\" "
       "SCROLLING=\"no\" MARGINWIDTH=\"4\" NORESIZE><FRAME SRC=\"c.htm\" SCROLLING=\"Auto\"></FRAMESET></FRAMESET>",
       "frameset cols 30%,* @1; frame 'nav.htm' '' -1 -1 0 resizable @2; frameset rows *,20 @2; "
       "frame 'b.htm' '' 4 -1 2 fixed @3; frame 'c.htm' '' -1 -1 3 resizable @3; run; clear"},
      {"neither ROWS nor COLS", "<FRAMESET><FRAME SRC=\"a.htm\"></FRAMESET>",
       "frameset rows 100% @1; frame 'a.htm' '' -1 -1 0 resizable @2; run; clear"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(openFrames(c.frameset)) << c.what;
    fake.calls.clear();
    fake.confirm = false;
    const std::string before = dump();
    EXPECT_TRUE(dispatch(cmd::kEditFrames)) << c.what;
    EXPECT_EQ(calls(), c.calls) << c.what;
    EXPECT_EQ(dump(), before) << c.what << ": cancelled, nothing changes";
    EXPECT_TRUE(alerts.empty()) << c.what;
  }
}

// The number of children is held against the number of sizes: three frames for "*,*" is one too
// many. In the last row the outer FRAMESET is fine and the inner one is refused, so the caret must
// land in the inner one.
TEST_F(FramesetEditingTest, ARefusedFramesetAlertsChangesNothingAndGetsTheCaret) {
  struct Case {
    const char* what;
    const char* frameset;
    const char* refused;  // the COLS or ROWS of the FRAMESET refused
    std::vector<std::string> alert;
  } cases[] = {
      {"too many frames", "<FRAMESET COLS=\"*,*\"><FRAME><FRAME><FRAME></FRAMESET>", "*,*",
       {"A FRAMESET element has too many frames.", "The COLS attribute only sets 2 sizes."}},
      {"one size", "<FRAMESET ROWS=\"100%\"><FRAME><FRAME></FRAMESET>", "100%",
       {"A FRAMESET element has too many frames.", "The ROWS attribute only sets 1 size."}},
      {"rows and columns",
       "<FRAMESET COLS=\"*,*\"><FRAME><FRAMESET ROWS=\"*,*\" COLS=\"1,2\"><FRAME></FRAMESET></FRAMESET>", "1,2",
       {"The document contains a FRAMESET element that has both", "rows (ROWS) and columns (COLS).",
        "The Frame Editor can edit FRAMESETs that have either", "rows or columns but not both."}},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(openFrames(c.frameset)) << c.what;
    alerts.clear();
    fake.calls.clear();
    subRequests.clear();
    // Only the tree is compared here, not the dump, because the dump includes the selection and a
    // refusal moves the caret.
    const std::string before = treeBytes();
    EXPECT_TRUE(dispatch(cmd::kEditFrames)) << c.what;
    EXPECT_EQ(alerts, c.alert) << c.what;
    EXPECT_EQ(treeBytes(), before) << c.what;
    EXPECT_EQ(fake.calls.back(), "clear") << c.what;
    // The refusal comes while the model is being loaded, so the editor never opens, yet the
    // half-loaded model is still cleared.
    EXPECT_EQ(std::count(fake.calls.begin(), fake.calls.end(), "run"), 0) << c.what;
    DocNode* at = window->selection().node();
    ASSERT_NE(at, nullptr);
    // COLS is asked first because the row with both attributes expects "1,2", the inner COLS; its
    // ROWS is "*,*", which would look the same as the outer COLS.
    const char* sizes = html_attribute_text(*window, at, "COLS");
    if (!sizes) sizes = html_attribute_text(*window, at, "ROWS");
    EXPECT_STREQ(sizes, c.refused) << c.what << ": the caret is in the refused FRAMESET";
    EXPECT_EQ(subRequests, std::vector<std::string>{"set-selection"}) << c.what;
    EXPECT_TRUE(reports.empty()) << c.what;
  }
}

// An added frame is written with its zero margins and NORESIZE, while a loaded frame whose margins
// are -1 gains no margin attributes. Attributes outside the model, such as BORDER and TITLE, must
// come through untouched.
TEST_F(FramesetEditingTest, ConfirmingWritesTheModelBackAsOneUndoableStep) {
  struct Case {
    const char* what;
    const char* frameset;
    std::function<void(std::vector<Item>&)> edit;
    const char* written;
  } cases[] = {
      {"the empty second frame", "<FRAMESET COLS=\"50%,50%\"><FRAME SRC=\"a.htm\"></FRAMESET>", nullptr,
       "<FRAMESET COLS=\"50%,50%\"><FRAME SRC=\"a.htm\"><FRAME MARGINWIDTH=\"0\" MARGINHEIGHT=\"0\" "
       "NORESIZE=\"NORESIZE\"></FRAMESET>"},
      {"what the model does not hold stays",
       "<FRAMESET COLS=\"*,*\" BORDER=\"3\"><FRAME SRC=\"a.htm\" TITLE=\"Menu\" SCROLLING=\"YES\">"
       "<FRAME SRC=\"b.htm\" FRAMEBORDER=\"0\"></FRAMESET>",
       [](std::vector<Item>& items) {
         // Index 0 is the FRAMESET itself; its two frames follow at 1 and 2.
         items[0].sizes = "20%,*";
         items[1].frame.src = "menu.htm";
         items[2].frame.resizable = false;
       },
       "<FRAMESET COLS=\"20%,*\" BORDER=\"3\"><FRAME SRC=\"menu.htm\" TITLE=\"Menu\" SCROLLING=\"YES\">"
       "<FRAME SRC=\"b.htm\" FRAMEBORDER=\"0\" NORESIZE=\"NORESIZE\"></FRAMESET>"},
      {"a nested frameset turned to columns",
       "<FRAMESET ROWS=\"*,*\"><FRAME SRC=\"a.htm\"><FRAMESET COLS=\"1,2\" ID=\"inner\"><FRAME SRC=\"b.htm\">"
       "<FRAME SRC=\"c.htm\"><NOFRAMES><P>inner</P></NOFRAMES></FRAMESET></FRAMESET>",
       [](std::vector<Item>& items) {
         // Index 2 is the inner FRAMESET, after the outer one and a.htm. Turning it to rows must
         // remove COLS as well as add ROWS, or it would have both.
         items[2].columns = false;
         items[2].sizes = "3,4";
       },
       "<FRAMESET ROWS=\"*,*\"><FRAME SRC=\"a.htm\"><FRAMESET ID=\"inner\" ROWS=\"3,4\"><FRAME SRC=\"b.htm\">"
       "<FRAME SRC=\"c.htm\"><NOFRAMES><P>inner</P></NOFRAMES></FRAMESET></FRAMESET>"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(openFrames(c.frameset)) << c.what;
    // A null edit also removes the one left by the previous row, so the model goes back as loaded.
    fake.edit = c.edit;
    const std::string before = dump();
    ASSERT_TRUE(dispatch(cmd::kEditFrames)) << c.what;
    EXPECT_EQ(frames(), c.written) << c.what;
    EXPECT_EQ(validation(), "") << c.what;
    EXPECT_EQ(window->history().undoCount(), 1) << c.what;
    ASSERT_TRUE(dispatch(cmd::kUndo)) << c.what;
    // The dump is cut at its selection part, so undo is held only to restoring the tree.
    EXPECT_EQ(treeBytes(), before.substr(0, before.find("\nselection"))) << c.what << ": undone";
    EXPECT_TRUE(reports.empty()) << c.what;
  }
}

// A page made by convert-to-frames keeps its text in NOFRAMES.
TEST_F(FramesetEditingTest, TheBodyInNoframesSurvivesAnUnchangedOk) {
  ASSERT_TRUE(openFrames("<FRAMESET ROWS=\"100%\"><FRAME><NOFRAMES><BODY><P>the whole text</P></BODY></NOFRAMES>"
                         "</FRAMESET>"));
  ASSERT_TRUE(dispatch(cmd::kEditFrames));
  EXPECT_NE(frames().find("<NOFRAMES><BODY><P>the whole text</P></BODY></NOFRAMES>"), std::string::npos)
      << frames();
  EXPECT_EQ(validation(), "");
}

// The frameset has already been handed to the writer when the first frame fails, so this covers a
// rebuild broken off midway: the old tree stays, no undo step is recorded and the model is
// cleared.
TEST_F(FramesetEditingTest, AFailureWhileRebuildingIsReportedAndChangesNothing) {
  ASSERT_TRUE(openFrames("<FRAMESET COLS=\"*,*\"><FRAME SRC=\"a.htm\"><FRAME SRC=\"b.htm\"></FRAMESET>"));
  fake.failWriteBack = true;
  const std::string before = treeBytes();
  EXPECT_TRUE(dispatch(cmd::kEditFrames));
  EXPECT_EQ(reports, std::vector<std::string>{"out of memory"});
  EXPECT_EQ(treeBytes(), before);
  EXPECT_EQ(window->history().undoCount(), 0);
  EXPECT_EQ(fake.calls.back(), "clear");
}

TEST_F(FramesetEditingTest, WithoutAModelEditFramesIsNotServed) {
  EXPECT_TRUE(html_window_serves(cmd::kEditFrames));
  // Empty services stand for a program without the editor; TearDown puts the saved ones back.
  frame_editor_services() = FrameEditorServices{};
  EXPECT_FALSE(html_window_serves(cmd::kEditFrames));
}

}  // namespace
