// PropertyPageBase: a registry dialog whose window is a property panel
// made by the builder library (panel number = the page's registry
// number).  Updating hands the page's current data to the panel; applying
// the panel issues the page's command with the panel's data as pointer
// argument; closing the panel takes the page off the main frame's list of
// modeless dialogs.
#pragma once

#include <cstdint>
#include <memory>

#include "gui/toolkit/dialog_base.h"

// The data a page hands to its panel; pages derive their own records.
class PropertyPageData {
 public:
  virtual ~PropertyPageData();
};

class PropertyPageBase : public DialogBase {
 public:
  // Asks the builder library for panel `page` on the main window; its
  // window becomes the page's.
  PropertyPageBase(int32_t page, win::HWND owner, int16_t command);
  ~PropertyPageBase() override;

  // True: joins the modeless list, updates and shows the panel; false:
  // hides the panel and leaves the list.
  void show(bool flag) override;
  // collectData handed to the panel's set-data operation.
  void update(int flag) override;
  // Issues the page's command with the data as pointer argument through
  // the dispatcher context; answers whether it was handled.
  virtual bool apply(void* data);
  // None in the base.
  virtual std::unique_ptr<PropertyPageData> collectData();
  // The panel closed.
  void closed();

  int32_t pageNumber() const { return page_; }
  int16_t commandNumber() const { return command_; }

  // The live page of a panel number (the newest when there are several).
  static PropertyPageBase* pageOf(int32_t page);

 private:
  int32_t page_;
  int16_t command_;
};

// The builder library's panel call-backs, handed over by the shell at
// start-up: they reach apply and closed of the page.
void property_page_applied(int panel, void* data);
void property_page_closed(int panel);
