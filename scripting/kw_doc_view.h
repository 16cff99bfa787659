// KwDocView: the general editor layer's document window, the native object
// of the class `kw-document` (module "SLKWDoc").
//
// Its customisable operations are not carried out here but sent as
// messages to the window's twin; the class's own methods of those names
// run the plain DocView operations (the Base* entries below), so a twin
// nobody specialises behaves as a plain window while a script subclass
// may take over dispatch, menus, titles, closing, element lists, styles,
// affix text and mouse tracking.
//
// Invariants:
//  - The window is a collector root while it lives: its markMe keeps its
//    twin and its tracking selection's twin.
//  - A window without a twin (not bound yet, or being destroyed) acts as
//    a plain DocView: every message needs the twin.
//  - A script error inside a message raises the script-error failure in
//    the native caller, except for the file name and title, which are
//    asked from everywhere (painting, the Window menu) and keep their
//    stored value when the script fails.
//  - The pending command is the one the class's own
//    `command-request->command` made during the current dispatch; the
//    dispatch takes it, whatever the script answers.
//  - Destruction first gives back the window's rules: rules objects that
//    are the only other users of them are deleted.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "libpsi/cell.h"
#include "scripting/script_window_state.h"
#include "views/docwindow/doc_view.h"

class MenuBarSpec;
class ScriptSelection;
class TrackingSelection;

class KwDocView : public DocView, public ScriptWindowState {
 public:
  KwDocView();
  KwDocView(const KwDocView&) = delete;
  KwDocView& operator=(const KwDocView&) = delete;
  ~KwDocView() override;

  // ---- ScriptObj ----
  void markMe() override;
  // The window title as stored.
  const char* describe() override;
  Cell* getMe() override { return twin_; }
  void setMe(Cell* twin) override { twin_ = twin; }
  const char* className() override { return "kw-document"; }

  // ---- the hook protocol ----
  EditCommand* commandForRequest(CommandRequest& request) override;
  bool preCommandHook(EditCommand* command, CommandRequest& request) override;
  void postCommandHook(EditCommand* command, CommandRequest& request) override;
  void setupMenu() override;
  bool canBackspace() override;
  void remindToSave() override;
  void attachToMainFrame() override;
  std::string makeUntitledName() override;
  void activate() override;
  void deactivate() override;
  void refreshMenus() override;
  bool showsOwnMenuBar() const override { return hasOwnMenuBar_; }
  bool askSaveChanges(bool noCancel) override;
  void showRulesCheckingOn(int state) override;
  void setFileName(const char* path) override;
  const char* filePath() const override;
  void setWindowTitle(const char* title) override;
  const char* title() const override;
  void excludeFromInsertLists(int listKind, RulesCheckState& skip) const override;
  void setSelection(const DocLocation& location) override;
  uint16_t matchStyle(DocNode* node) override;
  std::string expandAffixTemplate(DocNode* node, const char* templateText, bool isPrefix = true) override;
  void setCursorForMouseMove(ViewWindow* view, const LayoutHit& hit, DocNode* node, int32_t offset,
                             int phase = kMouseMove, const InputEvent* event = nullptr) override;

  // ---- what the class's own methods run (the plain window's operations) ----
  EditCommand* baseCommandForRequest(CommandRequest& request) { return DocView::commandForRequest(request); }
  bool basePreCommandHook(CommandRequest& request) { return DocView::preCommandHook(hookCommand_, request); }
  void basePostCommandHook(CommandRequest& request) { DocView::postCommandHook(hookCommand_, request); }
  void baseSetupMenu() { DocView::setupMenu(); }
  bool baseCanBackspace() { return DocView::canBackspace(); }
  void baseRemindToSave() { DocView::remindToSave(); }
  void baseAttachToMainFrame() { DocView::attachToMainFrame(); }
  std::string baseUntitledName() { return DocView::makeUntitledName(); }
  bool baseAskSaveChanges(bool noCancel) { return DocView::askSaveChanges(noCancel); }
  void baseSetFileName(const char* path) { DocView::setFileName(path); }
  const char* baseFilePath() const { return DocView::filePath(); }
  void baseSetWindowTitle(const char* title) { DocView::setWindowTitle(title); }
  const char* baseTitle() const { return DocView::title(); }
  void baseSetSelection(const DocLocation& location) { DocView::setSelection(location); }
  uint16_t baseMatchStyle(DocNode* node) { return DocView::matchStyle(node); }


  bool askForStyleIds() const { return askForStyleIds_; }
  void setAskForStyleIds(bool on) { askForStyleIds_ = on; }
  TrackingSelection* trackingSelection() const { return tracking_; }


 private:
  bool hasTwin() const { return twin_ != nullptr; }
  // Asks the script for a style id of the node; 65535 for none.
  uint16_t askStyle(const char* name, DocNode* node);
  void releaseRulesObjects();

  // The fields in their order (the pending command is the shared state's).
  bool askForStyleIds_ = false;
  TrackingSelection* tracking_ = nullptr;
  Cell* twin_ = nullptr;

};

// The `kw-document` twin of the active document window; #f when there is
// none or it is not a script window.
Cell* active_document_twin();
