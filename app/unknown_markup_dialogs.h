// The questions the HTML loader asks about markup its rules do not
// declare, answered for an import: in batch mode the loader's defaults
// (nobody is there to ask), otherwise the program's own questions.
#pragma once

#include "document/html_loader_unknown_markup.h"

class ImportLoaderApplication : public LoaderApplication {
 public:
  int askUnknownElement(UnknownElementRecord& record, bool (*isElement)(const char* name, void* context),
                        void* context) override;
  int askUnknownAttribute(UnknownAttributeRecord& record) override;
};
