/*
 * Loads an ODMA library, registers the program with it and wraps its entry points for use on
 * document references. The functions share one static link state, which odma_initialize fills and
 * odma_terminate resets, so that a later start begins afresh. A document call first checks that
 * sign-on succeeded, then lets the library write into the reference's own buffers or a local one,
 * ends the text with a zero and updates the reference on success. Result codes pass through one
 * reporting function before they go back to the caller. Titles and menu texts are built from the
 * DMS id or a configured name.
 */
#include "app/links/dms_link.h"

#include <strings.h>

#include <cstring>
#include <initializer_list>
#include <optional>
#include <vector>

#include "app/settings/app_settings.h"
#include "app/shell/alerts.h"
#include "app/shell/shell_hooks.h"
#include "libnvlocal/rc_lookup.h"
#include "platform/odma/odma_library.h"

namespace {

constexpr uint16_t kOdmaVersion = 100;
constexpr size_t kTitleNameMax = 60;
constexpr size_t kScratch = 256;

// `started` says that a start was tried, `active` that registration succeeded; after a failed
// start only the first is true. `prefix` and `texts` are caches built from the DMS name or id, so
// they must be reset whenever `dmsId` is.
struct LinkState {
  win::OdmaLibrary library;
  win::OdmHandle handle = nullptr;
  int code = 0;
  bool started = false;
  bool active = false;
  char dmsId[win::kOdmDmsIdMax] = "DMS";
  std::optional<std::string> prefix;
  std::optional<std::string> texts[5];
};

// Kept outside LinkState, so that odma_terminate does not forget the folder.
std::optional<std::string>& library_folder() {
  static std::optional<std::string> folder;
  return folder;
}

LinkState& state() {
  static LinkState s;
  return s;
}

const win::OdmaEntries& entries() { return state().library.entries(); }

void error_lines(std::initializer_list<const char*> lines) {
  std::vector<const char*> all(lines);
  // alert_error gets no count: the null ends the list.
  all.push_back(nullptr);
  alert_error(all.data());
}

// The entry points answer for a DMS that is signed on; otherwise code 3.
bool usable() {
  if (state().active) return true;
  report_odma_code(win::kOdmAppNotRegistered);
  return false;
}

int reported(int code) {
  report_odma_code(code);
  return code;
}

void sign_on() {
  LinkState& s = state();
  // Without the extended select entry the setting cannot be honoured, so it is switched off, even
  // if the registration below then fails.
  if (app_settings().edit_url_uses_dms && !entries().selectDocEx) app_settings().edit_url_uses_dms = false;
  uintptr_t window = shell_hooks().mainWindow ? static_cast<uintptr_t>(shell_hooks().mainWindow().value) : 0;
  char app_id[] = "NVQV";
  s.code = entries().registerApp(&s.handle, kOdmaVersion, app_id, window, nullptr);
  if (s.code != win::kOdmSuccess) return;
  // The DMS may write a longer id than the link keeps: 8 characters.
  char id[kScratch] = {};
  uint16_t version = 0;
  uint32_t extensions = 0;
  // A failed query or an empty id does not undo the sign-on: the link becomes active under the
  // preset "DMS".
  if (entries().getDmsInfo(s.handle, id, &version, &extensions) == win::kOdmSuccess && id[0]) {
    size_t length = strnlen(id, sizeof s.dmsId - 1);
    std::memcpy(s.dmsId, id, length);
    s.dmsId[length] = '\0';
  }
  s.active = true;
}

}  // namespace

int odma_initialize() {
  LinkState& s = state();
  if (s.started) return s.code;
  // Set before loading, so that a failed start is not tried again, nor its alert repeated, until
  // odma_terminate.
  s.started = true;
  // A folder that was set wins over NVDIR, even when it is empty.
  std::string folder = library_folder().value_or(getrc_string("NVDIR", "").value_or(""));
  switch (s.library.load(folder)) {
    case win::OdmaLoad::NoLibrary:
      error_lines({"Unable to load libodma32.so: no document management library is installed."});
      // Returns without reported(), which would show a second alert for the same failure.
      return s.code = win::kOdmAppNotRegistered;
    case win::OdmaLoad::MissingEntry:
      s.code = win::kOdmCannotInitialize;
      break;
    case win::OdmaLoad::Loaded:
      sign_on();
      break;
  }
  return reported(s.code);
}

