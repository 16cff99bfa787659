// ChangeMarkedSectionCommand (change-ms-parameters): new keywords and
// parameter entities for the selected marked section, one undo step.
//
// The new parameters are built on a scratch section in a fragment with the
// document's rules (the parameter entities it names carried over), and
// doing, undoing and redoing exchange the parameters of the two sections.
// A section with children cannot become CDATA, nor RCDATA unless every
// child is an entity or character reference; IGNORE is always allowed.
// Switching a section with element children between included and ignored
// under rules checking validates the document; when it no longer is
// valid the user may switch checking off, and "Cancel" exchanges back.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "document/command/edit_command.h"

class DocLocation;
class DocView;
class Document;
class MarkedSectionNode;

class ChangeMarkedSectionCommand : public EditCommand {
 public:
  ChangeMarkedSectionCommand(int16_t number, DocView* view);
  ~ChangeMarkedSectionCommand() override;

  void readArguments(CommandRequest& request) override;
  std::string makeMacroString() override;
  void doIt() override;
  void undo() override;
  void redo() override;

 private:
  void readChoice(CommandRequest& request, std::vector<uint16_t>& ids);
  void buildScratch(const std::vector<uint16_t>& ids);
  void checkStatus();
  void exchange();
  void refresh();

  DocView* view_;
  MarkedSectionNode* section_ = nullptr;
  std::unique_ptr<DocLocation> selection_;
  std::unique_ptr<Document> fragment_;
  std::unique_ptr<DocLocation> scratch_;
  uint16_t status_ = 0;
  std::vector<std::string> names_;
  bool rulesOff_ = false;
};
