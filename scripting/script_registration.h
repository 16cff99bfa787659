// The primitive modules, registered once per program run: the base
// modules ("Script" first, then the interpreter's own modules), and the
// application modules (the object system and the script classes), which
// include the base ones.  The product registers only the base modules.
#pragma once

// "Script", "regular-expressions", "development-tools", "nvrc", "io",
// "ipc", "psidll", "flonum"; only the first call acts.
void register_base_script_modules_once();
// The base modules, then "psioop", "PsiScriptObj" and the general editor
// layer's classes ("SLDlog", "SLGetFile", "SLHandler", "SLCmdArgs", "SLCmdKey", "SLCmdObj",
// "launch"); only the first call goes on.  Sets the flag application_modules_installed reads.
void register_app_script_modules();
// The general editor layer's document classes after them: "SLKWDoc",
// "SLKWSel", "SLWalker", "SLRules"; only the first call acts.
void register_class_script_modules();
bool application_modules_installed();

// True while the interpreter's collector runs: the script classes delete a
// native object from their destroy entries only then.
bool collection_in_progress();
