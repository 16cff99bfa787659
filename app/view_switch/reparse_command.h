// ReparseCommand (`show-tag-view`, `show-wysiwyg-view` from a markup
// window, `interpret` in an HTML window): parses the text of an HTML
// markup window into a new HTML window that takes the markup window's
// place, file, change state and selection.
//
// It is the interpret command's import with an HtmlLoader that maps the
// markup selection's two offsets to tree places; the new window is readied
// as an opened page is (its tables as grids), selects the mapped range
// and opens in the tags view for `show-tag-view`, else without tags.  The
// markup window is hidden, not closed: the pair of run_paired_command
// switches back on undo.  A parse error is reported as the import reports
// it, and no pair is made.  What the reading changed in the markup as it
// was written (an end tag dropped, a table ended where text was typed
// between its cells) is told in an information alert once the page is
// shown, before the person goes on: undo then returns to the markup.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/files/interpret_command.h"

class DocNode;
class WatchedLocation;

class ReparseCommand : public InterpretCommand {
 public:
  ReparseCommand(int16_t number, CommandContext* context, DocView* source);
  ~ReparseCommand() override;

  void readArguments(CommandRequest& request) override;
  void doIt() override;
  DocView* makeDocument(CompiledRules* rules) override;
  bool parseText(Document* document, Document* source) override;
  void initDocument(DocView* window) override;

  DocView* structuredWindow() const { return window_; }

 private:
  // The mapped range (within one node; when the ends lie in different
  // nodes, from the deeper end's node outwards); none without a mapping.
  std::unique_ptr<WatchedLocation> mappedRange() const;
  // The alert of what the reading changed; nothing when it changed nothing.
  void reportMarkupChanges() const;

  DocView* window_ = nullptr;
  int32_t sourceChanges_ = 0;
  bool sourceOwnFile_ = false;
  uint32_t selectionStart_ = 0;
  uint32_t selectionEnd_ = 0;
  DocNode* startNode_ = nullptr;
  uint32_t startOffset_ = 0;
  DocNode* endNode_ = nullptr;
  uint32_t endOffset_ = 0;
  // What the reading changed, each "line N: ..." of the markup.
  std::vector<std::string> markupChanges_;
};

// The command of a re-parse request: for a markup window (a window
// without rules) the re-parse; null for any other window.
EditCommand* make_reparse_command(CommandRequest& request, CommandContext* context);
