/*
 * Supplies the steps a save or an export goes through: choosing the command for the view, checking
 * the target, setting up the writer, making the backup copy and replacing the file. Refusals and
 * errors leave through raise_failure, with the shared cancel failure standing for a user's "no" or
 * for an error already shown. Settings are looked up at each call, and no copy of them is kept
 * here.
 */
#include "app/save/save_support.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "app/save/export_command.h"
#include "app/save/save_command.h"
#include "app/save/save_failures.h"
#include "app/shell/app_state.h"
#include "app/shell/document_list.h"
#include "app/shell/general_application.h"
#include "commands/dispatch/doc_view_dispatcher.h"
#include "document/writer/char_entities.h"
#include "document/command/command_request.h"
#include "document/writer/doc_writer.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/app_services.h"
#include "libnvlocal/catch_frame.h"
#include "libnvlocal/file_stream.h"
#include "libnvlocal/file_utils.h"
#include "libnvlocal/path_utils.h"
#include "libnvlocal/rc_lookup.h"
#include "libnvlocal/rc_readers.h"
#include "libnvlocal/safe_file_replace.h"
#include "views/docwindow/doc_view.h"
#include "views/html/html_view.h"

namespace {

// An absent value becomes an empty string, so callers can compare or pass on the result without
// testing an optional.
std::string setting(const char* name, const char* fallback) {
  return getrc_string(name, fallback).value_or(std::string());
}

}  // namespace

DocumentObject* other_window_of_file(const DocumentObject* window, const char* path) {
  GeneralApplication* application = the_application();
  if (!application || !path || !*path) return nullptr;
  FileIdentity identity = file_identity_of(path);
  DocumentList& list = application->documents();
  // The list ends at the first index for which at() gives null.
  for (uint16_t i = 0; DocumentObject* other = list.at(i); ++i) {
    // A window without a file path has no file on disk to collide with.
    if (other == window || !*other->filePath()) continue;
    // Equal text settles the common case; the identity comparison catches a second path to the
    // same file, such as one through a link.
    if (std::strcmp(other->filePath(), path) == 0 || file_identity_of(other->filePath()) == identity) return other;
  }
  return nullptr;
}

void refuse_other_windows_file(const DocumentObject* window, const char* path) {
  DocumentObject* other = other_window_of_file(window, path);
  if (!other) return;
  const char* lines[] = {"The document", other->filePath(), "is already open in another window.",
                         "Close it first, or save under another name.", nullptr};
  show_error_alert(lines);
  // The alert has already told the user the reason, so this failure only has to stop the caller.
  raise_failure(&cancel_failure());
}

EditCommand* make_save_command(DispatchCall& call) {
  int16_t number = call.request.commandNumber();
  if (dynamic_cast<HtmlView*>(&call.view)) return new HtmlSaveCommand(number, &call.view);
  return new SaveCommand(number, &call.view);
}

EditCommand* make_export_command(DispatchCall& call) {
  return new ExportCommand(call.request.commandNumber(), &call.view);
}

// On Linux a text file's lines end in LF: "UNIX" is the default.
int export_line_ends() {
  std::string eol = setting("export_eol", "UNIX");
  if (eol == "MAC") return 2;
  if (eol == "MSDOS") return 3;
  return 1;
}

void set_up_export_writer(DocWriter& writer, bool range) {
  writer.setRangeExport(range);
  // The two flags are independent and combined with OR; with neither key set, only kDoctype is on.
  uint16_t prolog = 0;
  if (getrc_bool("export_doc_type_dec", true)) prolog |= prolog_flag::kDoctype;
  if (getrc_bool("export_sgml_dec", false)) prolog |= prolog_flag::kSgmlDeclaration;
  writer.setPrologFlags(prolog);
  // The layer's default (the product's is yes), read when it started.
  writer.setMaxLineLength(getrc_bool("export_add_line_breaks", export_settings().add_line_breaks),
                          getrc_int_bounded("export_max_line_len", 80, 0, 65535));
  writer.setLineEnds(export_line_ends());
  writer.setEntityMapper(application_entity_mapper());
}

void check_export_target(const char* path) {
  // stat follows symbolic links, so a link to a regular file passes. When stat fails, as for a
  // file not yet there, nothing is raised and the write itself meets the problem.
  struct stat info;
  if (path && ::stat(path, &info) == 0 && !S_ISREG(info.st_mode))
    raise_failure(new ExportFailure(ExportFailure::NotRegularFile));
}

void write_file_replacing(const char* path, const std::function<void(ObjectStream&)>& write, bool text) {
  SafeFileReplace file(path);
  // Without a stream there is nothing to write to, and `write` is not called.
  if (failure_pending() || !file.stream()) return;
  if (!text) {
    write(*file.stream());
  } else {
    // A second stream on the same open file, translating line ends; it is
    // flushed and closed before the file is committed.
    int fd = ::dup(::fileno(file.stream()->file()));
    // The descriptor is duplicated because closing the translating stream closes its own
    // descriptor, while `file` still needs the first one for the commit.
    std::FILE* copy = fd >= 0 ? ::fdopen(fd, "wb") : nullptr;
    if (!copy) {
      // When fdopen fails it does not take over the descriptor, so it is closed here.
      if (fd >= 0) ::close(fd);
      raise_failure(new FileError(FileError::OpenWrite, path, FileError::NoReason));
      return;
    }
    FileStream translated(copy, path, ObjectStream::WriteText);
    write(translated);
    if (failure_pending()) return;
    // Puts the last buffered text into the file before the pending-failure test that guards the
    // commit.
    translated.flush();
  }
  if (failure_pending()) return;
  file.commit();
}

std::string backup_name_for(const char* path) {
  return compose_83_name_string(path ? path : "", setting("backup_ext", ".bak"));
}

bool backup_wanted() { return getrc_bool("make_backup_file", false); }

void make_backup_copy(const char* path) {
  if (!path || ::access(path, F_OK) != 0) return;
  std::string backup = backup_name_for(path);
  if (copy_file(path, backup.c_str())) return;
  // SaveFailure takes errno, so it is built straight after the failed copy, before another call
  // can change it. The question deletes the failure.
  if (!ask_save_without_backup(new SaveFailure(SaveFailure::BackupFailed))) raise_failure(&cancel_failure());
}

DiskSpaceQuery& disk_space_query() {
  // Returned by reference so that an assignment through the call replaces the query for later
  // callers.
  static DiskSpaceQuery query = disk_space_after_save;
  return query;
}

