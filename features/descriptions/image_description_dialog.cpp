/*
 * Runs one editing session on a single entry of a description file. The constructor settles the
 * anchor and the starting file name and lays out the items; run() then reads the file, and
 * readFile() leaves the located entry in buffer_. While the dialog is open, afterCommand() passes
 * item changes on: a new file name leads back to readFile(), typing in the description to
 * updateOk(). OK arrives in canClose(), where write() composes the new file from buffer_ and the
 * typed text. fileName_, buffer_ and lastProblem_ are set together by readFile(), so they speak of
 * the same file.
 */
#include "features/descriptions/image_description_dialog.h"

#include <algorithm>
#include <memory>

#include "app/settings/app_settings.h"
#include "gui/toolkit/button_item.h"
#include "gui/toolkit/dialog_units.h"
#include "gui/toolkit/item_measures.h"
#include "gui/toolkit/edit_text_item.h"
#include "gui/toolkit/entry_item_factory.h"
#include "gui/toolkit/file_chooser_dialog.h"
#include "gui/toolkit/item_factory.h"
#include "gui/toolkit/label_item.h"
#include "gui/toolkit/shell_link.h"
#include "h/dialog_numbers.h"
#include "libnvlocal/app_services.h"
#include "libnvlocal/rc_lookup.h"
#include "libnvlocal/rc_save.h"
#include "platform/qt/dialog_ids.h"

namespace {

using descriptions::FileProblem;
using descriptions::ObjectKind;

// Read for the starting file when the caller gives none, and stored again once a newly named file
// has been read successfully.
constexpr const char* kSetting = "accessibility_description_file";
// The heading's look: 0xC00000 as a Windows colour (blue 192), bold,
// centred, 12 points.
constexpr const char* kHeadingLook = ";12582912 800 6 12 MS Sans Serif;";
constexpr int kWidthChars = 60;
constexpr int kDescriptionLines = 6;

// Other shares the image wording, and the return after the switch also gives a value outside the
// enumeration a heading.
const char* heading_text(ObjectKind kind) {
  switch (kind) {
    case ObjectKind::Applet:
      return "Applet Description Guidelines";
    case ObjectKind::Object:
      return "Object Description Guidelines";
    case ObjectKind::Image:
    case ObjectKind::Other:
      break;
  }
  return "Image Description Guidelines";
}

const char* guidelines(ObjectKind kind) {
  switch (kind) {
    case ObjectKind::Applet:
      return "The description should detail the content, function and organization of the applet for users with "
             "visual disabilities or text-only browsers.  Make sure that alternate methods for performing all "
             "applet functions exist in the document.";
    case ObjectKind::Object:
      return "The description should detail the content, function and organization of the object for users with "
             "visual disabilities or text-only browsers.  Make sure that alternate methods for performing all "
             "object functions exist in the document.";
    case ObjectKind::Image:
    case ObjectKind::Other:
      break;
  }
  return "The descriptive text for an image is a detailed description of the content and organization of an "
         "image.  It is used by people with visual disabilities as a supplement to the Alternate Text, which "
         "should be short and informative.";
}

// A given name is returned untouched; only the setting's separators are changed, so "web\d.htm"
// becomes "web/d.htm". A setting that is missing or empty leads to the default beside the object.
std::string starting_file(const std::string& given, const std::string& objectPath) {
  if (!given.empty()) return given;
  std::optional<std::string> chosen = getrc_string(kSetting, nullptr);
  if (!chosen || chosen->empty()) return descriptions::default_file_for(objectPath);
  // A setting may be written with "\" as a folder separator.
  std::replace(chosen->begin(), chosen->end(), '\\', '/');
  return *chosen;
}

}  // namespace

// Members are initialised in the order the class declares them: objectPath_ comes before anchor_
// and fileName_, which both read it. They must use the member, since the parameter has been moved
// from by then.
ImageDescriptionDialog::ImageDescriptionDialog(win::HWND owner, ObjectKind kind, std::string objectPath,
                                               const std::string& fileName)
    : DialogBase("Accessibility Description", owner, nullptr, nullptr, -1, true),
      kind_(kind),
      objectPath_(std::move(objectPath)),
      anchor_(descriptions::anchor_name(objectPath_)),
      fileName_(starting_file(fileName, objectPath_)) {
  buildItems();
}

