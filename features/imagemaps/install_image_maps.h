// Fills the image-map entries of the HTML window's dispatcher, the HTML
// window's main pane, the event loop's hook that hands the image map
// editor its keys, and the editor's Image Map Options dialog.
#pragma once

void install_image_maps();
