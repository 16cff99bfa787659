// HtmlAttributeCommand: edit-attributes in an HTML window.  The attribute
// command that keeps what the window shows of an element in step with its
// attributes: a new source or placement of an image loads its picture
// again, a changed APPLET or EMBED in the WYSIWYG view gets its box
// rebuilt, and a new BACKGROUND of BODY loads the page background.
//
// The three change flags are set once, when the arguments are read: doing,
// undoing and redoing exchange the same two attribute lists, so the same
// refresh follows every run.  Values are compared without regard to ASCII
// case ("a.gif" and "A.GIF" name the same picture to the window).
#pragma once

#include <cstdint>

#include "commands/elements/attribute_command.h"

class DocLocation;
class DocNode;
class ElementNode;
class HtmlView;

// The node a property command works on: the one node a range covers whole
// (an image or a control selected by a click), else the selection's node.
DocNode* html_selected_node(const DocLocation& selection);

class HtmlAttributeCommand : public AttributeCommand {
 public:
  HtmlAttributeCommand(int16_t number, HtmlView* view);
  ~HtmlAttributeCommand() override;

  void readArguments(CommandRequest& request) override;
  void doIt() override;
  void undo() override;
  void redo() override;

  HtmlView* htmlView() const { return htmlView_; }
  bool sourceChanged() const { return sourceChanged_; }
  bool placementChanged() const { return placementChanged_; }
  bool backgroundChanged() const { return backgroundChanged_; }

  // Whether the attribute stands differently on the two elements: a value
  // on one and none on the other, or values that differ without regard to
  // ASCII case.  Elements without attribute lists never differ.
  static bool attributeDiffers(const char* name, const ElementNode& target, const ElementNode& scratch,
                               const HtmlView& view);

 protected:
  // Sets the change flags from the target and the scratch element.
  void checkChanges();
  // Reloads the picture, the applet box or the background as the flags say.
  void refresh();

 private:
  HtmlView* htmlView_;
  bool sourceChanged_ = false;
  bool placementChanged_ = false;
  bool backgroundChanged_ = false;
};
