/*
 * Keeps named marks in a document and carries them through removal and return of their text. The
 * list owns its bookmarks and finds them by name or by pointer. When a listed mark's root changes,
 * it saves its name and the document's root and reports to the window that it left; on coming back
 * to that root it offers itself again under the saved name. The list is streamed as a name table
 * followed by one place per name.
 */
#include "views/docwindow/bookmark_list.h"

#include "document/tree/doc_location.h"
#include "document/model/document.h"
#include "document/tree/doc_root_node.h"
#include "document/tree/node_stream_checks.h"
#include "libnvlocal/catch_frame.h"
#include "libnvlocal/name_table.h"
#include "libnvlocal/object_stream.h"
#include "views/docwindow/doc_view.h"

namespace {

constexpr uint16_t kPayload = 4;

// The names as the stored name table holds them.
void fill_names(NameTable& table, const BookmarkList& list) {
  for (int i = 0; i < list.count(); ++i) table.add(list.nameAt(i).c_str());
}

}  // namespace

// A mark travels with its text when the text leaves the tree.
Bookmark::Bookmark(CaretView* view) : ViewWalker(view, 0), window_(dynamic_cast<DocView*>(view)) {
  setMarkFlag(true);
}

Bookmark::Bookmark(const DocLocation& at, CaretView* view)
    : ViewWalker(fromLocation(at, view, 0)), window_(dynamic_cast<DocView*>(view)) {
  setMarkFlag(true);
}

Bookmark::Bookmark(const Bookmark& other)
    : ViewWalker(other), window_(other.window_), registered_(false), homeRoot_(other.homeRoot_),
      savedName_(other.savedName_) {
  // The copy starts unregistered. Copied from a listed mark, it takes that mark's name and the
  // document's root, so it can register under that name if it later enters the tree.
  if (window_ && other.registered_) {
    BookmarkList* list = window_->bookmarkTable();
    int index = list->indexOf(&other);
    if (index >= 0) savedName_ = list->nameAt(index);
    homeRoot_ = window_->document() ? window_->document()->root() : nullptr;
  }
  if (window_ && !savedName_.empty()) window_->noteBookmarkAway(this);
}

Bookmark::~Bookmark() {
  if (window_ && !registered_) window_->noteBookmarkBack(this);
}

void Bookmark::onRootChanged(DocRootNode*) {
  if (!window_) return;
  if (registered_) {
    BookmarkList* list = window_->bookmarkTable();
    int index = list->indexOf(this);
    // Not listed (a command holds it): not the list's to follow.
    if (index < 0 || !window_->document()) return;
    // The name is looked up while the mark is still listed, since only the list holds it until
    // now.
    savedName_ = list->nameAt(index);
    homeRoot_ = window_->document()->root();
    registered_ = false;
    window_->bookmarkLeft(this, savedName_);
    return;
  }
  // Only a mark with a saved name that is back under its home root goes on; moves between other
  // roots change nothing.
  if (savedName_.empty() || root() != homeRoot_) return;
  std::string name;
  name.swap(savedName_);
  registered_ = true;
  // When the window refuses the mark it stays unregistered, and with its saved name already used
  // up, later root changes leave it alone.
  if (!window_->bookmarkReturned(this, name)) registered_ = false;
}

int BookmarkList::set(Bookmark* bookmark, const std::string& name) {
  // Answers -1 for a null mark, an empty name or a name in use; the mark then still belongs to the
  // caller.
  if (!bookmark || name.empty() || find(name)) return -1;
  // Room is made before the list takes ownership, so a failed allocation leaves the mark with the
  // caller.
  if (entries_.size() == entries_.capacity()) entries_.reserve(entries_.size() + kGrowthStep);
  entries_.push_back(Entry{name, std::unique_ptr<Bookmark>(bookmark)});
  return count() - 1;
}

Bookmark* BookmarkList::take(const std::string& name) {
  for (auto it = entries_.begin(); it != entries_.end(); ++it) {
    if (it->name != name) continue;
    // Ownership passes to the caller; without the release, erasing the entry would delete the
    // mark.
    Bookmark* taken = it->bookmark.release();
    entries_.erase(it);
    return taken;
  }
  return nullptr;
}

bool BookmarkList::takeObject(const Bookmark* bookmark) {
  int i = indexOf(bookmark);
  if (i < 0) return false;
  (void)entries_[static_cast<size_t>(i)].bookmark.release();
  entries_.erase(entries_.begin() + i);
  return true;
}

Bookmark* BookmarkList::find(const std::string& name) const {
  for (const Entry& e : entries_)
    if (e.name == name) return e.bookmark.get();
  return nullptr;
}

Bookmark* BookmarkList::at(int index) const {
  return index >= 0 && index < count() ? entries_[static_cast<size_t>(index)].bookmark.get() : nullptr;
}

int BookmarkList::indexOf(const Bookmark* bookmark) const {
  for (int i = 0; i < count(); ++i)
    if (entries_[static_cast<size_t>(i)].bookmark.get() == bookmark) return i;
  return -1;
}

void BookmarkList::write(ObjectStream& stream) const {
  NameTable names(kPayload, 0);
  fill_names(names, *this);
  names.write(stream);
  // Places are written in the order of the name table, which need not be the list's, because read
  // pairs them with names by position.
  for (uint16_t i = 0; i < names.count(); ++i) find(names.nameAt(i))->write(stream);
}

uint32_t BookmarkList::streamSize(ObjectStream& stream) const {
  NameTable names(kPayload, 0);
  fill_names(names, *this);
  uint32_t size = names.streamSize(stream);
  for (const Entry& e : entries_) size += e.bookmark->streamSize(stream);
  return size;
}

void BookmarkList::read(ObjectStream& stream, CaretView* view, DocRootNode* root) {
  NameTable names(kPayload, 0);
  names.read(stream);
  if (failure_pending()) return;
  // Everything is read into a local list first. A failure part way returns with the present list
  // untouched and the marks read so far deleted.
  BookmarkList read;
  for (uint16_t i = 0; i < names.count(); ++i) {
    DocLocation place(root, 0, 0);
    place.read(stream);
    if (failure_pending()) return;
    auto mark = std::make_unique<Bookmark>(place, view);
    // Names of a table are distinct, so each is taken.
    if (read.set(mark.get(), names.nameAt(i)) >= 0) (void)mark.release();
  }
  // The former bookmarks end up in the local list and are deleted with it on return.
  entries_.swap(read.entries_);
}
