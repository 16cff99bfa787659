// The two link dialogs of the toolkit's builder library, both modal.
//
// "Anchor Name" names a place as a link target: the document's named
// anchors in a list, the name field under it, and the buttons "Name"
// (the name given: answer 1), "Go To" and "Remove" (the anchor chosen in
// the list: 3 and 4) and "Cancel" (2).  "Name" wants a name; "Go To" and
// "Remove" want a chosen anchor, never the closing "<Too many to show>".
//
// "Connect Link" chooses a link target: the open documents in one list,
// the named anchors of the chosen document in another (filled through the
// call-back whenever the document changes), the anchor name under them
// (choosing an anchor puts its name there), and "Connect" (answer 6,
// wanting a document and a name) and "Cancel" (2).
//
// Names are kept whole: the name field takes any length, and a chosen
// anchor's name comes from the list the dialog was given, never from the
// list box's shortened row.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gui/builder/builder_library.h"
#include "gui/toolkit/dialog_base.h"

class ListItem;

class LinkNameDialog : public DialogBase {
 public:
  static constexpr int32_t kListId = 100;
  static constexpr int32_t kNameId = 101;
  static constexpr int32_t kGiveNameId = 1;
  static constexpr int32_t kCancelId = 2;
  static constexpr int32_t kGoToId = 3;
  static constexpr int32_t kRemoveId = 4;

  LinkNameDialog(win::HWND owner, const std::vector<std::string>& anchorNames, bool unnamedAnchor);

  // After it closed: the answer (kLinkName*), the name field's text and the
  // chosen row (-1 none).
  int answer() const { return answer_; }
  const std::string& name() const { return name_; }
  int index() const { return index_; }

  bool canClose(int32_t id, int32_t value, int32_t extra) override;
  void afterCommand(int32_t id, int32_t value, int32_t extra) override;

 private:
  // The chosen row when it is an anchor; -1 otherwise.
  int chosenAnchor();
  void enableButtons();

  std::vector<std::string> names_;
  ListItem* list_;
  int answer_ = kLinkNameCancelled;
  std::string name_;
  int index_ = -1;
};

class LinkTargetDialog : public DialogBase {
 public:
  static constexpr int32_t kDocumentsId = 100;
  static constexpr int32_t kAnchorsId = 101;
  static constexpr int32_t kNameId = 102;
  static constexpr int32_t kConnectId = 1;
  static constexpr int32_t kCancelId = 2;

  LinkTargetDialog(win::HWND owner, const std::vector<std::string>& documentTitles, int documentIndex,
                   const std::string& name, AnchorNamesAt anchorNamesAt);

  // After it closed: the answer (kLinkTarget*), the chosen document (-1
  // none) and the name field's text.
  int answer() const { return answer_; }
  int documentIndex() const { return document_; }
  const std::string& name() const { return name_; }
  // The anchors shown for the chosen document.
  const std::vector<std::string>& anchorNames() const { return anchors_; }

  bool canClose(int32_t id, int32_t value, int32_t extra) override;
  void afterCommand(int32_t id, int32_t value, int32_t extra) override;

 private:
  // The chosen row of a list when it is an entry, not the closing
  // "<Too many to show>"; -1 otherwise.
  static int chosenEntry(ListItem* list, const std::vector<std::string>& entries);
  // Asks for the anchors of the chosen document and shows them, choosing
  // the one the name field names.
  void fillAnchors(bool shown);
  void enableButtons();

  std::vector<std::string> titles_;
  std::vector<std::string> anchors_;
  AnchorNamesAt anchorNamesAt_;
  ListItem* documents_;
  ListItem* anchorList_;
  int answer_ = kLinkTargetCancelled;
  int document_ = -1;
  std::string name_;
};
