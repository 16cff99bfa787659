// The HTML window's page-level commands: the page's title and BODY
// colours, the page turned into a frameset, the APPLET, design-time
// control and OBJECT commands, and the URL display toggle.
//
//   DocumentPropertiesCommand  document-properties (74) with the page's record
//   ConvertToFramesCommand     convert-to-frames (45)
//   EditAppletParamsCommand    edit-applet-params (84) with the applet dialog
//   InsertAppletCommand        insert-java-applet (221) with the applet dialog
//   ObjectGroupCommand         clear-dtc-run-time-text (33), edit-dtc-properties (87)
//   SetControlSizeCommand      set-control-size (357)
//   ShowObjectMarkupCommand    show-object-markup (401) on a live control
//   ShowActiveXControlCommand  show-object-markup (401) otherwise
//   ShowUrlsCommand            show-urls (407)
//
// A command that lacks what it works on (an argument, BODY, the APPLET,
// OBJECT or NOFRAMES) is cancelled silently and changes nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "commands/clipboard/paste_command.h"
#include "commands/elements/attribute_command.h"
#include "commands/html/html_attribute_command.h"
#include "document/command/command_group.h"
#include "document/command/document_properties_record.h"
#include "document/command/edit_command.h"
#include "document/tree/doc_location.h"

class AppletPropertiesDialog;
class Document;
class DocNode;
class HtmlView;

// The record the Document Properties page shows for the window: none
// without rules or a BODY.
std::optional<DocumentPropertiesRecord> document_properties_of(HtmlView& window);

// The new TITLE text (when it differs from the old, letter case counting)
// and the six BODY attributes of the record.
class DocumentPropertiesCommand : public HtmlAttributeCommand {
 public:
  DocumentPropertiesCommand(int16_t number, HtmlView* view);
  ~DocumentPropertiesCommand() override;

  void readArguments(CommandRequest& request) override;
  std::string makeMacroString() override;
  void doIt() override;
  void undo() override;
  void redo() override;

 private:
  void readTitle(const DocumentPropertiesRecord& record);
  void exchangeTitle();

  std::unique_ptr<Document> titleFragment_;
  std::unique_ptr<DocLocation> titleRange_;
  std::unique_ptr<DocLocation> savedSelection_;
};

// BODY moves into the NOFRAMES of a new FRAMESET ROWS="100%" holding one
// FRAME, which stands where BODY stood.  Doing and undoing are each two
// exchanges with the fragment; when the second fails, the first is
// exchanged back before the failure travels on, so the page never loses
// its BODY.
class ConvertToFramesCommand : public EditCommand {
 public:
  ConvertToFramesCommand(int16_t number, HtmlView* view);
  ~ConvertToFramesCommand() override;

  void readArguments(CommandRequest& request) override;
  void doIt() override;
  void undo() override;
  void redo() override;

 private:
  void convert();
  void restore();
  template <typename Step>
  bool bracketed(Step step);

  HtmlView* view_;
  std::unique_ptr<Document> fragment_;
  DocNode* body_ = nullptr;
  DocNode* frameset_ = nullptr;
};

// The APPLET at or above the selection takes the dialog's attributes and
// the alternate content typed in it: a P holding text only is exchanged
// for one with the new text, and an APPLET without a content element gets
// a new P at its end.  Undoing exchanges back or takes the new P out.
class EditAppletParamsCommand : public AttributeCommand {
 public:
  EditAppletParamsCommand(int16_t number, HtmlView* view);
  ~EditAppletParamsCommand() override;
  void readArguments(CommandRequest& request) override;
  std::string makeMacroString() override;
  void exchange() override;

 private:
  void takeContent(AppletPropertiesDialog& dialog);
  void exchangeContent();

  HtmlView* html_;
  // The content element in the page and the detached one exchanged for it
  // (a replaced P), or the P inserted (held while it stands in the page).
  DocNode* content_ = nullptr;
  DocNode* contentOut_ = nullptr;
  std::string insertedText_;
  bool inserts_ = false;
  bool contentIn_ = false;
};

// The dialog's APPLET markup pasted at the selection; in the WYSIWYG view
// the APPLET and EMBED boxes are rebuilt after it.
class InsertAppletCommand : public PasteCommand {
 public:
  InsertAppletCommand(int16_t number, HtmlView* view);
  void takeFragment(CommandRequest& request) override;
  const char* textArgument(CommandRequest& request) override;
  std::string makeMacroString() override;
  void doIt() override;

 private:
  HtmlView* html_;
  std::string markup_;
};

// The design-time control at or above the selection cleared (and, for
// edit-dtc-properties, inserted anew from the kept dialog run) by
// sub-requests, all one undo step.  Outside a control the group stays
// empty: it enters the history but counts no change.
class ObjectGroupCommand : public CommandGroup {
 public:
  ObjectGroupCommand(int16_t number, HtmlView* view);

  void readArguments(CommandRequest& request) override;
  void doIt() override;
  void undo() override;
  void redo() override;

 private:
  void run();

  HtmlView* view_;
  bool clearOnly_ = false;
  void* controlData_ = nullptr;
};

// The live control's size into the OBJECT's WIDTH and HEIGHT.  No live
// control exists without a control container, so it is cancelled then.
class SetControlSizeCommand : public AttributeCommand {
 public:
  SetControlSizeCommand(int16_t number, HtmlView* view);
  void readArguments(CommandRequest& request) override;

 private:
  HtmlView* html_;
};

// The OBJECT's live control replaced by the box its style gives.
class ShowObjectMarkupCommand : public EditCommand {
 public:
  ShowObjectMarkupCommand(int16_t number, HtmlView* view);
  void doIt() override;

 private:
  HtmlView* view_;
};

// The OBJECT shown as its control: needs the control services; without a
// usable class id or a size their error is shown and nothing changes.
class ShowActiveXControlCommand : public EditCommand {
 public:
  ShowActiveXControlCommand(int16_t number, HtmlView* view);
  void readArguments(CommandRequest& request) override;

 private:
  HtmlView* view_;
};

// The URL display switched; a script's boolean must name the new state,
// so asking for the state the window has does nothing.  Undoable, no
// change of the page.
class ShowUrlsCommand : public EditCommand {
 public:
  ShowUrlsCommand(int16_t number, HtmlView* view);
  void readArguments(CommandRequest& request) override;
  void doIt() override;
  void undo() override;
  void redo() override;

 private:
  void apply();

  HtmlView* view_;
  bool value_ = false;
};
