/*
 * Opens a shared library at run time and fills a table of function pointers from it. A load ends
 * either with every required entry found or with nothing loaded.
 */
#include "platform/odma/odma_library.h"

#include <dlfcn.h>

namespace win {

namespace {

constexpr const char* kLibraryName = "libodma32.so";

template <typename Entry>
bool find(void* library, const char* name, Entry& entry) {
  entry = reinterpret_cast<Entry>(::dlsym(library, name));
  return entry != nullptr;
}

}  // namespace

OdmaLibrary::~OdmaLibrary() { unload(); }

OdmaLoad OdmaLibrary::load(const std::string& install_folder) {
  // Dropping any earlier library first also leaves handle_ null, which the fallback below tests.
  unload();
  if (!install_folder.empty()) handle_ = ::dlopen((install_folder + "/" + kLibraryName).c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle_) handle_ = ::dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL);
  if (!handle_) return OdmaLoad::NoLibrary;
  OdmaEntries& e = entries_;
  int missing = 0;
  missing += !find(handle_, "ODMRegisterApp", e.registerApp);
  missing += !find(handle_, "ODMUnRegisterApp", e.unRegisterApp);
  missing += !find(handle_, "ODMSelectDoc", e.selectDoc);
  missing += !find(handle_, "ODMOpenDoc", e.openDoc);
  missing += !find(handle_, "ODMCloseDoc", e.closeDoc);
  missing += !find(handle_, "ODMNewDoc", e.newDoc);
  missing += !find(handle_, "ODMSaveDoc", e.saveDoc);
  missing += !find(handle_, "ODMSaveAs", e.saveAs);
  missing += !find(handle_, "ODMGetDMSInfo", e.getDmsInfo);
  missing += !find(handle_, "ODMActivate", e.activate);
  // Not counted as missing, so selectDocEx can be null after a successful load and callers must
  // test it.
  find(handle_, "ODMSelectDocEx", e.selectDocEx);
  if (missing == 0) return OdmaLoad::Loaded;
  unload();
  return OdmaLoad::MissingEntry;
}

// The pointers lead into the library, so they are cleared together with the handle; a repeated
// call finds no handle to close.
void OdmaLibrary::unload() {
  if (handle_) ::dlclose(handle_);
  handle_ = nullptr;
  entries_ = {};
}

}  // namespace win
