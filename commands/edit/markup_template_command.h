// MarkupTemplateCommand: what the HTML source window's insert, form and
// font commands do: a piece of markup inserted as text (as paste-string),
// the caret then moved back into it so that typing fills it in.
//
// The template comes from the request's command and its text X (the
// element of insert-from-toolbar, the face or size of a FONT).  The caret
// offset counts back from the end of the inserted text (0 or negative).
// A template that comes out empty (insert-from-toolbar without an element,
// or with a word after it other than COMPACT) inserts nothing: the command
// is cancelled, so the selection is never replaced by nothing.
#pragma once

#include <cstdint>
#include <string>

#include "commands/edit/replace_text_command.h"

class DocView;

struct MarkupTemplate {
  std::string text;
  int32_t caretOffset = 0;
};

// The template of the command with the text (null: none); an empty text
// when the command has none.
MarkupTemplate markup_template_for(int16_t command, const char* x);

class MarkupTemplateCommand : public ReplaceTextCommand {
 public:
  MarkupTemplateCommand(int16_t number, RulesCheckedView* view);

  void readArguments(CommandRequest& request) override;
  std::string replacementText(CommandRequest& request) override;
  void doIt() override;
  void redo() override;

  int32_t caretOffset() const { return template_.caretOffset; }

 private:
  void moveCaret();

  MarkupTemplate template_;
};

// What the HTML source window asks for (its markupTemplateCommand hook).
EditCommand* make_markup_template_command(int16_t command, DocView* window);
