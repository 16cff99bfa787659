#include "libnvlocal/nvlocal_services.h"

NvlocalServices& nvlocal_services() {
  static NvlocalServices services;
  return services;
}

AppServices& app_services() { return nvlocal_services().app; }
WindowServices& window_services() { return nvlocal_services().windows; }
ScriptObjHooks& script_obj_hooks() { return nvlocal_services().scriptObjects; }
