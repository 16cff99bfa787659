// A document-management system for the tests, loaded as "libodma32.so":
// its documents are "::ODMA\FAKE\<local path>".  The environment steers it:
// FAKE_ODMA_SELECT the id a selection answers (empty: the person
// cancels), FAKE_ODMA_SAVEAS and FAKE_ODMA_NEW the ids "save as" and a new
// document answer (empty: cancelled), FAKE_ODMA_DMSID the DMS id it gives
// (default "FAKE"),
// FAKE_ODMA_LOG a file where each call adds a line.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr const char* kPrefix = "::ODMA\\FAKE\\";
int handle_value = 1;

std::string env(const char* name, const char* fallback = "") {
  const char* value = std::getenv(name);
  return value ? value : fallback;
}

void log(const std::string& line) {
  std::string path = env("FAKE_ODMA_LOG");
  if (path.empty()) return;
  if (FILE* f = std::fopen(path.c_str(), "a")) {
    std::fprintf(f, "%s\n", line.c_str());
    std::fclose(f);
  }
}

void copy(char* to, const std::string& from, size_t size) {
  std::strncpy(to, from.c_str(), size - 1);
  to[size - 1] = 0;
}

}  // namespace

extern "C" {

int ODMRegisterApp(void** handle, uint16_t version, char* app_id, uintptr_t, void*) {
  log("register " + std::string(app_id) + " " + std::to_string(version));
  *handle = &handle_value;
  return 0;
}

void ODMUnRegisterApp(void*) { log("unregister"); }

int ODMGetDMSInfo(void*, char* dms_id, uint16_t* version, uint32_t* extensions) {
  std::string id = env("FAKE_ODMA_DMSID", "FAKE");
  std::strcpy(dms_id, id.c_str());
  *version = 100;
  *extensions = 0;
  return 0;
}

int ODMSelectDoc(void*, char* doc_id, uint32_t*) {
  std::string chosen = env("FAKE_ODMA_SELECT");
  log("select " + chosen);
  if (chosen.empty()) return 2;
  copy(doc_id, chosen, 255);
  return 0;
}

int ODMOpenDoc(void*, uint32_t, char* doc_id, char* location) {
  log("open " + std::string(doc_id));
  std::string id = doc_id;
  if (id.rfind(kPrefix, 0) != 0) return 1;
  copy(location, id.substr(std::strlen(kPrefix)), 255);
  return 0;
}

int ODMSaveDoc(void*, char* doc_id, char* new_id) {
  log("save " + std::string(doc_id));
  copy(new_id, doc_id, 256);
  return 0;
}

int ODMCloseDoc(void*, char* doc_id, uint32_t, uint32_t, void*, uint16_t) {
  log("close " + std::string(doc_id));
  return 0;
}

int ODMNewDoc(void*, char* doc_id, uint32_t, char* format, char*) {
  std::string chosen = env("FAKE_ODMA_NEW");
  log("new " + std::string(format) + " " + chosen);
  if (chosen.empty()) return 2;
  copy(doc_id, chosen, 255);
  return 0;
}

int ODMSaveAs(void*, char* doc_id, char* new_id, char* format, void*, void*) {
  std::string chosen = env("FAKE_ODMA_SAVEAS");
  log("saveas " + std::string(doc_id) + " " + std::string(format) + " " + chosen);
  if (chosen.empty()) return 2;
  copy(new_id, chosen, 256);
  return 0;
}

int ODMActivate(void*, uint16_t, char*) {
  log("activate");
  return 0;
}

}  // extern "C"
