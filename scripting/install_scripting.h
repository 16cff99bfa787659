// The scripting layer's part in the program's wiring.  The layer sits on
// top of every other; the layers below reach scripts only through
// script_service_hooks() (app/macros/script_services.h), whose entries
// this fills with the full operations of the glue and the start-up.  It
// also registers the Macros (58) and New Macro (59) dialogs and gives the
// application's command steps the macro commands.
//
// Called by main right after install_proofing(), by the editcmd tool and
// by tests; a second call changes nothing.
#pragma once

void install_scripting();
