// GeneralApplication: the application object, last context of the command
// chain and owner of the program-wide state: the open document windows,
// the macro being recorded, the menu-bar description, the names the
// program reads its settings under, and the shared resources.
//
// Four layers derive from each other: GeneralApplication,
// SgmlApplication, KwApplication and EditorApplication (the product).
// Only the product is ever constructed.  The constructor makes this
// object the program-wide application, starts the interpreter and makes
// the dispatcher context with the application linked after it; the
// destructors run in the order product, structured editor, structured
// document, general (shut-down steps D1 to D4).  The general destructor
// shuts the interpreter down (which runs `*psi-shutdown-hook*`) and then
// saves the user configuration file.
//
// Invariants: the script-request depth never goes below 0; the document
// link points at the program-wide application pointer (general layer) or
// at the active-document variable (structured layers).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "app/shell/document_list.h"
#include "app/macros/macro_recording.h"
#include "document/command/command_context.h"
#include "libnvlocal/text_tokenizer.h"
#include "platform/qt/win_types.h"

class ColorMap;
class CompiledRules;
class Document;
class DocumentObject;
class EditCommand;
class FontCache;
class InputEvent;
class MenuBarSpec;
class NullContext;

class GeneralApplication : public CommandContext {
 public:
  GeneralApplication(int argc, char** argv);
  GeneralApplication(const GeneralApplication&) = delete;
  GeneralApplication& operator=(const GeneralApplication&) = delete;
  ~GeneralApplication() override;

  // ---- CommandContext ----
  // The general command step (doCommand).
  EditCommand* commandForRequest(CommandRequest& request) override;
  void showBusy(bool on) override;
  // The application's menu set-up before a menu shows
  // (app/commands/application_menus.h).
  void setupMenu() override;

  // ---- the application's operations, in their order ----
  // General layer: start-up steps I2 to I8.
  virtual void initialize(int argc, char** argv);
  virtual void registerScriptModules();
  // The pre-scan: -q, -r name, -v (Part of the command line).
  virtual void parseOptions(int argc, char** argv);
  virtual void createMainWindow(int argc, char** argv);
  virtual void readSettings(int argc, char** argv);
  virtual void createResources();
  virtual void createToolbars(int options);
  // "Usage: %s %s\n" on the error output.
  virtual void printUsage();
  // Prints nothing, in every layer.
  virtual void printVersion();
  virtual void quit();
  virtual void showStatusText(const char* text);
  virtual void showProgressText(const char* text);
  virtual MenuBarSpec* menuBarSpec();
  // Deletes the old description and keeps the new one, which the main
  // frame's bar does not show yet.
  virtual void setMenuBarSpec(MenuBarSpec* spec);
  // Whether the main frame's bar was built from the current description.
  bool menuBarShown() const { return menuBarShown_; }
  void setMenuBarShown(bool shown) { menuBarShown_ = shown; }
  // Lists the window (once), makes it the active one and updates the
  // Window menu.
  virtual void addDocument(DocumentObject* window);
  // Answers the window now at the removed index, else the first, else null.
  virtual DocumentObject* removeDocument(DocumentObject* window);
  // The items this layer enables before the menu shows; each layer adds
  // its own after the layer below.
  virtual void setupMenuItems(win::HMENU menu);
  // 1 when every window (of the frame, when one is given) was closed, 0
  // when the user refused.
  virtual int closeAll(void* frame);
  virtual void closeEverything();
  // True for phases 0 and 2.
  virtual bool commandHook(int phase);
  virtual void clipboardOperation();
  virtual bool isCommandAvailable(int16_t id);

