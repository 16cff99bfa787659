// The program's wiring: the one place where the program fills the tables
// through which the lower layers reach the layers above them, and
// registers what the layers above offer by number or by name (commands,
// dialogs, script modules).  `main`, the tests' application starter and
// the tools call this installer or its named parts, never a wiring of
// their own, so that a test cannot pass on wiring the program lacks.
//
// The editor program is, in this order:
//   install_desktop_shell()      the windows (app/windows/desktop_shell.h;
//                                only a program with windows links it)
//   install_program_services()   everything else, before the application
//                                object is made
// and then the application object, whose layers call the parts that
// belong to their own start-up steps:
//   install_application_services()     GeneralApplication's constructor
//   register_product_dialogs(name)      EditorApplication's constructor
//   register_product_script_modules()   EditorApplication::initialize,
//                                       once the interpreter runs
//
// Every part may be called again; a second call changes nothing.
#pragma once

// The headless parts of the editor: the command layer, the numbered
// dialogs the commands open, and the styles layer's part in the rules'
// user element extensions.
void install_program_services();

// The document windows' dispatcher with the HTML window's in front of it,
// and the save, export and validate commands they make.
void install_command_layer();
// Commands open the registry's dialogs through the main frame's registry
// (never in batch mode, where nobody could answer them).
void install_dialog_opener();
// The display options of loaded rules: the user element extensions are
// kept beside them (in the user's data folder), new elements get their
// style, and every element without a style gets one when rules load.
void install_styles_layer();

// The shell's services to the layers below (alerts, questions, progress,
// the context registration, the command core's application entries), the
// file commands' and application commands' services and the macro
// recorder.
void install_application_services();
// The toolkit's numbered dialogs the product shows: the small ones (the
// About box titled with the display name) and the element and attribute
// dialogs.
void register_product_dialogs(const char* display_name);
// The script modules the program offers besides the interpreter's own:
// "Script", "regular-expressions", "development-tools", "nvrc", "io",
// "ipc", "psidll", "flonum", then "Styles".  Needs the running
// interpreter; each module is installed once per process.
void register_product_script_modules();
