// The twelve form-control property dialogs by kind: each made on the
// first request, with the main window as parent, and kept by the dialog
// registry (which destroys them with the other dialogs).
#pragma once

class FormPropertiesDialog;

// The kind's dialog (0 to 11), made when missing; null for other kinds.
FormPropertiesDialog* form_property_dialog(int kind);
// Showing refreshes the dialog from the selection and runs it modally;
// hiding closes it when it is open.
void show_form_property_dialog(bool show, int kind);
