// The HTML dispatcher's rows of links: begin-link (10) and
// insert-name-location (225) name an anchor (the link-name dialog without
// an argument), connect-link (37) links to the pending link start (the
// link-target dialog without an argument), show-inline-images (398)
// toggles the window's images.
#pragma once

struct HtmlDispatchCall;
class EditCommand;

EditCommand* name_anchor_row(HtmlDispatchCall& call);
EditCommand* connect_link_row(HtmlDispatchCall& call);
EditCommand* show_inline_images_row(HtmlDispatchCall& call);
