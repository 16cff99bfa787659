// The conversion filters' stand-in: file classes from MIME types, libmagic
// reading a file's content, and a headless office run by a stand-in
// program: its command line, its private folders, its process group ended
// on cancel, and nothing of it left behind.
#include "platform/converter/office_conversion.h"

#include <signal.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/converter/file_format.h"
#include "platform_test_support.h"

namespace {

using platform_test::ScratchTest;
using win::FileClass;
using win::OfficeConversion;
namespace fs = std::filesystem;

// The program used in place of the office. The tests choose its behaviour through
// QV_FAKE_CONVERTER, which it inherits from this process.
std::string fake_converter() { return std::string(QV_SOURCE_DIR) + "/tests/app/convert/fake_converter"; }

// The processes of the group that have not ended (zombies are ended).
int live_members(pid_t group) {
  int live = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator("/proc")) {
    std::string name = entry.path().filename().string();
    // Only entries made of digits are processes; /proc holds much else.
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    // A process may end between the listing and this read. The text is then empty, no bracket is
    // found and the entry is skipped.
    std::ifstream stat(entry.path() / "stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The program name stands in brackets and may itself contain blanks or brackets, so the fields
    // are counted from the last one. For "12 (a) b) S 1 12" the rest is "S 1 12": state S, parent
    // 1, group 12.
    size_t close = text.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream rest(text.substr(close + 2));
    char state = 0;
    long parent = 0, pgrp = 0;
    rest >> state >> parent >> pgrp;
    // A zombie stays in /proc until its parent waits for it, and counting it would make an ended
    // group look alive.
    if (pgrp == group && state != 'Z' && state != 'X') ++live;
  }
  return live;
}

TEST(FileFormat, MimeTypesMapOntoTheConvertersClasses) {
  struct Case {
    const char* mime;
    FileClass file_class;
    bool supported;
    const char* name;
  };
  // Class and support are separate answers: the ms-works type is a word processor file yet not
  // supported. The rows also cover a parameter after the type, mixed case and the empty type,
  // which is Unknown.
  const Case cases[] = {
      {"application/vnd.oasis.opendocument.text", FileClass::WordProcessor, true, "Word Processor"},
      {"application/msword", FileClass::WordProcessor, true, "Word Processor"},
      {"text/plain; charset=us-ascii", FileClass::WordProcessor, true, "Word Processor"},
      {"Application/VND.MS-Excel", FileClass::Spreadsheet, true, "Spreadsheet"},
      {"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet", FileClass::Spreadsheet, true,
       "Spreadsheet"},
      {"application/vnd.ms-works", FileClass::WordProcessor, false, "Word Processor"},
      {"image/png", FileClass::RasterImage, false, "Raster Image"},
      {"image/svg+xml", FileClass::VectorGraphic, false, "Vector Graphic"},
      {"application/vnd.ms-powerpoint", FileClass::Presentation, false, "Presentation"},
      {"application/x-pie-executable", FileClass::Executable, false, "Executable"},
      {"application/zip", FileClass::Encapsulation, false, "Encapsulation"},
      {"audio/mpeg", FileClass::Sound, false, "Sound"},
      {"application/pdf", FileClass::DesktopPublishing, false, "Desktop Publishing"},
      {"font/ttf", FileClass::Font, false, "Font"},
      {"application/octet-stream", FileClass::Unknown, false, "Unknown"},
      {"", FileClass::Unknown, false, "Unknown"},
  };
  for (const Case& c : cases) {
    win::FileFormat format = win::classify_mime_type(c.mime);
    EXPECT_EQ(format.file_class, c.file_class) << c.mime;
    EXPECT_EQ(format.supported, c.supported) << c.mime;
    EXPECT_STREQ(win::file_class_name(format.file_class), c.name) << c.mime;
  }
}

class ConverterTest : public ScratchTest {
 protected:
  // The base class runs first, so the scratch folder is made under the outer TMPDIR. Only then is
  // TMPDIR turned to a folder inside it.
  void SetUp() override {
    ScratchTest::SetUp();
    // The runs' private folders go here, so that one left behind shows.
    fs::create_directories(path("tmp"));
    const char* old = std::getenv("TMPDIR");
    // Copied at once, because the pointer from getenv may not survive the setenv below. A separate
    // flag tells an empty TMPDIR from one that was not set.
    oldTmp_ = old ? old : "";
    hadTmp_ = old != nullptr;
    setenv("TMPDIR", path("tmp").c_str(), 1);
    // A mode set in the outer environment must not change the runs.
    unsetenv("QV_FAKE_CONVERTER");
    source_ = file("report-final.doc", "A document\n");
  }
  // Puts the environment back even after a failed assertion, since later tests in this process
  // find their temporary folder through it.
  void TearDown() override {
    if (hadTmp_) setenv("TMPDIR", oldTmp_.c_str(), 1);
    else unsetenv("TMPDIR");
    unsetenv("QV_FAKE_CONVERTER");
    ScratchTest::TearDown();
  }
  // Holds only once the conversion object is destroyed, which is why the tests keep it in an inner
  // block.
  bool leftNothing() const { return fs::is_empty(path("tmp")); }

