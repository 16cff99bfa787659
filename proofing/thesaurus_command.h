// ThesaurusCommand (thesaurus, 422): the selected word, its leading blanks
// skipped and at most 31 characters of it kept, looked up in the Thesaurus
// window.  Without a selected word the command is refused with "No text is
// selected" (in the window's status as well when it is shown).  Like the
// spelling commands it records its macro text and leaves the undo history
// alone.
#pragma once

#include <cstddef>
#include <string>

#include "document/command/edit_command.h"

class DocView;

class ThesaurusCommand : public EditCommand {
 public:
  ThesaurusCommand(int16_t number, DocView* view);
  ~ThesaurusCommand() override;

  void readArguments(CommandRequest& request) override;
  void doIt() override;

 private:
  DocView* view_;
  std::string word_;
};

// The word a selection offers the thesaurus: empty when there is none.
std::string thesaurus_word(const char* text, std::size_t length);
