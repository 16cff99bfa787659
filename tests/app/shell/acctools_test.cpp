// The accessibility tools with a fake tool: a program "acctools" on the
// PATH that notes its arguments, and a service ACCTOOLCLASSNAME of this
// test program standing for the tools' window, registered once the
// program was started (or before, for tools already running).  The tool
// notes the messages it is sent and answers its title; its notices go to
// the editor's own service as a person's tools would send them.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QTimer>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <thread>

#include "app/links/acctools.h"
#include "app/links/dde_server.h"
#include "app/settings/app_settings.h"
#include "app/shell/app_state.h"
#include "h/command_numbers.h"
#include "libnvlocal/rc_lookup.h"
#include "libpsi/cell.h"
#include "libpsi/srepl.h"
#include "libpsi/util.h"
#include "platform/dde/ddeml.h"
#include "platform/qt/dialog_answers.h"
#include "platform/qt/dialog_ids.h"
#include "platform/qt/window.h"
#include "platform/qt/window_geometry.h"
#include "platform/spawn.h"
#include "shell_fixture.h"

namespace {

using namespace shell_test;
namespace dde = win::dde;

struct FakeTool {
  std::string title = "Visual Dynamic Keyboard";
  std::vector<std::string> messages;
  std::unique_ptr<dde::Instance> instance;

  void run() {
    instance = std::make_unique<dde::Instance>([this](const dde::Transaction& t) {
      dde::Answer a;
      if (t.type == dde::Xtyp::Connect) a.accept = t.topic == "messages";
      if (t.type == dde::Xtyp::Execute) {
        messages.push_back(t.data.value_or(""));
        a.flags = dde::kAckBit;
      }
      if (t.type == dde::Xtyp::Request && t.item == "title") a.data = title;
      return a;
    });
    ASSERT_TRUE(instance->register_service("ACCTOOLCLASSNAME"));
  }
  // A notice of the tools to the editor, as they send it.
  void notify(const char* number) {
    dde::Conv conv = instance->connect("NVQVAPP4", "acctools");
    ASSERT_NE(conv, 0u);
    instance->transact(conv, dde::Xtyp::Execute, "", std::string_view(number), 5000);
    instance->disconnect(conv);
    pump();
  }
};

class Acctools : public ::testing::Test {
 protected:
  void SetUp() override {
    program();
    // Short: a socket's path has little room.
    folder_ = fs::temp_directory_path() / ("qvacc" + std::to_string(getpid()));
    fs::remove_all(folder_);
    fs::create_directories(folder_ / "bin");
    chmod(folder_.c_str(), 0700);
    setenv("XDG_RUNTIME_DIR", folder_.c_str(), 1);
    // The program's server, published as outside batch mode.
    dde_shutdown();
    dde_initialize();
    args_ = folder_ / "args.txt";
    std::ofstream(folder_ / "bin" / "acctools") << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << args_.string()
                                                 << ".part'\nmv '" << args_.string() << ".part' '" << args_.string()
                                                 << "'\n";
    chmod((folder_ / "bin" / "acctools").c_str(), 0700);
    path_ = std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin";
    setenv("PATH", ((folder_ / "bin").string() + ":" + path_).c_str(), 1);
    app_settings().activate_acctools = true;
    app_settings().pin_acctools = false;
    win::test::clear_dialog_answers();
    // An alert nobody expected is answered rather than waited for.
    for (int i = 0; i < 3; ++i) win::test::answer_message_box(win::IDOK);
  }
  void TearDown() override {
    close_keyboard_host();
    tool_.instance.reset();
    app_settings().activate_acctools = false;
    app_settings().pin_acctools = false;
    setenv("PATH", path_.c_str(), 1);
    dde_shutdown();
    set_batch_mode(true);
    dde_initialize();
    set_batch_mode(false);
    unsetenv("XDG_RUNTIME_DIR");
    win::reap_started_children();
    fs::remove_all(folder_);
  }
  // The tool comes up once the program "acctools" has run.
  void toolStartsWithTheProgram() {
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [this, timer] {
      if (!fs::exists(args_)) return;
      timer->stop();
      timer->deleteLater();
      tool_.run();
    });
    timer->start(20);
  }
  std::string arguments() { return fs::exists(args_) ? read_file(args_) : std::string(); }
  static std::string mainId() { return std::to_string(win::native_window_id(main_window())); }

  fs::path folder_;
  fs::path args_;
  std::string path_;
  FakeTool tool_;
};

