// ImagePropertiesDialog: SRC, ALT, ALIGN, WIDTH and HEIGHT of an IMG, run
// modally by the image attribute commands (editImageProperties).
//
// Forms, by the setting accessibility_prompting:
//   0       the items alone, built in memory (" OK ", Cancel, Help);
//   1 or 2  with the accessibility group: the dark blue headings, the
//           explanation, Description and More Info; in check mode
//           (during the accessibility check) OK reads "&Apply", Cancel
//           "&Skip", and Stop ends the check.
// In check mode OK is enabled only while there is alternate text.
//
// OK checks WIDTH and HEIGHT against the declared values of the rules; a
// value they refuse is reported and its field selected, and the dialog
// stays.  Only an accepted OK marks the dialog applied; the attributes
// then go onto the element (applyTo), an empty field removing its own.
#pragma once

#include <optional>
#include <string>

#include "features/descriptions/described_object_dialog.h"

class EditableRules;
class ElementNode;
class HtmlView;

namespace image_dialog {
constexpr int kOkId = 1;
constexpr int kCancelId = 2;
constexpr int kHelpId = 4;
constexpr int kSourceId = 101;
constexpr int kChooseId = 102;
constexpr int kAlignId = 104;
constexpr int kWidthId = 105;
constexpr int kHeightId = 106;
constexpr int kAltLabelId = 113;
constexpr int kAltId = 212;
constexpr int kGroupHeadingId = 215;
constexpr int kAltHeadingId = 216;
constexpr int kExplanationId = 217;
constexpr int kDescriptionId = 221;
constexpr int kMoreInfoId = 222;
constexpr int kStopId = 223;
constexpr int kMapNameId = 224;
constexpr int kHelpContext = 14;
constexpr int kMoreInfoContext = 50;
// The hint an empty Alternate Text shows.
constexpr const char* kPlaceholder = "{short description of image}";
constexpr const char* kTitle = "Image Properties";
constexpr const char* kCheckTitle = "Check Accessibility - Image";
}  // namespace image_dialog

class ImagePropertiesDialog : public DescribedObjectDialog {
 public:
  enum class Form { InMemory, Image, ValidateImage };

  ImagePropertiesDialog(HtmlView& window, bool checkMode, win::HWND owner);

  Form form() const { return form_; }
  bool applied() const { return applied_; }
  bool stopped() const { return stopped_; }
  // The image whose map "Edit Image Map Name..." changed (none when it
  // was not used).
  DocNode* remappedImage() const { return remapped_; }
  // The fields from the window's selected image (empty fields without
  // one); an image without ALT leaves Alternate Text empty, showing the
  // placeholder as its hint.
  void fill();
  // After an accepted OK: the fields' values onto the element.
  void applyTo(ElementNode& element, const EditableRules& rules);

  bool canClose(int32_t id, int32_t value, int32_t extra) override;
  void afterCommand(int32_t id, int32_t value, int32_t extra) override;
  // In check mode the alternate text is selected, ready to be typed over.
  void updateAllItems() override;

  // Null when the value suits the rules' declared value of the IMG
  // attribute (or there are no rules), else the message to show.
  static std::optional<std::string> sizeValueError(const EditableRules* rules, const char* attribute,
                                                   const std::string& value);

 private:
  void build();
  void buildAccessibilityGroup(DialogItem* below);
  void enableItems();
  bool acceptSizes();
  void choose();
  void editLongDescription();
  void editMapName();
  std::string field(int32_t id);
  DocNode* selectedImage();

  HtmlView& window_;
  bool check_;
  Form form_;
  bool applied_ = false;
  bool stopped_ = false;
  DocNode* remapped_ = nullptr;
};

// Runs the dialog over the main window on the element, then puts in the
// description link; true when OK set the element's attributes.
bool editImageProperties(HtmlView& window, ElementNode& element, bool checkMode);
// No Edit Image dialog exists: the value comes back unchanged.
int refreshEditImageDialog(int value);
