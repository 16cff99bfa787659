/*
 * Supplies the action, cause and advice texts from which messageLines composes a failure's
 * message, and creates the shared static failures. Plain failures look their texts up by kind,
 * while file failures build theirs from the operation, file name and reason, and fall back on the
 * system error text. The system error number is stored when a failure is made or refilled, so the
 * texts describe that moment and not the current errno. Some texts live in program-wide buffers,
 * so a returned pointer holds only until the next failure writes there.
 */
#include "libnvlocal/app_fail.h"

#include <cerrno>
#include <cstring>
#include <new>

#include "libnvlocal/format_message.h"

namespace {

// Texts of a plain failure, by kind: action, cause, advice.
struct KindTexts {
  const char* action;
  // Null in the system call row, whose cause depends on the stored error number and is worked out
  // by AppFail::causeText.
  const char* cause;
  const char* advice;
};

// Indexed directly by AppFail::Kind, so the rows must stay in the order of that enum, from Silent
// at 0 to ScriptError at 5.
constexpr KindTexts kKindTexts[] = {
    {"continue", "an error has not occurred", "Exit program and report the problem."},
    {"finish the debugging session", "a failure was invoked from the debugger",
     "It's you're own darn fault."},
    {"allocate more memory", "there isn't enough memory", "Try the operation again."},
    {"complete the system call", nullptr, "Try the operation again."},
    {"complete the application operation", "an application error occurred",
     "Try the operation again."},
    {"complete the operation", "a Scheme error has occurred", "Fix the Scheme code."},
};
constexpr KindTexts kUnknownKind = {"complete the operation", "an unknown error occurred",
                                    "It really shouldn't have happened."};

const KindTexts& texts_of(int kind) {
  if (kind < 0 || kind >= static_cast<int>(std::size(kKindTexts))) return kUnknownKind;
  return kKindTexts[kind];
}

// Has no "because", since strerror texts such as "Permission denied" do not read as a clause after
// it.
constexpr const char* kSystemFormat = "Could not %1$s : %2$s.\n%3$s";
constexpr const char* kFileAdvice = "Check the directory and file names and try the operation again.";
constexpr size_t kActionBufferSize = 512;
constexpr size_t kHeaderTextSize = 128;

// Program-wide buffers, as the texts they hold are shared by all failures.
char action_buffer[kActionBufferSize];
char expected_text[kHeaderTextSize + 1];
char found_text[kHeaderTextSize + 1];
char format_cause[512];

// Number of messages the C library knows (one past the highest number it
// describes; the table has gaps, 41 and 58 on Linux); numbers at or above
// it are not described by strerror.
int system_error_count() {
  // Scanned once, on the first call. The loop runs on past null entries, because stopping at the
  // first gap (41) would leave the higher numbers undescribed.
  static const int count = [] {
    constexpr int kLargestScanned = 4096;
    int last = -1;
    for (int n = 0; n < kLargestScanned; ++n)
      if (strerrordesc_np(n)) last = n;
    return last + 1;
  }();
  return count;
}

// strncpy adds no terminator when the source has 128 characters or more, hence the extra byte and
// the explicit zero. A text of 200 characters keeps its first 128; null becomes an empty text.
void copy_header_text(char* to, const char* from) {
  std::strncpy(to, from ? from : "", kHeaderTextSize);
  to[kHeaderTextSize] = '\0';
}

}  // namespace

AppFail::AppFail(int kind) : kind_(kind), errno_(errno) {}

// The copy is not marked static even when its source is, so it can be freed like an ordinary
// failure. The format starts null because messageLines sets it before use.
AppFail::AppFail(const AppFail& other)
    : ObjectBase(other), kind_(other.kind_), format_(nullptr), errno_(other.errno_) {}

AppFail::~AppFail() = default;

// Cloning a FileError through this method keeps kind 3 and the error number but drops the file
// name, operation and reason.
ObjectBase* AppFail::clone() { return new (std::nothrow) AppFail(*this); }

void AppFail::recordErrno() { errno_ = errno; }

const char* AppFail::actionText() { return texts_of(kind_).action; }

// Has a side effect: a described system error switches the message format. messageLines therefore
// sets the default format first, calls this, and only then reads the format back.
const char* AppFail::causeText() {
  if (kind_ != SystemCall) return texts_of(kind_).cause;
  // Tested before the format is switched, so this generic clause still follows "because".
  if (errno_ >= system_error_count()) return "a system error occurred";
  setMessageFormat(kSystemFormat);
  // A system call failure with no error number is taken as a read that ran out of data.
  if (errno_ == 0) return "end of file encountered";
  return std::strerror(errno_);
}

const char* AppFail::adviceText() { return texts_of(kind_).advice; }

SchemeFail::~SchemeFail() = default;

FileError::FileError(int operation, const char* file_name, int reason)
    : AppFail(SystemCall), operation_(operation), reason_(reason) {
  setName(file_name);
  recordErrno();
}

