// LoadDictionaryCommand (load-dictionary, 266): another file becomes the
// user dictionary.  The path is a script's string argument, the request's
// string, or the file the Load Dictionary chooser (dialog 41) chose; a bare
// name is found on `user_dict_path` or else made in the user's data folder,
// never beside the program.  A file that does not exist is offered to be
// created ("Create new dictionary"); one that exists but cannot be opened
// for reading and writing ends the command with its file failure.  The
// path is remembered as `user_dict` for the next start, and the Edit
// Dictionary window, when shown, lists the new dictionary's words.
#pragma once

#include <string>

#include "document/command/edit_command.h"

class DocView;

class LoadDictionaryCommand : public EditCommand {
 public:
  LoadDictionaryCommand(int16_t number, DocView* view);
  ~LoadDictionaryCommand() override;

  void readArguments(CommandRequest& request) override;
  std::string makeMacroString() override;
  void doIt() override;

 private:
  std::string path_;
};

// Before the Load Dictionary chooser shows: it starts in the first folder
// of `user_dict_path` (by default the user's data folder, made when
// missing), so a new name typed there is made where the user may write.
void prepare_load_dictionary_chooser();

// Where a load-dictionary path names: a path with a folder as it is; a bare
// name on the list if found there, else in the user's data folder.
std::string user_dictionary_path(const std::string& given, const char* list);
