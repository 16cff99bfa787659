// The property dialogs' part in the program's wiring: the form-control
// dialogs of the HTML window, the Image Properties dialog of the image
// commands, the applet dialog of edit-applet-params and
// insert-java-applet, and the applet markup of a dropped class file.
// Called wherever install_proofing() is; a second call changes nothing.
#pragma once

void install_property_dialogs();
