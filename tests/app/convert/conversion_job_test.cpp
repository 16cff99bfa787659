// The conversion job in the product's application object, with the
// file's type injected and a stand-in converter (fake_converter) that
// writes a page with two images, or, told so, fails, hangs or writes
// nothing: the refusals, the names in the image folder, the questions,
// one job at a time, "Cancel", the batch timeout, and the import of a
// converted file.
#include "app/files/doc_conversion.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "app/program/editor_application.h"
#include "app/settings/app_settings.h"
#include "app/shell/app_state.h"
#include "convert_test_support.h"
#include "document/command/command_context.h"
#include "document/command/command_dispatch.h"
#include "document/command/command_request.h"
#include "h/command_numbers.h"
#include "platform/qt/clock.h"
#include "platform/qt/dialog_answers.h"
#include "platform/qt/dialog_ids.h"
#include "platform/qt/dialog_manager.h"
#include "platform/qt/test_support.h"
#include "platform/qt/timers.h"
#include "platform/qt/window.h"
#include "platform/qt/window_geometry.h"
#include "qv_test_paths.h"
#include "views/docwindow/doc_view.h"

namespace {

namespace fs = std::filesystem;

// Serves twice: SetUp puts it in the keyview_path setting, and convert() passes it as the program
// to run.
const std::string kFake = std::string(QV_SOURCE_DIR) + "/tests/app/convert/fake_converter";
constexpr const char* kSheet = "application/vnd.oasis.opendocument.spreadsheet";
constexpr const char* kWord = "application/msword";

using convert_test::boxes;
using convert_test::started;

// A file that cannot be opened reads as an empty string, so a missing page shows up as a failed
// comparison.
std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The shown "Convert Document" dialog, found as a person finds it.
win::HWND conversion_dialog() { return win::find_window(win::kDialogClassName, "Convert Document"); }

// Clicks the middle of control 1 of the shown dialog with real mouse input. The ASSERT leaves only
// this function, so a caller carries on even when the button was not found.
void click_cancel() {
  win::HWND button = win::get_dlg_item(conversion_dialog(), 1);
  ASSERT_TRUE(button);
  win::RECT r{};
  win::get_client_rect(button, &r);
  win::test::mouse_click(button, {r.right / 2, r.bottom / 2});
}

// Each test gets its own folder root_: G is the image folder where pages and images arrive, tmp is
// where TMPDIR points. The job's probes (file type, memory, disk space, times) are replaced for
// the test and put back afterwards.
class ConversionJob : public ::testing::Test {
 protected:
  void SetUp() override {
    app_ = started().application;
    root_ = started().folder / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // Clears what an interrupted earlier run may have left, since the tests count files and depend
    // on which names are taken.
    fs::remove_all(root_);
    fs::create_directories(root_ / "G");
    fs::create_directories(root_ / "tmp");
    setenv("TMPDIR", (root_ / "tmp").c_str(), 1);
    unsetenv("QV_FAKE_CONVERTER");
    app_settings().gif_path = (root_ / "G").string();
    app_settings().keyview_path = kFake;
    app_settings().keypak_path.reset();
    // Must come before the probes are replaced below; TearDown restores from this copy.
    saved_ = conversion_probes();
    mime_ = kSheet;
    // Reads mime_ at each call, so a test can change the type after SetUp. It holds the fixture's
    // address and must not outlive the test.
    conversion_probes().detect = [this](const char*) { return mime_; };
    // 1u << 30 bytes is far above the 1048576 at which LittleMemoryOrDiskSpaceAsksFirst stops
    // being asked, so the other tests meet no such question.
    conversion_probes().availableMemory = [] { return std::optional<uint64_t>(1u << 30); };
    conversion_probes().freeSpace = [](const char*) { return std::optional<uint64_t>(1u << 30); };
    conversion_probes().pollMs = 20;
    win::test::clear_dialog_answers();
  }
  // Also runs after a failed ASSERT, so whatever a test may have changed is undone here and not in
  // the tests. The probes have to go back because some hold references to the fixture or to a
  // test's locals.
  void TearDown() override {
    conversion_probes() = saved_;
    set_batch_mode(false);
    unsetenv("QV_FAKE_CONVERTER");
    unsetenv("TMPDIR");
    win::test::clear_dialog_answers();
    app_->closeEverything();
    fs::remove_all(root_);
  }

