// The HTML window's table attribute commands, handed to its dispatcher
// through html_command_entries(): edit-table and insert-table with their
// page records (or a script's arguments), and the three size commands the
// border drags send.  Installed by install_table_editor(), with the
// Insert Table and Table Properties pages.
#pragma once

void install_html_table_commands();
