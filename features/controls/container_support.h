// The editor's side of the control container.
//
// ActiveX and design-time controls are components that a container
// library hosts; no such library exists on this system, and hosting one
// would run whatever code a page's CLASSID names.  The container is
// therefore never loaded: every operation that needs a live control
// answers as the container's absence asks (no class id, requests left
// unhandled), while what reads only the page (an OBJECT's size) works.
#pragma once

#include <string>

class DocNode;
class HtmlView;

namespace controls {

// Always false here: no container is ever loaded.
bool isOcxSupportLoaded();

// The class id of the nearest OBJECT at or above the node; needs the
// container, so false here.
bool getObjectClassId(HtmlView& view, DocNode* node, std::string* classId);
// WIDTH and HEIGHT of the nearest OBJECT at or above the node, each read
// as a leading decimal number; true only when both read.
bool getControlSize(HtmlView& view, DocNode* node, int* width, int* height);

// The error alerts of a control that cannot be made.
void reportControlInstanceFailed(HtmlView& view);
void reportControlNotCreated(HtmlView& view);

// Fills the control services of the object commands with the above.
void installContainerSupport();

}  // namespace controls
