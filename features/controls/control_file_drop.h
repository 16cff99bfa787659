// A control file (".ocx") dropped on a page.
//
// The file is looked up among the registered classes, the keys of
// HKEY_LOCAL_MACHINE "SOFTWARE\Classes\CLSID": a class with a "Control"
// subkey whose "InprocServer32" default value is the dropped path names
// it (paths compare exactly: file names differ by case here).  Every key
// is visited and the last match wins.  Making the control needs the
// container, which is never loaded, so even a registered file gives the
// "Could not insert control" comment; an unregistered one alerts first.
#pragma once

#include <optional>
#include <string>

namespace controls {

// What the drop inserts for the control file at `path`.
std::optional<std::string> objectTagForOcxFile(const char* path);

}  // namespace controls
