// InsertHtmlStringCommand: insert-split-string, insert-split-string-keep-
// selection and insert-split-string-sel-past.  An HTML text parsed as a
// fragment with the document's rules and inserted as the split-insert
// commands insert.  Afterwards the caret stands at the end of the inserted
// content, the content stays selected, or the caret stands just after the
// node that holds the insertion.
//
// Macro form: (insert-split-string "TEXT"), the text escaped.
#pragma once

#include <string>

#include "commands/html/split_insert_command.h"

class InsertHtmlStringCommand : public SplitInsertCommand {
 public:
  InsertHtmlStringCommand(int16_t number, HtmlView* view);

  // The text is the script's next string or the string argument.  No text,
  // or a text that does not parse (the parser has said why), refuses.
  Document* buildFragment(CommandRequest& request) override;
  void afterInsert(const DocLocation* state) override;
  std::string makeMacroString() override;

  const std::string& text() const { return text_; }

 private:
  std::string text_;
};
