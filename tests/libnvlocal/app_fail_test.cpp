/*
 * Checks the texts a failure object builds from its kind, its file details and the errno found at
 * construction, and then what reporting it does. The fixture replaces the service hooks with ones
 * that write into one shared record, so a test can raise or build a failure, report it and read
 * back which channel was used. Because errno is picked up by the constructor, each test that
 * depends on it sets it directly before building the failure. Shared static failures are checked
 * next to those built per test, since they are refilled in place and must not pass their static
 * mark on to clones.
 */
#include "libnvlocal/app_fail.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <typeinfo>
#include <vector>

#include "libnvlocal/app_services.h"
#include "libnvlocal/catch_frame.h"

namespace {

using Lines = std::vector<std::string>;

// The list ends with a null pointer, and a null list gives no lines. The text is copied, so a
// recorded alert does not depend on the failure staying alive.
Lines to_lines(const char* const* lines) {
  Lines out;
  for (; lines && *lines; ++lines) out.emplace_back(*lines);
  return out;
}

// A bar follows every line including the last, which is why the expected messages end in one.
// Unlike to_lines, this needs a list that is not null.
std::string joined(const char* const* lines) {
  std::string text;
  for (; *lines; ++lines) text += std::string(*lines) + "|";
  return text;
}

// Records what reports show, instead of writing to the error output.
struct Recorded {
  std::vector<Lines> alerts;
  std::vector<std::string> script_errors;
  int default_reports = 0;
  // Makes the alert hook raise a failure of its own, to try a report that is interrupted halfway.
  bool raise_from_alert = false;
};
// Global because the hooks capture nothing and have no other way to reach it.
Recorded recorded;

struct AppFailTest : ::testing::Test {
  // Initialised when the fixture is constructed, before SetUp changes the hooks, so it holds the
  // originals that TearDown puts back.
  AppServices saved = app_services();
  void SetUp() override {
    reset_failure_state();
    // The record outlives each test, so old alerts and counts have to go before the hooks are used
    // again.
    recorded = Recorded{};
    app_services().show_error_alert = [](const char* const* lines) {
      recorded.alerts.push_back(to_lines(lines));
      if (recorded.raise_from_alert) raise_failure(new AppFail(AppFail::Application));
    };
    app_services().record_script_error = [](const char* symbol, const char* module,
                                            const char* text) {
      recorded.script_errors.push_back(std::string(symbol) + "/" + module + "/" + text);
    };
    app_services().run_default_error_handler = [] { ++recorded.default_reports; };
  }
  void TearDown() override {
    app_services() = saved;
    reset_failure_state();
  }
};

// Sets errno with nothing in between before the constructor reads it, as any library call there
// could change the value.
AppFail make_with_errno(int kind, int error) {
  errno = error;
  return AppFail(kind);
}

TEST_F(AppFailTest, MessagesByKind) {
  struct Case {
    int kind;
    int error;
    const char* message;  // lines joined by "|"
  } cases[] = {
      {AppFail::Silent, 0,
       "Could not continue because an error has not occurred.|Exit program and report the "
       "problem.|"},
      {AppFail::Debugger, 0,
       "Could not finish the debugging session because a failure was invoked from the|"
       "debugger.|It's you're own darn fault.|"},
      {AppFail::OutOfMemory, 0,
       "Could not allocate more memory because there isn't enough memory.|Try the operation "
       "again.|"},
      {AppFail::SystemCall, 0,
       "Could not complete the system call : end of file encountered.|Try the operation again.|"},
      {AppFail::SystemCall, ENOENT,
       "Could not complete the system call : No such file or directory.|Try the operation "
       "again.|"},
      // Past a gap in the C library's table of messages.
      {AppFail::SystemCall, ENOMSG,
       "Could not complete the system call : No message of desired type.|Try the operation "
       "again.|"},
      {AppFail::SystemCall, 4000,
       "Could not complete the system call because a system error occurred.|Try the "
       "operation again.|"},
      {AppFail::Application, 0,
       "Could not complete the application operation because an application error|"
       "occurred.|Try the operation again.|"},
      {AppFail::ScriptError, 0,
       "Could not complete the operation because a Scheme error has occurred.|Fix the Scheme "
       "code.|"},
      {17, 0,
       "Could not complete the operation because an unknown error occurred.|It really "
       "shouldn't have happened.|"},
  };
  for (const Case& c : cases) {
    // The errno value matters only to the system call kind: 0 reads as end of file, a known code
    // gives the library's text, and 4000, which has no text, gives the general wording.
    AppFail failure = make_with_errno(c.kind, c.error);
    EXPECT_EQ(failure.systemError(), c.error);
    EXPECT_EQ(joined(failure.messageLines()), c.message) << "kind " << c.kind;
  }
}

TEST_F(AppFailTest, SystemCallCauseSwitchesTheFormat) {
  AppFail eof = make_with_errno(AppFail::SystemCall, 0);
  // Called for its side effect: finding a concrete cause changes the joining word of the format
  // from "because" to a colon. The format is therefore settled only after the cause has been asked
  // for.
  eof.causeText();
  EXPECT_STREQ(eof.messageFormat(), "Could not %1$s : %2$s.\n%3$s");
  AppFail unknown = make_with_errno(AppFail::SystemCall, 4000);
  // Building the whole message asks for the cause as well, but 4000 has no text of its own, so the
  // format keeps "because".
  unknown.messageLines();
  EXPECT_STREQ(unknown.messageFormat(), "Could not %1$s because %2$s.\n%3$s");
}

// One file failure and its expected texts. In these rows a missing name decides the cause first,
// then a stated reason, and errno speaks only when there is no reason.
struct FileCase {
  int operation;
  const char* name;
  int reason;
  int error;
  const char* action;
  const char* cause;
};

TEST_F(AppFailTest, FileErrorTexts) {
  // The operations 6 and -1 lie outside the known ones on either side and must fall back to the
  // general action text, not index past a table.
  const FileCase cases[] = {
      {FileError::Read, "a.txt", FileError::NoFileFound, ENOENT, "read from a.txt",
       "no file was found"},
      {FileError::Write, "", FileError::NoFileFound, 0, "write to the file",
       "no file name was given"},
      {FileError::OpenRead, nullptr, FileError::NotRegularFile, 0, "open the file for reading",
       "no file name was given"},
      {FileError::OpenWrite, "x", FileError::NotRegularFile, 0, "open x for writing",
       "it is not a regular file"},
      {FileError::OpenReadWrite, "x", FileError::NoReason, EACCES,
       "open x for reading/writing", "Permission denied"},
      {FileError::Seek, "x", FileError::NoReason, 0, "access a location in x",
       "end of file encountered"},
      {6, "x", FileError::NoReason, 4000, "complete a file operation",
       "a system error occurred"},
      {-1, "x", FileError::NoReason, 4000, "complete a file operation",
       "a system error occurred"},
  };
  for (const FileCase& c : cases) {
    // Set again in every round, because the checks of the round before may have changed errno.
    errno = c.error;
    FileError failure(c.operation, c.name, c.reason);
    EXPECT_EQ(failure.kind(), AppFail::SystemCall);
    EXPECT_STREQ(failure.actionText(), c.action) << "operation " << c.operation;
    EXPECT_STREQ(failure.causeText(), c.cause) << "operation " << c.operation;
    EXPECT_STREQ(failure.adviceText(),
                 "Check the directory and file names and try the operation again.");
  }
}

TEST_F(AppFailTest, LongFileNamesBecomeTheFile) {
  // "read from %s" is 12 characters: with the name below 512 in all.
  struct Case {
    size_t name_length;
    bool named;
  } cases[] = {{499, true}, {500, false}, {510, false}, {4000, false}};
  // The two characters of %s count towards the limit: 12 + 499 = 511 fits, while 12 + 500 = 512
  // does not, although the finished text would have only 510 characters.
  for (const Case& c : cases) {
    std::string name(c.name_length, 'n');
    FileError failure(FileError::Read, name.c_str(), FileError::NoReason);
    std::string expected = "read from " + (c.named ? name : std::string("the file"));
    EXPECT_EQ(failure.actionText(), expected) << c.name_length;
    // Even when the name was too long to use, a message must still come out.
    EXPECT_NE(failure.messageLines()[0], nullptr);
  }
}

TEST_F(AppFailTest, FileNotFound) {
  // Both the errno and the reason have a say: ENOENT counts with no reason or with NoFileFound,
  // but a file that exists as something other than a regular file is not a missing one. Each check
  // sets errno afresh for its own constructor.
  errno = ENOENT;
  EXPECT_TRUE(FileError(FileError::OpenRead, "x", FileError::NoReason).isFileNotFound());
  errno = ENOENT;
  EXPECT_TRUE(FileError(FileError::OpenRead, "x", FileError::NoFileFound).isFileNotFound());
  errno = ENOENT;
  EXPECT_FALSE(FileError(FileError::OpenRead, "x", FileError::NotRegularFile).isFileNotFound());
  errno = EACCES;
  EXPECT_FALSE(FileError(FileError::OpenRead, "x", FileError::NoReason).isFileNotFound());
}

TEST_F(AppFailTest, FileFormatErrorCauses) {
  FileFormatError wrong_type(FileError::Read, "doc.kw", FileFormatError::WrongTypeOfFile, "a",
                             "b");
  EXPECT_STREQ(wrong_type.causeText(), "it is the wrong type of file");
  EXPECT_STREQ(wrong_type.actionText(), "read from doc.kw");
  FileFormatError version(FileError::Read, "doc.kw", FileFormatError::BadVersionSpecification,
                          "K/W 2.0", "K/W 9.9");
  EXPECT_STREQ(version.causeText(),
               "it has a bad version specification: Expected K/W 2.0, but found K/W 9.9");
  // Longer than the part of the found text that is kept, so that the cut to 128 characters shows
  // in the cause.
  std::string long_found(300, 'f');
  FileFormatError file_type(FileError::Read, "doc.kw", FileFormatError::WrongFileType, "DTD",
                            long_found.c_str());
  EXPECT_EQ(std::string(file_type.causeText()),
            "it has the wrong file type: Expected DTD, but found " + long_found.substr(0, 128));
  // Reason 7 is none of the format reasons, so the cause falls back to errno, and 0 there reads as
  // end of file.
  errno = 0;
  FileFormatError other(FileError::Read, "doc.kw", 7, "", "");
  EXPECT_STREQ(other.causeText(), "end of file encountered");

  FileFormatError& shared = static_file_format_error();
  EXPECT_TRUE(shared.isStatic());
  // Refilling replaces the operation, names, reason and both texts in one go, which lets a single
  // static object serve one failure after another.
  shared.refill(FileError::Read, "rules.qvr", FileFormatError::WrongFileType, "DTD", "STS");
  EXPECT_STREQ(shared.causeText(), "it has the wrong file type: Expected DTD, but found STS");
  EXPECT_STREQ(shared.fileName(), "rules.qvr");
}

TEST_F(AppFailTest, CloneIsAPlainAppFail) {
  errno = EACCES;
  FileError failure(FileError::Write, "x", FileError::NoFileFound);
  ObjectBase* clone = failure.clone();
  ASSERT_NE(clone, nullptr);
  // The exact type is compared, as a cast would also accept a FileError. The clone gives up the
  // file name and the reason and keeps just the kind and the errno.
  EXPECT_EQ(typeid(*clone), typeid(AppFail));
  auto* plain = static_cast<AppFail*>(clone);
  EXPECT_EQ(plain->kind(), AppFail::SystemCall);
  EXPECT_EQ(plain->systemError(), EACCES);
  EXPECT_STREQ(plain->actionText(), "complete the system call");
  // The original would have said that no file was found; the clone has no reason any more and
  // answers from the copied EACCES.
  EXPECT_STREQ(plain->causeText(), "Permission denied");
  EXPECT_STREQ(plain->adviceText(), "Try the operation again.");
  EXPECT_FALSE(plain->isStatic());
  delete clone;
  // The clone of a static failure is an ordinary heap object, so it must not carry the static
  // mark, and whoever asked for it deletes it.
  AppFail* static_clone = static_cast<AppFail*>(cancel_failure().clone());
  EXPECT_FALSE(static_clone->isStatic());
  delete static_clone;
}

// A failure whose cause wraps to more lines than a message may have.
struct WordyFail : AppFail {
  std::string cause;
  WordyFail() : AppFail(AppFail::Application) {
    // The 400 words come to 3090 characters with their spaces, at least 39 lines of 80 columns and
    // so far more than the 17 allowed.
    for (int i = 0; i < 400; ++i) cause += "word" + std::to_string(i) + " ";
  }
  // The message is built through this virtual call, so overriding it is enough to feed in a cause
  // of any length.
  const char* causeText() override { return cause.c_str(); }
};

TEST_F(AppFailTest, LongMessagesAreCutToSeventeenLinesOfEightyColumns) {
  WordyFail failure;
  Lines lines = to_lines(failure.messageLines());
  EXPECT_EQ(lines.size(), 17u);
  for (const std::string& line : lines) EXPECT_LE(line.size(), 80u) << line;
  // Searching backwards from position 0 can match only at the start, which makes this a test for a
  // prefix.
  EXPECT_EQ(lines[0].rfind("Could not complete the application operation because word0", 0), 0u);
}

TEST_F(AppFailTest, SilentReportShowsNothingAndLeavesStateUntouched) {
  raise_failure(&cancel_failure());
  cancel_failure().report(false);
  EXPECT_TRUE(recorded.alerts.empty());
  // Reporting does not clear the pending failure, even for the silent kind; that remains the job
  // of whoever handles it.
  EXPECT_EQ(current_failure(), &cancel_failure());
}

TEST_F(AppFailTest, ReportShowsLinesAndLeavesPendingFailureAsFound) {
  AppFail* failure = new AppFail(AppFail::OutOfMemory);
  raise_failure(failure);
  failure->report(false);
  // Asserted, not just expected, because the next check reads the first alert.
  ASSERT_EQ(recorded.alerts.size(), 1u);
  EXPECT_EQ(recorded.alerts[0], (Lines{"Could not allocate more memory because there isn't enough "
                                       "memory.",
                                       "Try the operation again."}));
  EXPECT_EQ(current_failure(), failure);
  EXPECT_TRUE(recorded.script_errors.empty());
  EXPECT_EQ(recorded.default_reports, 0);
}

TEST_F(AppFailTest, ApplicationFailureIsRecordedAsScriptError) {
  AppFail failure(AppFail::Application);
  failure.report(false);
  ASSERT_EQ(recorded.script_errors.size(), 1u);
  // The recording hook joins symbol, module and text with slashes. The text is the wrapped message
  // with a newline after each line, so the break before "occurred." is the same one the alert
  // shows.
  EXPECT_EQ(recorded.script_errors[0],
            "AppFailKind/KW/Could not complete the application operation because an "
            "application error\noccurred.\nTry the operation again.\n");
  EXPECT_EQ(recorded.alerts.size(), 1u);
  EXPECT_EQ(recorded.default_reports, 0);

  failure.report(true);  // shown by the script default report instead
  // The counts add up over both reports: the second call records another script error but shows no
  // further alert, and runs the default report in its place.
  EXPECT_EQ(recorded.script_errors.size(), 2u);
  EXPECT_EQ(recorded.alerts.size(), 1u);
  EXPECT_EQ(recorded.default_reports, 1);
}

TEST_F(AppFailTest, ScriptErrorRunsTheDefaultReport) {
  // This kind goes to the default report even though the argument is false, and it is neither
  // shown as an alert nor recorded again.
  script_error_failure().report(false);
  EXPECT_EQ(recorded.default_reports, 1);
  EXPECT_TRUE(recorded.alerts.empty());
  EXPECT_TRUE(recorded.script_errors.empty());
}

TEST_F(AppFailTest, FailureRaisedWhileReportingIsDroppedAndFreed) {
  recorded.raise_from_alert = true;
  // Set only at the end of the handler, so it proves that the failure raised by the alert did not
  // unwind out of report and skip the rest.
  bool handler_finished = false;
  AppFail* reported = nullptr;
  catch_frame([] { raise_failure(new AppFail(AppFail::SystemCall)); },
              [&] {
                reported = current_failure();
                reported->report(false);  // the alert raises; ASan checks it is freed
                // The second failure must not take the place of the first, which is still the one
                // being handled.
                EXPECT_EQ(current_failure(), reported);
                handler_finished = true;
                // Clearing the slot marks the failure as dealt with, which is what the last check
                // of the test looks for.
                set_pending_failure(nullptr);
              });
  EXPECT_TRUE(handler_finished);
  EXPECT_EQ(recorded.alerts.size(), 1u);
  EXPECT_FALSE(failure_pending());
}

TEST_F(AppFailTest, ReportKeepsErrno) {
  AppFail failure(AppFail::OutOfMemory);
  // Set after the constructor, so the value can survive only if report itself puts it back once
  // its work is done.
  errno = EBADF;
  failure.report(false);
  EXPECT_EQ(errno, EBADF);
}

TEST_F(AppFailTest, StaticFailures) {
  EXPECT_EQ(out_of_memory_failure().kind(), AppFail::OutOfMemory);
  EXPECT_EQ(script_error_failure().kind(), AppFail::ScriptError);
  EXPECT_EQ(script_error_failure().errorValue(), nullptr);
  EXPECT_EQ(cancel_failure().kind(), AppFail::Silent);
  // The list needs a single pointer type, hence the casts for the derived failures; the cancel
  // failure is a plain AppFail already.
  for (AppFail* failure : {static_cast<AppFail*>(&out_of_memory_failure()),
                           static_cast<AppFail*>(&script_error_failure()), &cancel_failure(),
                           static_cast<AppFail*>(&static_file_error())})
    EXPECT_TRUE(failure->isStatic());
  static_file_error().refill(FileError::OpenRead, "gone.txt", FileError::NoFileFound);
  EXPECT_STREQ(static_file_error().actionText(), "open gone.txt for reading");
  // A null name must replace the one from the refill before and not leave "gone.txt" standing.
  static_file_error().refill(FileError::Read, nullptr, FileError::NoReason);
  EXPECT_EQ(static_file_error().fileName(), nullptr);
}

}  // namespace
