// What the save and export commands share: the writer's settings, the
// checks on a target, writing a file so that a failure never damages the
// file it replaces, backup copies and the free-space question (replaceable
// for tests), and the installation of the commands into the document
// windows' dispatcher.
#pragma once

#include <functional>
#include <string>

class DocWriter;
class DocumentObject;
class EditCommand;
class ObjectStream;
struct DispatchCall;

// "export_eol" compared exactly: "UNIX" 1, "MAC" 2, "MSDOS" 3, anything
// else 1.
int export_line_ends();

// Prolog flags, line length and line ends from the settings, the
// application's entity mapper; range export for a selection.
void set_up_export_writer(DocWriter& writer, bool range);

// An existing target that is not a regular file (a folder, a FIFO, a
// device) raises ExportFailure 2: writing it would fail or block.
void check_export_target(const char* path);

// Runs `write` on a stream into a new file beside the target and moves it
// over the target once complete.  Any failure travels on and leaves the
// target as it was.  `text` writes through a text-mode stream (line ends
// become CR LF as text files are written).
void write_file_replacing(const char* path, const std::function<void(ObjectStream&)>& write, bool text = false);

// The open window other than `window` whose file is the one at `path`
// (the same path, or another path of the same file); none when no other
// window holds it.
DocumentObject* other_window_of_file(const DocumentObject* window, const char* path);
// Saving under another open window's file would replace that page on disk
// and leave two windows holding one path, so that closing either loses a
// page: the save is refused with an error naming the file, and the silent
// cancel failure raised.  Nothing when no other window holds the file.
void refuse_other_windows_file(const DocumentObject* window, const char* path);

// The backup name of a path: its 8.3 form with "backup_ext" (".bak").
std::string backup_name_for(const char* path);
// "make_backup_file" (no by default).
bool backup_wanted();
// Copies the existing file to its backup name.  A failed copy asks whether
// to go on without a backup (SaveFailure 1); "Cancel" raises the silent
// cancel failure.  A file not yet on disk needs no copy.
void make_backup_copy(const char* path);

// The free bytes left after saving `bytes` over `path` (keeping a backup
// when one is named); -1 when unknown.  disk_space_after_save unless a test
// replaces it.
using DiskSpaceQuery = long long (*)(long long bytes, const char* path, const char* backup);
DiskSpaceQuery& disk_space_query();

// The save (save, save-as, dms-save, dms-saveas with a file) and export
// slots of the document windows' dispatcher: the HTML window's save keeps
// its page's form.
EditCommand* make_save_command(DispatchCall& call);
EditCommand* make_export_command(DispatchCall& call);
