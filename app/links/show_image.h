// show-image in an HTML window: the image at the selection in a viewer.
//
// With a viewer (the Viewers dialog's "View", or a script), the dialog is
// dismissed with that viewer selected, the status line says "Launching
// <viewer> with <image>" while the viewer starts on the image's address
// as seen from the page, and a viewer that cannot start gets its
// alert.  With another argument (the dialog's "Add...") the viewer chooser
// runs; without one, the chooser runs when the list is empty and the
// Viewers dialog is shown.  Every case answers the handled marker.
#pragma once

struct HtmlDispatchCall;
class EditCommand;

EditCommand* show_image_command(HtmlDispatchCall& call);
