// Elements that can hold no content and so have no end tag: those whose
// type is declared EMPTY, and any element carrying a content reference.
// The writer writes no end tag for them, the tag view draws none, and the
// rules checker lets nothing into them.
#pragma once

class DocNode;
class EditableRules;

// With the element type's declared content code already looked up.
bool has_no_end_tag(const DocNode* node, int declaredContent);
// Looking the declared content up in the rules (no rules: only a content
// reference counts).
bool has_no_end_tag(const DocNode* node, const EditableRules* rules);