  // The content is the same whatever the name: the type comes from mime_, neither from the
  // extension nor from the bytes. The temporary stream is closed at the end of its statement, so
  // the file is complete before its path is returned.
  std::string source(const char* name) {
    fs::path path = root_ / name;
    std::ofstream(path, std::ios::binary) << "Cells\tand\tcolumns\n";
    return path.string();
  }
  bool convert(const std::string& path, std::string& result) {
    return run_conversion_job(path.c_str(), result, kFake.c_str(), win::HWND{});
  }
  // While the dialog waits: a second job, then "Cancel".
  void secondJobThenCancel(const std::string& path, std::optional<bool>& second) {
    // Runs from the timer while the first convert() is still waiting, so the dialog must be up by
    // now.
    EXPECT_TRUE(conversion_dialog());
    // Queued before the second job starts, because its refusal shows a message box within the
    // call.
    win::test::answer_message_box(win::IDOK);
    std::string result;
    second = convert(path, result);
    click_cancel();
  }
  // Needed between cases converting the same source: a budget00.htm or budget01.png left by one
  // case would make the names taken in the next.
  void emptyImageFolder() {
    fs::remove_all(root_ / "G");
    fs::create_directories(root_ / "G");
  }
  fs::path gif(const char* name) const { return root_ / "G" / name; }
  // Looks at the temporary folder only; tests that expect no output check G separately.
  bool leftNothing() const { return fs::is_empty(root_ / "tmp"); }

