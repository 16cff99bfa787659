// The main frame's message routing, its busy state, nested enabling and
// the modeless-dialog list, driven through window messages.
#include "app/windows/main_frame.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/settings/app_settings.h"
#include "app/windows/dialog_host_frame.h"
#include "app/windows/menu_bar.h"
#include "app/windows/shell_utilities.h"
#include "app/windows/window_classes.h"
#include "document/command/command_context.h"
#include "document/command/command_dispatch.h"
#include "document/command/command_request.h"
#include "document/command/input_event.h"
#include "gui/toolkit/shell_link.h"
#include "libnvlocal/rc_init.h"
#include "libnvlocal/rc_lookup.h"
#include "libnvlocal/rc_readers.h"
#include "libnvlocal/rc_save.h"
#include "platform/qt/cursors.h"
#include "platform/qt/global_memory.h"
#include "platform/qt/icons.h"
#include "platform/qt/input.h"
#include "platform/qt/mdi.h"
#include "platform/qt/menus.h"
#include "platform/qt/message_loop.h"
#include "platform/qt/messages.h"
#include "platform/qt/test_support.h"
#include "platform/qt/window.h"
#include "platform/qt/system_values.h"
#include "platform/qt/update_area.h"
#include "platform/qt/window_geometry.h"
#include "platform/qt/window_state.h"
#include "tests/views/window/view_test_support.h"
#include "views/docwindow/doc_view.h"

