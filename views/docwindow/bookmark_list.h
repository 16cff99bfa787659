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
class DocView;
class ObjectStream;

// A bookmark follows its text out of the document and back: when the
// root's watcher moves carry it into another root (its text cut into a
// fragment), it leaves its window's list, keeping its name and the
// document's root as its home; when a later move brings it back into the
// home root, it rejoins the list under that name.  Should another mark
// have taken the name meanwhile, the returning one leaves the watch list
// and is discarded: it would belong to no list.  While it is away its
// window knows it, so that a window that closes first leaves it without
// a window rather than with a dangling one.  A copy (a copied fragment's
// watchers) starts away, under the name of the one it copies.
class Bookmark : public ViewWalker {
 public:
  explicit Bookmark(CaretView* view);
  Bookmark(const DocLocation& at, CaretView* view);
  Bookmark(const Bookmark& other);
  ~Bookmark() override;
  ObjectBase* clone() override { return new Bookmark(*this); }

  DocView* window() const { return window_; }
  // Binds the bookmark to a window (its list's).
  void setWindow(DocView* window) { window_ = window; }
  bool registered() const { return registered_; }
  void setRegistered(bool on) { registered_ = on; }
  DocRootNode* homeRoot() const { return homeRoot_; }
  const std::string& savedName() const { return savedName_; }
  // The window went: nothing is told to it any more.
  void forgetWindow() { window_ = nullptr; }

  void onRootChanged(DocRootNode* from) override;

 private:
  DocView* window_ = nullptr;
  bool registered_ = true;
  DocRootNode* homeRoot_ = nullptr;
  std::string savedName_;  // while away from the list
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
