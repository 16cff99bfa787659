/*
 * Records settings changed by the program and writes them back into the configuration file.
 * save_user_config makes sure the user file exists, then rewrite_config_file copies it line by
 * line to a temporary file, putting in the changed entries, and renames the result over the
 * original. The changed marks on the shared entries decide what is written, and they are cleared
 * after the rename. Test hooks can make single steps fail along the same paths as real errors.
 */
#include "libnvlocal/rc_save.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>

#include "libnvlocal/app_fail.h"
#include "libnvlocal/path_utils.h"
#include "libnvlocal/rc_entries.h"
#include "libnvlocal/rc_file.h"
#include "libnvlocal/rc_report.h"
#include "libnvlocal/rc_trace.h"

namespace {

RcSaveFault save_fault = nullptr;

bool injected(RcSaveStep step) {
  if (!save_fault || !save_fault(step)) return false;
  // Gives the failure paths an errno to report, as a real I/O error would.
  errno = EIO;
  return true;
}

bool any_changed() {
  for (const RcEntry& entry : rc_state().entries)
    if (entry.changed) return true;
  return false;
}

// The file the path names, through a symbolic link, so that renaming
// replaces the file and not the link.
std::string target_of(const std::string& path) {
  struct stat status;
  if (lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return path;
  char resolved[PATH_MAX];
  // A link that cannot be resolved, such as one to a missing file, leaves the path as given.
  return realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

void report_file_failure(int operation, const std::string& name) {
  FileError failure(operation, name.c_str(), FileError::NoReason);
  failure.report(false);
}

// Writes the new text of the file into `out`; `written` receives the
// entries it wrote.
bool write_new_text(std::FILE* in, std::FILE* out, const char* source,
                    std::set<RcEntry*>& written) {
  std::string line, ending, default_ending = "\n";
  bool seen_ending = false;
  int line_number = 0;
  // The first line end met becomes the default, so settings appended to a "\r\n" file also end in
  // "\r\n". A last line without an end gets one, which keeps appended text off that line.
  auto put = [&](const std::string& text, const std::string& end) {
    if (!end.empty() && !seen_ending) {
      seen_ending = true;
      default_ending = end;
    }
    const std::string& line_end = end.empty() ? default_ending : end;
    return std::fwrite(text.data(), 1, text.size(), out) == text.size() &&
           std::fwrite(line_end.data(), 1, line_end.size(), out) == line_end.size();
  };
  while (read_config_line(in, line, &ending)) {
    RcLine parsed = parse_config_line(line);
    ++line_number;
    if (parsed.kind == RcLineKind::MissingName) {
      report_missing_name(source, line_number, parsed.missing_before);
      continue;
    }
    std::string text = line;
    if (parsed.kind == RcLineKind::Entry) {
      if (parsed.bad_plus) report_bad_plus(source, line_number);
      RcEntry* entry = find_rc_entry(parsed.name.c_str());
      // A line qualified for another program is kept even when its name matches. If several lines
      // match, each is rewritten with the same value.
      if (entry && entry->changed &&
          (parsed.qualifier.empty() || parsed.qualifier == entry->qualifier)) {
        text = entry->name + " = " + (entry->value ? *entry->value : std::string());
        written.insert(entry);
      }
    }
    if (!put(text, ending)) return false;
  }
  // A read error also ends the loop above; without this test a shortened copy would replace the
  // original.
  if (std::ferror(in)) return false;
  // What is left had no matching line and goes to the end of the file.
  for (RcEntry& entry : rc_state().entries) {
    if (!entry.changed || written.count(&entry)) continue;
    if (!put(entry.name + " = " + (entry.value ? *entry.value : std::string()), default_ending))
      return false;
    written.insert(&entry);
  }
  return !injected(RcSaveStep::Write);
}

// Opens the temporary file with the original's permissions.
std::FILE* create_temporary(const std::string& name, mode_t mode) {
  if (injected(RcSaveStep::CreateTemporary)) return nullptr;
  // O_TRUNC reuses a temporary file left by an earlier run; the mask drops the file type bits of
  // st_mode.
  int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode & 0777);
  if (fd < 0) return nullptr;
  fchmod(fd, mode & 0777);  // the original's permissions, whatever the umask
  std::FILE* file = fdopen(fd, "wb");
  // Without a FILE, nothing else would close the descriptor.
  if (!file) close(fd);
  return file;
}

bool close_temporary(std::FILE* file) {
  // The data must reach the disk before the rename, or a crash could leave the new name on an
  // incomplete file.
  bool ok = std::fflush(file) == 0 && fsync(fileno(file)) == 0;
  // fclose stands before ok so that it runs even after a failed flush.
  ok = std::fclose(file) == 0 && ok;
  return ok && !injected(RcSaveStep::Close);
}

int rewrite_open_file(std::FILE* in, const std::string& path, mode_t mode) {
  std::string temporary = rc_temporary_name(path);
  std::FILE* out = create_temporary(temporary, mode);
  if (!out) {
    report_error_fmt(
        0, "\n    Unable to save changed preferences.\n    Can't create temporary file %s",
        temporary.c_str());
    return 0;
  }
  std::set<RcEntry*> written;
  bool wrote = write_new_text(in, out, path.c_str(), written);
  bool closed = close_temporary(out);
  // std::remove may change errno, so the value is kept and put back before the report.
  int saved_errno = errno;
  if (!wrote || !closed) {
    std::remove(temporary.c_str());
    errno = saved_errno;
    report_file_failure(FileError::Write, temporary);
    return 0;
  }
  if (injected(RcSaveStep::Rename) || std::rename(temporary.c_str(), path.c_str()) != 0) {
    saved_errno = errno;
    std::remove(temporary.c_str());
    errno = saved_errno;
    report_file_failure(FileError::OpenWrite, path);
    return 0;
  }
  // After a failed save the marks are still set, so the next save tries the same entries again.
  for (RcEntry* entry : written) entry->changed = false;
  return 1;
}

bool create_user_file(const std::string& path) {
  std::string folder = directory_part(path);
  // The result is not checked, because mkdir also fails when the folder exists; the fopen below
  // decides. Only the last folder of the path is made.
  if (!folder.empty()) mkdir(folder.c_str(), 0700);  // the usual ~/.config may be missing
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  bool ok = std::fputs("# \n", file) >= 0;
  return std::fclose(file) == 0 && ok;
}

// Whether "name = value" reads back as the same setting: a line end in the
// value, or a separator in the name, would make other entries of it.
bool storable(const char* name, const char* value) {
  if (!name) return true;  // install reports it
  if (value && std::strpbrk(value, "\r\n")) return false;
  return name[0] != '#' && !std::strpbrk(name, " \t\r\n\v\f:=+");
}

}  // namespace

// An extension of at most three characters is replaced and a longer one kept: "x.ini" gives
// "x.tmp", "nv.conf" gives "nv.conf.tmp". A dot in a folder name does not count, so "a.d/b" gives
// "a.d/b.tmp".
std::string rc_temporary_name(const std::string& path) {
  std::string name = path;
  size_t dot = path.rfind('.');
  bool short_extension = path.size() > 3 && dot != std::string::npos && dot + 4 >= path.size() &&
                         path.find_first_of("/\\", dot) == std::string::npos;
  if (short_extension) name.resize(dot);
  name += ".tmp";
  if (name == path) name += ".tmp";  // "x.tmp" must not be its own temporary
  return name;
}

void set_rc_save_fault(RcSaveFault fault) { save_fault = fault; }

int setrc(const char* name, const char* value) {
  // Checked before install, so that a value the file could not hold never becomes a current
  // setting.
  if (!storable(name, value)) return 0;
  return install(name, value, kRcSetting, rc_user_config_file(), kRcLevelFile, rc_program_name(),
                 1);
}

int rewrite_config_file(const char* path_text) {
  if (!path_text || !any_changed()) return 0;
  // Resolved first, so the temporary file lies in the real file's folder; rename cannot cross file
  // systems.
  std::string path = target_of(to_slashes(path_text));
  std::FILE* in = std::fopen(path.c_str(), "rb");
  if (!in) {
    if (rc_tracing())
      rc_trace_event({"Didn't find NVCONFIG file:", rc_format("\"%s\"", path.c_str())});
    return 0;
  }
  struct stat status;
  if (fstat(fileno(in), &status) != 0) {
    std::fclose(in);
    report_error_fmt(0, "warning: can't fstat NVCONFIG file \"%s\"", path.c_str());
    return -1;
  }
  // Opening a directory for reading can succeed, so fopen alone does not rule it out.
  if (S_ISDIR(status.st_mode)) {
    std::fclose(in);
    report_error_fmt(1, "NVCONFIG file \"%s\" is a directory!", path.c_str());
    std::exit(1);
  }
  int result = rewrite_open_file(in, path, status.st_mode);
  // After a rename this handle still refers to the old file, which goes away once it is closed,
  // unless another link or handle holds it.
  std::fclose(in);
  return result;
}

int save_user_config() {
  const char* user = rc_user_config_file();
  if (!user) {
    report_error_fmt(0, "There is no user configuration file.");
    return 0;
  }
  std::string path = target_of(user);
  // Runs before the check for changes, so a missing user file is created even when there is
  // nothing to save and the answer is 0.
  if (std::FILE* probe = std::fopen(path.c_str(), "rb")) {
    std::fclose(probe);
  } else if (!create_user_file(path)) {
    report_error_fmt(0, "Could not open file %s for writing", path.c_str());
    return 0;
  }
  return rewrite_config_file(path.c_str());
}
