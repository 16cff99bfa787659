// DescribedObjectDialog: the base of the property dialogs of images,
// applets and objects, which offer a long description of the object
// through its D-link (description_link.h).
//
// While the property dialog is open nothing in the document changes:
// editDescription runs the Accessibility Description dialog (which writes
// the description file) and prepares the pending link, the text the
// document still needs: a new HREF for the D-link found after the object,
// or the markup of a new D-link.  Once the property dialog's OK is
// accepted (markApplied), applyDescriptionLink puts it into the document
// through the window's own commands, so that it is one more undoable
// step.  Cancel drops it.
#pragma once

#include <optional>
#include <string>

#include "features/descriptions/description_buffer.h"
#include "gui/toolkit/dialog_base.h"

class DocNode;
class HtmlView;

class DescribedObjectDialog : public DialogBase {
 public:
  using DialogBase::DialogBase;

  // Describes the object at `path` (nothing for an empty path): seeks the
  // D-link in `after` (the node following the object) once per dialog,
  // runs the Accessibility Description dialog over the dialog's
  // description file, then prepares the pending link.
  void editDescription(HtmlView& view, const std::string& path, descriptions::ObjectKind kind, DocNode* object,
                       DocNode* after);
  // When there is no description file yet: the D-link is `after` (a P
  // standing for its first child) when that is one; its HREF, resolved
  // against the document's base, names the description file.
  void findDescriptionLink(HtmlView& view, DocNode* after);
  // After the property dialog has closed: once its OK was accepted and a
  // link is pending, the D-link's HREF changes (change-one-attr) or a new
  // D-link is pasted just after the object (set-selection, paste-string).
  void applyDescriptionLink(HtmlView& view);

  void markApplied() { notApplied_ = false; }
  void dropPendingLink() { pendingLink_.reset(); }
  DocNode* descriptionLink() const { return link_; }
  const std::optional<std::string>& pendingLink() const { return pendingLink_; }
  const std::optional<std::string>& descriptionFile() const { return descriptionFile_; }

 protected:
  // Runs the Accessibility Description dialog; answers the file written,
  // none when nothing was.  A seam for the property dialogs' tests.
  virtual std::optional<std::string> runDescriptionDialog(descriptions::ObjectKind kind, const std::string& path);

 private:
  void preparePendingLink(HtmlView& view, const std::string& path, const std::string& file);

  bool notApplied_ = true;
  bool linkSought_ = false;
  DocNode* link_ = nullptr;
  DocNode* object_ = nullptr;
  std::optional<std::string> pendingLink_;
  std::optional<std::string> descriptionFile_;
};