  // ---- non-virtual operations ----
  // The general layer's command step: the Window-menu entries, exit, the
  // macro commands (app/commands/application_commands.h).
  EditCommand* doCommand(CommandRequest& request);
  // The path of menu selections: command 0 does nothing; a kind-0 event
  // only ends a pending command hook; otherwise the request is dispatched
  // from the head of the chain between the hook's phases.
  void runCommand(InputEvent* event, int16_t id);
  DocumentObject* firstDocument();
  DocumentObject* nextDocument();
  // The old active window is told it is deactivated and leaves the chain;
  // the new one joins it right after the dispatcher context and is told
  // it is activated.  Without one the toolbars show no command states but
  // the macro buttons.  The Window menu follows either way.
  void setActiveDocument(DocumentObject* window);
  // The active window when it matches, else the first match in the list.
  DocumentObject* findDocumentByPath(const char* path);
  DocumentObject* findDocumentByFile(const FileIdentity& identity);
  // With `tell` the information alert "The document" / its path / "is
  // already open."; then next-file with the window through the dispatcher
  // context, which brings it forward.  Answers true.
  bool activateOpenDocument(DocumentObject* window, bool tell);
  // The same for the window of the path (or of the file it names); false
  // when no window has it.
  bool activateDocumentOfFile(const char* path, bool tell);
  void reportImportProgress(const char* text);
  bool inScriptCommand() const { return scriptRequestDepth_ > 0; }
  void raiseScriptRequestDepth() { ++scriptRequestDepth_; }
  void lowerScriptRequestDepth() {
    if (scriptRequestDepth_ > 0) --scriptRequestDepth_;
  }
  int32_t scriptRequestDepth() const { return scriptRequestDepth_; }
  // Releases the main frame (through the shell hooks); without one, posts
  // the quit message itself.
  void closeMainWindow();

  const std::string& displayName() const { return displayName_; }
  void setDisplayName(const char* name) { displayName_ = name ? name : ""; }
  const std::string& shortName() const { return shortName_; }
  const std::string& iniName() const { return iniName_; }
  const std::string& usageText() const { return usageText_; }
  const std::string& optionLetters() const { return optionLetters_; }
  const std::string& programPath() const { return programPath_; }
  // -r: the short name and the ini name "%s.ini" of it.
  void setSettingsName(const std::string& name);
  DocumentList& documents() { return documents_; }
  bool macroRecording() const { return is_recording_macro(); }
  void setMacroRecording(bool on) { set_recording_macro(on); }
  // The commands recorded since the recording started.
  MacroRecordList& macroRecord() { return macroRecord_; }
  // The macro recorder: a done command appends its script form, an undo
  // (431) or redo (318) "(undo 1)" or "(redo 1)", while recording is on
  // and not suspended.
  void recordCommand(EditCommand* command);
  void recordUndoRedo(int16_t number);
  // The application's tokenizer (its own unless another was set); the
  // layers below reach it through application_text_tokenizer().
  WordTokenizer* textTokenizer() const { return textTokenizer_; }
  void setTextTokenizer(WordTokenizer* tokenizer) { textTokenizer_ = tokenizer; }
  FontCache* fontCache() const { return fontCache_.get(); }
  ColorMap* colorMap() const { return colorMap_.get(); }
  // The variable the document link points at.
  void* documentLink() const { return documentLink_; }

 protected:
  void setDocumentLink(void* link) { documentLink_ = link; }
  void setNames(const char* display, const char* short_name, const char* ini);
  void setUsage(const char* usage, const char* letters);
  void setStatusField(int32_t value) { statusField_ = value; }

 private:
  int32_t scriptRequestDepth_ = 0;
  DocumentList documents_;
  int32_t statusField_ = 0;
  uint8_t documentListInUse_ = 1;
  uint8_t iterationIndex_ = 0;
  uint8_t reservedFlag_ = 0;
  MenuBarSpec* menuBarSpec_ = nullptr;
  bool menuBarShown_ = false;
  MacroRecordList macroRecord_;
  void* documentLink_ = nullptr;
  std::string displayName_;
  std::string shortName_;
  std::string programPath_;
  std::string usageText_;
  std::string optionLetters_;
  std::string iniName_;
  TextTokenizer ownTokenizer_;
  WordTokenizer* textTokenizer_ = nullptr;
  NullContext* dispatcher_ = nullptr;
  std::unique_ptr<ColorMap> colorMap_;
  std::unique_ptr<FontCache> fontCache_;

  friend class KwApplication;
};

// The application's display name; "" without an application object.
const char* app_display_name();
// The folder part of the path (up to its last "/" or "\") followed by
// "/"; a lone "/" when the path has neither.
std::string directory_with_separator(const char* path);
