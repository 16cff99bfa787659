// TagUsageReportCommand: tag-usage (419) writes how often each element type
// of the document's rules occurs in the document, then the types that do
// not occur, into a plain-text file.
//
// The path is a script's one string argument, the "Save Tag Usage"
// chooser's string, else the output path of the Tag Usage dialog that
// issued the command (its pointer argument); an empty path refuses.  The
// file is replaced; one that cannot be opened gets the "FILE ERROR:"
// alert and the command ends without a word.  Nothing in the document
// changes, so undo and redo change nothing either.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "document/command/edit_command.h"

class DocView;
struct ElementUsage;

class TagUsageReportCommand : public EditCommand {
 public:
  TagUsageReportCommand(int16_t number, DocView* view);

  void readArguments(CommandRequest& request) override;
  void doIt() override;
  std::string makeMacroString() override;

 private:
  struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
  };

  DocView* view_;
  std::string path_;
  std::unique_ptr<std::FILE, FileCloser> file_;
};

// The report's text for a document whose file is `documentPath` (the name
// after its last "/" heads the report), the usage in element-index order.
std::string tag_usage_report(const char* documentPath, const std::vector<ElementUsage>& usage);
