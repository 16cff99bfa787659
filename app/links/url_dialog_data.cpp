/*
 * Keeps the texts of the URL dialog and answers its call-back. UrlDialogData::run stores the
 * starting values and opens the dialog; while it is up, url_dialog_callback checks and replaces
 * them, and the caller reads them afterwards through the accessors. The values live in one
 * program-wide record, so a second run overwrites the first. Choosing a file goes through
 * url_dialog_services, whose entries can be replaced.
 */
#include "app/links/url_dialog_data.h"

#include <memory>
#include <vector>

#include "app/settings/app_settings.h"
#include "app/links/file_choosers.h"
#include "app/links/hotlist.h"
#include "app/links/hotlist_dialogs.h"
#include "gui/builder/builder_library.h"
#include "gui/toolkit/shell_link.h"
#include "h/dialog_numbers.h"
#include "libnvlocal/app_services.h"
#include "libnvlocal/url.h"

namespace {

// A text is either absent or non-empty, because values enter through stored(). So commit can take
// a filled slot to mean there is something to lose.
struct Data {
  std::optional<std::string> url;
  std::optional<std::string> target;
  bool image = false;
};

Data& data() {
  static Data d;
  return d;
}

std::optional<std::string> stored(const char* text) {
  if (!text || !*text) return std::nullopt;
  return std::string(text);
}

void error_line(const char* line) {
  const char* lines[] = {line, nullptr};
  show_error_alert(lines);
}

// True when the user keeps the stored text ("Don't Remove").
bool keeps(const char* question) {
  const char* lines[] = {question, nullptr};
  return ask_want_to_cancel(lines, "Remove", "Don't Remove") != 0;
}

// Kinds 0 and 1: store the field's text, asking before a stored text is
// emptied.
int commit(std::optional<std::string>& slot, const char* text, const char* question) {
  // The question is asked only when an empty text would replace a stored one. With "a.html" stored
  // and an empty field, "Don't Remove" returns 1 and leaves "a.html" in place; with nothing
  // stored, the empty field is accepted at once.
  if ((!text || !*text) && slot && keeps(question)) return 1;
  slot = stored(text);
  return 0;
}

std::optional<std::string> default_choose_file(win::HWND owner, bool image) {
  return image ? choose_image_file(owner) : choose_file_for_url(owner);
}

std::optional<std::string> no_document() { return std::nullopt; }

}  // namespace

UrlDialogServices& url_dialog_services() {
  // The default for the document path answers none, so chosen files give absolute URLs until
  // another function is put there.
  static UrlDialogServices services{default_choose_file, choose_hotlist_file, no_document};
  return services;
}

bool UrlDialogData::run(const char* url, const char* target, bool image) {
  // Stored before the dialog opens, because the call-back compares against these texts and the
  // file chooser reads the image flag while it runs.
  store(url, target, image);
  return builder_library().urlDialog(main_window(), url, target, image, url_dialog_callback) != 0;
}

// The reference is to the shared record, so its content changes with the next store, accepted
// field or clear.
const std::optional<std::string>& UrlDialogData::url() { return data().url; }
const std::optional<std::string>& UrlDialogData::target() { return data().target; }
bool UrlDialogData::image() { return data().image; }

void UrlDialogData::store(const char* url, const char* target, bool image) {
  data().image = image;
  data().url = stored(url);
  data().target = stored(target);
}

void UrlDialogData::clear() { data() = Data(); }

int url_dialog_callback(int kind, const char* text, win::HWND window) {
  switch (kind) {
    case 0:
      // An empty text skips the validity check: it is a request to remove the URL, which commit
      // deals with.
      if (text && *text && !Url(text).valid()) {
        error_line("This URL is not valid");
        return 1;
      }
      return commit(data().url, text, "Do you wish to remove the current URL from the element?");
    case 1:
      return commit(data().target, text, "Do you wish t remove the current TARGET value from the element?");
    case 2:
      // Without a hotlist nothing opens, yet the answer is still 0.
      if (Hotlist* hotlist = program_hotlist()) {
        HotlistDialog dialog(window, *hotlist);
        dialog.show(true);
      }
      return 0;
    case 3:
      if (app_settings().edit_url_uses_dms && !app_settings().own_menu_items_for_dms)
        choose_dms_url(window);
      else
        choose_local_url_file(window);
      return 0;
    case 4:
      if (!Url(text ? text : "").valid()) {
        error_line("This URL is not valid");
        return 1;
      }
      if (Hotlist* hotlist = program_hotlist()) {
        AddToHotlistDialog dialog(window, *hotlist, text);
        dialog.show(true);
      }
      return 0;
    default:
      return 0;
  }
}

void set_url_dialog_text(const char* text) { builder_library().setUrlDialogText(text); }

void choose_local_url_file(win::HWND window) {
  // Either service entry may be null; that counts as no file chosen, or no document path.
  auto choose = url_dialog_services().chooseFile;
  std::optional<std::string> file = choose ? choose(window, data().image) : std::nullopt;
  if (!file || file->empty()) return;
  std::string url = file_path_to_url(*file);
  // Only a "file:" URL can be made relative here. If no relative form can be found, the absolute
  // one stays.
  if (url.compare(0, 5, "file:") == 0 && app_settings().urls_default_to_relative) {
    auto documentPath = url_dialog_services().activeDocumentPath;
    std::optional<std::string> document = documentPath ? documentPath() : std::nullopt;
    // A document never saved has no folder: the URL stays absolute.
    if (document && document->find('/') != std::string::npos)
      if (std::optional<std::string> relative = url_relative_to(file_path_to_url(*document), url)) url = *relative;
  }
  set_url_dialog_text(url.c_str());
}

void choose_dms_url(win::HWND window) { choose_local_url_file(window); }
