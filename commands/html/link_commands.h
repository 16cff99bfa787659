// Links made in two steps: a place is named and remembered, then a link
// elsewhere is pointed at it.
//
// The pending link start: at most one in the program, a walker in its
// document root's watch list, so that edits carry it along.  It is
// forgotten when its walker is deleted (its document goes) or when it
// leaves its root (the text holding it is cut); a newer one replaces it.
// While it exists the toolbar button of connect-link is enabled, through
// the hook the shell fills.
//
// The commands (all made by the HTML window's dispatcher):
//  - insert-name-location (225): the A at the selection gets a NAME (an A
//    is made around the selection or at the caret when there is none); the
//    place becomes the pending link start.
//  - begin-link (10): the same at the pending link start.
//  - connect-link (37): the A at the selection gets an HREF to the pending
//    link start's NAME: the bare fragment within one document, otherwise
//    the other document's path with the fragment ("file" URL when it has a
//    file of its own, made relative to this document when
//    urls_default_to_relative is on); the pending link start is then
//    forgotten, and comes back on undo.
//  - show-inline-images (398): the undoable toggle of the window's images.
// An A that already carries the exact value has nothing to do; an A whose
// element does not declare the attribute neither.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "commands/elements/insert_or_surround_command.h"
#include "document/tree/view_walker.h"
#include "gui/builder/builder_library.h"

class CaretView;
class DocNode;
class DocView;
class ElementNode;
class HtmlView;

// ---- the pending link start ----

class PendingLinkStart : public ViewWalker {
 public:
  PendingLinkStart(const DocLocation& at, CaretView* view);
  ~PendingLinkStart() override;
  ObjectBase* clone() override;
  // Leaving its root forgets it (it stays a watcher of the new root, which
  // deletes it when it goes).
  void onRootChanged(DocRootNode* from) override;
};

// Replaces the pending link start by a copy of `at` (none: no pending link
// start); the connect-link button follows.
void set_pending_link_start(const DocLocation* at, CaretView* view);
PendingLinkStart* pending_link_start();

// What the link commands ask the shell.
struct LinkServices {
  // Enables or disables the connect-link toolbar button.
  void (*enableConnectLinkButton)(bool enable) = nullptr;
  // The open document windows in the application's order.
  std::vector<DocView*> (*documentOrder)() = nullptr;
};
LinkServices& link_services();

// ---- the commands ----

class LinkCommand : public InsertOrSurroundCommand {
 public:
  enum class Mode : uint8_t { Nothing = 0, SetOnAnchor = 1, NewAnchor = 2 };

  LinkCommand(int16_t number, HtmlView* view);
  ~LinkCommand() override;

  void readArguments(CommandRequest& request) override;
  void doIt() override;
  void undo() override;
  void redo() override;

  virtual const char* attributeName() const = 0;
  virtual std::string attributeValue() const = 0;
  Mode mode() const { return mode_; }
  // The A that carries (or will carry) the attribute.
  DocNode* linkAnchor() const;

 protected:
  HtmlView* html() const { return html_; }
  // The part common to the derived commands, once they have prepared.
  void readLinkArguments(CommandRequest& request);

 private:
  void exchange();

  HtmlView* html_;
  Mode mode_ = Mode::Nothing;
  ElementNode* anchor_ = nullptr;
  std::unique_ptr<ElementNode> scratch_;  // the other attribute list of mode 1
};

class NameAnchorCommand : public LinkCommand {
 public:
  NameAnchorCommand(int16_t number, HtmlView* view);
  void readArguments(CommandRequest& request) override;
  void doIt() override;
  void undo() override;
  void redo() override;
  std::string makeMacroString() override;
  const char* attributeName() const override { return "name"; }
  std::string attributeValue() const override { return name_; }

 private:
  void markPendingStart();

  std::string name_;
};

class ConnectLinkCommand : public LinkCommand {
 public:
  ConnectLinkCommand(int16_t number, HtmlView* view);
  ~ConnectLinkCommand() override;
  void readArguments(CommandRequest& request) override;
  void doIt() override;
  void undo() override;
  void redo() override;
  std::string makeMacroString() override;
  const char* attributeName() const override { return "href"; }
  std::string attributeValue() const override { return url_; }

 private:
  std::string target_;
  std::string url_;
  // A watched copy of the pending link start it used; its root may delete
  // it first (the other document went), which clears the pointer.
  class KeptStart;
  KeptStart* start_ = nullptr;
  CaretView* startView_ = nullptr;
};

class ImageDisplayToggleCommand : public EditCommand {
 public:
  ImageDisplayToggleCommand(int16_t number, HtmlView* view);
  void readArguments(CommandRequest& request) override;
  void doIt() override;
  void undo() override;
  void redo() override;

 private:
  void apply();

  HtmlView* html_;
  bool state_ = false;
};

// The link command of a request (begin-link, insert-name-location,
// connect-link, show-inline-images); null for any other.
EditCommand* make_link_command(CommandRequest& request, HtmlView* view);

// ---- the lists of the link dialogs ----

// The file-name part of each open document window that is not text only.
std::vector<std::string> link_document_names();
DocView* link_document_by_index(int index);
// -1 when the window is not among them.
int link_document_index(const DocView* window);
// The non-empty NAMEs of the window's anchors, in document order.
std::vector<std::string> link_anchor_names(DocView* window);
ElementNode* link_anchor_by_index(int index, DocView* window);
ElementNode* link_anchor_by_name(const char* name, DocView* window);
// The NAME of an A element (null when it has none or the window has no rules).
const char* name_of_anchor(HtmlView* view, DocNode* node);
// The same lists whole, for the link dialogs, which cut them themselves.
std::vector<std::string> all_link_anchor_names(DocView* window);
std::vector<std::string> all_link_document_names();
// link_anchor_names of the index-th document; empty when there is none.
std::vector<std::string> link_anchor_names_at(int index);
