// The generic tree walk of DocLocation and the element search.
#include "document/doc_location.h"

#include "document/doc_node.h"

// These default call-backs never ask a walk to stop: true means go on, and kDescend means go into
// the child.
bool DocLocation::onTextRun(const char*, uint32_t) { return true; }
bool DocLocation::onNonTextRun(DocNode*, uint32_t, uint32_t) { return true; }
int DocLocation::onEnterNode(DocNode*) { return walk_answer::kDescend; }
bool DocLocation::onLeaveNode(DocNode*) { return true; }
void DocLocation::onScanEnd(bool) {}
int DocLocation::filterNode(DocNode* node) { return skip_element_filter(node); }
void DocLocation::scanText(bool, bool, bool, bool) {}
bool DocLocation::textRunCallback(uint32_t, uint32_t, bool) { return true; }
bool DocLocation::findElementInList(const uint16_t*, uint32_t, bool) { return false; }
// The answer is the same for every node, so the default filterNode above never reports a match.
int skip_element_filter(DocNode*) { return filter_answer::kLookInside; }
