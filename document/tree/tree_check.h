// The integrity check of a document tree: one call says whether a subtree
// is sound.  Checked for every node below `top`: parent and sibling links
// agree, indexes strictly increase along each sibling chain, in a
// text-bearing parent each child stands on a NUL of the text inside it and
// the text holds exactly one NUL per child, and kinds that are leaves
// (references, affixes, typing nodes) have no children.
#pragma once

#include <string>

class DocNode;

// Empty when sound; otherwise a description of the first fault found.
std::string check_tree(const DocNode* top);
