// The program's wiring: the one place where the program fills the tables
// through which the lower layers reach the layers above them, and
// registers what the layers above offer by number or by name (commands,
// dialogs, script modules).  `main`, the tests' application starter and
// the tools call this installer or its named parts, never a wiring of
// their own, so that a test cannot pass on wiring the program lacks.
//
// Each lower layer keeps one services table, grouped by subject, with its
// defaults beside it: nvlocal_services() (libnvlocal/nvlocal_services.h),
// sgml_services() (sgml/sgml_services.h), document_services()
// (document/editing/document_services.h), styles_services()
// (styles/styles_services.h), gui_services() (gui/toolkit/shell_link.h),
// views_services() (views/services/views_services.h) and
// commands_services() (commands/services/commands_services.h).  Their entries are
// filled here (program_installer.cpp); the windows' own entries (the
// main frame, its menus, key maps and toolbars) by install_desktop_shell,
// which only a program with windows links.  A few layers put their own
// implementations into a table below them through a named part of their
// own, which their own tests call too: the styles' user extensions and
// content-shown test (install_styles_services, called here), the views'
// focus-keeping controls (called by the desktop shell), the platform's
// window services and the interpreter's script objects (when each
// starts), and the editing canvas's hit tests (when a canvas is made).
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
// The document windows' own dispatcher and its typing slot.
void install_command_dispatchers();
// The HTML windows' own dispatcher (html_command_for_request), which
// passes what it does not take to the document windows' (call it after
// install_command_dispatchers()), and the HTML window's view modes.
void install_html_command_dispatcher();
// The views' services of the document window: its selection span kept
// after a drag.
void install_view_services();
// Commands open the registry's dialogs through the main frame's registry
// (never in batch mode, where nobody could answer them).
void install_dialog_opener();
// The display options of loaded rules: the user element extensions are
// kept beside them (in the user's data folder), new elements get their
// style, and every element without a style gets one when rules load.
void install_styles_layer();

// The shell's services to the layers below (alerts, questions, progress,
// the context registration, the command core's application entries), the
// file commands' and application commands' services, the macro recorder
// and the URL services.
void install_application_services();
// Its parts: the foundation's alerts and questions; the shell's services
// (choosers, progress, the context registration, the command core's
// application entries, the document windows' frames and shell operations,
// the Window menu, the interpret slot); the document windows' shell
// operations alone; the window commands' application entries (only those
// the desktop shell has not filled); the macro recorder.
void install_alert_services();
void install_shell_services();
void install_doc_view_shell();
void install_application_command_services();
void install_macro_recorder();
// The URL helpers' view of the active document window (its base address,
// the relative-URL setting), the HTML window's URL dialog, run through
// UrlDialogData (app/links/url_dialog_data.h), and the drop targets of the
// document windows' editing canvases (app/links/drag_drop.h).
void install_url_services();
// Following links: the browser and its question, the program and applet
// choosers, the image extensions, and the HTML windows' image and file
// URL choosers.  Programs are started by the desktop shell; the
// multi-image test stays empty until its part fills it.
void install_link_following();
// The toolkit's numbered dialogs the product shows: the small ones (the
// About box titled with the display name) and the element and attribute
// dialogs.
void register_product_dialogs(const char* display_name);
// The script modules the program offers besides the interpreter's own:
// "Script", "regular-expressions", "development-tools", "nvrc", "io",
// "ipc", "psidll", "flonum", then "Styles".  Needs the running
// interpreter; each module is installed once per process.
void register_product_script_modules();
