// The program's main window in-process: the product's application object
// starts with the desktop shell, the main frame shows the script's menu
// bar over its MDI client, keys reach the key maps through the event loop
// and Ctrl+Q ends the loop.
#include "app/windows/desktop_shell.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/shell/alerts.h"
#include "app/shell/app_state.h"
#include "app/program/application_main.h"
#include "app/shell/command_line.h"
#include "app/program/editor_application.h"
#include "app/menus/menu_bar_spec.h"
#include "app/program/program_installer.h"
#include "app/macros/script_services.h"
#include "app/shell/shell_hooks.h"
#include "app/windows/key_map.h"
#include "app/windows/main_frame.h"
#include "app/windows/status_line.h"
#include "document/command/command_context.h"
#include "document/command/command_shell_hooks.h"
#include "gui/toolkit/dialog_registry.h"
#include "document/command/command_dispatch.h"
#include "document/command/command_request.h"
#include "h/dialog_numbers.h"
#include "libnvlocal/rc_init.h"
#include "libpsi/cons.h"
#include "libpsi/glob.h"
#include "libpsi/util.h"
#include "platform/qt/menus.h"
#include "platform/qt/message_loop.h"
#include "platform/qt/messages.h"
#include "platform/qt/system_values.h"
#include "platform/qt/test_support.h"
#include "platform/qt/window_geometry.h"
#include "platform/qt/window_state.h"
#include "qv_test_paths.h"
#include "tests/support/test_pictures.h"

namespace {

using namespace win;

constexpr int16_t kBoundToControlTab = 151;

// Stands right after the head of the chain: records the Control+Tab
// command.
class Recorder : public CommandContext {
 public:
  EditCommand* commandForRequest(CommandRequest& request) override {
    if (request.commandNumber() != kBoundToControlTab) return nullptr;
    ++seen;
    return handled_command();
  }
  int seen = 0;
};

std::string menu_title(HMENU bar, int position) {
  char text[64] = {};
  get_menu_string(bar, static_cast<UINT>(position), text, sizeof text, MF_BYPOSITION);
  return text;
}

COLORREF pixel(const QImage& image, int x, int y) {
  QRgb c = image.pixel(x, y);
  return rgb(static_cast<BYTE>(qRed(c)), static_cast<BYTE>(qGreen(c)), static_cast<BYTE>(qBlue(c)));
}

TEST(Desktop, TheMainFrameShowsTheScriptMenuBarAndCtrlQEndsTheLoop) {
  std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("qv_desktop_" + std::to_string(getpid()));
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "qvapp4.ini") << "scmlib_dir = " << QV_SOURCE_DIR << "/data/scripts\n"
                                       << "extid_map = " << QV_SOURCE_DIR << "/data/rules/extid.map\n"
                                       << "open_market_template_offer = /no/such.offer\n";
  setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
  reset_configuration();
  command_line_lists() = CommandLineLists();
  // Start-up in batch mode writes what it has to say instead of showing
  // boxes; the frame exists all the same.
  std::vector<std::string> args = {"qvapp4", "-q", "-nvdir", folder.string(), "-nvconfig",
                                   (folder / "qvapp4.ini").string()};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  int argc = static_cast<int>(args.size());
  install_desktop_shell();
  install_alert_services();
  auto* application = new EditorApplication(argc, argv.data(), "qvapp4", "3.0");
  testing::internal::CaptureStderr();
  application->initialize(argc, argv.data());
  testing::internal::GetCapturedStderr();
  ASSERT_TRUE(main_frame());
  // Start-up registered the toolkit's dialogs: the registry makes Insert
  // Element (6) and Insert Entity (12).
  EXPECT_NE(dialog_registry().createDialog(dlg::kInsertElement), nullptr);
  EXPECT_NE(dialog_registry().createDialog(dlg::kInsertEntity), nullptr);
  HWND window = main_frame()->window();
  EXPECT_FALSE(is_window_visible(window));  // never shown in batch mode

  set_batch_mode(false);
  shell_hooks().prepareEventLoop();
  set_window_pos(window, HWND(), 0, 0, 800, 600, SWP_NOZORDER);
  test::pump();
  ASSERT_TRUE(is_window_visible(window));

  HMENU bar = get_menu(window);
  std::vector<std::string> titles;
  for (int i = 0; i < get_menu_item_count(bar); ++i) titles.push_back(menu_title(bar, i));
  EXPECT_EQ(titles, (std::vector<std::string>{"&File", "&Edit", "&View", "&Insert", "F&ormat", "T&able", "&Tools",
                                              "&Window", "&Help"}));

