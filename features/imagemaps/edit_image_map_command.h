// EditImageMapCommand: edit-image-map with an exchange record (the image
// map editor's commit).  One undoable step that
// - gives the selected image its USEMAP (and ISMAP) and an enclosing A
//   the server-side map file as HREF, or wraps the image in a new A (in a
//   new paragraph when only a P may stand there) for a server-side map;
// - writes the server-side map file (NCSA, or CERN by ISMAP_type);
// - pastes the MAP: over the MAP of the same name, else just after the
//   image or, outward, after the first enclosing element where the rules
//   allow a MAP.  A map left without areas cannot stand in the page: its
//   MAP goes, and the image loses USEMAP.
//
// The server-side map file is named by the page, so it is outside input:
// it is written only when it is a local file whose name ends with
// ISMAP_ext (any case) or whose content already reads as a server-side
// map; otherwise the alert names the file and only the client-side map is
// saved.  Writing goes through SafeFileReplace; undo writes the old content
// back, or deletes a file this command (or the editor's first look at the
// image) created.
//
// The macro text is that of no-command: recorded macros do not replay map
// edits.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/links/map_exchange.h"
#include "commands/clipboard/paste_command.h"

class DocNode;
class ElementNode;
class HtmlView;
class ImageAttributeStep;

class EditImageMapCommand : public PasteCommand {
 public:
  EditImageMapCommand(int16_t number, HtmlView* view);
  ~EditImageMapCommand() override;

  void readArguments(CommandRequest& request) override;
  void parseArguments(CommandRequest& request) override;
  int rulesPermission() override { return 1; }
  void doIt() override;
  void undo() override;
  void redo() override;
  void afterApply(bool undoing) override;
  std::string makeMacroString() override;

  const MapExchange& exchange() const { return exchange_; }
  const std::string& serverMapText() const { return serverText_; }
  const std::string& serverMapPath() const { return serverPath_; }

 private:
  // Reading the arguments, in their order (each refusal cancels).
  void takeExchange(CommandRequest& request);
  void convertServerMap();
  void prepareImage(DocNode* image);
  void prepareWrap(DocNode* image);
  void checkServerMapFile();
  void placeMap(DocNode* image);

  // Doing and redoing: the image part, the file, the paste; a failure
  // takes back what was done and goes on.
  void forward(bool again);
  void selectImage();
  void applyImagePart(bool forward);
  void writeServerMap(bool forward);

  HtmlView* html_;
  MapExchange exchange_;
  std::string serverText_;
  std::string serverPath_;
  std::optional<std::string> oldServerText_;
  bool serverFileNew_ = false;
  bool emptyMap_ = false;
  DocNode* image_ = nullptr;
  std::unique_ptr<ImageAttributeStep> imageStep_;
  std::unique_ptr<ImageAttributeStep> anchorStep_;
  // The wrap: a new A (in a P) around the image.
  bool wrap_ = false;
  bool wrapInParagraph_ = false;
  std::string anchorHref_;
  Document* wrapFragment_ = nullptr;
  DocNode* wrapped_ = nullptr;  // the image inside the wrap, while done
};

// The tool commands (182 to 186) on the window's pane, and the toolbar
// buttons showing which tool is current.
void set_image_map_tool(HtmlView& window, int command);
