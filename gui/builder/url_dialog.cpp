/*
 * Shows the fields for a link or image address and passes what the user does to one call-back. The
 * constructor fills the fields and records the dialog in g_open, through which
 * set_open_url_dialog_text reaches it until the destructor clears the pointer. On OK, canClose
 * offers the texts for acceptance and may hold the dialog open; the helper buttons report through
 * afterCommand. run_url_dialog ties these steps together and returns the confirmed flag.
 */
#include "gui/builder/url_dialog.h"

#include "gui/builder/builder_library.h"
#include "gui/toolkit/entry_item_factory.h"
#include "gui/toolkit/item_factory.h"
#include "platform/qt/window.h"
#include "platform/qt/window_state.h"

namespace {

constexpr int kFieldWidth = 50;
// The field takes addresses of any length the control can hold.
constexpr int kWholeText = 0;

UrlDialog* g_open = nullptr;

}  // namespace

UrlDialog::UrlDialog(win::HWND owner, const char* url, const char* target, bool image, UrlDialogCallback callback)
    : DialogBase(image ? "Image URL" : "Link URL", owner, nullptr, nullptr, 0, true, false, nullptr, kUrlId),
      callback_(callback),
      image_(image) {
  EditTextItem* urlField = new_edit_text(this, kUrlId, "URL:", kFieldWidth, nullptr, nullptr);
  urlField->limitText(kWholeText);
  urlField->setValueText(url ? url : "", -1);
  // The last field made is handed to layoutButtons below: the URL field for an image, the TARGET
  // field for a link.
  WindowBase* last = urlField;
  if (!image_) {
    EditTextItem* targetField = new_edit_text(this, kTargetId, "TARGET:", kFieldWidth, urlField, nullptr);
    targetField->limitText(kWholeText);
    targetField->setValueText(target ? target : "", -1);
    last = targetField;
  }
  DialogItem* buttons[] = {create_button(this, kOkId, "OK", 0), add_cancel_button(nullptr, this),
                           create_button(this, kHotlistId, "Hotlist...", 0),
                           create_button(this, kChooseFileId, "Choose File...", 0),
                           create_button(this, kAddId, "Add to Hotlist", 0)};
  layoutButtons(buttons, 5, nullptr, last, true);
  setDefaultButton(kOkId);
  g_open = this;
}

UrlDialog::~UrlDialog() {
  // A dialog built later replaces the pointer, so an earlier one must not clear it.
  if (g_open == this) g_open = nullptr;
}

void UrlDialog::setUrlText(const char* text) {
  win::set_window_text(win::get_dlg_item(handle(), kUrlId), text ? text : "");
}

std::string UrlDialog::fieldText(int32_t id) {
  win::HWND field = win::get_dlg_item(handle(), id);
  if (!field) return std::string();
  // The extra character holds the terminator; resize then cuts the string to the count actually
  // copied. A text of 5 characters gets a buffer of 6 and ends as 5.
  std::string text(static_cast<size_t>(win::get_window_text_length(field)) + 1, '\0');
  text.resize(static_cast<size_t>(win::get_window_text(field, text.data(), static_cast<int>(text.size()))));
  return text;
}

int UrlDialog::call(int kind, int32_t field) {
  // 0 counts as accepted, so without a call-back OK closes the dialog.
  if (!callback_) return 0;
  std::string copy = fieldText(field);
  int answer = 1;
  // A failing call-back is reported and keeps the dialog open.
  builder_call_guarded([&] { answer = callback_(kind, copy.c_str(), handle()); });
  return answer;
}

// The URL is asked first, and a refusal there leaves TARGET unasked. confirmed_ is set after the
// last acceptance, so Cancel closes with it still false.
bool UrlDialog::canClose(int32_t id, int32_t, int32_t) {
  if (id == kOkId) {
    if (call(kUrlCommit, kUrlId) != 0) return false;
    if (!image_ && call(kTargetCommit, kTargetId) != 0) return false;
    confirmed_ = true;
    return true;
  }
  // The three helper buttons act in afterCommand and keep the dialog open.
  return id != kHotlistId && id != kChooseFileId && id != kAddId;
}

void UrlDialog::afterCommand(int32_t id, int32_t, int32_t) {
  if (id == kHotlistId) call(kUrlHotlist, kUrlId);
  if (id == kChooseFileId) call(kUrlChooseFile, kUrlId);
  if (id == kAddId) call(kUrlAddToHotlist, kUrlId);
}

bool run_url_dialog(win::HWND owner, const char* url, const char* target, bool image, UrlDialogCallback callback) {
  UrlDialog dialog(owner, url, target, image, callback);
  dialog.show(true);
  return dialog.confirmed();
}

void set_open_url_dialog_text(const char* text) {
  if (g_open) g_open->setUrlText(text);
}
