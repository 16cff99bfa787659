// Running the styles scripts from native code, for the tools that build
// display options without the editor: the interpreter with the standard
// library and the "Styles" module, and `load-styles` applied to options
// through a direct styles context.
#pragma once

class DisplayOptions;

// Starts the interpreter once: the io and flonum modules, the standard
// library (null: "${NVDIR}/psilib.scm"; a library that cannot be loaded
// ends the program with the report) and the "Styles" module.
void start_styles_interpreter(const char* library);

// What `load-styles` answered.
enum class LoadStylesAnswer { Loaded, NotStylesFile, ScriptError };

// Applies `load-styles` to the path with the current styles context; the
// interpreter's error of a ScriptError answer is left for the caller to
// report (run_default_error_handler).
LoadStylesAnswer apply_load_styles(const char* path);

// Applies the text styles file to the options through `load-styles`.
// False after a script error (reported through the default error handler)
// or when the file is no text styles file (shown as an error alert).
// Other failures pass on to the caller.
bool load_styles_file(DisplayOptions& options, const char* path);