  EditorApplication* app_ = nullptr;
  fs::path root_;
  std::string mime_;
  ConversionProbes saved_;
};

TEST_F(ConversionJob, ASupportedSpreadsheetBecomesAPageWithRenamedImages) {
  std::string result;
  ASSERT_TRUE(convert(source("budget.ods"), result)) << ::testing::PrintToString(boxes());
  // The stem "budget" has six characters and is filled to eight with a number: 00 for the page,
  // then 01 and 02 for its images.
  EXPECT_EQ(result, gif("budget00.htm").string());
  EXPECT_TRUE(boxes().empty());
  std::string page = read_file(result);
  // The images, renamed in the order the page shows them, and the page
  // refers to them by their new names.
  EXPECT_NE(page.find("<img src=\"budget01.png\" alt=\"one\"><img src=\"budget02.png\" alt=\"two\">"),
            std::string::npos)
      << page;
  EXPECT_EQ(read_file(gif("budget01.png")).substr(1, 3), "PNG");
  EXPECT_TRUE(fs::exists(gif("budget02.png")));
  // Three entries are the page and its two images, so nothing else was carried over from the
  // converter's output.
  EXPECT_EQ(std::distance(fs::directory_iterator(root_ / "G"), fs::directory_iterator()), 3);
  EXPECT_TRUE(leftNothing());
}

TEST_F(ConversionJob, TheTargetIsTheNameCutOrPaddedToEight) {
  // "report-final" is cut to its first eight characters, "a" gets seven zeros and "notes" three; a
  // source without an extension is accepted too.
  const std::pair<const char*, const char*> cases[] = {
      {"report-final.doc", "report-f.htm"}, {"a.doc", "a0000000.htm"}, {"notes", "notes000.htm"}};
  for (const auto& [name, target] : cases) {
    std::string result;
    ASSERT_TRUE(convert(source(name), result)) << name;
    EXPECT_EQ(result, gif(target).string());
  }
}

TEST_F(ConversionJob, WhatIsNotAConvertibleDocumentIsRefusedWithItsReason) {
  struct Case {
    const char* mime;
    const char* message;
  };
  const Case cases[] = {
      {"application/vnd.ms-works", "Unable to convert to HTML: format not supported"},
      {"image/png",
       "Unable to convert to HTML: \n  source file is not a word processor document\n"
       "  The source is a(n) Raster Image file."},
      {"", "Unable to determine file format"},
  };
  for (const Case& c : cases) {
    win::test::clear_dialog_answers();
    mime_ = c.mime;
    win::test::answer_message_box(win::IDOK);
    // Starts non-empty to show that a refusal clears the result.
    std::string result = "old";
    EXPECT_FALSE(convert(source("picture.doc"), result)) << c.mime;
    EXPECT_EQ(result, "");
    EXPECT_EQ(boxes(), std::vector<std::string>{c.message});
  }
  EXPECT_TRUE(fs::is_empty(root_ / "G"));
}

TEST_F(ConversionJob, TakenImageNamesAskAndNoTakesTheNextFreeVariant) {
  // The images to come are .png, yet this .gif takes the name: only the part before the extension
  // counts.
  std::ofstream(gif("report-1.gif")) << "someone's picture";
  struct Case {
    int answer;
    const char* page;
    const char* image;
  };
  // For "No" the stem shrinks to "repor" to make room for three digits, 100 for the page and 101
  // for the first image. For "Yes" the page keeps report-f and the image takes report-1. The .gif
  // stays in place, so the second case is asked as well.
  const Case cases[] = {{win::IDNO, "repor100.htm", "repor101.png"}, {win::IDYES, "report-f.htm", "report-1.png"}};
  for (const Case& c : cases) {
    win::test::clear_dialog_answers();
    win::test::answer_message_box(c.answer);
    std::string result;
    ASSERT_TRUE(convert(source("report-final.doc"), result));
    EXPECT_EQ(result, gif(c.page).string());
    ASSERT_EQ(boxes().size(), 1u);
    // rfind with position 0 can match only at the start, so this tests the beginning of the
    // message.
    EXPECT_EQ(boxes()[0].rfind("Normally names incremented from report-1\n", 0), 0u) << boxes()[0];
    EXPECT_NE(boxes()[0].find("already exist in " + (root_ / "G").string() + "."), std::string::npos);
    EXPECT_NE(read_file(result).find(std::string("src=\"") + c.image + "\""), std::string::npos);
  }
  EXPECT_EQ(read_file(gif("report-1.gif")), "someone's picture");
}

TEST_F(ConversionJob, LittleMemoryOrDiskSpaceAsksFirst) {
  struct Case {
    std::optional<uint64_t> memory;
    std::optional<uint64_t> space;
    int answer;
    const char* asked;
    bool converted;
  };
  // The limit is 1048576 bytes for both: 1048575 asks, while exactly 1048576 of memory passes and
  // the third case goes on to the disk question. With both values unknown, the first box is about
  // the folder.
  const Case cases[] = {
      {1048575, 1u << 30, win::IDNO, "System is low on memory.\nMemory available : 1048575 bytes. \n", false},
      {1048575, 1u << 30, win::IDYES, "System is low on memory.\n", true},
      {1048576, 1048575, win::IDNO, "System is low on disk space.\nDisk space available : 1048575 bytes. \n", false},
      {std::nullopt, std::nullopt, win::IDOK, "The system was unable to access the folder ", true},
  };
  for (const Case& c : cases) {
    win::test::clear_dialog_answers();
    emptyImageFolder();
    // Captures the loop's case by reference, which holds because the probes are set anew in each
    // round and the job ends within it.
    conversion_probes().availableMemory = [&] { return c.memory; };
    conversion_probes().freeSpace = [&](const char*) { return c.space; };
    win::test::answer_message_box(c.answer);
    std::string result;
    EXPECT_EQ(convert(source("budget.ods"), result), c.converted) << c.asked;
    ASSERT_FALSE(boxes().empty());
    EXPECT_EQ(boxes()[0].rfind(c.asked, 0), 0u) << boxes()[0];
    EXPECT_EQ(win::test::requests()[0].title, std::string("Warning!"));
  }
}

TEST_F(ConversionJob, AFailingConverterIsReportedAndLeavesNothing) {
  struct Case {
    const char* mode;
    const char* program;
    const char* message;
  };
  // Must stay alive as long as cases, which keeps only its c_str() pointer.
  const std::string failed =
      "Unable to convert to HTML\nProbable cause: translation file not installed\n"
      "                or a lack of resources\n                or a corrupt document";
  const Case cases[] = {
      {"fail", kFake.c_str(), failed.c_str()},
      {"nothing", kFake.c_str(), failed.c_str()},
      {"", "/nonexistent/soffice", "Unable to convert to HTML: unable to start /nonexistent/soffice"},
  };
  for (const Case& c : cases) {
    win::test::clear_dialog_answers();
    setenv("QV_FAKE_CONVERTER", c.mode, 1);
    win::test::answer_message_box(win::IDOK);
    std::string result;
    // Calls the job directly, since convert() would always pass the fake converter.
    EXPECT_FALSE(run_conversion_job(source("budget.ods").c_str(), result, c.program, win::HWND{}));
    EXPECT_EQ(boxes(), std::vector<std::string>{c.message});
    EXPECT_TRUE(fs::is_empty(root_ / "G"));
    EXPECT_TRUE(leftNothing());
  }
}

TEST_F(ConversionJob, CancelEndsTheConverterAndASecondJobIsRefused) {
  setenv("QV_FAKE_CONVERTER", "hang", 1);
  std::string path = source("budget.ods");
  std::optional<bool> second;
  // The converter hangs and convert() below blocks, so the callback has to be scheduled first; it
  // fires about 200 ms later, during the wait.
  win::test::schedule(win::get_tick_count() + 200, [this, &path, &second] { secondJobThenCancel(path, second); });
  std::string result;
  EXPECT_FALSE(convert(path, result));
  // An empty optional would mean that the callback never ran, which a plain bool could not tell
  // from a refusal.
  EXPECT_EQ(second, std::optional<bool>(false));
  // The single box belongs to the second job; cancelling the first shows none.
  EXPECT_EQ(boxes(), std::vector<std::string>{"Only one document conversion job can run at a time."});
  EXPECT_FALSE(conversion_dialog());
  EXPECT_TRUE(leftNothing());
  EXPECT_TRUE(fs::is_empty(root_ / "G"));
  // The next job runs.
  unsetenv("QV_FAKE_CONVERTER");
  // Succeeds only if the cancelled job no longer counts as running.
  EXPECT_TRUE(convert(path, result));
}

TEST_F(ConversionJob, InBatchModeAConverterTakingTooLongIsEndedAndReported) {
  set_batch_mode(true);
  setenv("QV_FAKE_CONVERTER", "hang", 1);
  conversion_probes().batchTimeoutMs = 300;
  // Starts from zero so that the one error expected below is this job's.
  reset_batch_error_count();
  std::string result;
  EXPECT_FALSE(convert(source("budget.ods"), result));
  EXPECT_EQ(batch_error_count(), 1);
  EXPECT_TRUE(leftNothing());
  EXPECT_TRUE(fs::is_empty(root_ / "G"));
}

TEST_F(ConversionJob, AnImportedDocumentOpensConvertedWithItsImagesInTheImageFolder) {
  mime_ = kWord;
  std::string path = source("report-final.doc");
  CommandRequest request(cmd::kImport);
  request.setStringArg(path.c_str());
  ASSERT_TRUE(dispatch_command(CommandContext::chainHead(), request));
  // Yields null both when no document is active and when it is not a DocView, and the ASSERT
  // catches either.
  DocView* window = dynamic_cast<DocView*>(active_document());
  ASSERT_NE(window, nullptr);
  // The title carries the source's full name, not the name cut to eight characters.
  EXPECT_STREQ(window->title(), "report-final.doc [converted]");
  EXPECT_TRUE(fs::exists(gif("report-1.png")));
  EXPECT_TRUE(fs::exists(gif("report-2.png")));
  EXPECT_TRUE(leftNothing());
}

}  // namespace
