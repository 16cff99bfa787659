// The foundation's services: every table through which the foundation
// reaches the layers above it, grouped by subject, with the defaults a
// program without a shell runs on.  The program's installer
// (app/program/program_installer.h) fills them; each subject keeps its accessor
// beside its type (app_services(), window_services(), script_obj_hooks()).
#pragma once

#include "libnvlocal/app_services.h"
#include "libnvlocal/script_obj.h"
#include "libnvlocal/url.h"
#include "libnvlocal/window_placement.h"

struct NvlocalServices {
  // Alerts, questions, error reports, interpreter messages, import progress
  // and the rules-file chooser.
  AppServices app = default_app_services();
  // The windows the placement helpers ask about (filled by the platform).
  WindowServices windows = default_window_services();
  // The interpreter's part in the script objects (filled by the
  // interpreter when it starts).
  ScriptObjHooks scriptObjects;
  // The active document window's base address and the relative-URL
  // setting the URL helpers ask for.
  UrlServices urls;
};

NvlocalServices& nvlocal_services();
