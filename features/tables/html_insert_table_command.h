// The HTML window's insert-table: a new graphical TABLE of the editor's
// own table elements (NVTBODY over COLDEFS and ROWS, TR and TD) put at the
// caret, splitting what must be split, with the caret then in its first
// cell.  The general table factory's insert-table serves the other
// document types.
//
// With a TABLE selected the rows go into that table instead, when the
// rules take a table body there (else a beep).  Rows and columns below 1
// become 1.  The arguments come from a script, (insert-table ROWS COLUMNS
// ["BGCOLOR" ["WIDTH" ["BORDER"]]]), where an empty text sets nothing, or
// as the Insert Table page's record, which may also ask for a CAPTION
// above or ("BELOW") below the table.  Outside BODY, without compiled
// rules or without TABLE in the rules the command is cancelled silently.
#pragma once

#include <cstdint>
#include <string>

#include "commands/html/split_insert_command.h"

class DocNode;
class ElementNode;

namespace html_tables {

class InsertTableCommand : public SplitInsertCommand {
 public:
  InsertTableCommand(int16_t number, HtmlView* view);

  Document* buildFragment(CommandRequest& request) override;
  void afterInsert(const DocLocation* state) override;
  // (insert-table ROWS COLUMNS "BGCOLOR" "WIDTH" "BORDER"), the texts
  // escaped, a line end before the closing parenthesis.
  std::string makeMacroString() override;

  DocNode* firstCell() const { return firstCell_; }

 private:
  bool readRecord(CommandRequest& request);
  void setTableAttributes(ElementNode* table);

  DocNode* firstCell_ = nullptr;
  int32_t rows_ = 1;
  int32_t columns_ = 1;
  std::string bgcolor_;
  std::string width_;
  std::string border_;
  std::string caption_;
};

}  // namespace html_tables
