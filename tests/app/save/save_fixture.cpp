/*
 * Gives the save and export tests one running application, a folder for each test, and alerts that
 * are recorded instead of shown. SetUp starts the application if none is running, then swaps the
 * alert services for functions that write to a shared list and take their replies from a shared
 * queue. Tests open pages and send commands through the real dispatcher, then compare files and
 * the recorded text. The application, its settings and both containers outlive a single test, so
 * SetUp empties the containers and TearDown puts services, settings and the disk-space query back.
 */
#include "save_fixture.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "app/shell/alerts.h"
#include "app/settings/app_settings.h"
#include "app/shell/app_state.h"
#include "app/shell/command_line.h"
#include "app/program/program_installer.h"
#include "app/save/save_support.h"
#include "commands/dispatch/doc_view_dispatcher.h"
#include "document/command/command_context.h"
#include "document/command/command_dispatch.h"
#include "document/command/command_request.h"
#include "libnvlocal/app_services.h"
#include "libnvlocal/file_utils.h"
#include "libnvlocal/rc_save.h"
#include "libnvlocal/rc_init.h"
#include "libpsi/arg_cursor.h"
#include "libpsi/cons.h"
#include "libpsi/util.h"
#include "application_starter.h"
#include "qv_test_paths.h"
#include "tests/support/esis_check.h"
#include "views/docwindow/doc_view.h"

extern char** environ;

namespace save_test {
namespace {

// Static storage behind a function: the alert lambdas capture nothing and reach the list this way.
std::vector<std::string>& recorded() {
  static std::vector<std::string> lines;
  return lines;
}

std::deque<int>& answers() {
  static std::deque<int> queue;
  return queue;
}

// Writes the kind, a colon, and each line followed by a bar, up to the null that ends the array.
// The lines "a", "" and "b" of an error give "error:a||b|"; a null array gives just "error:".
void note(const char* kind, const char* const* lines) {
  std::string text = std::string(kind) + ":";
  for (; lines && *lines; ++lines) text.append(*lines).append("|");
  recorded().push_back(text);
}

EditorApplication& application() {
  // An application already started is used as it is, so the settings below count only for the
  // first start.
  if (app_test::StartedApplication* s = app_test::started_application()) return *s->application;
  std::string bin = std::string(QV_BINARY_DIR) + "/bin";
  app_test::ApplicationSetup setup;
  setup.name = "save_test";
  setup.settings = "rules_path = " + bin + "\nstyles_path = " + bin +
                   "\ndefault_font_name = DejaVu Sans\nopen_market_template_offer =\n";
  setup.batch = false;
  return *app_test::start_application(setup).application;
}

}  // namespace

std::string read_file(const fs::path& path) {
  // Binary mode keeps CR and LF as they are, which the line-end tests depend on. A missing file
  // reads as an empty string.
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void write_file(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

std::string page_text(const std::string& body) {
  return "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\n"
         "<HTML><HEAD><TITLE>T</TITLE></HEAD><BODY>" +
         body + "</BODY></HTML>\n";
}

std::string esis_problems(const fs::path& page) {
  return esis_check::problems(page);
}

void SaveTest::SetUp() {
  // Must come first: the folder line below uses started_application(), which has nothing to give
  // until this call has started one.
  app_ = &application();
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  folder_ = app_test::started_application()->folder / (std::string(info->test_suite_name()) + "." + info->name());
  // Accepts a folder that already exists, so tests can call SetUp again between rounds without
  // losing their files.
  fs::create_directories(folder_);
  recorded().clear();
  answers().clear();
  app_services().show_error_alert = [](const char* const* lines) { note("error", lines); };
  app_services().show_info_alert = [](const char* const* lines) { note("info", lines); };
  app_services().ask_want_to_cancel = [](const char* const* lines, const char* first, const char* second) {
    note((std::string("question[") + first + "/" + second + "]").c_str(), lines);
    // With no answer queued the first button is taken. A test that expects no question therefore
    // has to check alertText too.
    if (answers().empty()) return 0;
    int answer = answers().front();
    answers().pop_front();
    return answer;
  };
}

void SaveTest::TearDown() {
  // Done while the recording services are still installed, so a question raised by closing is
  // answered from the queue.
  app_->closeEverything();
  install_alert_services();
  // The settings a test may change go back to their defaults.
  setrc("make_backup_file", "no");
  setrc("backup_ext", ".bak");
  setrc("export_eol", "UNIX");
  disk_space_query() = disk_space_after_save;
  std::error_code ignored;
  // A test may have taken write permission from the folder, and its content could not be removed
  // without it. The error code keeps a failed clean-up from throwing.
  fs::permissions(folder_, fs::perms::owner_all, ignored);
  fs::remove_all(folder_, ignored);
}

std::string SaveTest::page(const char* name, const std::string& text) {
  fs::path path = file(name);
  write_file(path, text);
  return path.string();
}

DocView* SaveTest::open(const std::string& path) {
  CommandRequest request(188);  // import
  request.setStringArg(path.c_str());
  // Sent to the head of the command chain because the page has no window yet; the window is looked
  // up by path afterwards. Null means a failed import or a window of another kind.
  if (!dispatch_command(CommandContext::chainHead(), request)) return nullptr;
  return dynamic_cast<DocView*>(app_->findDocumentByPath(path.c_str()));
}

bool SaveTest::dispatch(DocView* window, int16_t command, const std::string& path) {
  CommandRequest request(command);
  request.setStringArg(path.c_str());
  return dispatch_command(window, request);
}

bool SaveTest::dispatchScripted(DocView* window, int16_t command, const std::string& path, bool check) {
  // Builds the argument list a script would pass, such as ("/tmp/a.htm" #t): the path, then
  // whether to check validity.
  Cell* arguments = cons(make_string_n(path.data(), static_cast<intptr_t>(path.size())), cons(check ? Ptrue : Pfalse, Pnil));
  // The request holds a pointer to this cursor, so it has to live until the dispatch is over.
  ArgCursor cursor("command", arguments);
  CommandRequest request(command, &cursor);
  return dispatch_command(window, request);
}

const std::vector<std::string>& SaveTest::alerts() const { return recorded(); }

std::string SaveTest::alertText() const {
  std::string text;
  for (const std::string& line : recorded()) text.append(line).append("\n");
  return text;
}

void SaveTest::clearAlerts() { recorded().clear(); }

// Replaces the queue instead of adding to it, so unused answers are dropped.
void SaveTest::answer(std::deque<int> queue) { answers() = std::move(queue); }

}  // namespace save_test
