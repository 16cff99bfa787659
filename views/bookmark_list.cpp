/*
 * Holds named bookmarks in the order they were added and owns them until take or takeObject
 * releases one to the caller. Lookups scan from the front, and removing an entry moves later
 * indexes down by one.
 */
#include "views/bookmark_list.h"

int BookmarkList::set(Bookmark* bookmark, const std::string& name) {
  // On -1 nothing was stored, so the bookmark still belongs to the caller. Names stay unique
  // because a used one is refused.
  if (!bookmark || name.empty() || find(name)) return -1;
  if (entries_.size() == entries_.capacity()) entries_.reserve(entries_.size() + kGrowthStep);
  entries_.push_back(Entry{name, std::unique_ptr<Bookmark>(bookmark)});
  return count() - 1;
}

Bookmark* BookmarkList::take(const std::string& name) {
  for (auto it = entries_.begin(); it != entries_.end(); ++it) {
    if (it->name != name) continue;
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
  // The pointer was released just before, so erasing the entry does not delete the bookmark.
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
