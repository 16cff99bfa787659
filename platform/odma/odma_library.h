// The ODMA 1.x link's library: "libodma32.so", looked for in the
// installation folder (${NVDIR}) first, then along the loader's path, and
// its entries found by their published names with C linkage.  Handles are
// pointer-sized; ids and paths are byte buffers of the published sizes:
// a document id of at most 254 characters and its NUL, a local path of
// 255 bytes, a new id of 256 bytes, a DMS id of at most 8 characters.
//
// The COM entry (ODMQueryInterface) is not looked for: a name-taking
// selection uses ODMSelectDocEx when the library has it, else ODMSelectDoc.
#pragma once

#include <cstdint>
#include <string>

namespace win {

using OdmHandle = void*;
using OdmStatus = int;

constexpr int kOdmDocIdMax = 255;      // 254 characters and the NUL
constexpr int kOdmFileNameMax = 255;
constexpr int kOdmNewIdMax = 256;
constexpr int kOdmDmsIdMax = 9;        // 8 characters and the NUL

// The result codes.
constexpr OdmStatus kOdmSuccess = 0;
constexpr OdmStatus kOdmCanceled = 2;
constexpr OdmStatus kOdmAppNotRegistered = 3;
constexpr OdmStatus kOdmCannotInitialize = 4;
constexpr OdmStatus kOdmDmsAnswersToApp = 6;

struct OdmaEntries {
  OdmStatus (*registerApp)(OdmHandle* handle, uint16_t version, char* appId, uintptr_t envData, void* reserved);
  void (*unRegisterApp)(OdmHandle handle);
  OdmStatus (*selectDoc)(OdmHandle handle, char* docId, uint32_t* flags);
  OdmStatus (*openDoc)(OdmHandle handle, uint32_t flags, char* docId, char* docLocation);
  OdmStatus (*saveDoc)(OdmHandle handle, char* docId, char* newDocId);
  OdmStatus (*closeDoc)(OdmHandle handle, char* docId, uint32_t activeTime, uint32_t pagesPrinted, void* sessionData,
                        uint16_t dataLen);
  OdmStatus (*newDoc)(OdmHandle handle, char* docId, uint32_t flags, char* format, char* docLocation);
  OdmStatus (*saveAs)(OdmHandle handle, char* docId, char* newDocId, char* format, void* callBack,
                      void* instanceData);
  OdmStatus (*getDmsInfo)(OdmHandle handle, char* dmsId, uint16_t* version, uint32_t* extensions);
  OdmStatus (*activate)(OdmHandle handle, uint16_t action, char* docId);
  // Optional: selection with a suggested name.
  OdmStatus (*selectDocEx)(OdmHandle handle, char* docId, char* name, uint32_t* flags);
};

enum class OdmaLoad { Loaded, NoLibrary, MissingEntry };

class OdmaLibrary {
 public:
  OdmaLibrary() = default;
  ~OdmaLibrary();
  OdmaLibrary(const OdmaLibrary&) = delete;
  OdmaLibrary& operator=(const OdmaLibrary&) = delete;

  // Loads the library (the installation folder, then the loader's path)
  // and finds its entries; a missing required entry unloads it again.
  OdmaLoad load(const std::string& install_folder);
  void unload();
  bool loaded() const { return handle_ != nullptr; }
  const OdmaEntries& entries() const { return entries_; }

 private:
  void* handle_ = nullptr;
  OdmaEntries entries_{};
};

}  // namespace win
