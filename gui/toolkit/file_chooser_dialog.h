// FileChooserDialog: every open, save, import, load and choose request of
// the editor.  A chooser remembers a folder, a file name, a file pattern
// and the filter last used, but never shows a window of its own: showing
// it runs the platform's file chooser, and when the user picks a file its
// hidden "Do It" button issues the chooser's command with the chosen full
// path as the string argument.  A chooser without a command only records
// the path; its caller reads fullPath.
//
// The kind (the registry number, or 81 / 84 for the product's own
// choosers) decides whether the file must exist, whether the chooser saves
// (with an overwrite prompt), whether the conversion filters are offered
// (kind 0 only) and, for kinds 69, 70, 72 and 73, that the Build Rules
// dialog (registry 61) owns the chooser while it runs.
//
// Paths use "/"; a "\" in a folder given by a setting or a script becomes
// "/".  Neither the folder nor the name is cut short, so a long folder is
// never silently taken for another.  A program-wide flag tells whether the
// last run of any chooser chose a file.
//
// Where a run starts: the chooser's search folder when it names an
// existing folder by an absolute path.  A relative one (the settings'
// default ".") would name the program's working folder, which on a desktop
// is wherever the program was started from, often its installation
// folder; such a chooser starts instead in the active document's folder,
// else in the folder last chosen in any chooser of this run, else in the
// home folder.  The document Save As choosers start in the folder of the
// active document's own file, with an empty name.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "gui/toolkit/dialog_base.h"

// The hidden button that issues the chooser's command.
constexpr int32_t kDoItButtonId = -1;
// The default button, labelled with the chooser's title.
constexpr int32_t kChooserTitleButtonId = 3;

class FileChooserDialog : public DialogBase {
 public:
  // A missing pattern or search folder becomes the empty string; the
  // directory starts as the process's current folder.
  FileChooserDialog(int16_t command, int32_t kind, const char* title, win::HWND owner, const char* pattern,
                    const char* searchFolder);
  ~FileChooserDialog() override;

  // Showing a chooser always means running it.
  void show(bool flag) override { run(flag); }
  // No template is ever built.
  bool buildTemplate() override { return false; }
  // Runs the platform's chooser (flag false: nothing is chosen); on a
  // choice stores name, directory and next search folder and issues the
  // command, on cancel clears the name.
  virtual void run(bool flag);
  // Activates the "Do It" button (a chooser without a command issues
  // nothing).
  virtual void issueCommand();

  // run, then whether a file was chosen.
  bool showAndWait(bool flag);
  static void clearChosen();
  static bool fileChosen();
  // Forgets the folder last chosen in this run (a fresh start).
  static void forgetLastFolder();

  void setDirectory(const char* text);
  const std::string& directory() const { return directory_; }
  void setFileName(const char* text);
  const std::string& fileName() const { return fileName_; }
  void setPattern(const char* text);
  const std::string& pattern() const { return pattern_; }
  void setSearchPath(const char* text);
  const std::string& searchPath() const { return searchPath_; }
  // The owner for the next runs (the product's own choosers set it before
  // each run).
  void setOwnerWindow(win::HWND owner) { ownerWindow_ = owner; }
  win::HWND ownerWindow() const { return ownerWindow_; }
  int16_t chooserCommand() const { return command_; }
  // The command the "Do It" button issues from now on.
  void setChooserCommand(int16_t command);
  int32_t kind() const { return kind_; }
  // 1-based filter last chosen; 0 before the first choice.
  int filterIndex() const { return filterIndex_; }

  // Directory and name joined by one "/": a final "/" of the directory is
  // not doubled, trailing blanks of the name are dropped, and an empty
  // name gives the empty string.  Valid until the next call.
  const char* fullPath();

 protected:
  // Takes a chosen path apart into folder and name (the root folder keeps
  // its "/"); the next run starts in that folder.
  void takeChosenPath(const std::string& chosen);

 private:
  win::HWND runOwner();

  int16_t command_;
  int32_t kind_;
  std::string searchPath_;
  std::string pattern_;
  std::string fileName_;
  std::string directory_;
  int filterIndex_ = 0;
  win::HWND ownerWindow_;
  std::string fullPath_;
  DialogItem* doIt_;
};

// Makes a chooser with the pattern "*" + extension; null when it cannot be
// made.
FileChooserDialog* new_file_chooser(int16_t command, int32_t kind, const char* title, win::HWND owner,
                                    const char* extension, const char* searchFolder);

// The chooser's filter list as (label, patterns) pairs, for a pattern and
// whether conversions are offered: "All Files" first and the pattern's own
// entry second, the image list for an image extension, the seven
// conversion entries when offered and a converter is installed.
std::vector<std::pair<std::string, std::string>> file_filters(const std::string& pattern, bool offerConversions);

// The folder a chooser given `folder` starts in (see the top of this file).
std::string chooser_start_folder(const std::string& folder);

// Runs the platform's open (or, with `save`, save) chooser with the filter
// list of the pattern, starting in chooser_start_folder of `folder`; the
// filter index is in and out (0 starts at 2); `name`, when given, is the
// file name first proposed.  The chosen full path, or none on cancel.
std::optional<std::string> build_file_filters(win::HWND owner, const char* title, const std::string& pattern,
                                              const std::string& folder, bool mustExist, bool save,
                                              int& filterIndex, bool offerConversions,
                                              const std::string& name = std::string());

// Runs the registry's "Load Entity File" chooser (74) for the entity
// manager (its entity-file chooser service); the chosen path, or the empty
// string.  Raises out of memory when the chooser cannot be made.
const char* run_entity_file_chooser(const char* entityName);
