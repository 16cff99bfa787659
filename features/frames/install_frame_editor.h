// Fills the Frame Editor subject of commands_services() with the frame
// model and the Frame Editor dialog, so that the HTML window's
// edit-frames reads a page's FRAMESET into the model, shows the editor and
// writes the model back.
#pragma once

void install_frame_editor();
