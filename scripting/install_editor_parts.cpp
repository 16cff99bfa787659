#include "scripting/install_editor_parts.h"

#include "app/program/program_installer.h"
#include "features/controls/install_outside_controls.h"
#include "features/controls/install_property_dialogs.h"
#include "features/frames/install_frame_editor.h"
#include "features/imagemaps/install_image_maps.h"
#include "features/tables/install_table_editor.h"
#include "proofing/install_proofing.h"
#include "scripting/install_scripting.h"

// Services first (the commands and dialogs below register into them),
// scripting last: it fills the script hooks over everything installed
// before it.
void install_editor_parts() {
  install_program_services();
  install_table_commands();
  install_image_maps();
  install_outside_controls();
  install_frame_editor();
  install_property_dialogs();
  install_proofing();
  install_scripting();
}
