// One conversion of a document to HTML by an office suite run headless
// (LibreOffice's `soffice` is the usual program):
//
//   <program> --headless --norestore -env:UserInstallation=file://<work>/profile
//             --convert-to html --outdir <work>/out <work>/<name><source's extension>
//
// Everything the run touches lies in a private work folder (mkdtemp, mode
// 0700): its own profile, so that an office the person has open is neither
// joined nor changed; a copy of the source named after the target, so that
// the page and the images it extracts carry the target's name; the output
// folder.  The program runs as the leader of a process group of its own,
// since the suite's launcher starts the real office as a child: ending the
// run ends the whole group.  A run is never left behind: cancel() and the
// destructor end the group, and the destructor removes the work folder.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace win {

class OfficeConversion {
 public:
  enum class State { NotStarted, Running, Succeeded, Failed };

  // Makes the work folder and the copy, then starts the program (a path,
  // or a name looked for on PATH).
  OfficeConversion(const std::string& program, const std::string& source, const std::string& name);
  ~OfficeConversion();
  OfficeConversion(const OfficeConversion&) = delete;
  OfficeConversion& operator=(const OfficeConversion&) = delete;

  // Without waiting.  Succeeded needs both an exit status of 0 and the
  // page: the suite answers 0 for a document it could not load.
  State poll();
  // Polls until the run ends or `timeout_ms` pass (then it answers Running).
  State wait(int timeout_ms);
  // Ends the process group (SIGTERM, then SIGKILL for what is left after a
  // short grace) and answers once the leader is reaped; the run is Failed.
  void cancel();

  // The page written ("<out>/<name>.html"), and every other file of the
  // output folder (the extracted images), both valid until destruction.
  const std::string& page() const { return page_; }
  std::vector<std::string> extracted_files() const;
  const std::string& work_folder() const { return work_; }
  pid_t process_group() const { return leader_; }

 private:
  bool prepare(const std::string& source, const std::string& copy);
  void start(const std::string& program, const std::string& copy);
  // Ends stragglers of the group once the leader has ended (seen but not
  // reaped, so its id cannot be reused meanwhile), then reaps it.
  void finish(bool exited_zero);

  std::string work_;
  std::string out_;
  std::string page_;
  pid_t leader_ = -1;
  State state_ = State::NotStarted;
};

}  // namespace win
