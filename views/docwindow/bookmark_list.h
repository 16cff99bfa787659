// Bookmark and BookmarkList: the document window's named places.
//
// A Bookmark is a view walker that the document root keeps up to date
// across edits while it is in the root's watch list.  The BookmarkList is
// the window's name table of them; it owns its bookmarks.  A name is
// refused (set answers -1) when it is empty or already taken, so a stored
// bookmark is never replaced behind the watch list's back.
//
// Stored form: the names as a name table (records of a 4-byte name offset
// and a 4-byte zero where the bookmark's address was, in name order, then
// the names), then each record's bookmark as a location, in the table's
// order.  Reading makes each bookmark for the window on the given root;
// a damaged list raises the file-format failure and leaves the list as it
// was.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "document/tree/view_walker.h"

class DocRootNode;
class ObjectStream;
class Bookmark : public ViewWalker {
 public:
  explicit Bookmark(CaretView* view) : ViewWalker(view, 0) {}
  Bookmark(const DocLocation& at, CaretView* view) : ViewWalker(fromLocation(at, view, 0)) {}
  ObjectBase* clone() override { return new Bookmark(*this); }
};

class BookmarkList {
 public:
  // The table's records grow five at a time.
  static constexpr int kGrowthStep = 5;

  int count() const { return static_cast<int>(entries_.size()); }
  // Stores the bookmark (taken over) under the name; its index, or -1 when
  // the name is refused (the bookmark then stays the caller's).
  int set(Bookmark* bookmark, const std::string& name);
  // Takes the bookmark of that name out (the caller owns it); none: null.
  Bookmark* take(const std::string& name);
  // Takes the given bookmark out; false when it is not in the table.
  bool takeObject(const Bookmark* bookmark);
  Bookmark* find(const std::string& name) const;
  Bookmark* at(int index) const;
  const std::string& nameAt(int index) const { return entries_[static_cast<size_t>(index)].name; }
  // The index of the bookmark, -1 when absent.
  int indexOf(const Bookmark* bookmark) const;

  void write(ObjectStream& stream) const;
  // The bookmarks read are made for the view on the root; the list is
  // replaced only by a whole list.
  void read(ObjectStream& stream, CaretView* view, DocRootNode* root);
  uint32_t streamSize(ObjectStream& stream) const;

 private:
  struct Entry {
    std::string name;
    std::unique_ptr<Bookmark> bookmark;
  };
  std::vector<Entry> entries_;
};
