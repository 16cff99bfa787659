// The program's server for other programs of the user, on the
// conversations of platform/dde.
//
// One instance serves two services: the main one (`mswindows_dde_app_name`)
// answers every topic, and the second (`qv_map_app_name`) only the
// image editor's end notice (`qv_map_editor_terminate`).  On the "PIO"
// topic an execute runs script text whose console output is captured
// (dde_output.h) and advised back, and a request of the item "PIO"
// answers the last captured block; "document-path" answers the active
// document's saved file; an item holding "start-tag NAME" answers the
// start tag of the selection's nearest NAME element.  An execute on any
// other topic goes to the script procedure `dde-execute` as (#f text),
// but on "acctools", where the accessibility tools' notices arrive
// (acctools.h).
//
// The same instance makes the program's own conversations
// (dde_conversation.h).  In batch mode it publishes no service: nothing
// would answer there, and runs side by side never meet.
//
// Script text runs for any conversation, so only processes of this user
// reach the server (the folder and peer rules of platform/dde).
#pragma once

#include <cstddef>
#include <string>

#include "platform/dde/ddeml.h"

// Once per run; later calls return at once while the server runs.  A
// failure leaves it stopped (a later call tries again).
void dde_initialize();
// Ends every conversation and the instance.
void dde_shutdown();
// The server's instance while it runs.
win::dde::Instance* dde_instance();
// Calls the script procedure `dde-execute` with false and the text;
// whether it was bound and ran.  The call is guarded: a failure it
// raises comes back here and is reported, rather than going to the
// script's own error handler in the middle of the transaction, where an
// alert would leave the partner without an answer.
bool dde_execute_script(const std::string& text);
// Answers the partners' transactions (the instance's call-back).
win::dde::Answer dde_callback(const win::dde::Transaction& t);

// Keeps the captured block as the last output and advises it to the
// partners of "PIO"; false when it could not be kept.
bool dde_post_output(const char* bytes, std::size_t length);

// The outside image editor: whether it registered its service, and
// whether it announced its end.  The Edit Image dialog reads and clears
// them; `signal` (may be null) is called when the end notice arrives.
struct ImageEditorState {
  bool registered = false;
  bool terminated = false;
  void (*signal)() = nullptr;
};
ImageEditorState& image_editor_state();

// The browsers' own instance (their verbs); started before every launch.
void browser_dde_start();
void browser_dde_stop();
win::dde::Instance* browser_dde_instance();

// The shell entries (start-up and shut-down) and the information
// manager's notices.
void install_dde_link();