// Builds from top to bottom, each item naming the one above it as its neighbour. fileName_ must be
// settled before this runs, because the file field starts with it.
void ImageDescriptionDialog::buildItems() {
  const int width = average_char_width(kWidthChars);
  LabelItem* heading = new_label(this, kHeadingId, (std::string(heading_text(kind_)) + kHeadingLook).c_str());
  heading->setBox(win::SIZE{width, dialog_base_unit_y() * 2}, true);
  LabelItem* text = new_label(this, kGuidelinesId, guidelines(kind_), heading, nullptr);
  text->setBox(win::SIZE{width, dialog_base_unit_y() * 4}, false);
  LabelItem* prompt =
      new_label(this, kPromptId, (descriptions::entry_heading(kind_, anchor_) + ":").c_str(), text, nullptr);
  EditTextItem* description = new_edit_text(this, kDescriptionId, "", kWidthChars, prompt, nullptr);
  description->setMultiLine(kDescriptionLines);
  description->limitText(kDescriptionLimit);
  // 60 - 30 gives a field of 30 characters, half the description's width, which leaves room for
  // the button on its right.
  EditTextItem* file = new_edit_text(this, kFileId, "Description file:", kWidthChars - 30, description, nullptr);
  file->limitText(kFileLimit);
  file->setValueText(fileName_.c_str(), -1);
  auto* choose = new ButtonItem("Choose...", nullptr, nullptr, kChooseId, this, false, 0);
  choose->placeBelow(description, false);
  choose->placeRightOf(file, false);
  DialogItem* buttons[] = {add_ok_button(nullptr, this, 0), add_cancel_button(nullptr, this),
                           new ButtonItem("&More Info...", nullptr, nullptr, kMoreInfoId, this, false, 0)};
  layoutButtons(buttons, 3, file, nullptr, false);
}

// The read comes before updateOk(), which judges the text just loaded, and both come before the
// modal show. A failed read does not stop the dialog from opening: the person can still name
// another file.
void ImageDescriptionDialog::run() {
  readFile();
  updateOk();
  show(true);
}

std::string ImageDescriptionDialog::descriptionText() {
  const char* text = getItemText(kDescriptionId);
  return text ? text : "";
}

// The old text and entry are cleared first, so a failed read cannot leave them standing beside the
// new name. fileName_ takes the new name even on failure, and lastProblem_ keeps the reason for
// write() to show again.
bool ImageDescriptionDialog::readFile() {
  setItemText(kDescriptionId, "");
  buffer_.reset();
  const char* named = getItemText(kFileId);
  fileName_ = named ? named : "";
  descriptions::ReadOutcome outcome = descriptions::read_description_file(fileName_, kind_, anchor_);
  lastProblem_ = outcome.problem;
  if (outcome.problem != FileProblem::None) {
    alert(outcome.problem);
    return false;
  }
  buffer_ = std::move(outcome.entry);
  setItemText(kDescriptionId, buffer_->description.c_str());
  return true;
}

// An unchanged name returns early, which keeps a typed description from being replaced by a second
// read. The setting is stored after a successful read, both in the saved settings and in the copy
// held in memory, so a name that could not be read is not remembered.
void ImageDescriptionDialog::fileNameEdited() {
  const char* named = getItemText(kFileId);
  if (!named || fileName_ == named) return;
  if (!readFile()) return;
  setrc(kSetting, fileName_.c_str());
  app_settings().accessibility_description_file = fileName_;
}

// A choice takes the same path as a typed name, so picking the file already read changes nothing.
// Cancelling leaves the field as it was.
void ImageDescriptionDialog::chooseFile() {
  std::unique_ptr<FileChooserDialog> chooser(
      new_file_chooser(0, dlg::kDescriptionFileChooser, "Choose File", handle(), ".htm", nullptr));
  if (!chooser || !chooser->showAndWait(true)) return;
  setItemText(kFileId, chooser->fullPath());
  fileNameEdited();
}

// compose_file() needs the entry located by the last read, so nothing can be written without
// buffer_. Invalid stands in when no problem was recorded. notWritten_ is cleared after a
// successful write and nowhere else, which lets the owner tell a saved description from a
// cancelled dialog.
bool ImageDescriptionDialog::write() {
  if (!buffer_) {
    alert(lastProblem_ == FileProblem::None ? FileProblem::Invalid : lastProblem_);
    return false;
  }
  FileProblem problem =
      descriptions::write_description_file(fileName_, descriptions::compose_file(*buffer_, descriptionText()));
  if (problem != FileProblem::None) {
    alert(problem);
    return false;
  }
  notWritten_ = false;
  return true;
}

void ImageDescriptionDialog::alert(FileProblem problem) {
  // No count is passed along, so the null marks the end of the lines.
  const char* lines[] = {descriptions::problem_text(problem), descriptions::kChooseAnotherFile, nullptr};
  show_error_alert(lines);
}

void ImageDescriptionDialog::updateOk() { setItemEnabled(!descriptionText().empty(), win::IDOK); }

// OK is the one id that can be refused: its answer is whether the write succeeded. Other ids pass
// without touching the file.
bool ImageDescriptionDialog::canClose(int32_t id, int32_t, int32_t) {
  if (id != win::IDOK) return true;
  return write();
}

// OK and Cancel need no case here, as OK's work is done in canClose().
void ImageDescriptionDialog::afterCommand(int32_t id, int32_t, int32_t) {
  switch (id) {
    case kDescriptionId:
      updateOk();
      return;
    case kFileId:
      fileNameEdited();
      return;
    case kChooseId:
      chooseFile();
      return;
    case kMoreInfoId:
      show_help_context(kHelpContext);
      return;
    default:
      return;
  }
}
