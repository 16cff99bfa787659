// The actions of an effects-chooser payload, made for the HTML window the
// item is dropped on.
//
// An IpcActionList parses a payload (app/links/ipc_actions.h) and makes
// one action per record by its type (any case); an unknown type makes none
// and refuses every drop, yet counts as done when the list is performed.
// The list has actions exactly when a parse gave at least one record.
//
//   NV.FX.HTML            pastes HTML (HTML, or the file SRC) at the drop
//                         location, or at the start or end (LOCATION) of
//                         the nearest ELEMENT; an ID that the page already
//                         holds only moves the selection to the drop point
//   NV.FX.LAUNCHDIALOG    NAME ACTIVEX, APPLET or URL: the property dialog
//                         of that element in the selection
//   NV.FX.COPYFILE        copies SRC to DEST once (copy_file_once)
//   NV.FX.EXTERNALCMD     performs the actions of the command file CMDSRC
//   NV.FX.MACRO           defines the variable NAME as VALUE for what
//                         follows (command files see it)
//   NV.FX.SETATTRIB       sets NAME to VALUE on the nearest ELEMENT (REL
//                         "p...": among the drop point's ancestors, else
//                         the first in the page)
//   NV.FX.UPDATEBGIMAGE   reloads the page's background picture
//   NV.FX.REMOVEALL       clears every ELEMENT of the page
//   NV.FX.DTC             inserts the design-time control GUID
//
// Files named by a payload (SRC of HTML and COPYFILE, CMDSRC) are read only
// from the allowed folders (QVDIR, the Fx folders, the document's folder
// tree); COPYFILE writes only into the document's folder tree.  A payload
// comes from a web page and must not reach other files.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/links/ipc_actions.h"

class DocLocation;
class HtmlView;
class IpcActionList;

class IpcAction {
 public:
  IpcAction(HtmlView* window, const NameValueList& parameters) : window_(window), parameters_(parameters) {}
  virtual ~IpcAction() = default;
  IpcAction(const IpcAction&) = delete;
  IpcAction& operator=(const IpcAction&) = delete;

  // The drop location may move (the place the action worked at).
  virtual bool perform(DocLocation* location);
  virtual bool canDropAt(const DocLocation* location);

 protected:
  // The parameter's value; none when absent.
  const std::string* parameter(std::string_view name) const { return parameters_.get(name); }
  HtmlView* window() const { return window_; }

 private:
  HtmlView* window_;
  NameValueList parameters_;
};

class IpcActionList {
 public:
  IpcActionList();
  ~IpcActionList();
  IpcActionList(const IpcActionList&) = delete;
  IpcActionList& operator=(const IpcActionList&) = delete;

  // Strict: only a "JavaScript:NVDragMsg(" payload (dropped and pasted
  // texts); command files are parsed without.  True when at least one
  // action was parsed.
  bool parse(std::string_view text, HtmlView* window, bool strict);
  // Performs each action in turn and stops at the first that fails; true
  // when at least one was performed and none failed.
  bool performAll(DocLocation* location);
  // Asks each action in turn; false at the first refusal.
  bool canDropAt(const DocLocation* location);
  bool hasActions() const { return window_ != nullptr; }
  HtmlView* window() const { return window_; }

  NameValueList& variables() { return variables_; }
  // The folders payload files may be read from, and the folder tree they
  // may be copied into (empty for a document never saved).
  std::vector<std::string> sourceFolders() const;
  std::string destinationFolder() const;

 private:
  struct Entry {
    IpcActionRecord record;
    std::unique_ptr<IpcAction> action;
  };
  std::vector<Entry> entries_;
  NameValueList variables_;
  // The window of the last parse, and the window once actions were made.
  HtmlView* target_ = nullptr;
  HtmlView* window_ = nullptr;
};

// The pair a drop of actions hands to do-qvofr.
struct IpcDrop {
  IpcActionList* actions;
  DocLocation* location;
};
