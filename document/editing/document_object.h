// DocumentObject: the part of a document window that exists without any
// drawing: the command context of the document (its own parent: the
// undoable commands it makes go to its history), its undo history, the
// count of unsaved changes, the file path and title, the file held open
// for shared reading, and the document-management object of a document
// opened through document management.
//
// Invariants: the change count never goes below 0; the read descriptor is
// -1 or an open read-only descriptor on the current path holding a shared
// advisory lock (flock), so that another editor asking
// isHeldOpenElsewhere before writing the file is refused; it is closed
// whenever the path changes and before the file is written again.  Path,
// title and the document-management object are owned.
//
// The shell above (the application and the document frame) is reached
// through document_shell_hooks(); each hook is null until the shell
// installs it, and the operations that need a missing hook do nothing.
//
// Stored form: the path as a 32-bit length (0 for none) and its bytes,
// then the title the same way.
#pragma once

#include <cstdint>
#include <memory>

#include "document/command/command_context.h"
#include "document/command/undo_history.h"

class CommandRequest;
class EditCommand;

class DocumentFrame;  // the frame window of the views layer (opaque here)
class DocumentObject;

// A document opened through document management: the three calls the
// editor makes of the management link.
class DmsDocument {
 public:
  virtual ~DmsDocument();
  virtual void closeDocument() = 0;
  // Nonzero on failure.
  virtual int saveDocument() = 0;
  // The window title of the document; null for none.
  virtual const char* windowTitle() = 0;
  // The local copy the system handed out; null for none.
  virtual const char* localFile() const { return nullptr; }
};

void odma_close_document(DmsDocument* document);
int odma_save_document(DmsDocument* document);
const char* dms_window_title(DmsDocument* document);

// A document-management document held by a command until it hands it over:
// one not handed over is closed through the system and deleted.
struct DmsDocumentCloser {
  void operator()(DmsDocument* document) const {
    odma_close_document(document);
    delete document;
  }
};
using HeldDmsDocument = std::unique_ptr<DmsDocument, DmsDocumentCloser>;

struct DocumentShellHooks {
  DocumentFrame* (*frameUnderConstruction)() = nullptr;
  // Registers the context with the given application (null: the program's).
  void (*registerContext)(void* application, DocumentObject* context) = nullptr;
  void (*showFrame)(DocumentFrame* frame, bool show) = nullptr;
  bool (*frameHasView)(DocumentFrame* frame) = nullptr;
};
DocumentShellHooks& document_shell_hooks();

// The setting undo_limit (0 to 65535, default 30).
int32_t undo_limit_setting();

class DocumentObject : public CommandContext {
 public:
  // The limit of a group a script opens with group-commands.
  static constexpr int32_t kScriptGroupLimit = 1000;

  DocumentObject();
  // Takes the change count and the undo limit; frame, path, descriptor,
  // title and document-management object start empty.
  DocumentObject(const DocumentObject& other);
  DocumentObject& operator=(const DocumentObject&) = delete;
  ~DocumentObject() override;

  ObjectStream& write(ObjectStream& stream) override;
  ObjectStream& read(ObjectStream& stream) override;
  uint32_t streamSize(ObjectStream& stream) override;

  virtual void attachFrame();
  virtual void frameAttached() {}
  virtual void registerWithApplication(void* application);
  virtual const char* defaultFileName() { return nullptr; }
  // Attaches the frame, takes the path (else the default file name, else
  // "Untitled"), the document-management object and the path.
  virtual void setFileAndTitle(const char* path, DmsDocument* dms);
  virtual void showFrame(bool show);
  virtual bool hasFrameView();
  // Nothing for the same text object; otherwise closes the held file and
  // stores a copy (null allowed).
  virtual void setFilePath(const char* path);
  // The path, or "" when there is none.
  virtual const char* filePath() const;
  virtual void setTitle(const char* title);
  // The own title, else the file-name part of the path; null without both.
  virtual const char* title() const;
  void incrementChanges() override { addChanges(1); }
  void decrementChanges() override { addChanges(-1); }

  void addChanges(int32_t n);
  void setChangeCount(int32_t n);
  int32_t changeCount() const { return changes_; }
  bool isModified() const { return history_.isGrouping(); }

  // The held file: lockFile opens the path read-only with a shared lock
  // (nothing held when that fails, no message); closeFile releases it.
  void lockFile();
  void closeFile();
  void takeFileHandle(DocumentObject& other);
  int fileHandle() const { return fd_; }
  bool holdsFile() const { return fd_ >= 0; }
  // Whether some editor holds the file open (a shared lock is present): a
  // save must refuse to overwrite it.
  static bool isHeldOpenElsewhere(const char* path);

  void addToHistory(EditCommand* command) { history_.add(command); }
  // Commits every done command and discards the redoable ones.
  void commitHistory();
  // Releases every command of the history, open groups included (before
  // the document the commands work on goes).
  void releaseHistory();
  UndoHistory& history() { return history_; }
  UndoHistory* undoHistory() override { return &history_; }
  // Opens a nested history inside the innermost open one.
  UndoHistory* beginCommandGroup(int32_t limit) { return history_.beginGroup(limit); }
  // Closes the innermost open group (nothing when none is open); answers
  // the history when kept.
  UndoHistory* endCommandGroup(bool keep) { return history_.isGrouping() ? history_.endGroup(keep) : nullptr; }

  // undo, redo and commit with a count (a pointer argument to a 32-bit
  // count, or the script's next argument, else 1), group-commands (limit
  // 1000) and end-command-group; each answers the handled marker.  Nothing
  // to undo, redo or commit is the silent cancel failure.  While a group
  // is open, redo reaches only that group's own undone commands.
  EditCommand* commandForRequest(CommandRequest& request) override;
  bool typeCharacter(char, bool) override { return true; }

  void setDmsDocument(DmsDocument* dms);
  DmsDocument* dmsDocument() const { return dms_; }
  DmsDocument* detachDmsDocument();
  void dropDmsDocument();
  void titleFromDms();
  // Raises the silent cancel failure without a usable object (none given
  // and none held, or saving it fails); otherwise attaches the given one or
  // retitles from the held one.
  void checkDmsDocument(DmsDocument* dms);

  DocumentFrame* frame() const { return frame_; }

 private:
  static char* copyText(const char* text);
  static void writeText(ObjectStream& stream, const char* text);
  static char* readText(ObjectStream& stream);

  int32_t changes_ = 0;
  UndoHistory history_;
  DocumentFrame* frame_ = nullptr;
  char* path_ = nullptr;
  int fd_ = -1;
  char* title_ = nullptr;
  DmsDocument* dms_ = nullptr;
};
