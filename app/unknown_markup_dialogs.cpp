/*
 * Gives the HTML loader one long-lived object to put its questions to, chosen anew at each call by
 * the batch mode. The import object passes both questions on and returns the answers unchanged.
 */
#include "app/unknown_markup_dialogs.h"

#include "app/app_state.h"
#include "app/import_command.h"

int ImportLoaderApplication::askUnknownElement(UnknownElementRecord& record,
                                               bool (*isElement)(const char* name, void* context), void* context) {
  return batch_loader_application().askUnknownElement(record, isElement, context);
}

int ImportLoaderApplication::askUnknownAttribute(UnknownAttributeRecord& record) {
  return batch_loader_application().askUnknownAttribute(record);
}

LoaderApplication& import_loader_application() {
  if (batch_mode()) return batch_loader_application();
  static ImportLoaderApplication application;
  return application;
}