void set_odma_library_folder(const std::string& folder) { library_folder() = folder; }

void odma_terminate() {
  LinkState& s = state();
  // Must come before the unload, since the entry point lies in the library.
  if (s.active) entries().unRegisterApp(s.handle);
  s.library.unload();
  s.handle = nullptr;
  s.code = 0;
  s.started = false;
  s.active = false;
  std::strcpy(s.dmsId, "DMS");
  s.prefix.reset();
  for (std::optional<std::string>& text : s.texts) text.reset();
}

bool dms_active() { return state().active; }

void report_odma_code(int code) {
  switch (code) {
    case 0:
    case 2:
    case 6:
      return;
    case 3:
      return error_lines({"No Document Management System (DMS) found.",
                          "Either no DMS has been registered for this application",
                          "or the registered DMS is not present."});
    case 4:
      return error_lines({"Document Management System could not initialize itself"});
    case 5:
      return error_lines({"Document Management System does not support version 1.1"});
    case 7:
      return error_lines({"The Document Management System could not perform request without user intervention"});
    case 8:
      return error_lines({"The Document Management System handle used is invalid"});
    case 15:
      return error_lines({"The document selected is for a different application"});
    default:
      return error_lines({"Invalid return code from the Document Management System"});
  }
}

int odma_select_into(DmsDocumentRef& ref, uint32_t flags) {
  if (!usable()) return win::kOdmAppNotRegistered;
  int code = entries().selectDoc(state().handle, ref.idBuffer(), &flags);
  // The library filled this buffer, so the terminator is forced before anything reads it as a
  // string.
  ref.idBuffer()[win::kOdmDocIdMax - 1] = 0;
  // The local file belonged to the document selected before; openDoc has to supply the new one.
  if (code == win::kOdmSuccess) ref.clearLocalFile();
  return reported(code);
}

int odma_select_named(DmsDocumentRef& ref, const char* name, uint32_t flags) {
  // A library without the extended entry still gets a selection, but the suggested name is
  // dropped.
  if (!entries().selectDocEx) return odma_select_into(ref, flags);
  if (!usable()) return win::kOdmAppNotRegistered;
  // The name goes in as a local copy, cut to 255 characters; null becomes an empty text.
  char suggested[kScratch] = {};
  std::strncpy(suggested, name ? name : "", sizeof suggested - 1);
  int code = entries().selectDocEx(state().handle, ref.idBuffer(), suggested, &flags);
  ref.idBuffer()[win::kOdmDocIdMax - 1] = 0;
  if (code == win::kOdmSuccess) ref.clearLocalFile();
  return reported(code);
}

int odma_open_document(DmsDocumentRef& ref) {
  if (!usable()) return win::kOdmAppNotRegistered;
  int code = entries().openDoc(state().handle, 1, ref.idBuffer(), ref.localBuffer());
  ref.localBuffer()[win::kOdmFileNameMax - 1] = 0;
  return reported(code);
}

int odma_save(DmsDocumentRef& ref) {
  if (!usable()) return win::kOdmAppNotRegistered;
  char new_id[win::kOdmNewIdMax] = {};
  int code = entries().saveDoc(state().handle, ref.idBuffer(), new_id);
  new_id[sizeof new_id - 1] = 0;
  // The reference follows the document to the id the save answered; its local file stays the same.
  if (code == win::kOdmSuccess) ref.setDocumentId(new_id);
  return reported(code);
}

int odma_close(DmsDocumentRef& ref) {
  if (!usable()) return win::kOdmAppNotRegistered;
  int code = entries().closeDoc(state().handle, ref.idBuffer(), 0xFFFFFFFFu, 0xFFFFFFFFu, nullptr, 0);
  // Only a successful close empties the id; after a failure the reference still names the
  // document, so the close can be repeated.
  if (code == win::kOdmSuccess) ref.setDocumentId(nullptr);
  return reported(code);
}

int odma_new_document(DmsDocumentRef& ref, const char* location) {
  if (!usable()) return win::kOdmAppNotRegistered;
  char format[] = "Text";
  // A writable copy of the location, which must live until the call returns; null and empty both
  // reach the library as null.
  std::string where = location ? location : "";
  int code = entries().newDoc(state().handle, ref.idBuffer(), 0, format, where.empty() ? nullptr : where.data());
  ref.idBuffer()[win::kOdmDocIdMax - 1] = 0;
  if (code == win::kOdmSuccess) ref.clearLocalFile();
  return reported(code);
}

