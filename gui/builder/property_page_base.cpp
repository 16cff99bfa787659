/*
 * Ties a dialog page to a builder panel that shares its number. Showing or updating a page passes
 * collectData's result down to the panel; the panel's apply and close call-backs come back with a
 * number, which pageOf turns into a live page through a list shared by the pages.
 */
#include "gui/builder/property_page_base.h"

#include <algorithm>
#include <vector>

#include "document/command/command_dispatch.h"
#include "document/command/command_request.h"
#include "gui/builder/builder_library.h"
#include "gui/toolkit/run_command.h"
#include "gui/toolkit/shell_link.h"

PropertyPageData::~PropertyPageData() = default;

namespace {

std::vector<PropertyPageBase*>& live_pages() {
  static std::vector<PropertyPageBase*> pages;
  return pages;
}

}  // namespace

PropertyPageBase::PropertyPageBase(int32_t page, win::HWND owner, int16_t command)
    : DialogBase("", owner, nullptr, nullptr, page, false), page_(page), command_(command) {
  setHandle(builder_library().createPanel(main_window(), page));
  live_pages().push_back(this);
}

PropertyPageBase::~PropertyPageBase() {
  auto& pages = live_pages();
  // Unlisted first, so a call-back arriving during the teardown below no longer finds this page.
  pages.erase(std::remove(pages.begin(), pages.end(), this), pages.end());
  // The window is the builder's panel: it stays the library's.
  if (handle()) {
    builder_library().hidePanel(page_);
    remove_modeless_dialog(handle());
    setHandle(win::HWND());
  }
}

PropertyPageBase* PropertyPageBase::pageOf(int32_t page) {
  auto& pages = live_pages();
  // Searched from the back, where the constructor appends, so the newest page wins.
  for (auto it = pages.rbegin(); it != pages.rend(); ++it)
    if ((*it)->page_ == page) return *it;
  return nullptr;
}

void PropertyPageBase::show(bool flag) {
  if (flag) {
    if (handle()) add_modeless_dialog(handle());
    // Filled before it is shown, so the panel doesn't appear with old values.
    update(1);
    builder_library().showPanel(page_);
  } else {
    builder_library().hidePanel(page_);
    if (handle()) remove_modeless_dialog(handle());
  }
}

void PropertyPageBase::update(int /*flag*/) {
  std::unique_ptr<PropertyPageData> data = collectData();
  // The data dies when this method returns; a panel must copy what it wants to keep, and must
  // accept null.
  builder_library().setPanelData(page_, data.get());
}

bool PropertyPageBase::apply(void* data) {
  CommandRequest request(command_, data);
  return dispatch_command(dispatcher_context(), request);
}

std::unique_ptr<PropertyPageData> PropertyPageBase::collectData() { return nullptr; }

void PropertyPageBase::closed() {
  if (handle()) remove_modeless_dialog(handle());
}

void property_page_applied(int panel, void* data) {
  if (PropertyPageBase* page = PropertyPageBase::pageOf(panel)) page->apply(data);
}

void property_page_closed(int panel) {
  if (PropertyPageBase* page = PropertyPageBase::pageOf(panel)) page->closed();
}
