// Failure objects: what went wrong, in words a user can read.
//
// A failure is an action that could not be completed, a cause and an
// advice, composed as "Could not %1$s because %2$s.\n%3$s" (system errors:
// "Could not %1$s : %2$s.\n%3$s") and wrapped to 80 columns, at most 17
// lines.  Failures are raised through catch frames (catch_frame.h); the
// handler asks the failure to report itself.
//
// Static failures (out of memory, script error, cancel, and the re-filled
// file and file-format failures) live for the whole program and are marked
// static, so the failure state never frees them.
#pragma once

#include <string>

#include "libnvlocal/script_obj.h"

class ObjectStream;

class AppFail : public ObjectBase {
 public:
  enum Kind : int {
    Silent = 0,
    Debugger = 1,
    OutOfMemory = 2,
    SystemCall = 3,
    Application = 4,
    ScriptError = 5,
  };

  static constexpr int kMessageColumns = 80;
  static constexpr int kMessageLines = 17;

  explicit AppFail(int kind);
  AppFail(const AppFail& other);
  ~AppFail() override;

  // A plain AppFail with the same kind and system error number; null when
  // memory is short.
  ObjectBase* clone() override;

  virtual const char* actionText();
  virtual const char* causeText();
  virtual const char* adviceText();
  // Reports the failure to the user; leaves the failure state as it found
  // it.  With show_with_script_handler an application failure goes to the
  // script default error report instead of an alert.
  virtual void report(bool show_with_script_handler);

  // The composed message as a null-terminated array of at most 17 lines;
  // program-wide storage, valid until the next call.
  const char* const* messageLines();

  int kind() const { return kind_; }
  int systemError() const { return errno_; }
  const char* messageFormat() const { return format_; }
  bool isStatic() const { return static_; }
  void markStatic() { static_ = true; }

 protected:
  void setMessageFormat(const char* format) { format_ = format; }
  void recordErrno();

 private:
  void reportSteps(bool show_with_script_handler);
  void recordScriptError();

  int kind_;
  const char* format_ = nullptr;
  int errno_;
  bool static_ = false;
};

// A failure carrying the interpreter's error value; always kind 5.
class SchemeFail : public AppFail {
 public:
  SchemeFail() : AppFail(ScriptError) {}
  ~SchemeFail() override;
  Cell* errorValue() const { return error_value_; }
  void setErrorValue(Cell* value) { error_value_ = value; }

 private:
  Cell* error_value_ = nullptr;
};

// A failed file operation; always kind 3.
class FileError : public AppFail {
 public:
  enum Operation : int {
    Read = 0,
    Write = 1,
    OpenRead = 2,
    OpenWrite = 3,
    OpenReadWrite = 4,
    Seek = 5,
  };
  enum Reason : int {
    NoReason = 0,
    NotRegularFile = 1,
    NoFileFound = 2,
  };

  FileError(int operation, const char* file_name, int reason);
  FileError(int operation, ObjectStream& stream, int reason);
  ~FileError() override;

  const char* actionText() override;
  const char* causeText() override;
  const char* adviceText() override;

  bool isFileNotFound() const;
  int operation() const { return operation_; }
  const char* fileName() const { return name_.empty() ? nullptr : name_.c_str(); }
  int reason() const { return reason_; }

  // Re-fills a static instance before it is raised again.
  void refill(int operation, const char* file_name, int reason);

 private:
  void setName(const char* file_name);

  int operation_;
  std::string name_;
  int reason_;
};

// A file of the wrong kind or version.
class FileFormatError : public FileError {
 public:
  enum Problem : int {
    WrongTypeOfFile = 0,
    BadVersionSpecification = 1,
    WrongFileType = 2,
  };

  FileFormatError(int operation, const char* file_name, int problem,
                  const char* expected, const char* found);

  const char* causeText() override;
  int problem() const { return problem_; }

  void refill(int operation, const char* file_name, int problem,
              const char* expected, const char* found);

 private:
  int problem_;
};

// The static failures (created on first use, never freed).
AppFail& out_of_memory_failure();
SchemeFail& script_error_failure();
AppFail& cancel_failure();
FileError& static_file_error();
FileFormatError& static_file_format_error();
