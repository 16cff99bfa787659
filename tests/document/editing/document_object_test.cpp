// The document object: path and title, change count, the held file, the
// document-management object and the stored form.
#include "document/editing/document_object.h"

#include <gtest/gtest.h>

#include <sys/file.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "libnvlocal/memory.h"
#include "tests/document/tree/tree_fixture.h"

using doctest::TempStream;

namespace {

// A null title becomes the text "(null)", so null and empty compare as different; building a
// std::string from a null pointer is undefined.
std::string str(const char* text) { return text ? text : "(null)"; }

// Counts closeDocument calls in an int owned by the test, so the count can be read without
// touching the object again. A nonzero save_result makes it an object that checkDmsDocument
// refuses.
struct FakeDms : DmsDocument {
  FakeDms(std::string title, int* closed, int save_result = 0)
      : title(std::move(title)), closed(closed), save_result(save_result) {}
  void closeDocument() override { ++*closed; }
  int saveDocument() override { return save_result; }
  const char* windowTitle() override { return title.c_str(); }
  std::string title;
  int* closed;
  int save_result;
};

struct ScratchFile {
  std::string path;
  explicit ScratchFile(const char* leaf) {
    // The process id in front of the leaf keeps test programs running side by side from sharing a
    // file, for instance 1234_held.htm.
    path = (std::filesystem::temp_directory_path() / (std::to_string(::getpid()) + leaf)).string();
    // The temporary stream is closed at the end of this statement, so the text is written out
    // before a test opens the file.
    std::ofstream(path) << "<p>text";
  }
  ~ScratchFile() { std::remove(path.c_str()); }
};

struct DocumentObjectTest : ::testing::Test {
  // Cleared here and again in TearDown, so a failure left pending by one test does not reach the
  // next.
  void SetUp() override { reset_failure_state(); }
  void TearDown() override { reset_failure_state(); }
};

TEST_F(DocumentObjectTest, NoPathAndNoDefaultGiveUntitled) {
  DocumentObject doc;
  doc.setFileAndTitle(nullptr, nullptr);
  EXPECT_STREQ(doc.filePath(), "Untitled");
  EXPECT_STREQ(doc.title(), "Untitled");
}

TEST_F(DocumentObjectTest, TheDefaultFileNameStandsInForAMissingPath) {
  struct Named : DocumentObject {
    // The title is then cut from this name just as from a path that was set: /tmp/new1.htm gives
    // new1.htm.
    const char* defaultFileName() override { return "/tmp/new1.htm"; }
  } doc;
  doc.setFileAndTitle(nullptr, nullptr);
  EXPECT_STREQ(doc.filePath(), "/tmp/new1.htm");
  EXPECT_STREQ(doc.title(), "new1.htm");
}

TEST_F(DocumentObjectTest, TitleWithoutOwnTitleIsTheFileNamePart) {
  DocumentObject doc;
  EXPECT_STREQ(doc.filePath(), "");
  EXPECT_EQ(doc.title(), nullptr);
  doc.setFilePath("/home/someone/pages/index.htm");
  EXPECT_STREQ(doc.title(), "index.htm");
  doc.setTitle("Home page");
  EXPECT_STREQ(doc.title(), "Home page");
  // Null takes the own title away again, and the title goes back to being derived from the path.
  doc.setTitle(nullptr);
  EXPECT_STREQ(doc.title(), "index.htm");
  doc.setFilePath("pages\\old\\home.htm");  // a path from a setting or script
  EXPECT_STREQ(doc.title(), "home.htm");
}

TEST_F(DocumentObjectTest, TheChangeCountNeverGoesBelowZero) {
  DocumentObject doc;
  struct Case {
    int start;
    // A sum below zero is held at zero: 2 with -5 added would be -3 and gives 0, while 2 with 3
    // added gives 5.
    int add;
    int expected;
  } cases[] = {{2, -5, 0}, {2, 3, 5}, {0, -1, 0}, {7, 0, 7}};
  for (const Case& c : cases) {
    doc.setChangeCount(c.start);
    doc.addChanges(c.add);
    EXPECT_EQ(doc.changeCount(), c.expected) << c.start << " " << c.add;
  }
  doc.setChangeCount(-3);
  EXPECT_EQ(doc.changeCount(), 0);
  doc.decrementChanges();
  EXPECT_EQ(doc.changeCount(), 0);
  // Going up by one must give exactly 1. If the -3 had been kept and only hidden by changeCount,
  // the count would still read 0 here.
  doc.incrementChanges();
  EXPECT_EQ(doc.changeCount(), 1);
}

TEST_F(DocumentObjectTest, AHeldFileIsSharedForReadingAndRefusesWriters) {
  ScratchFile file("_held.htm");
  DocumentObject doc;
  doc.setFilePath(file.path.c_str());
  // Asked before the lock as well, so that the true answer below is known to come from lockFile.
  EXPECT_FALSE(DocumentObject::isHeldOpenElsewhere(file.path.c_str()));
  doc.lockFile();
  ASSERT_TRUE(doc.holdsFile());
  EXPECT_TRUE(DocumentObject::isHeldOpenElsewhere(file.path.c_str()));
  // A second reader is welcome.
  DocumentObject other;
  other.setFilePath(file.path.c_str());
  other.lockFile();
  EXPECT_TRUE(other.holdsFile());
  // The second reader has to let go first, or its own hold would keep the last check of this test
  // true.
  other.closeFile();
  // Setting a new path closes the held file.
  doc.setFilePath("/nowhere/else.htm");
  EXPECT_FALSE(doc.holdsFile());
  EXPECT_FALSE(DocumentObject::isHeldOpenElsewhere(file.path.c_str()));
}

TEST_F(DocumentObjectTest, AFileThatCannotBeOpenedLeavesNoHandle) {
  DocumentObject doc;
  doc.setFilePath("/nowhere/at/all.htm");
  // A file that cannot be opened raises nothing, so a caller learns of it only by asking
  // holdsFile.
  doc.lockFile();
  EXPECT_FALSE(doc.holdsFile());
  EXPECT_FALSE(failure_pending());
}

TEST_F(DocumentObjectTest, TakingTheFileHandleMovesIt) {
  ScratchFile file("_take.htm");
  DocumentObject a, b;
  a.setFilePath(file.path.c_str());
  a.lockFile();
  b.takeFileHandle(a);
  EXPECT_FALSE(a.holdsFile());
  EXPECT_TRUE(b.holdsFile());
  // The hold survives the move: the file is still in use, now through b alone.
  EXPECT_TRUE(DocumentObject::isHeldOpenElsewhere(file.path.c_str()));
}

TEST_F(DocumentObjectTest, DocumentManagementObjectGivesTheTitleAndIsClosedOnce) {
  int closed = 0;
  {
    DocumentObject doc;
    doc.setFileAndTitle("/dms/x123.htm", new FakeDms("Budget 1998", &closed));
    EXPECT_STREQ(doc.title(), "Budget 1998");
    doc.setDmsDocument(doc.dmsDocument());  // the same object: nothing
    EXPECT_EQ(closed, 0);
    // Putting another object in closes the one held before, which takes the count from 0 to 1.
    doc.setDmsDocument(new FakeDms("Other", &closed));
    EXPECT_EQ(closed, 1);
    EXPECT_STREQ(doc.title(), "Other");
    // Detaching hands the object back without closing it, so the count stays at 1 and the title
    // falls back to the file name part of the path.
    DmsDocument* taken = doc.detachDmsDocument();
    EXPECT_STREQ(doc.title(), "x123.htm");
    EXPECT_EQ(closed, 1);
    // Given back so that the end of the scope closes it: one close came from the replacement, the
    // second comes from the document's destruction.
    doc.setDmsDocument(taken);
  }
  EXPECT_EQ(closed, 2);
}

TEST_F(DocumentObjectTest, CheckingWithoutAUsableObjectCancelsSilently) {
  int closed = 0;
  DocumentObject doc;
  // Gives true when the check runs through and false when it raises. The handler accepts only the
  // cancel failure and clears it, so the next call starts with nothing pending.
  auto check = [&](DmsDocument* dms) {
    return catch_frame([&] { doc.checkDmsDocument(dms); },
                       [] {
                         EXPECT_EQ(current_failure(), &cancel_failure());
                         set_pending_failure(nullptr);
                       });
  };
  EXPECT_FALSE(check(nullptr));
  // This one lives on the stack, so the document must neither keep nor delete an object it
  // refuses.
  FakeDms failing("F", &closed, 1);
  EXPECT_FALSE(check(&failing));
  EXPECT_TRUE(check(new FakeDms("Good", &closed)));
  EXPECT_STREQ(doc.title(), "Good");
  // The same null was refused at the start; it passes now because the document already holds a
  // good object.
  EXPECT_TRUE(check(nullptr));
}

TEST_F(DocumentObjectTest, StoredFormKeepsPathAndTitle) {
  struct Case {
    const char* path;
    const char* title;
  } cases[] = {{"/a/b.htm", "Title"}, {nullptr, nullptr}, {"/only/path.htm", nullptr}};
  for (const Case& c : cases) {
    DocumentObject doc;
    doc.setFilePath(c.path);
    doc.setTitle(c.title);
    TempStream temp;
    doc.write(temp.stream());
    // The size announced by streamSize has to match the bytes that write really produced.
    EXPECT_EQ(temp.bytes().size(), doc.streamSize(temp.stream()));
    temp.rewind();
    DocumentObject back;
    back.read(temp.stream());
    EXPECT_EQ(str(back.filePath()), c.path ? c.path : "");
    // Compared with what title() answers, not with the title that was set: /only/path.htm has no
    // title of its own and gives path.htm on both sides.
    EXPECT_EQ(str(back.title()), str(doc.title()));
  }
}

TEST_F(DocumentObjectTest, ALengthBeyondTheStreamIsRefusedAndChangesNothing) {
  TempStream temp;
  // The first length, 4, covers /a/b; the second is 0x40, that is 64, with no bytes behind it. The
  // size 12 is passed because a string built from the bare literal would end at the first zero
  // byte.
  temp.load(std::string("\x04\0\0\0/a/b\x40\0\0\0", 12));  // a path, then a title too long
  DocumentObject doc;
  doc.setFilePath("/kept.htm");
  bool read = catch_frame([&] { doc.read(temp.stream()); }, [] { set_pending_failure(nullptr); });
  EXPECT_FALSE(read);
  // The path /a/b was complete in the stream, yet the old one stays: a failed read must not leave
  // half of the new state behind.
  EXPECT_STREQ(doc.filePath(), "/kept.htm");
  EXPECT_STREQ(doc.title(), "kept.htm");
}

TEST_F(DocumentObjectTest, OutOfMemoryWhileCopyingAPathLeavesNone) {
  DocumentObject doc;
  doc.setFilePath("/old/path.htm");
  // Makes an allocation fail during the next setFilePath; the 0 below switches this off again
  // before the results are checked.
  set_local_alloc_failure(1);
  bool done = catch_frame([&] { doc.setFilePath("/new/path.htm"); },
                          [] {
                            EXPECT_EQ(current_failure()->kind(), AppFail::OutOfMemory);
                            set_pending_failure(nullptr);
                          });
  set_local_alloc_failure(0);
  EXPECT_FALSE(done);
  // The old path is not kept when the copy fails: the object ends with an empty path, not with
  // /old/path.htm.
  EXPECT_STREQ(doc.filePath(), "");
}

TEST_F(DocumentObjectTest, ACopyTakesChangesAndLimitOnly) {
  ScratchFile file("_copy.htm");
  DocumentObject doc;
  EXPECT_EQ(doc.history().undoLimit(), 30);  // the setting's default
  doc.setChangeCount(4);
  doc.history().setUndoLimit(7);
  doc.setFilePath(file.path.c_str());
  doc.lockFile();
  DocumentObject copy(doc);
  EXPECT_EQ(copy.changeCount(), 4);
  EXPECT_EQ(copy.history().undoLimit(), 7);
  // The copy starts without a path and without the hold, so two objects do not end up owning one
  // file handle.
  EXPECT_STREQ(copy.filePath(), "");
  EXPECT_FALSE(copy.holdsFile());
}

TEST_F(DocumentObjectTest, IsModifiedWhileAGroupIsOpen) {
  DocumentObject doc;
  EXPECT_FALSE(doc.isModified());
  doc.history().beginGroup(10);
  // No change has been counted by this test, so the open group alone makes the document modified.
  EXPECT_TRUE(doc.isModified());
}

}  // namespace
