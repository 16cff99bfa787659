#include "features/controls/install_outside_controls.h"

#include "app/links/drop_markup.h"
#include "features/controls/container_support.h"
#include "features/controls/control_file_drop.h"
#include "features/controls/design_time_controls.h"
#include "features/offers/offers.h"
#include "views/html/html_view.h"

void install_outside_controls() {
  controls::installContainerSupport();
  html_view_hooks().wrapDesignerControls = controls::wrapDesignerControls;
  drop_markup_services().objectTagForOcxFile = controls::objectTagForOcxFile;
  // The requests of insert-ole-control, insert-dtc-control,
  // insert-database-connector-wizard, edit-object-params and
  // edit-dtc-properties need the container: their entries stay empty, so
  // those requests are refused and their items grey.
  offers::installOffers();
}
