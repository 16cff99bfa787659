/*
 * Keeps a document's file, title, management object and undo history together and answers the
 * requests that act on that history. Changing the path closes the held descriptor first, and the
 * new file stays unlocked until lockFile is called. The title is taken from the management object
 * when one is attached, and without a title the path's file name stands in. Undo, redo and commit
 * requests pass through commandForRequest to the history, which reports changes back to this
 * object as its owner.
 */
#include "document/editing/document_object.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "document/command/command_dispatch.h"
#include "document/command/command_request.h"
#include "document/command/command_shell_hooks.h"
#include "document/command/edit_command.h"
#include "h/command_numbers.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "libnvlocal/memory.h"
#include "libnvlocal/object_stream.h"
#include "libnvlocal/path_utils.h"
#include "libnvlocal/rc_readers.h"
#include "libpsi/arg_cursor.h"

DmsDocument::~DmsDocument() = default;

void odma_close_document(DmsDocument* document) {
  if (document) document->closeDocument();
}

int odma_save_document(DmsDocument* document) { return document ? document->saveDocument() : 1; }

const char* dms_window_title(DmsDocument* document) { return document ? document->windowTitle() : nullptr; }

int32_t undo_limit_setting() { return getrc_int_bounded("undo_limit", 30, 0, 65535); }

DocumentObject::DocumentObject() : history_(this, undo_limit_setting()) { setParent(this); }

// The history starts empty with the other's limit, while the change count is copied: a copy of a
// document with 3 changes reports 3 and has nothing to undo.
DocumentObject::DocumentObject(const DocumentObject& other)
    : CommandContext(other), changes_(other.changes_), history_(this, other.history_.undoLimit()) {
  setParent(this);
}

DocumentObject::~DocumentObject() {
  closeFile();
  local_free(path_);
  local_free(title_);
  // dropDmsDocument leaves the title alone, so it can run after title_ is freed;
  // setDmsDocument(nullptr) could free the title a second time.
  dropDmsDocument();
}

void DocumentObject::attachFrame() {
  auto source = document_shell_hooks().frameUnderConstruction;
  frame_ = source ? source() : nullptr;
}

void DocumentObject::registerWithApplication(void* application) {
  if (auto hook = document_shell_hooks().registerContext) hook(application, this);
}

void DocumentObject::showFrame(bool show) {
  auto hook = document_shell_hooks().showFrame;
  if (hook && frame_) hook(frame_, show);
}

bool DocumentObject::hasFrameView() {
  auto hook = document_shell_hooks().frameHasView;
  return hook && frame_ && hook(frame_);
}

void DocumentObject::setFileAndTitle(const char* path, DmsDocument* dms) {
  attachFrame();
  frameAttached();
  // The default name is asked for only after the frame is attached and frameAttached has run, so
  // an override may rely on both.
  if (!path) path = defaultFileName();
  if (!path) path = "Untitled";
  setDmsDocument(dms);
  setFilePath(path);
}

char* DocumentObject::copyText(const char* text) {
  if (!text) return nullptr;
  char* copy = local_strdup(text);
  raise_if_null(copy);
  return copy;
}

void DocumentObject::setFilePath(const char* path) {
  // Compares addresses, not text: passing the stored path back in would otherwise free it before
  // it is copied. Equal text at another address still closes the file and is copied.
  if (path && path == path_) return;
  closeFile();
  local_free(path_);
  // Cleared before copying because a failed allocation can leave through raise_if_null, and the
  // destructor would then free the old path again.
  path_ = nullptr;
  path_ = copyText(path);
}

const char* DocumentObject::filePath() const { return path_ ? path_ : ""; }

void DocumentObject::setTitle(const char* title) {
  if (title && title == title_) return;
  local_free(title_);
  title_ = nullptr;
  title_ = copyText(title);
}

const char* DocumentObject::title() const {
  if (title_) return title_;
  return path_ ? file_name_part(path_) : nullptr;
}

void DocumentObject::addChanges(int32_t n) { setChangeCount(changes_ + n); }

// Clamping forgets the excess: from 2, adding -3 gives 0, and a following +1 gives 1.
void DocumentObject::setChangeCount(int32_t n) { changes_ = n < 0 ? 0 : n; }

