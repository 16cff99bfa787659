// The commands that make document windows from files and rules:
//
//   OpenCommand / HtmlOpenCommand          open (297)
//   NewFromRulesCommand / HtmlNewCommand   new (288)
//
// open: a file the editor saved (the native object format) is read back
// with its rules and display options, converted when its rules file has
// changed since; any other file (plain text, markup, unreadable) becomes a
// text document window.  A file already open is not opened twice: its
// window is activated and the user told.  A document-management document
// given instead of a path is taken over: its local copy is the file, and
// the window made keeps it (one not handed over is closed and deleted).
//
// new: an empty, untitled document for a rules file; rules checking ends
// on unless `rules_checking_always_off` says always off.
//
// The general layer makes OpenCommand and NewFromRulesCommand; the product
// makes the Html ones.  Neither command is undoable; the window each makes
// belongs to the application once added.
//
// The main frame's services these commands use (its dialog registry, the
// recent-files list) are reached through file_command_hooks(), filled by
// the frame; an entry left null does nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "document/command/edit_command.h"

class CommandContext;
class CommandRequest;
class CompiledRules;
class DisplayOptions;
class DmsDocument;
class DocView;
class DocumentObject;
class RulesCheckedView;

struct FileCommandHooks {
  // Shows the main frame's registry dialog (0 Open).
  void (*showDialog)(int number) = nullptr;
  // Puts the window's path at the top of the recent-files list.
  void (*noteRecentFile)(DocView* window, int16_t command) = nullptr;
};
FileCommandHooks& file_command_hooks();

// The application's answer to the next-file command's question: the
// listed document window after a given one, cyclically (none when it is
// the only one).
RulesCheckedView* next_listed_document(RulesCheckedView* after);

// The display options a window shows, kept for it here: a document window
// does not own its options.  Keeping new options for a window deletes the
// ones kept before; forgetting deletes them.
void keep_window_display_options(const DocumentObject* window, std::unique_ptr<DisplayOptions> options);
void forget_window_display_options(const DocumentObject* window);

class OpenCommand : public EditCommand {
 public:
  OpenCommand(int16_t number, CommandContext* context);
  // Closes and deletes a document-management object not handed over.
  ~OpenCommand() override;

  void readArguments(CommandRequest& request) override;
  // "(open \"path\")".
  std::string makeMacroString() override;
  void doIt() override;
  bool needsBusy() override { return false; }

  // The window of a saved document for its rules (a plain document window).
  virtual DocView* makeDocument(CompiledRules* rules);
  // The window of a text file (a plain-text window).
  virtual DocView* makeTextDocument();

  const std::string& fileName() const { return fileName_; }
  void setFileName(const char* path) { fileName_ = path ? path : ""; }
  // The window the command made (the application's once listed).
  DocView* window() const { return window_; }

 protected:
  void open();

 private:
  std::string fileName_;
  DmsDocument* dmsDocument_ = nullptr;
  DocView* window_ = nullptr;
};

class HtmlOpenCommand : public OpenCommand {
 public:
  using OpenCommand::OpenCommand;
  // An HTML source window.
  DocView* makeTextDocument() override;
};

class NewFromRulesCommand : public EditCommand {
 public:
  NewFromRulesCommand(int16_t number, CommandContext* context);

  void readArguments(CommandRequest& request) override;
  // "(new \"rules path\")".
  std::string makeMacroString() override;
  void doIt() override;
  bool needsBusy() override { return false; }

  virtual DocView* makeDocument(CompiledRules* rules);
  virtual void initDocument(DocView* window);

  const std::string& rulesFile() const { return rulesFile_; }
  DocView* window() const { return window_; }

 protected:
  std::string rulesFile_;

 private:
  DocView* window_ = nullptr;
};

class HtmlNewCommand : public NewFromRulesCommand {
 public:
  using NewFromRulesCommand::NewFromRulesCommand;
  // Without an argument, the `rules_file` setting.
  void readArguments(CommandRequest& request) override;
  // An HTML window.
  DocView* makeDocument(CompiledRules* rules) override;
  // The hide settings applied to the window.
  void initDocument(DocView* window) override;
};

// The command of an open or new request: the product's classes with
// `html`, else the general layer's; an interpret request's command.  Null
// for any other request.
EditCommand* make_file_command(CommandRequest& request, CommandContext* context, bool html);