// accessibility-tools starts the program, "-o", or "-s" when pinned; the
// tools are then told the main window and, pinned, the keyboard host, a
// child of the main frame one pixel high.
TEST_F(Acctools, TheCommandStartsTheToolsAndTellsThemTheWindows) {
  for (bool pinned : {false, true}) {
    SCOPED_TRACE(pinned);
    tool_.instance.reset();
    tool_.messages.clear();
    fs::remove(args_);
    close_keyboard_host();
    app_settings().pin_acctools = pinned;
    toolStartsWithTheProgram();
    choose_menu_item(cmd::kAccessibilityTools);
    EXPECT_EQ(arguments(), pinned ? "-s\n" : "-o\n");
    std::vector<std::string> expected = {"6003 1 " + mainId()};
    if (pinned) {
      ASSERT_TRUE(keyboard_host());
      EXPECT_EQ(win::get_parent(keyboard_host()), main_window());
      EXPECT_EQ(keyboard_host_height(), 1);
      expected.push_back("6007 1 " + std::to_string(win::native_window_id(keyboard_host())));
    } else {
      EXPECT_FALSE(keyboard_host());
    }
    EXPECT_EQ(tool_.messages, expected);
    EXPECT_EQ(getrc_string("on_screen_keyboard", nullptr).value_or("(unset)"), "false") << "until the tools confirm it";
  }
}

// Tools already running are used again: nothing is started, the command
// reaches them as 6004, and a start tells them the windows again.
TEST_F(Acctools, RunningToolsAreReused) {
  app_settings().pin_acctools = true;
  tool_.run();
  choose_menu_item(cmd::kAccessibilityTools);
  EXPECT_EQ(tool_.messages, std::vector<std::string>{"6004 0 0"});
  tool_.messages.clear();
  EXPECT_TRUE(start_acctools());
  ASSERT_TRUE(keyboard_host());
  EXPECT_EQ(tool_.messages, (std::vector<std::string>{"6003 1 " + mainId(),
                                                      "6007 1 " + std::to_string(win::native_window_id(keyboard_host()))}));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(arguments(), "");
}

// Switched off, the command starts nothing; tools that run still hear it.
TEST_F(Acctools, SwitchedOffTheCommandOnlyReachesRunningTools) {
  app_settings().activate_acctools = false;
  choose_menu_item(cmd::kAccessibilityTools);
  EXPECT_FALSE(start_acctools());
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(arguments(), "");
  EXPECT_TRUE(win::test::requests().empty());
  tool_.run();
  choose_menu_item(cmd::kAccessibilityTools);
  EXPECT_EQ(tool_.messages, std::vector<std::string>{"6004 0 0"});
}

TEST_F(Acctools, ToolsThatCannotStartAreReported) {
  setenv("PATH", path_.c_str(), 1);
  app_settings().pin_acctools = true;
  EXPECT_FALSE(start_acctools());
  ASSERT_EQ(win::test::requests().size(), 1u);
  EXPECT_EQ(win::test::requests()[0].texts.at(0), "Unable to load accessibility tools.");
  EXPECT_FALSE(keyboard_host());
}

// The start notice: a keyboard on offer is accepted (6006, "true"
// stored); the title "No Access Tools", in any case, closes the host and
// stores "false".
TEST_F(Acctools, TheStartNoticeAcceptsTheKeyboardUnlessThereIsNone) {
  struct Case {
    const char* title;
    bool keyboard;
  } cases[] = {{"Visual Dynamic Keyboard", true}, {"no access TOOLS", false}, {"No Access Tools", false}};
  app_settings().pin_acctools = true;
  tool_.run();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    tool_.title = c.title;
    ASSERT_TRUE(start_acctools());
    ASSERT_TRUE(keyboard_host());
    tool_.messages.clear();
    tool_.notify("6001");
    EXPECT_EQ(on_screen_keyboard(), c.keyboard);
    EXPECT_EQ(getrc_string("on_screen_keyboard", nullptr).value_or("(unset)"), c.keyboard ? "true" : "false");
    EXPECT_EQ(bool(keyboard_host()), c.keyboard);
    EXPECT_EQ(tool_.messages, c.keyboard ? std::vector<std::string>{"6006 1 0"} : std::vector<std::string>{});
  }
}

// The run notice hands the tools' title to dde-execute as script text.
TEST_F(Acctools, TheRunNoticeRunsTheTitleThroughDdeExecute) {
  srepl_quiet("(define *acc-seen* #f) (define (dde-execute topic text) (set! *acc-seen* (list topic text)) #t)");
  tool_.title = "(beep)";
  tool_.run();
  tool_.notify("6002");
  Cell* seen = symbol_value(intern("*acc-seen*"));
  ASSERT_TRUE(is_pair(seen));
  EXPECT_EQ(car(seen), Pfalse);
  EXPECT_EQ(std::string(string_bytes(car(cdr(seen)))), "(beep)");
}

// Focus news (the image map editor's, value 1) reach running tools as
// 6013; without tools nothing is sent.
TEST_F(Acctools, FocusNewsReachOnlyRunningTools) {
  EXPECT_FALSE(acctool_notify(1, true));
  tool_.run();
  EXPECT_TRUE(acctool_notify(1, true));
  EXPECT_TRUE(acctool_notify(1, false));
  EXPECT_EQ(tool_.messages, (std::vector<std::string>{"6013 1 1", "6013 0 1"}));
}

}  // namespace
