// KwTextDocView: the general editor layer's plain-text window, the native
// object of the class `text-document` (module "SLTxtDoc").
//
// As KwDocView does for structured windows, it sends its customisable
// operations (dispatch, file name, title, untitled name, styles, affix
// text, selection) to its twin, whose own methods run the plain TextDocView
// operations; a window without a twin behaves as a plain TextDocView.
// It is a collector root while it lives.
#pragma once

#include <cstdint>
#include <string>

#include "libpsi/cell.h"
#include "scripting/script_window_state.h"
#include "views/docwindow/text_doc_view.h"

class MenuBarSpec;

class KwTextDocView : public TextDocView, public ScriptWindowState {
 public:
  KwTextDocView();
  KwTextDocView(Document* document, DisplayOptions* options);
  KwTextDocView(const KwTextDocView&) = delete;
  KwTextDocView& operator=(const KwTextDocView&) = delete;
  ~KwTextDocView() override;

  // ---- ScriptObj ----
  // The file path, as the twin's `get-file-name` gives it.
  const char* describe() override;
  Cell* getMe() override { return twin_; }
  void setMe(Cell* twin) override { twin_ = twin; }
  const char* className() override { return "text-document"; }

  // ---- the hook protocol ----
  EditCommand* commandForRequest(CommandRequest& request) override;
  bool preCommandHook(EditCommand* command, CommandRequest& request) override;
  void postCommandHook(EditCommand* command, CommandRequest& request) override;
  void setupMenu() override;
  void attachToMainFrame() override;
  bool showsOwnMenuBar() const override { return hasOwnMenuBar_; }
  bool canBackspace() override;
  void remindToSave() override;
  void activate() override;
  void deactivate() override;
  bool askSaveChanges(bool noCancel) override;
  std::string makeUntitledName() override;
  void setFileName(const char* path) override;
  const char* filePath() const override;
  void setWindowTitle(const char* title) override;
  const char* title() const override;
  // With status reporting off the state is kept but not shown.
  void showRulesCheckingOn(int state) override;
  void setSelection(const DocLocation& location) override;
  uint16_t matchStyle(DocNode* node) override;
  // The template comes from the twin's make-affix-hook.
  std::string expandAffixTemplate(DocNode* node, const char* templateText, bool isPrefix = true) override;

  // ---- what the class's own methods run ----
  EditCommand* baseCommandForRequest(CommandRequest& request) { return TextDocView::commandForRequest(request); }
  bool basePreCommandHook(CommandRequest& request) { return TextDocView::preCommandHook(hookCommand(), request); }
  void basePostCommandHook(CommandRequest& request) { TextDocView::postCommandHook(hookCommand(), request); }
  void baseSetupMenu() { TextDocView::setupMenu(); }
  void baseAttachToMainFrame() { TextDocView::attachToMainFrame(); }
  bool baseCanBackspace() { return TextDocView::canBackspace(); }
  void baseRemindToSave() { TextDocView::remindToSave(); }
  bool baseAskSaveChanges(bool noCancel) { return TextDocView::askSaveChanges(noCancel); }
  // "Scratch1" to "Scratch99", then 1 again, with the import extension;
  // the text windows of scripts count on their own.
  static std::string nextScratchName();
  void baseSetFileName(const char* path) { TextDocView::setFileName(path); }
  const char* baseFilePath() const { return TextDocView::filePath(); }
  void baseSetWindowTitle(const char* title) { TextDocView::setWindowTitle(title); }
  const char* baseTitle() const { return TextDocView::title(); }
  void baseSetSelection(const DocLocation& location) { TextDocView::setSelection(location); }
  uint16_t baseMatchStyle(DocNode* node) { return TextDocView::matchStyle(node); }

 private:
  bool hasTwin() const { return twin_ != nullptr; }

  Cell* twin_ = nullptr;
};

// Installs the lookup that lets `instantiate-text-document` answer a
// `text-document` instance for a new plain-text window.
void install_text_document_lookup();
