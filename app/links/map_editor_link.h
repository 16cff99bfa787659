// The link with the outside image-map editor, a program of its own reached
// through the program's conversations (app/links/dde_conversation.h).
//
// The editor's service is the setting `map_editor_app_name`; it answers
// the topics `map_editor_ping` (it is running), `map_editor_terminate`
// (it should end) and `map_editor_topic` (open the file poked under the
// item "\"\"").  Every conversation opened here is ended before the call
// returns.  The program itself is the setting `map_editor`, started on a
// file with the file as one argument of its own.
#pragma once

#include <string>

// Whether the editor answers its ping topic.
bool map_editor_alive();
// Asks a running editor to end; nothing when none answers.
void map_editor_terminate();
// Starts the editor program on the file; false when it could not start
// (no program set, or the start failed).
bool launch_map_editor_on(const std::string& file);
// Hands the file to a running editor; true only when the editor
// acknowledged the poke.
bool open_in_map_editor(const std::string& file);
