// ImageDescriptionDialog: "Accessibility Description", where a person
// writes the long description of an image, applet or object into its
// description file.
//
// Opening reads the file named in item 234 and shows the object's entry
// (empty for a new one); the file is read again whenever that name changes
// to another one (names compared exactly: two names differing in case are
// two files).  A read that fails, or a file that is not a description
// file, is an alert of two lines ending "Please choose another file.", and
// leaves no file buffer.  OK is enabled exactly while the description is
// not empty.  OK writes the file (the entry's line ends removed) and
// closes; while there is no file buffer, or when the write fails, it
// shows the alert again and the dialog stays open with what was typed.
#pragma once

#include <optional>
#include <string>

#include "features/descriptions/description_buffer.h"
#include "features/descriptions/description_file.h"
#include "gui/toolkit/dialog_base.h"

class ImageDescriptionDialog : public DialogBase {
 public:
  static constexpr int32_t kHeadingId = 215;
  static constexpr int32_t kGuidelinesId = 217;
  static constexpr int32_t kPromptId = 231;
  static constexpr int32_t kDescriptionId = 232;
  static constexpr int32_t kFileId = 234;
  static constexpr int32_t kChooseId = 235;
  static constexpr int32_t kMoreInfoId = 222;
  static constexpr int kDescriptionLimit = 32767;
  static constexpr int kFileLimit = 512;
  static constexpr int kHelpContext = 74;

  // `fileName` empty: the setting accessibility_description_file, else the
  // file beside the object (descriptions::default_file_for).
  ImageDescriptionDialog(win::HWND owner, descriptions::ObjectKind kind, std::string objectPath,
                         const std::string& fileName);

  // Reads the file and runs the dialog modally.
  void run();

  std::string descriptionText();
  bool notWritten() const { return notWritten_; }
  // The description file last read.
  const std::string& fileName() const { return fileName_; }

  bool canClose(int32_t id, int32_t value, int32_t extra) override;
  void afterCommand(int32_t id, int32_t value, int32_t extra) override;

 private:
  void buildItems();
  // Reads the file named in 234; false after an alert.
  bool readFile();
  void fileNameEdited();
  void chooseFile();
  bool write();
  void alert(descriptions::FileProblem problem);
  void updateOk();

  descriptions::ObjectKind kind_;
  std::string objectPath_;
  std::string anchor_;
  bool notWritten_ = true;
  std::optional<descriptions::LocatedEntry> buffer_;
  descriptions::FileProblem lastProblem_ = descriptions::FileProblem::None;
  std::string fileName_;
};