// Short of memory for the copy, the room already held takes as much of
// the new name as fits; with none the failure has no name.
void FileError::setName(const char* file_name) {
  if (!file_name) file_name = "";
  try {
    name_ = file_name;
  } catch (const std::bad_alloc&) {
    // The failed assignment left the old name intact, so its length is room that needs no
    // allocation. With 20 characters held and a new name of 50, the first 20 of the new name are
    // stored.
    name_.resize(strnlen(file_name, name_.size()));
    name_.replace(0, name_.size(), file_name, name_.size());
  }
}

FileError::~FileError() = default;

void FileError::refill(int operation, const char* file_name, int reason) {
  operation_ = operation;
  setName(file_name);
  reason_ = reason;
  recordErrno();
}

// The result points into action_buffer and is overwritten by the next file failure that builds its
// action text.
const char* FileError::actionText() {
  static constexpr const char* kActions[] = {
      "read from %s",        "write to %s", "open %s for reading", "open %s for writing",
      "open %s for reading/writing", "access a location in %s",
  };
  if (operation_ < 0 || operation_ >= static_cast<int>(std::size(kActions)))
    return "complete a file operation";
  const char* format = kActions[operation_];
  const char* name = name_.c_str();
  // The format's length includes the two characters of "%s", so a sum below 512 leaves room for
  // the terminator. "write to %s" has 11 characters: a name of 500 gives 511 and is used, one of
  // 501 gives 512 and becomes "the file".
  if (name_.empty() || std::strlen(format) + name_.size() >= kActionBufferSize) name = "the file";
  std::snprintf(action_buffer, sizeof action_buffer, format, name);
  return action_buffer;
}

const char* FileError::causeText() {
  // Comes before the reasons, because without a name neither they nor the system error would tell
  // the user anything useful.
  if (name_.empty()) return "no file name was given";
  if (reason_ == NotRegularFile) return "it is not a regular file";
  if (reason_ == NoFileFound) return "no file was found";
  return AppFail::causeText();
}

const char* FileError::adviceText() { return kFileAdvice; }

bool FileError::isFileNotFound() const {
  // A missing file counts only if no other reason was given; NotRegularFile makes this false even
  // with ENOENT.
  return systemError() == ENOENT && (reason_ == NoReason || reason_ == NoFileFound);
}

FileFormatError::FileFormatError(int operation, const char* file_name, int problem,
                                 const char* expected, const char* found)
    : FileError(operation, file_name, NoReason), problem_(problem) {
  // Both texts are shared by every FileFormatError, so making or refilling one changes what the
  // others report.
  copy_header_text(expected_text, expected);
  copy_header_text(found_text, found);
}

void FileFormatError::refill(int operation, const char* file_name, int problem,
                             const char* expected, const char* found) {
  // Qualified because this class's own refill hides the inherited one. NoReason lets an unlisted
  // problem fall through to the system error text.
  FileError::refill(operation, file_name, NoReason);
  problem_ = problem;
  copy_header_text(expected_text, expected);
  copy_header_text(found_text, found);
}

const char* FileFormatError::causeText() {
  const char* format = nullptr;
  switch (problem_) {
    case WrongTypeOfFile:
      return "it is the wrong type of file";
    case BadVersionSpecification:
      format = "it has a bad version specification: Expected %1$s, but found %2$s";
      break;
    case WrongFileType:
      format = "it has the wrong file type: Expected %1$s, but found %2$s";
      break;
    default:
      return FileError::causeText();
  }
  // A negative result means formatting failed; the cause is then an empty string and not leftovers
  // of an earlier one.
  if (format_message(format_cause, sizeof format_cause, format, {expected_text, found_text}) < 0)
    format_cause[0] = '\0';
  return format_cause;
}

namespace {

template <class T>
T& make_static(T* object) {
  object->markStatic();
  return *object;
}

// The static failures exist before the program runs, so raising one never
// needs memory.
[[maybe_unused]] const bool static_failures_made = [] {
  // The value is unused; initializing it runs these calls during static initialization. Each
  // accessor holds a function-local static, so an earlier caller simply creates its failure
  // sooner.
  out_of_memory_failure();
  script_error_failure();
  cancel_failure();
  static_file_error();
  static_file_format_error();
  return true;
}();

}  // namespace

AppFail& out_of_memory_failure() {
  static AppFail& failure = make_static(new AppFail(AppFail::OutOfMemory));
  return failure;
}

SchemeFail& script_error_failure() {
  static SchemeFail& failure = make_static(new SchemeFail());
  return failure;
}

AppFail& cancel_failure() {
  // AppFail::report returns at once for kind Silent, so a cancel unwinds like a failure but shows
  // nothing.
  static AppFail& failure = make_static(new AppFail(AppFail::Silent));
  return failure;
}

FileError& static_file_error() {
  // Without a name it reports "no file name was given" until refill supplies the details.
  static FileError& failure = make_static(new FileError(FileError::Read, nullptr, 0));
  return failure;
}

FileFormatError& static_file_format_error() {
  static FileFormatError& failure = make_static(
      new FileFormatError(FileError::Read, nullptr, FileFormatError::WrongTypeOfFile, "", ""));
  return failure;
}