int odma_select_document(DmsDocumentRef& ref) {
  if (!usable()) return win::kOdmAppNotRegistered;
  char new_id[win::kOdmNewIdMax] = {};
  char format[] = "Text";
  int code = entries().saveAs(state().handle, ref.idBuffer(), new_id, format, nullptr, nullptr);
  new_id[sizeof new_id - 1] = 0;
  // A success that brings no new id leaves both the id and the local file as they were.
  if (code == win::kOdmSuccess && new_id[0]) {
    ref.setDocumentId(new_id);
    ref.clearLocalFile();
  }
  return reported(code);
}

int odma_activate() {
  if (!usable()) return win::kOdmAppNotRegistered;
  return reported(entries().activate(state().handle, 0, nullptr));
}

DmsDocumentRef& dms_selection() {
  // Not part of LinkState: odma_terminate leaves its id and local file in place.
  static DmsDocumentRef selection;
  return selection;
}

bool same_dms_document(const DmsDocumentRef& a, const DmsDocumentRef& b) {
  const char* x = a.documentId();
  const char* y = b.documentId();
  // Two empty references do not count as the same document.
  return x && y && ::strcasecmp(x, y) == 0;
}

// The 7 is the length of "::ODMA\", whose backslash is doubled only in the source.
bool is_dms_id(const char* text) { return text && ::strncasecmp(text, "::ODMA\\", 7) == 0; }

bool dms_id_equals(const DmsDocumentRef& ref, const char* text) {
  const char* id = ref.documentId();
  return id && text && ::strcasecmp(id, text) == 0;
}

std::string dms_name() {
  std::optional<std::string> name = getrc_string("dms_name_for_menu_items", nullptr);
  // A configured name wins over the DMS's own id; an empty one counts as not set.
  return name && !name->empty() ? *name : std::string(state().dmsId);
}

std::string dms_id_prefix() {
  std::optional<std::string>& prefix = state().prefix;
  // Built once from the id of that moment and kept until odma_terminate, so the first call belongs
  // after sign-on.
  if (!prefix) prefix = std::string("::ODMA\\") + state().dmsId + "\\";
  return *prefix;
}

// For example, "::ODMA\DMS\docs/plan.sgm" becomes "plan.sgm (DMS)" when no other name is
// configured. A null id leaves just the name in parentheses, after a space.
std::string dms_title_of(const char* document_id) {
  std::string id = document_id ? document_id : "";
  std::string prefix = dms_id_prefix();
  if (id.size() >= prefix.size() && ::strncasecmp(id.c_str(), prefix.c_str(), prefix.size()) == 0)
    id.erase(0, prefix.size());
  // The document's own part may be a local path: "/" ends a folder too.
  if (size_t slash = id.find_last_of("\\/"); slash != std::string::npos) id.erase(0, slash + 1);
  std::string dots;
  if (id.size() > kTitleNameMax) {
    dots = "...";
    // Keeps the end of the name: of 70 bytes the first 10 go, and "..." stands before the other
    // 60.
    id.erase(0, id.size() - kTitleNameMax);
  }
  return dots + id + " (" + dms_name() + ")";
}

const char* dms_menu_text(DmsMenuText which) {
  auto index = static_cast<size_t>(which);
  // The enum value is the index, so a new menu text also needs a larger `texts` array.
  std::optional<std::string>& text = state().texts[index];
  if (text) return text->c_str();
  std::string name = dms_name();
  switch (which) {
    case DmsMenuText::Save:
      text = "&Save To " + name + "/S";
      break;
    case DmsMenuText::SaveAs:
      text = "Save &To " + name + " As...";
      break;
    case DmsMenuText::Import:
      text = "Open &from " + name + "...";
      break;
    case DmsMenuText::Export:
      text = "Expo&rt To " + name + "...";
      break;
    case DmsMenuText::Activate:
      // This item can name a server of its own and falls back to the DMS name.
      text = "Acti&vate " + getrc_string("server_name_for_activate_menu_item", name.c_str()).value_or(name);
      break;
  }
  // The pointer leads into the cache and is good only until odma_terminate resets it.
  return text->c_str();
}
