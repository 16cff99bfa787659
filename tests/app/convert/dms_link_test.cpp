// The document-management link over the tests' provider (fake_odma,
// loaded as libodma32.so; its documents are "::ODMA\FAKE\<path>"): start-up
// without a library, the calls of select, open, save and close reaching
// the provider, a cancelled selection, the DMS id and the window title.
#include "app/links/dms_link.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/commands/application_commands.h"
#include "app/commands/dms_commands.h"
#include "app/program/editor_application.h"
#include "app/settings/app_settings.h"
#include "app/shell/app_state.h"
#include "convert_test_support.h"
#include "document/command/command_context.h"
#include "document/command/command_dispatch.h"
#include "document/command/command_request.h"
#include "document/editing/document_object.h"
#include "h/command_numbers.h"
#include "platform/qt/dialog_answers.h"
#include "platform/qt/dialog_ids.h"
#include "platform/qt/menus.h"
#include "qv_test_paths.h"

namespace {

namespace fs = std::filesystem;

using convert_test::boxes;
using convert_test::started;

// Drives the document-management link against a provider library that writes the calls it receives
// to a log file. Environment variables steer what the provider answers, and calls() reads the log
// back, so the tests compare exact call sequences, order included. The link, the settings and the
// recorded message boxes belong to the whole process, so set-up and tear-down both end the link
// and clear the boxes. A test that needs the provider calls odma_initialize itself, after setting
// the variables it wants.
class DocumentManagement : public ::testing::Test {
 protected:
  void SetUp() override {
    started();
    folder_ = started().folder / "dms";
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    log_ = (folder_ / "calls.log").string();
    setenv("FAKE_ODMA_LOG", log_.c_str(), 1);
    unsetenv("FAKE_ODMA_DMSID");
    unsetenv("FAKE_ODMA_SELECT");
    odma_terminate();
    set_odma_library_folder(QV_FAKE_ODMA_DIR);
    win::test::clear_dialog_answers();
  }
  void TearDown() override {
    // The link ends while FAKE_ODMA_LOG is still set, so a late "unregister" goes into this test's
    // own log, which is then removed with the folder.
    odma_terminate();
    unsetenv("FAKE_ODMA_LOG");
    win::test::clear_dialog_answers();
    fs::remove_all(folder_);
  }
  // A log that was not created leaves the stream unopened and gives an empty string, which is how
  // a test proves that the provider was not called.
  std::string calls() const {
    std::ifstream in(log_);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  fs::path folder_;
  std::string log_;
};

TEST_F(DocumentManagement, WithoutALibraryStartUpAnswersCodeThreeOnce) {
  // The folder "empty" is not created, so there is no library to find in it.
  set_odma_library_folder((folder_ / "empty").string());
  // One answer is queued for two starts: the second start must return 3 again without asking,
  // which leaves a single entry in boxes().
  win::test::answer_message_box(win::IDOK);
  EXPECT_EQ(odma_initialize(), 3);
  EXPECT_EQ(odma_initialize(), 3);
  EXPECT_EQ(boxes(), std::vector<std::string>{"Unable to load libodma32.so: no document management library is installed."});
  EXPECT_FALSE(dms_active());
  // The operations then report that no DMS is there.
  win::test::answer_message_box(win::IDOK);
  DmsDocumentRef ref;
  EXPECT_EQ(odma_select_into(ref, 0), 3);
  ASSERT_EQ(boxes().size(), 2u);
  EXPECT_EQ(boxes()[1].rfind("No Document Management System (DMS) found.\n", 0), 0u);
}

TEST_F(DocumentManagement, SelectOpenSaveAndCloseGoThroughTheProvider) {
  std::string local = (folder_ / "memo.htm").string();
  // The provider strips "::ODMA\FAKE\" from an id and answers the rest as the local path, so this
  // id decides which path opening must give.
  std::string id = "::ODMA\\FAKE\\" + local;
  setenv("FAKE_ODMA_SELECT", id.c_str(), 1);
  ASSERT_EQ(odma_initialize(), 0);
  EXPECT_TRUE(dms_active());
  EXPECT_EQ(dms_name(), "FAKE");
  DmsDocumentRef& ref = dms_selection();
  ASSERT_EQ(odma_select_into(ref, 0), 0);
  ASSERT_STREQ(ref.documentId(), id.c_str());
  // Selecting yields an id alone; the local path is known after the open that follows.
  EXPECT_EQ(ref.localFile(), nullptr);
  ASSERT_EQ(odma_open_document(ref), 0);
  EXPECT_STREQ(ref.localFile(), local.c_str());
  EXPECT_EQ(ref.saveDocument(), 0);
  EXPECT_STREQ(ref.documentId(), id.c_str());
  ref.closeDocument();
  EXPECT_EQ(ref.documentId(), nullptr);
  odma_terminate();
  // The whole log is compared, so an extra, missing or reordered call fails here.
  EXPECT_EQ(calls(), "register NVQV 100\nselect " + id + "\nopen " + id + "\nsave " + id + "\nclose " + id +
                         "\nunregister\n");
  EXPECT_TRUE(boxes().empty());
}

TEST_F(DocumentManagement, APageOpenedFromTheDmsIsTitledByItAndClosedThroughIt) {
  std::string local = (folder_ / "memo.htm").string();
  // The page must really exist here, because the import loads it into a window.
  std::ofstream(local) << "<HTML><HEAD><TITLE>Memo</TITLE></HEAD><BODY><P>Words</P></BODY></HTML>\n";
  std::string id = "::ODMA\\FAKE\\" + local;
  setenv("FAKE_ODMA_SELECT", id.c_str(), 1);
  ASSERT_EQ(odma_initialize(), 0);
  install_dms_commands();
  app_settings().access_dms_files = true;
  CommandRequest request(cmd::kDmsImport);
  dispatch_command(CommandContext::chainHead(), request);
  DocumentObject* window = active_document();
  ASSERT_NE(window, nullptr);
  EXPECT_STREQ(window->title(), "memo.htm (FAKE)");
  EXPECT_NE(window->dmsDocument(), nullptr);
  // The window is closed while the link is still up, so that its document is closed through the
  // provider.
  started().application->closeEverything();
  app_settings().access_dms_files = false;
  remove_dms_commands();
  // There is no "save" because the page was not changed, and no "unregister" because the link ends
  // later, in TearDown.
  EXPECT_EQ(calls(), "register NVQV 100\nselect " + id + "\nopen " + id + "\nclose " + id + "\n");
  EXPECT_TRUE(boxes().empty());
}

TEST_F(DocumentManagement, WithAccessOffStartUpLoadsNothingAndAddsNoItems) {
  app_settings().access_dms_files = false;
  start_dms_link();
  EXPECT_FALSE(dms_active());
  EXPECT_EQ(application_command_hooks().dmsCommand, nullptr);
  EXPECT_EQ(calls(), "");
  // A File menu as the program's: Import and Save As stay as they are.
  win::HMENU bar = win::create_menu();
  win::HMENU file = win::create_popup_menu();
  win::append_menu(file, win::MF_STRING, static_cast<uintptr_t>(cmd::kImport), "&Import...");
  win::append_menu(file, win::MF_STRING, static_cast<uintptr_t>(cmd::kSaveAs), "Save &As...");
  win::append_menu(bar, win::MF_POPUP, static_cast<uintptr_t>(file.value), "&File");
  add_dms_menu_items(bar);
  EXPECT_EQ(win::get_menu_item_count(file), 2);
  EXPECT_EQ(win::get_menu_item_id(file, 0), static_cast<win::UINT>(cmd::kImport));
  EXPECT_EQ(win::get_menu_item_id(file, 1), static_cast<win::UINT>(cmd::kSaveAs));
  win::destroy_menu(bar);
}

TEST_F(DocumentManagement, ACancelledSelectionDoesNothing) {
  ASSERT_EQ(odma_initialize(), 0);
  DmsDocumentRef ref;
  // SetUp removed FAKE_ODMA_SELECT, so the provider answers 2 for a cancel, and that code is
  // passed on unchanged.
  EXPECT_EQ(odma_select_into(ref, 0), 2);
  EXPECT_EQ(ref.documentId(), nullptr);
  EXPECT_TRUE(boxes().empty());
}

TEST_F(DocumentManagement, TheDmsIdIsCutToEightAndNamesTheTitle) {
  setenv("FAKE_ODMA_DMSID", "LONGDMSNAME", 1);
  ASSERT_EQ(odma_initialize(), 0);
  EXPECT_EQ(dms_name(), "LONGDMSN");
  // The menu text keeps all eleven characters of the id, while dms_name() is cut to the first
  // eight, "LONGDMSN".
  EXPECT_STREQ(dms_menu_text(DmsMenuText::Import), "Open &from LONGDMSN...");
  // The name has 70 characters and begins with ten digits, so the cut is easy to see: the title
  // drops the digits and shows "..." with the 60 letters left.
  std::string name(70, 'n');
  name.replace(0, 10, "0123456789");
  DmsDocumentRef ref;
  const std::pair<std::string, std::string> cases[] = {
      {"::ODMA\\LONGDMSN\\folder\\" + name, "..." + name.substr(10) + " (LONGDMSN)"},
      {"::odma\\longdmsn\\short.htm", "short.htm (LONGDMSN)"},
  };
  for (const auto& [id, title] : cases) {
    ref.setDocumentId(id.c_str());
    EXPECT_EQ(ref.windowTitle(), title);
  }
  EXPECT_TRUE(is_dms_id("::odma\\X\\y"));
  EXPECT_FALSE(is_dms_id("/tmp/odma"));
}

}  // namespace
