// The proofing layer's part in the program's wiring: what the layers below
// left for find and replace.  The layer sits above the application, so it
// fills its entries of the services tables here rather than in the
// application's installer.  Called by main right after the program's
// services are installed, by the editcmd tool and by tests; a second call
// changes nothing.
//
// It registers the find dialogs (7, 44, 68) with the dialog registry,
// fills the document window's find slot (find_dialog_request.h), lets the
// editing commands read and report through dialog 7, keeps the program's
// copy of the find options in step with the dialog's boxes, and gives the
// caret's word moves the application's text tokenizer.  It also runs the
// accessibility check for the HTML windows (validate-accessibility), lets
// the check-mode dialogs' Stop end it, and warns before inaccessible
// elements are inserted.
#pragma once

void install_proofing();