  QImage shot = test::grab(window);
  shot.save(QString::fromStdString(test_picture_path("desktop_main_frame.png")));
  HWND client = mdi_client_window();
  RECT area;
  get_window_rect(client, &area);
  POINT corner{area.left, area.top};
  screen_to_client(window, &corner);
  QImage frame = test::picture(window);
  QImage inside = test::picture(client);
  EXPECT_EQ(corner.x, 2);
  EXPECT_EQ(pixel(inside, inside.width() / 2, inside.height() / 2), get_sys_color(COLOR_APPWORKSPACE));
  // The two-pixel sunken edge: shadow and dark shadow above and left,
  // highlight and light below and right.
  EXPECT_EQ(pixel(frame, corner.x - 2, corner.y + 10), get_sys_color(COLOR_BTNSHADOW));
  EXPECT_EQ(pixel(frame, corner.x - 1, corner.y + 10), get_sys_color(COLOR_3DDKSHADOW));
  int right = corner.x + (area.right - area.left);
  int bottom = corner.y + (area.bottom - area.top);
  EXPECT_EQ(pixel(frame, right + 1, corner.y + 10), get_sys_color(COLOR_BTNHIGHLIGHT));
  EXPECT_EQ(pixel(frame, right, corner.y + 10), get_sys_color(COLOR_3DLIGHT));
  EXPECT_EQ(pixel(frame, corner.x + 10, bottom + 1), get_sys_color(COLOR_BTNHIGHLIGHT));

  // A document window's status text goes through the application to the
  // right-hand field of the status line below the client.
  show_status_text("Rules Checking: On");
  EXPECT_STREQ(status_line_text(0), "Rules Checking: On");
  QImage strip = test::picture(window);
  int ink = 0;
  for (int y = strip.height() - status_line_height() + 4; y < strip.height() - 3; ++y)
    for (int x = strip.width() - 9 - status_line_field_width(0); x < strip.width() - 9; ++x)
      ink += pixel(strip, x, y) != get_sys_color(COLOR_BTNFACE);
  EXPECT_GT(ink, 20);
  EXPECT_EQ(bottom + 2, strip.height() - status_line_height());

  // Control+Tab reaches the key maps (the MDI accelerators leave it);
  // Ctrl+Q runs exit, which closes the frame and ends the loop with 0.
  KeyMap tabMap;
  tabMap.bind(VK_TAB, false, false, true, false, kBoundToControlTab);
  KeyMap::install(&tabMap);
  Recorder recorder;
  CommandContext::insertInChain(nullptr, &recorder);
  test::key_click(window, Qt::Key_Tab, Qt::ControlModifier);
  test::key_click(window, Qt::Key_Q, Qt::ControlModifier);
  EXPECT_EQ(run_event_loop(application), 0);
  EXPECT_EQ(recorder.seen, 1);
  EXPECT_EQ(main_frame(), nullptr);
  CommandContext::removeFromChain(&recorder);
  KeyMap::uninstall(&tabMap);

  // Scripts set the menu bar and read it back; an entry of no command
  // stays only as a separator, and a malformed list is refused.
  std::filesystem::path script = folder / "bar.scm";
  std::ofstream(script) << "(set-default-menu-bar '((\"&A\" ((no-command \"-\") (no-command \"gone\")"
                           " (exit \"E&xit/Q\")))))\n"
                           "(define bar-ok (equal? (get-default-menu-bar)"
                           " '((\"&A\" ((no-command \"-\") (exit \"E&xit/Q\"))))))\n";
  ASSERT_NE(psi_load(script.c_str(), false), BAD);
  EXPECT_EQ(symbol_value(lookup_symbol("bar-ok")), Ptrue);
  ASSERT_TRUE(application->menuBarSpec());
  EXPECT_EQ(application->menuBarSpec()->column(0)->count(), 2);
  MenuBarSpec* untouched = nullptr;
  EXPECT_NE(menu_bar_spec_from_list("set-default-menu-bar", make_cstring("not a bar"), &untouched), nullptr);
  EXPECT_EQ(untouched, nullptr);

  set_batch_mode(true);
  delete application;
  set_batch_mode(false);
  std::filesystem::remove_all(folder);
}

}  // namespace
