/*
 * Hands a command's new menu text straight to the shell hook.
 */
#include "views/text_doc_view.h"

#include "views/view_shell_hooks.h"

void TextDocView::setMenuItemString(int16_t command, const char* text) { view_set_menu_item_text(command, text); }