  std::string source_;
  std::string oldTmp_;
  bool hadTmp_ = false;
};

TEST_F(ConverterTest, ContentDecidesTheMimeTypeNotTheName) {
  // The size is given because the bytes contain zeros, at which a plain literal would end.
  const std::string png("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\1\0\0\0\1\x08\x02\0\0\0\x90wS\xde", 33);
  EXPECT_EQ(win::detect_mime_type(file("picture.doc", png).c_str()), "image/png");
  EXPECT_EQ(win::detect_mime_type(file("paper.txt", "%PDF-1.4\n%\xe2\xe3\xcf\xd3\n1 0 obj\n").c_str()),
            "application/pdf");
  EXPECT_EQ(win::detect_mime_type(file("notes.bin", "Plain words.\n").c_str()), "text/plain");
  // A file that cannot be read gives an empty type, which classify_mime_type turns into Unknown.
  EXPECT_EQ(win::detect_mime_type(path("missing.doc").c_str()), "");
}

TEST_F(ConverterTest, ARunWritesThePageAndImagesFromAPrivateCopyAndProfile) {
  // Outlives the run, so that the folder can be looked for after the destructor has removed it.
  std::string work;
  {
    OfficeConversion run(fake_converter(), source_, "report-f");
    ASSERT_EQ(run.wait(20000), OfficeConversion::State::Succeeded);
    work = run.work_folder();
    EXPECT_EQ(fs::path(run.page()).filename(), "report-f.html");
    EXPECT_EQ(run.extracted_files().size(), 2u);
    std::string page = platform_test::read_bytes(run.page());
    EXPECT_NE(page.find("--headless --norestore -env:UserInstallation=file://" + work +
                        "/profile --convert-to html --outdir " + work + "/out " + work + "/report-f.doc"),
              std::string::npos)
        << page;
  }
  EXPECT_FALSE(fs::exists(work));
  EXPECT_TRUE(leftNothing());
  // The converter was given the copy, so the person's file must be unchanged.
  EXPECT_EQ(platform_test::read_bytes(source_), "A document\n");
}

TEST_F(ConverterTest, AFailedRunIsFailed) {
  struct Case {
    const char* mode;
    const char* program;
    // A program that ran and failed is kept apart from one that could not be started at all.
    OfficeConversion::State state;
  };
  // The rows hold pointers into this string, so it must live as long as they do.
  const std::string fake = fake_converter();
  const Case cases[] = {
      {"fail", fake.c_str(), OfficeConversion::State::Failed},
      {"nothing", fake.c_str(), OfficeConversion::State::Failed},
      {"", "/nonexistent/soffice", OfficeConversion::State::NotStarted},
  };
  for (const Case& c : cases) {
    setenv("QV_FAKE_CONVERTER", c.mode, 1);
    {
      // The inner block destroys the run before the folder is checked, so a failed run must clean
      // up too.
      OfficeConversion run(c.program, source_, "report-f");
      EXPECT_EQ(run.wait(20000), c.state) << c.mode;
    }
    EXPECT_TRUE(leftNothing()) << c.mode;
  }
}

TEST_F(ConverterTest, CancelEndsTheWholeProcessGroup) {
  setenv("QV_FAKE_CONVERTER", "hang", 1);
  pid_t group = -1;
  {
    OfficeConversion run(fake_converter(), source_, "report-f");
    group = run.process_group();
    ASSERT_GT(group, 0);
    // Running here means that the 300 ms passed without an end; wait() does not stop the run when
    // its time is up.
    EXPECT_EQ(run.wait(300), OfficeConversion::State::Running);
    // At least two, so that ending only the process started directly would leave a member alive
    // and fail the test.
    EXPECT_GE(live_members(group), 2);
    run.cancel();
    // A cancelled run is reported as Failed; there is no state of its own for it.
    EXPECT_EQ(run.poll(), OfficeConversion::State::Failed);
  }
  // Members may take a moment to vanish after the signal, so up to 100 looks at 20 ms, two
  // seconds, are allowed.
  for (int i = 0; i < 100 && live_members(group) > 0; ++i) usleep(20000);
  EXPECT_EQ(live_members(group), 0);
  EXPECT_TRUE(leftNothing());
}

TEST_F(ConverterTest, DestroyingARunningConversionEndsIt) {
  setenv("QV_FAKE_CONVERTER", "hang", 1);
  pid_t group = -1;
  {
    OfficeConversion run(fake_converter(), source_, "report-f");
    group = run.process_group();
    // If the run had already ended, the destructor would have nothing to stop and the test would
    // prove nothing.
    ASSERT_EQ(run.wait(200), OfficeConversion::State::Running);
  }
  // No cancel() was called, so the destructor alone has to end the group.
  for (int i = 0; i < 100 && live_members(group) > 0; ++i) usleep(20000);
  EXPECT_EQ(live_members(group), 0);
  EXPECT_TRUE(leftNothing());
}

}  // namespace

namespace {

// The office suite itself, when installed: an ODT it made from plain text
// becomes a page holding the text.
TEST_F(ConverterTest, TheRealSuiteConvertsADocumentItMade) {
  if (std::system("command -v soffice >/dev/null 2>&1") != 0) GTEST_SKIP() << "soffice is not installed";
  std::string text = file("letter.txt", "Dear reader\n");
  std::string profile = path("profile");
  // A profile in the scratch folder keeps the suite away from the person's own settings and from
  // an instance already using them.
  std::string make_odt = "soffice --headless --norestore -env:UserInstallation=file://" + profile +
                         " --convert-to odt --outdir " + path("") + " " + text + " >/dev/null 2>&1";
  ASSERT_EQ(std::system(make_odt.c_str()), 0);
  // Checks the input before the run, so that a bad ODT is not taken for a failure of the
  // conversion.
  ASSERT_EQ(win::detect_mime_type(path("letter.odt").c_str()), "application/vnd.oasis.opendocument.text");
  OfficeConversion run("soffice", path("letter.odt"), "letter00");
  ASSERT_EQ(run.wait(120000), OfficeConversion::State::Succeeded);
  EXPECT_NE(platform_test::read_bytes(run.page()).find("Dear reader"), std::string::npos);
}

}  // namespace
