// KwApplication: the structured-editor layer of the application.  Its own
// initialize and standard toolbar are replaced by the product's (the only
// layer ever constructed); what it adds that the product keeps is here:
// its settings step with the command line, the tag and entity fonts, the
// status-line texts, the busy state, quitting and the document-window
// operations.
#pragma once

#include <string>

#include "app/shell/sgml_application.h"

class KwApplication : public SgmlApplication {
 public:
  KwApplication(int argc, char** argv, const char* version, const char* release);
  ~KwApplication() override;

  // On: counts one more busy section; the first puts the main frame into
  // its busy state.  Off: counts one less; the last takes it out.
  void showBusy(bool on) override;
  // The structured-editor command step, then the general step.
  EditCommand* commandForRequest(CommandRequest& request) override;
  // Asks each window (of the frame, when given) to save, with a Cancel
  // choice, and closes it; then, for the whole program, asks about changed
  // macros.  0 as soon as the user refuses.
  int closeAll(void* frame) override;
  // Closes every window, asking each to save without a Cancel choice.
  void closeEverything() override;
  void parseOptions(int argc, char** argv) override;
  void createMainWindow(int argc, char** argv) override;
  // General, then this layer's settings with the command line in their
  // midst; a command line with errors prints the usage and ends the
  // program with exit code 1.
  void readSettings(int argc, char** argv) override;
  // General resources, then the tag and entity fonts.
  void createResources() override;
  void quit() override;
  void showStatusText(const char* text) override;
  // "Recording Macro" for an empty text while a macro is recorded.
  void showProgressText(const char* text) override;
  // The window's frame takes the window's panes first.
  void addDocument(DocumentObject* window) override;
  // The window leaves the recent files first.
  DocumentObject* removeDocument(DocumentObject* window) override;
  // About, the recent files and help.
  void setupMenuItems(win::HMENU menu) override;

  // Its place in the order stays; the product's replaces it.
  virtual void buildStandardToolbar();
  // The frame shows the new window's panes, title and side panes; with no
  // new window the old window's panes are hidden and the main frame has
  // no current pane.
  virtual void switchFrameDocument(DocumentObject* old_window, DocumentObject* new_window);
  virtual void iconify();
  // Loads the application library; false when it could not be loaded.
  virtual bool loadApplicationLibrary();
  virtual void refreshDocuments(bool reformat, bool redraw);
  // Takes the window out of the list and destroys it (with its frame);
  // another window of its frame, when there is one, becomes active in its
  // place.  Closing the main frame's last window gives the main frame the
  // application's menu bar again when a new one was set meanwhile.
  // Answers the window active after it.
  virtual DocumentObject* closeDocumentWindow(DocumentObject* window);
  virtual DocumentObject* newDocumentWindow();

  // Face indexes of the tag and entity fonts in the font cache.
  int tagFontFace() const { return tagFontFace_; }
  int entityFontFace() const { return entityFontFace_; }
  const std::string& scriptVersion() const { return scriptVersion_; }
  const std::string& scriptRelease() const { return scriptRelease_; }
  // The busy nesting count (program-wide).
  static int busyCount();

 protected:
  // The main frame shows the application's menu-bar description again
  // when a new one was set since the bar was built.
  void restoreApplicationMenuBar();
  void setScriptVersion(const char* version) { scriptVersion_ = version ? version : ""; }

 private:
  int32_t field_ = 0;
  std::string scriptVersion_;
  std::string scriptRelease_;
  int tagFontFace_ = -1;
  int entityFontFace_ = -1;
};
