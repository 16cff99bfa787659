// The proofing slot of the document windows' dispatcher: the spelling,
// stop-word, thesaurus and dictionary commands, the replace-text requests
// their dialogs issue, and the report commands (report_commands.h).
#pragma once

struct DispatchCall;
class EditCommand;
class DocumentObject;

enum class ReplacementSource;

EditCommand* proofing_command_for(DispatchCall& call);
// The Replace-with text of dialog 39, 42 or 43 once made, else null.
const char* word_check_replacement_text(ReplacementSource source);
bool proofing_serves(int number);
// Fills the slot, the window's spell walker maker and what the editing
// layer does after a replacement is undone or redone.
void install_spelling_commands();
