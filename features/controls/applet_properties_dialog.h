// The "Applet Properties" dialog over an APPLET: ID, ALT, WIDTH, HEIGHT,
// HSPACE, VSPACE, NAME and ALIGN, for an existing applet (OK issues
// edit-applet-params), a new one made from a class file (OK issues
// insert-java-applet) or a dropped class file (OK issues nothing; the
// drop takes the markup).  The command carries the dialog.
//
// With accessibility prompting the dialog adds its accessibility group
// (headings, the applet's alternate content, Description and More Info)
// and, during the accessibility check ("Check Accessibility - Applet"),
// Stop; OK is then enabled only while the focus item holds text.
//
// The markup of a new applet escapes "&", '"' and "<" in its values, so
// that any text typed stays inside its attribute.
#pragma once

#include <optional>
#include <string>

#include "commands/html/html_property_dialogs.h"
#include "features/descriptions/described_object_dialog.h"

class CommandRequest;
class HtmlView;

namespace applet_dialog {
constexpr int kOkId = 101;
constexpr int kIdId = 102;
constexpr int kAltId = 103;
constexpr int kNameId = 104;
constexpr int kWidthId = 105;
constexpr int kHeightId = 106;
constexpr int kHSpaceId = 107;
constexpr int kVSpaceId = 108;
constexpr int kAlignId = 109;
constexpr int kCancelId = 110;
constexpr int kAltLabelId = 111;
constexpr int kContentLabelId = 113;
constexpr int kContentId = 114;
constexpr int kGroupHeadingId = 215;
constexpr int kAltHeadingId = 216;
constexpr int kContentHeadingId = 219;
constexpr int kDescriptionId = 221;
constexpr int kMoreInfoId = 222;
constexpr int kStopId = 223;
constexpr int kHelpId = 4;
constexpr int kHelpContext = 16;
constexpr int kMoreInfoContext = 41;
constexpr const char* kTitle = "Applet Properties";
constexpr const char* kCheckTitle = "Check Accessibility - Applet";
constexpr const char* kAltPlaceholder = "{short description of Java applet}";
constexpr const char* kContentPlaceholder = "{alternate content for browsers that are not Java aware}";
}  // namespace applet_dialog

class AppletDialog : public DescribedObjectDialog, public AppletPropertiesDialog {
 public:
  struct Setup {
    bool newApplet = false;
    bool forDrop = false;
    bool checking = false;
    int focusItem = applet_dialog::kIdId;
    std::string classFile;  // a new applet's class file
  };

  AppletDialog(win::HWND parent, HtmlView& window, const Setup& setup);

  bool cancelled() const { return cancelled_; }
  bool accessible() const { return accessible_; }
  // The fields from the class file (new) or the APPLET at or above the
  // selection (existing).
  void fill();

  ElementNode* applyToElement(const ElementNode& applet, const EditableRules& rules) override;
  std::string appletTag() override;
  std::optional<std::string> alternateContent() override;

  bool canClose(int32_t id, int32_t value, int32_t extra) override;
  void afterCommand(int32_t id, int32_t value, int32_t extra) override;
  void updateAllItems() override;

 private:
  void build();
  void buildAccessibilityGroup(DialogItem* below);
  void editLongDescription();
  void enableOk();
  std::string field(int32_t id);
  DocNode* currentApplet();

  HtmlView& window_;
  Setup setup_;
  bool accessible_;
  bool cancelled_ = true;
  // The existing applet's alternate content as shown; the item is read
  // only when the content element holds markup, which plain text would
  // replace.
  std::string shownContent_;
  bool contentEditable_ = false;
};

// The file's name after its last "/" or "\".
std::string file_name_of(const std::string& path);
// A new applet's ID: the class file's name up to its first ".", without
// blanks.
std::string applet_id_of(const std::string& path);
// Text with "&", '"' and "<" written as references.
std::string escaped_attribute_text(const std::string& text);

// Runs the dialog modally over the main window ("Applet Properties"),
// then puts in the description link.  Nothing when `show` is false.
void editAppletProperties(bool show, bool newApplet, CommandRequest& request);
// The same titled "Check Accessibility - Applet", the focus item's text
// selected (the alternate text, or the alternate content when
// `alternateTextFirst` is false and the dialog has it).
void checkAppletAccessibility(bool show, bool newApplet, CommandRequest& request, bool alternateTextFirst);
// The APPLET markup for a dropped ".class" or ".cla" file from the dialog
// (as a new applet, no command), followed by the D-link of the description
// written from it; none when cancelled or not a class file.
std::optional<std::string> appletTagForClassFile(const char* path);
