// The HTML dispatcher's rows of block structure: change-block (16) and
// the rows whose commands change the blocks around the caret.
#pragma once

struct HtmlDispatchCall;
class EditCommand;

// change-block: list to non-list and back go to the list requests
// (list-promote, list-demote with the name); between two lists or two
// other blocks ChangeBlockCommand; without a block the element is
// inserted (an empty selection) or surrounds the selection, else a beep.
EditCommand* change_block_row(HtmlDispatchCall& call);