namespace {

using namespace win;

// Drives a real main frame with window messages and checks what comes out: command requests,
// window states, settings and painted pixels. The fixture puts a RecordingContext at the head of
// the command chain, where it notes each request as a Seen and answers it, so no real command
// runs. It also gives each test an empty configuration, a fresh frame and a cleared record. The
// chain head is set before the frame is made and taken away after the frame's window is destroyed.
// The last test needs none of this and only checks a height calculation.
struct Seen {
  int16_t number;
  bool withEvent;
  // Holds -1 when the request carried no event.
  int32_t kind;
  // A request without a string argument is noted as empty text, so the record does not tell null
  // from "".
  std::string text;
  bool operator==(const Seen&) const = default;
};

// The head of the chain: records every request, refuses exit when asked.
class RecordingContext : public CommandContext {
 public:
  // The request is noted before any refusal, so a refused exit still appears in the record.
  // Answering with handled_command() ends the search here for every other number.
  EditCommand* commandForRequest(CommandRequest& request) override {
    const char* text = request.stringArg();
    seen.push_back({request.commandNumber(), request.event() != nullptr,
                    request.event() ? request.event()->kind() : -1, text ? text : ""});
    // Returning null means that nobody here takes the command; for 317, exit, the frame then has
    // to report that the program stays open.
    if (request.commandNumber() == 317 && refuseExit) return nullptr;
    return handled_command();
  }
  std::vector<Seen> seen;
  bool refuseExit = false;
};

class FrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A configuration of its own, empty, in a folder of its own: the frame
    // reads and writes settings such as max_first_doc.
    folder_ = std::filesystem::temp_directory_path() / ("qv_frame_" + std::to_string(::getpid()));
    // The process number in the folder's name keeps test programs running side by side out of each
    // other's settings.
    std::filesystem::create_directories(folder_);
    std::ofstream(folder_ / "qvapp4.ini").close();
    reset_configuration();
    args_ = {"qvapp4", "-nvdir", folder_.string(), "-nvconfig", (folder_ / "qvapp4.ini").string()};
    std::vector<char*> argv;
    // The pointers lead into the strings of args_, so args_ must not change while argv is in use.
    for (std::string& a : args_) argv.push_back(a.data());
    // The closing null follows the convention of main() and is not counted: argc is 5 here, while
    // argv has 6 entries.
    argv.push_back(nullptr);
    int argc = static_cast<int>(args_.size());
    ASSERT_EQ(init_configuration("qvapp4", argc, argv.data()), 0);
    // The classes must be registered before the frame and the children, which are created by class
    // name.
    ASSERT_TRUE(register_window_classes(kInstance));
    CommandContext::setChainHead(&context_);
    frame_ = new MainFrame("Frame Test", "ft");
    set_main_frame(frame_);
    ASSERT_TRUE(frame_->window());
    window_ = frame_->window();
    show_window(window_, SW_SHOW);
    test::pump();
    // Drops whatever creating and showing the frame sent through the chain, so tests can compare
    // the whole record.
    context_.seen.clear();
  }
  void TearDown() override {
    // A test may already have ended the frame; then main_frame() is null and the window must not
    // be destroyed a second time.
    if (main_frame()) destroy_window(window_);
    MSG quit;
    // Takes out any quit message left in the queue, which would otherwise end the message handling
    // of the next test. The range WM_QUIT to WM_QUIT leaves other messages alone.
    while (peek_message(&quit, HWND(), WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
    // context_ dies with the fixture, so the chain must let go of it first.
    CommandContext::setChainHead(nullptr);
    reset_configuration();
    std::filesystem::remove_all(folder_);
  }
  // Packs the parameters as WM_COMMAND has them: id in the low word, code in the high word.
  // command(343, 1) sends 0x00010157, an accelerator; code 0 means a menu, and a nonzero control
  // marks a control's notice.
  LRESULT command(int id, int code = 0, LPARAM control = 0) {
    return send_message(window_, WM_COMMAND, makelong(static_cast<WORD>(id), static_cast<WORD>(code)), control);
  }
  // The message is sent and not posted, so the local structure is still alive while the client
  // reads it. The result is the new child's handle, null on failure.
  HWND newChild(const char* title) {
    MDICREATESTRUCT create;
    create.szClass = doc_frame_class_name();
    create.szTitle = title;
    create.cx = create.cy = 200;
    create.style = WS_VISIBLE;
    return HWND(static_cast<uint32_t>(send_message(mdi_client_window(), WM_MDICREATE, 0,
                                                   reinterpret_cast<LPARAM>(&create))));
  }
  HWND activeChild() {
    return HWND(static_cast<uint32_t>(send_message(mdi_client_window(), WM_MDIGETACTIVE, 0, 0)));
  }

  RecordingContext context_;
  std::filesystem::path folder_;
  std::vector<std::string> args_;
  MainFrame* frame_ = nullptr;
  HWND window_;
};

TEST_F(FrameTest, CommandsBecomeRequestsAndMdiOperationsStayInTheClient) {
  HWND first = newChild("one");
  HWND second = newChild("two");
  ASSERT_TRUE(first && second);
  // A new child becomes the active one, so moving on from the second of two children leads back to
  // the first.
  ASSERT_EQ(activeChild(), second);
  EXPECT_EQ(command(270), 0);  // mdi-next: the client moves on, no request
  EXPECT_EQ(activeChild(), first);
  command(343, 1);  // an accelerator: no event
  command(343);     // a menu click: a menu event
  command(8001);    // the window list: the frame's default handling
  command(343, 0, 99);  // a control's notice
  // Five commands went in and two come out: 270, 8001 and the control's notice must leave no trace
  // in the chain.
  const std::vector<Seen> expected = {{343, false, -1, ""}, {343, true, event_kind::kMenu, ""}};
  EXPECT_EQ(context_.seen, expected);
}

TEST_F(FrameTest, ClosingAndTheEndOfTheSessionAskForExit) {
  send_message(window_, WM_CLOSE, 0, 0);
  // The answer 1 lets the session end and 0 holds it up; it follows from whether the chain took
  // the exit command.
  EXPECT_EQ(send_message(window_, WM_QUERYENDSESSION, 0, 0), 1);
  context_.refuseExit = true;
  EXPECT_EQ(send_message(window_, WM_QUERYENDSESSION, 0, 0), 0);
  // The close and both session queries, the refused one included, each asked once.
  ASSERT_EQ(context_.seen.size(), 3u);
  for (const Seen& s : context_.seen) EXPECT_EQ(s, (Seen{317, false, -1, ""}));
  EXPECT_TRUE(is_window(window_));  // closing is the exit command's work
}

TEST_F(FrameTest, RunCommandOnPathTakesThePathFromTheBlock) {
  // The blank, the semicolon and the $() would be split or expanded by a shell; the path has to
  // arrive unchanged.
  const char path[] = "/tmp/a b;$(x).htm";
  HGLOBAL block = global_alloc(0, sizeof path);
  // sizeof counts the terminating zero, so the block holds a complete C string.
  std::memcpy(global_lock(block), path, sizeof path);
  global_unlock(block);
  EXPECT_EQ(send_message(window_, kRunCommandOnPathMessage, 297, static_cast<LPARAM>(block.value)), 1);
  // The sender still owns the block after the message and frees it.
  global_free(block);
  EXPECT_EQ(context_.seen, (std::vector<Seen>{{297, false, -1, path}}));
}

TEST_F(FrameTest, TheActiveWindowDecidesWhetherTheNextOpensMaximised) {
  HWND child = newChild("one");
  ASSERT_EQ(activeChild(), child);
  // The live setting and the stored one both start as true, so the false seen later must come from
  // the restore.
  app_settings().max_first_doc = true;
  setrc("max_first_doc", "true");
  send_message(mdi_client_window(), WM_MDIMAXIMIZE, child.value, 0);
  // The default passed here is the opposite of the expected value, so a missing entry fails the
  // check. The same goes for the default true after the restore.
  EXPECT_TRUE(getrc_bool("max_first_doc", false));
  send_message(mdi_client_window(), WM_MDIRESTORE, child.value, 0);
  EXPECT_FALSE(app_settings().max_first_doc);
  EXPECT_FALSE(getrc_bool("max_first_doc", true));
  // A second restore changes nothing, so nothing is written.
  setrc("max_first_doc", "unchanged");
  // The marker is neither true nor false, so any write of the setting would replace it.
  send_message(mdi_client_window(), WM_MDIRESTORE, child.value, 0);
  EXPECT_EQ(getrc_string("max_first_doc", "").value_or(""), "unchanged");
}

TEST_F(FrameTest, GrayingWithAMaximisedChildStillGraysTheFirstColumn) {
  HWND child = newChild("one");
  // On Windows a maximised MDI child puts its system menu first in the menu bar and moves the
  // columns along by one, which matters to code that finds a column by position.
  send_message(mdi_client_window(), WM_MDIMAXIMIZE, child.value, 0);
  auto* bar = static_cast<MenuBar*>(frame_->menuBar());
  ASSERT_TRUE(bar && bar->menu());
  bar->grayDocumentCommands(mdi_client_window());
  // The class menu's File column: no system menu stands before it here.
  EXPECT_TRUE(get_menu_state(bar->menu(), 317, MF_BYCOMMAND) & MF_GRAYED);
}

TEST_F(FrameTest, CommandStatesIconifyingAndRelayout) {
  frame_->disableCommand(317);
  // The state is a set of flags, so the test masks out the grayed bit and does not compare the
  // whole value.
  EXPECT_TRUE(get_menu_state(get_menu(window_), 317, MF_BYCOMMAND) & MF_GRAYED);
  frame_->enableCommand(317);
  EXPECT_FALSE(get_menu_state(get_menu(window_), 317, MF_BYCOMMAND) & MF_GRAYED);
  frame_->iconify(false);  // not minimised: nothing happens
  EXPECT_FALSE(is_iconic(window_));
  frame_->iconify(true);
  EXPECT_TRUE(is_iconic(window_));
  frame_->iconify(false);
  EXPECT_FALSE(is_iconic(window_));
  RECT before;
  get_window_rect(mdi_client_window(), &before);
  frame_->relayout();
  RECT after;
  get_window_rect(mdi_client_window(), &after);
  EXPECT_EQ(after.right - after.left, before.right - before.left);
  // The force flag lasts only for the layout itself; left set, it would show here after relayout()
  // has returned.
  EXPECT_FALSE(frame_->relayoutForced());
}

TEST_F(FrameTest, TheTabBarAnswersItsTipTexts) {
  HWND bar = create_window(0, "NVDocTBar1", "", WS_CHILD | WS_VISIBLE, 0, 0, 90, 20, window_, HMENU(), kInstance,
                           nullptr);
  ASSERT_TRUE(bar);
  const char* const tips[] = {"HTML Source View", "Tags On View", "WYSIWYG View", "Browse View"};
  // The answer is a pointer to the text, carried in the message result; the position in tips is
  // the button's id.
  for (int id = 0; id < 4; ++id)
    EXPECT_STREQ(reinterpret_cast<const char*>(send_message(bar, kTipTextQueryMessage, 0, id)), tips[id]) << id;
  // Ids run from 0 to 3, so 4 is the first one without a text and gets a null answer.
  EXPECT_EQ(send_message(bar, kTipTextQueryMessage, 0, 4), 0);
  // Each button shows its view's image from "docToolbar", raised.
  update_window(bar);
  test::pump();
  for (int id = 0; id < 3; ++id) {
    QImage button = test::picture(get_dlg_item(bar, id));
    ASSERT_EQ(button.width(), 30) << id;
    int dark = 0;
    // Looks at a square of 10 by 10 pixels, centred across the 30-pixel button, and counts those
    // with a gray value below 64. More than 5 of the 100 are enough to show that a letter was
    // drawn.
    for (int y = 5; y < 15; ++y)
      for (int x = 10; x < 20; ++x) dark += qGray(button.pixel(x, y)) < 64;
    EXPECT_GT(dark, 5) << id;                                       // the letter
    EXPECT_EQ(button.pixel(0, 0), QColor(255, 255, 255).rgb()) << id;  // the raised edge's highlight
  }
  // The bar turns its own button id 1 into command 405 and sends that on without an event.
  send_message(bar, WM_COMMAND, 1, 0);
  EXPECT_EQ(context_.seen, (std::vector<Seen>{{405, false, -1, ""}}));
}

// A pane that counts the resize events it is given.
class CountingPane : public viewtest::TestView {
 public:
  explicit CountingPane(ViewFrame* frame) : TestView(frame) {}
  // Does not call the base class; a resize is only counted.
  void resize(InputEvent*) override { ++resized; }
  int resized = 0;
};

// Kept outside the test so that the hook's lambda, which captures nothing, can read it and the
// test can change the answer between broadcasts.
DocView* active_window_for_test = nullptr;

TEST_F(FrameTest, ABroadcastReachesTheShownPanesOfTheActiveDocumentWindow) {
  viewtest::HostFrame host;
  // The host is declared before the panes and so outlives them, as locals are destroyed in reverse
  // order.
  CountingPane shown(&host), hidden(&host), elsewhere(&host);
  for (CountingPane* pane : {&shown, &hidden, &elsewhere}) viewtest::place_view(*pane, 100, 80);
  show_window(hidden.handle(), SW_HIDE);
  test::pump();
  for (CountingPane* pane : {&shown, &hidden, &elsewhere}) pane->resized = 0;  // their own sizing
  DocView active, inactive;
  active.addView(&shown);
  active.addView(&hidden);
  inactive.addView(&elsewhere);
  // A copy of all the hooks, put back at the end so that later tests do not call the lambda below.
  // The checks in between are EXPECTs, which do not leave the function early.
  ShellLink saved = shell_link();
  shell_link().activeDocumentWindow = [] { return static_cast<DocumentWindowLink*>(active_window_for_test); };
  active_window_for_test = &active;
  // Width 300 is in the low word and height 200 in the high word, as WM_SIZE carries them. Of the
  // three panes only the one both shown and in the active window may count it.
  frame_->broadcastEvent(window_, WM_SIZE, 0, makelong(300, 200));
  EXPECT_EQ(shown.resized, 1);
  EXPECT_EQ(hidden.resized, 0);
  EXPECT_EQ(elsewhere.resized, 0);
  active_window_for_test = nullptr;  // none active: nobody
  frame_->broadcastEvent(window_, WM_SIZE, 0, makelong(300, 200));
  EXPECT_EQ(shown.resized, 1);
  shell_link() = saved;
}

TEST_F(FrameTest, ADocumentFrameDrawsItsSunkenEdgeUnlessMaximised) {
  HWND child = newChild("edge");
  ASSERT_TRUE(child);
  update_window(child);
  test::pump();
  QImage picture = test::picture(child);
  ASSERT_GT(picture.width(), 10);
  int w = picture.width(), h = picture.height();
  struct Probe {
    int x, y, color;
  };
  // The edge is two pixels wide: shadow outside and dark shadow inside at the left and top,
  // highlight outside and light inside at the right and bottom. Column w - 1 is thus the outer
  // right line and w - 2 the inner one. Probing 5 pixels along keeps clear of the corners, where
  // lines meet.
  const Probe probes[] = {{0, 5, COLOR_BTNSHADOW},      {5, 0, COLOR_BTNSHADOW},      {1, 5, COLOR_3DDKSHADOW},
                          {w - 1, 5, COLOR_BTNHIGHLIGHT}, {5, h - 1, COLOR_BTNHIGHLIGHT}, {w - 2, 5, COLOR_3DLIGHT}};
  for (const Probe& p : probes) {
    COLORREF c = get_sys_color(p.color);
    // COLORREF keeps red in its lowest byte and QRgb keeps blue there, so the colour is taken
    // apart and put together again before comparing.
    EXPECT_EQ(picture.pixel(p.x, p.y), qRgb(get_r_value(c), get_g_value(c), get_b_value(c))) << p.x << "," << p.y;
  }
  send_message(mdi_client_window(), WM_MDIMAXIMIZE, child.value, 0);
  // Marks the whole child for painting, so the picture taken next shows the maximised state and
  // not older pixels.
  invalidate_rect(child, nullptr, true);
  update_window(child);
  test::pump();
  COLORREF window = get_sys_color(COLOR_WINDOW);
  EXPECT_EQ(test::picture(child).pixel(0, 5), qRgb(get_r_value(window), get_g_value(window), get_b_value(window)));
}

TEST_F(FrameTest, WindowIconsComeFromTheProgramsPictures) {
  ASSERT_TRUE(set_document_icon(window_));
  auto icon = HICON(static_cast<uint32_t>(send_message(window_, WM_GETICON, ICON_BIG, 0)));
  ASSERT_TRUE(icon);
  // One icon serves as both the big and the small one.
  EXPECT_EQ(send_message(window_, WM_GETICON, ICON_SMALL, 0), static_cast<LRESULT>(icon.value));
  ASSERT_NE(detail::icon_image(icon), nullptr);
  EXPECT_EQ(detail::icon_image(icon)->width(), 32);
  EXPECT_EQ(load_named_icon(kInstance, "HTM"), icon);  // made once
  ASSERT_TRUE(set_application_icon(window_));
  EXPECT_NE(send_message(window_, WM_GETICON, ICON_BIG, 0), static_cast<LRESULT>(icon.value));
  // A null window or a null icon is refused, and so are an unknown picture name and one with a
  // path in it, although plain "HTM" loads.
  EXPECT_FALSE(set_window_icons(HWND(), icon));
  EXPECT_FALSE(set_window_icons(window_, HICON()));
  EXPECT_FALSE(load_named_icon(kInstance, "no such picture"));
  EXPECT_FALSE(load_named_icon(kInstance, "../HTM"));
}

TEST_F(FrameTest, BusyStateNests) {
  HCURSOR arrow = load_cursor(0, IDC_ARROW);
  HCURSOR wait = load_cursor(0, IDC_WAIT);
  set_cursor(arrow);
  frame_->setBusy(false);  // leaving at depth 0 does nothing
  EXPECT_EQ(frame_->busyDepth(), 0);
  frame_->setBusy(true);
  frame_->setBusy(true);
  frame_->setBusy(false);
  // The depth went 0, 1, 2, 1, so the wait cursor must stay; only the step back to 0 brings the
  // arrow back.
  EXPECT_EQ(get_cursor(), wait);
  frame_->setBusy(false);
  EXPECT_EQ(get_cursor(), arrow);
  EXPECT_EQ(frame_->busyDepth(), 0);
}

TEST_F(FrameTest, ModelessDialogsAreListedOnceNewestFirst) {
  HWND a = create_window(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, HWND(), HMENU(), kInstance, nullptr);
  HWND b = create_window(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, HWND(), HMENU(), kInstance, nullptr);
  frame_->addModelessDialog(a);
  frame_->addModelessDialog(b);
  // Adding a dialog that is already listed neither doubles it nor moves it to the front: the list
  // stays b, a.
  frame_->addModelessDialog(a);
  EXPECT_EQ(frame_->modelessDialogs(), (std::vector<HWND>{b, a}));
  EXPECT_TRUE(frame_->removeModelessDialog(a));
  EXPECT_FALSE(frame_->removeModelessDialog(a));
  // Nested disabling: two disables and one enable leave it disabled.
  enable_modeless_dialogs_nested(false);
  enable_modeless_dialogs_nested(false);
  enable_modeless_dialogs_nested(true);
  // The disable count went 0, 1, 2, 1, and the dialog comes back only when it reaches 0.
  EXPECT_FALSE(is_window_enabled(b));
  enable_modeless_dialogs_nested(true);
  EXPECT_TRUE(is_window_enabled(b));
  // An enable too many must not push the count to -1, or the next disable would only bring it back
  // to 0 and have no effect.
  enable_modeless_dialogs_nested(true);  // not below 0
  EXPECT_EQ(modeless_dialogs_disable_count(), 0);
  destroy_window(a);
  destroy_window(b);
}

TEST_F(FrameTest, SplitBarAndBoxPaintTheirEdges) {
  HWND bar = create_window(0, "NVSpltBar1", "", WS_CHILD | WS_VISIBLE, 0, 0, 7, 40, window_, HMENU(), kInstance,
                           nullptr);
  HWND box = create_window(0, "NVSpltBox1", "", WS_CHILD | WS_VISIBLE, 20, 0, 12, 12, window_, HMENU(), kInstance,
                           nullptr);
  update_window(bar);
  update_window(box);
  test::pump();
  QImage barPicture = test::picture(bar);
  // Turns a picture's pixel into a COLORREF, the form in which get_sys_color() gives its colours.
  auto at = [](const QImage& image, int x, int y) {
    QRgb c = image.pixel(x, y);
    return rgb(static_cast<BYTE>(qRed(c)), static_cast<BYTE>(qGreen(c)), static_cast<BYTE>(qBlue(c)));
  };
  // Read across the middle of the 7-pixel bar: highlight in column 1, face in 2, shadow in 4 and
  // dark shadow in 5, which together make it look raised.
  EXPECT_EQ(at(barPicture, 1, 20), get_sys_color(COLOR_BTNHIGHLIGHT));
  EXPECT_EQ(at(barPicture, 4, 20), get_sys_color(COLOR_BTNSHADOW));
  EXPECT_EQ(at(barPicture, 5, 20), get_sys_color(COLOR_3DDKSHADOW));
  EXPECT_EQ(at(barPicture, 2, 20), get_sys_color(COLOR_BTNFACE));
  QImage boxPicture = test::picture(box);
  EXPECT_EQ(at(boxPicture, 5, 5), get_sys_color(COLOR_BTNFACE));
  // (11, 11) is the last pixel of the 12 by 12 box, on its lower right edge; (5, 5) lies well
  // inside.
  EXPECT_NE(at(boxPicture, 11, 11), get_sys_color(COLOR_BTNFACE));  // the raised edge
}

TEST(ContextPaneHeight, LinesFromTheSettingWithinTheClient) {
  struct Case {
    int lines;
    // Overrides the line count: 5 lines with this set still give 38, which is one line of 18 plus
    // 20.
    bool oneLine;
    int clientHeight;
    // A pane takes 18 per line plus 20, so 5 lines make 110. The cap for a client of 400 is (400 -
    // 40) / 18 - 1 = 19 lines, or 362. For a client of 50 the same sum gives 10 / 18 - 1 = -1 in
    // whole numbers, so no line fits and the height is 0.
    int height;
  } const cases[] = {
      {5, false, 400, 5 * 18 + 20},
      {0, false, 400, 3 * 18 + 20},   // 0 gives 3 lines
      {-2, false, 400, 3 * 18 + 20},  // so does a negative count
      {50, false, 400, ((400 - 40) / 18 - 1) * 18 + 20},  // capped
      {5, true, 400, 38},             // a one-line pane
      {3, false, 50, 0},              // no room: no height
  };
  for (const Case& c : cases)
    EXPECT_EQ(context_pane_height(c.lines, c.oneLine, c.clientHeight), c.height) << c.lines << " " << c.clientHeight;
}

}  // namespace
