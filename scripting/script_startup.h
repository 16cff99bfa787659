// Script start-up: the standard library "psilib.scm", the application's
// library and the start-up scripts, found on the script library path and
// noted in the interpreter's features list; and the general editor layer's
// module registration and version strings.
//
// The library folder starts as the setting `scmlib_dir` and becomes, at
// the first library found, that file's folder: later libraries are looked
// for beside the standard library, wherever `scmlib_dir` points.
#pragma once

namespace scripting {

// Finds the file (in the path list, then the library folder, then the
// interpreter's default path list; an absolute name alone), notes it as
// the feature and loads it.  Never returns when the file is missing or
// fails to load: the program ends with the interpreter's fatal message.
bool load_script_libraries(const char* file, const char* path_list, const char* feature, bool standard);
// "psilib.scm" as "scheme-library", then the application library when one
// is named, as "application-library".
bool load_standard_libraries(const char* application_library);
// A library that is not the standard one.
bool load_library_file(const char* file, const char* path_list, const char* feature);
// A start-up script: as named when that file exists (from the current
// folder), else from the path list (else the default path list); a
// missing file is the error CANTOPEN; an error is reported by the
// interpreter's default error handler and answers false.
bool load_startup_script(const char* file, const char* path_list);

// The general editor layer's registration: the application modules (which
// include the base ones) and the document classes, then the version feature and ("system-gui" .
// "Windows").
void register_all_script_modules(const char* display_name);
// Keeps the two texts (nothing reads them further).
void set_script_version_strings(const char* version, const char* release);

}  // namespace scripting