void DocumentObject::lockFile() {
  closeFile();
  if (!path_) return;
  int fd = ::open(path_, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  // A writer holding the file exclusively refuses the shared open, as a
  // share-read open fails on a file open for writing.
  if (::flock(fd, LOCK_SH | LOCK_NB) != 0) {
    ::close(fd);
    return;
  }
  fd_ = fd;
}

void DocumentObject::closeFile() {
  if (fd_ < 0) return;
  // close may change errno, so a caller still reporting an earlier error gets its own value back.
  int keep = errno;
  ::close(fd_);  // releases the lock
  errno = keep;
  fd_ = -1;
}

void DocumentObject::takeFileHandle(DocumentObject& other) {
  // Without this check, closeFile would close the very descriptor about to be taken.
  if (&other == this) return;
  closeFile();
  // The flock lock belongs to the open file, so it moves with the descriptor without being
  // released. The path does not move with it.
  fd_ = other.fd_;
  other.fd_ = -1;
}

bool DocumentObject::isHeldOpenElsewhere(const char* path) {
  if (!path || !*path) return false;
  int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  // An exclusive lock is refused while anyone holds a shared or exclusive one, including this
  // process through another descriptor, so a document's own lockFile counts too. Other flock
  // errors answer false. Closing the descriptor drops the probe's lock.
  bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  ::close(fd);
  return held;
}

void DocumentObject::releaseHistory() {
  while (history_.isGrouping()) {
    UndoHistory* group = history_.endGroup(true);
    // A history's destructor releases the done commands of its enclosing histories first; cutting
    // the link limits the deletion to the group's own commands.
    group->setEnclosing(nullptr);
    delete group;
  }
  // Runs only once no group is open, because commit and discardRedo act on the innermost open
  // history.
  commitHistory();
}

void DocumentObject::commitHistory() {
  history_.commit(history_.undoCount());
  history_.discardRedo(-1);
}

void DocumentObject::setDmsDocument(DmsDocument* dms) {
  // Attaching the held object again must not close and delete it.
  if (dms == dms_) return;
  dropDmsDocument();
  dms_ = dms;
  if (dms_)
    titleFromDms();
  else
    setTitle(nullptr);
}

void DocumentObject::dropDmsDocument() {
  DmsDocument* dms = dms_;
  // Cleared before closing, so code reached from closeDocument finds no object that is about to be
  // deleted.
  dms_ = nullptr;
  if (!dms) return;
  odma_close_document(dms);
  delete dms;
}

DmsDocument* DocumentObject::detachDmsDocument() {
  DmsDocument* dms = dms_;
  dms_ = nullptr;
  // The title came from the departing object, so the path's file name replaces it. The caller now
  // owns the returned object, still open.
  setTitle(path_ ? file_name_part(path_) : nullptr);
  return dms;
}

void DocumentObject::titleFromDms() { setTitle(dms_window_title(dms_)); }

void DocumentObject::checkDmsDocument(DmsDocument* dms) {
  DmsDocument* usable = dms ? dms : dms_;
  // The given object is saved before it is attached; when that fails it is not taken over and the
  // held one stays.
  if (!usable || odma_save_document(usable) != 0) {
    raise_failure(&cancel_failure());
    return;
  }
  if (dms)
    setDmsDocument(dms);
  else
    titleFromDms();
}

void DocumentObject::writeText(ObjectStream& stream, const char* text) {
  auto n = static_cast<uint32_t>(text ? std::strlen(text) : 0);
  stream.put(n);
  if (n) stream.putArray(text, n);
}

char* DocumentObject::readText(ObjectStream& stream) {
  uint32_t n = 0;
  stream.get(&n);
  // Length 0 reads back as null, so an empty text that was stored returns as no text.
  if (n == 0) return nullptr;
  // Checked before allocating, so a damaged length does not ask for memory the stream cannot fill.
  if (!stream.checkAvailable(n)) return nullptr;
  auto* text = static_cast<char*>(local_alloc(n + 1));
  raise_if_null(text);
  stream.getArray(text, n);
  text[n] = '\0';
  return text;
}

ObjectStream& DocumentObject::write(ObjectStream& stream) {
  writeText(stream, path_);
  writeText(stream, title_);
  return stream;
}

ObjectStream& DocumentObject::read(ObjectStream& stream) {
  char* path = readText(stream);
  char* title = nullptr;
  // Both texts are read before any member changes. If reading the title fails, the handler frees
  // the new path, which nothing else owns yet.
  catch_frame([&] { title = readText(stream); }, [&] { local_free(path); });
  closeFile();
  local_free(path_);
  local_free(title_);
  path_ = path;
  title_ = title;
  return stream;
}

uint32_t DocumentObject::streamSize(ObjectStream&) {
  auto length = [](const char* text) { return static_cast<uint32_t>(text ? std::strlen(text) : 0); };
  // The 8 bytes are the two 32-bit lengths: path "a.txt" without a title takes 8 + 5 + 0 = 13.
  // Must match what write puts out.
  return 8 + length(path_) + length(title_);
}

namespace {

// The command undo, redo and commit stand for in the hooks: made once, never
// run or released.
EditCommand& shared_request_command() {
  static EditCommand command(cmd::kUndo, nullptr);
  return command;
}

// A null count pointer means 1, as does a request with neither a pointer nor a script cursor.
int32_t request_count(CommandRequest& request) {
  if (request.argType() == arg_kind::kPointer) {
    auto* count = static_cast<const int32_t*>(request.argPointer());
    return count ? *count : 1;
  }
  if (ArgCursor* cursor = request.argCursor()) {
    int32_t n = cursor->getInt();
    cursor->finish();
    return n;
  }
  return 1;
}

// The silent refusal; null for a caller without a catch frame.
EditCommand* cancel() {
  raise_failure(&cancel_failure());
  return nullptr;
}

void finish_arguments(CommandRequest& request) {
  if (ArgCursor* cursor = request.argCursor()) cursor->finish();
}

// The application's busy state (the main frame's wait cursor, shown at
// once) around undo and redo: putting a large change back takes a while,
// and a step brings up no dialog that the busy state would stand in the
// way of.  A failure ends it too.
class ApplicationBusy {
 public:
  // The application is looked up once, so the busy state is ended on the same object that began
  // it.
  ApplicationBusy() : application_(application_context()) {
    if (application_) application_->showBusy(true);
  }
  ~ApplicationBusy() {
    if (application_) application_->showBusy(false);
  }
  ApplicationBusy(const ApplicationBusy&) = delete;
  ApplicationBusy& operator=(const ApplicationBusy&) = delete;

 private:
  CommandContext* application_;
};

}  // namespace

EditCommand* DocumentObject::commandForRequest(CommandRequest& request) {
  int16_t number = request.commandNumber();
  switch (number) {
    case cmd::kUndo:
    case cmd::kRedo:
    case cmd::kCommit: {
      EditCommand& shared = shared_request_command();
      // The hooks see which request is running by this number, so it is set before the first of
      // them.
      shared.setCommandNumber(number);
      bool hooked = number != cmd::kCommit;
      if (hooked && !preCommandHook(&shared, request)) return cancel();
      int32_t n = request_count(request);
      // Reading a bad count can leave a failure pending; stopping here keeps the history
      // untouched.
      if (failure_pending()) return nullptr;
      UndoHistory* open = history_.innermost();
      if (number == cmd::kCommit) {
        if (history_.undoCount() <= 0) return cancel();
        history_.commit(n);
      } else if (number == cmd::kRedo) {
        // An open group redoes its own undone commands only: the enclosing
        // history's would be redone over the changes made inside the group.
        if (open->redoCount() <= 0) return cancel();
        ApplicationBusy busy;
        open->redo(n);
      } else {
        if (history_.undoCount() <= 0) return cancel();
        ApplicationBusy busy;
        history_.undo(n);
      }
      // The busy object lives in its branch's block, so the busy state has already ended when this
      // hook runs.
      if (hooked) postCommandHook(&shared, request);
      return handled_command();
    }
    case cmd::kEndCommandGroup:
      finish_arguments(request);
      endCommandGroup(false);
      return handled_command();
    case cmd::kGroupCommands:
      finish_arguments(request);
      beginCommandGroup(kScriptGroupLimit);
      return handled_command();
    default:
      // Null without a pending failure means the request was not handled here, unlike the null
      // from cancel.
      return nullptr;
  }
}
