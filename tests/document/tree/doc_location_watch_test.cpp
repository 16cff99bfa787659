// How watching locations follow each edit made through another location:
// one table row per (edit, watcher before) -> watcher after.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "document/tree/doc_location.h"
#include "document/tree/doc_root_node.h"
#include "document/tree/element_node.h"
#include "document/tree/text_node.h"
#include "libnvlocal/catch_frame.h"
#include "libnvlocal/memory.h"
#include "tree_fixture.h"

using namespace doctest;

namespace {

// R = "abc|efg|ij" with X "xyz" at 3 and Y "uv" at 7; a detached target T
// and spare nodes W (wrapper), N (split part, replacement).
struct Tree {
  DocRootNode* r = new DocRootNode;
  DocNode* x = element(1, "xyz");
  DocNode* y = element(2, "uv");
  DocNode* t = element(3, "");
  DocNode* w = element(4, "");
  DocNode* n = element(5, "");
  std::map<std::string, DocNode*> names;

  // Nodes an edit destroyed (the deleted range) are forgotten.
  static std::set<DocNode*>& live() {
    static std::set<DocNode*> nodes;
    return nodes;
  }
  static void forget(DocNode* node) { live().erase(node); }

  Tree() {
    node_destroy_hook() = forget;
    live() = {r, x, y, t, w, n};
    CountedString s("abc\0efg\0ij", 10);
    r->adoptText(s);
    put(r, x, 3);
    put(r, y, 7);
    names = {{"R", r}, {"X", x}, {"Y", y}, {"T", t}, {"W", w}, {"N", n}};
  }
  ~Tree() {
    std::vector<DocNode*> detached;
    for (auto& [k, v] : names)
      if (v != r && live().count(v) && !v->parent()) detached.push_back(v);
    r->destroyTree();
    for (DocNode* d : detached) d->destroyTree();
    node_destroy_hook() = nullptr;
  }
  std::string name(const DocNode* node) const {
    for (auto& [k, v] : names)
      if (v == node) return k;
    return "?";
  }
  std::string show(const DocLocation& l) const {
    std::string out = name(l.node()) + "[" + std::to_string(l.start()) + "," +
                      std::to_string(l.end()) + ")";
    if (!r->hasWatcher(&l)) out += " unlisted";
    return out;
  }
};

enum class Edit { InsertText, InsertNode, Delete, Extract, Move, Surround, Join, Unwrap, Split,
                  Replace, Swap };

// Runs the edit through a fresh editing location.
void run(Edit edit, Tree& tr) {
  switch (edit) {
    case Edit::InsertText: {
      DocLocation l(tr.r, 5, 5);
      l.insertText(CountedString("12"));
      return;
    }
    case Edit::InsertNode: {
      DocLocation l(tr.r, 5, 5);
      l.insertNode(tr.n);
      return;
    }
    case Edit::Delete: {
      DocLocation l(tr.r, 2, 5);
      l.deleteRange();
      return;
    }
    case Edit::Extract: {
      DocLocation l(tr.r, 2, 5);
      l.extractInto(tr.t);
      return;
    }
    case Edit::Move: {
      DocLocation l(tr.r, 0, 2);
      DocLocation to(tr.r, 8, 8);
      l.moveRangeTo(to);
      return;
    }
    case Edit::Surround: {
      DocLocation l(tr.r, 2, 4);
      l.surroundWith(tr.w);
      return;
    }
    case Edit::Join: {
      DocLocation l(tr.y, 0, 0);
      l.joinNodeWithPrevious();
      return;
    }
    case Edit::Unwrap: {
      DocLocation l(tr.x, 0, 0);
      l.unwrapNode();
      return;
    }
    case Edit::Split: {
      DocLocation l(tr.x, 1, 1);
      l.splitNode(tr.n);
      return;
    }
    case Edit::Replace: {
      DocLocation l(tr.x, 0, 0);
      l.replaceNode(tr.n);
      return;
    }
    case Edit::Swap: {
      DocLocation l(tr.x, 0, 0);
      l.swapNode(tr.y);
      return;
    }
  }
}

struct WatchCase {
  Edit edit;
  const char* node;
  uint32_t start, end;
  int active;     // which end moves
  bool travels;   // location flag 0x4000
  const char* expected;
};

constexpr bool kTravel = true;
constexpr bool kStay = false;

const WatchCase kCases[] = {
    // Typing "12" at R:5.
    {Edit::InsertText, "R", 5, 5, 0, kTravel, "R[5,5)"},
    {Edit::InsertText, "R", 6, 6, 0, kTravel, "R[8,8)"},
    {Edit::InsertText, "R", 4, 4, 0, kTravel, "R[4,4)"},
    {Edit::InsertText, "R", 4, 6, 0, kTravel, "R[4,8)"},
    {Edit::InsertText, "R", 5, 6, 0, kTravel, "R[7,8)"},
    {Edit::InsertText, "X", 1, 1, 0, kTravel, "X[1,1)"},
    {Edit::InsertNode, "R", 5, 5, 0, kTravel, "R[5,5)"},
    {Edit::InsertNode, "R", 9, 9, 0, kTravel, "R[10,10)"},
    // Deleting R[2,5) ("c", X, "e"): inside collapses at the gap, and
    // travelling watchers are not deleted with the content.
    {Edit::Delete, "R", 3, 8, 0, kTravel, "R[2,5)"},
    {Edit::Delete, "R", 1, 1, 0, kTravel, "R[1,1)"},
    {Edit::Delete, "R", 2, 2, 0, kTravel, "R[2,2)"},
    {Edit::Delete, "R", 3, 3, 0, kTravel, "R[2,2)"},
    {Edit::Delete, "R", 5, 5, 0, kTravel, "R[2,2)"},
    {Edit::Delete, "R", 8, 8, 0, kTravel, "R[5,5)"},
    {Edit::Delete, "R", 0, 10, 0, kTravel, "R[0,7)"},
    {Edit::Delete, "R", 0, 3, 0, kTravel, "R[0,2)"},
    {Edit::Delete, "R", 2, 5, 0, kTravel, "R[2,2)"},
    {Edit::Delete, "X", 1, 2, 0, kTravel, "R[2,2)"},
    {Edit::Delete, "X", 1, 2, 0, kStay, "R[2,2)"},
    // Extracting R[2,5) into T: travellers follow the content and leave
    // the list (T is outside any root); others collapse.
    {Edit::Extract, "R", 3, 4, 0, kTravel, "T[1,2) unlisted"},
    {Edit::Extract, "R", 3, 4, 0, kStay, "R[2,2)"},
    {Edit::Extract, "X", 1, 1, 0, kTravel, "X[1,1) unlisted"},
    {Edit::Extract, "X", 1, 1, 0, kStay, "R[2,2)"},
    {Edit::Extract, "R", 8, 9, 0, kTravel, "R[5,6)"},
    {Edit::Extract, "R", 4, 9, 0, kTravel, "R[2,6)"},
    // Moving R[0,2) ("ab") to R:8: R becomes "c|efg|abij".
    {Edit::Move, "R", 1, 1, 0, kTravel, "R[7,7)"},
    {Edit::Move, "R", 1, 1, 0, kStay, "R[0,0)"},
    {Edit::Move, "R", 0, 2, 0, kTravel, "R[6,8)"},
    {Edit::Move, "R", 8, 8, 0, kTravel, "R[6,6)"},
    {Edit::Move, "R", 9, 9, 0, kTravel, "R[9,9)"},
    {Edit::Move, "R", 2, 2, 0, kTravel, "R[0,0)"},
    {Edit::Move, "X", 2, 2, 0, kTravel, "X[2,2)"},
    // Surrounding R[2,4) ("c", X) with W.
    {Edit::Surround, "R", 3, 3, 0, kTravel, "W[1,1)"},
    {Edit::Surround, "R", 6, 6, 0, kTravel, "R[5,5)"},
    {Edit::Surround, "R", 2, 2, 0, kTravel, "R[2,2)"},
    {Edit::Surround, "R", 4, 4, 0, kTravel, "R[3,3)"},
    {Edit::Surround, "R", 2, 4, 0, kTravel, "W[0,2)"},
    {Edit::Surround, "R", 1, 3, 0, kTravel, "R[1,2)"},
    {Edit::Surround, "R", 1, 3, 1, kTravel, "W[0,1)"},
    {Edit::Surround, "R", 3, 6, 1, kTravel, "R[2,5)"},
    {Edit::Surround, "R", 3, 6, 0, kTravel, "W[1,2)"},
    {Edit::Surround, "R", 1, 6, 0, kTravel, "R[1,5)"},
    {Edit::Surround, "X", 1, 1, 0, kTravel, "X[1,1)"},
    // Joining Y with X ("xyz").
    {Edit::Join, "Y", 1, 1, 0, kTravel, "X[4,4)"},
    {Edit::Join, "Y", 0, 2, 0, kTravel, "X[3,5)"},
    {Edit::Join, "X", 1, 1, 0, kTravel, "X[1,1)"},
    {Edit::Join, "R", 8, 8, 0, kTravel, "R[7,7)"},
    {Edit::Join, "R", 7, 7, 0, kTravel, "R[7,7)"},
    {Edit::Join, "R", 7, 8, 0, kTravel, "R[7,7)"},
    {Edit::Join, "R", 3, 9, 0, kTravel, "R[3,8)"},
    // Unwrapping X.
    {Edit::Unwrap, "X", 2, 2, 0, kTravel, "R[5,5)"},
    {Edit::Unwrap, "X", 0, 3, 0, kTravel, "R[3,6)"},
    {Edit::Unwrap, "R", 4, 4, 0, kTravel, "R[6,6)"},
    {Edit::Unwrap, "R", 3, 3, 0, kTravel, "R[3,3)"},
    {Edit::Unwrap, "R", 3, 4, 0, kTravel, "R[3,6)"},
    {Edit::Unwrap, "R", 9, 9, 0, kTravel, "R[11,11)"},
    // Splitting X at 1 into X "x" and N "yz".
    {Edit::Split, "X", 0, 0, 0, kTravel, "X[0,0)"},
    {Edit::Split, "X", 1, 1, 0, kTravel, "N[0,0)"},
    {Edit::Split, "X", 2, 3, 0, kTravel, "N[1,2)"},
    {Edit::Split, "X", 0, 3, 0, kTravel, "N[0,2)"},
    {Edit::Split, "X", 0, 3, 1, kTravel, "X[0,1)"},
    {Edit::Split, "R", 4, 4, 0, kTravel, "R[5,5)"},
    {Edit::Split, "R", 3, 3, 0, kTravel, "R[3,3)"},
    {Edit::Split, "R", 3, 4, 0, kTravel, "R[3,5)"},
    // Replacing and swapping X.
    {Edit::Replace, "X", 2, 3, 0, kTravel, "N[2,3)"},
    {Edit::Replace, "R", 3, 4, 0, kTravel, "R[3,4)"},
    {Edit::Swap, "X", 2, 3, 0, kTravel, "Y[2,3)"},
    {Edit::Swap, "Y", 1, 2, 0, kTravel, "X[1,2)"},
};

TEST(DocLocationWatchTest, WatchersFollowEveryEdit) {
  for (const WatchCase& c : kCases) {
    Tree tr;
    auto* w = new DocLocation(tr.names.at(c.node), c.start, c.end);
    w->setActiveEnd(c.active);
    w->setMarkFlag(c.travels);
    tr.r->addWatcher(w);
    run(c.edit, tr);
    SCOPED_TRACE(std::string(c.node) + "[" + std::to_string(c.start) + "," +
                 std::to_string(c.end) + ") edit " + std::to_string(static_cast<int>(c.edit)));
    EXPECT_EQ(tr.show(*w), c.expected);
    EXPECT_TRUE(w->isValid());
    EXPECT_EQ(integrity(tr.r), "");
    if (!tr.r->hasWatcher(w)) {
      if (w->root()) w->root()->removeWatcher(w);
      delete w;
    }
  }
}

// Every watcher of a list, in list order, as the tree fixture shows it.
std::string watch_list(const Tree& tr, const DocRootNode* root) {
  std::string out;
  for (DocLocation* w = root->firstWatcher(); w; w = w->nextWatcher())
    out += tr.show(*w) + "/" + std::to_string(w->activeEnd()) + " ";
  return out;
}

// An edit that runs out of memory after telling the watchers leaves the
// tree and every watcher as they were, in both lists; travellers come
// back from the other root's list.
TEST(DocLocationWatchTest, AFailedEditLeavesTheWatchersWhereTheyWere) {
  struct Start {
    const char* node;
    uint32_t start, end;
    int active;
    bool travels;
  };
  const Start starts[] = {{"R", 3, 4, 0, kTravel}, {"R", 3, 4, 0, kStay}, {"X", 1, 1, 0, kTravel},
                          {"R", 8, 9, 0, kStay},   {"R", 4, 9, 1, kTravel}, {"Y", 0, 1, 0, kStay},
                          {"R", 5, 5, 0, kStay}};
  enum class Failing { Extract, InsertFragment };
  for (Failing edit : {Failing::Extract, Failing::InsertFragment}) {
    SCOPED_TRACE(edit == Failing::Extract ? "extract" : "insert fragment");
    int failed = 0;
    for (long n = 1; n < 1000; ++n) {
      Tree tr;
      for (const Start& st : starts) {
        auto* w = new DocLocation(tr.names.at(st.node), st.start, st.end);
        w->setActiveEnd(st.active);
        w->setMarkFlag(st.travels);
        tr.r->addWatcher(w);
      }
      // The other root: a target whose text is one growth step from full,
      // or a fragment with watchers of its own and more text than the
      // tree has room for.
      auto* other = new DocRootNode;
      tr.names["H"] = other;
      if (edit == Failing::Extract) {
        CountedString s(std::string(counted_string_growth() - 3, 'h').c_str());
        other->adoptText(s);
      } else {
        std::string t(counted_string_growth() - 4, 'f');
        t[2] = '\0';
        CountedString s(t.data(), static_cast<uint32_t>(t.size()));
        other->adoptText(s);
        DocNode* m = put(other, element(6, "m"), 2);
        tr.names["M"] = m;
        auto* on_fragment = new DocLocation(other, 1, 3);
        on_fragment->setMarkFlag(kTravel);
        other->addWatcher(on_fragment);
        other->addWatcher(new DocLocation(m, 0, 1));
      }
      std::string before = dump(tr.r) + dump(other) + watch_list(tr, tr.r) + "| " + watch_list(tr, other);
      set_local_alloc_failure(n);
      bool done = guarded([&] {
        if (edit == Failing::Extract) {
          DocLocation l(tr.r, 2, 5);
          l.extractInto(other);
        } else {
          DocLocation l(tr.r, 5, 5);
          l.insertFragment(other);
        }
      });
      bool fired = local_alloc_failure_fired();
      set_local_alloc_failure(0);
      if (!done) {
        ++failed;
        EXPECT_EQ(dump(tr.r) + dump(other) + watch_list(tr, tr.r) + "| " + watch_list(tr, other), before)
            << "failing allocation " << n;
      }
      EXPECT_EQ(integrity(tr.r), "");
      other->destroyTree();
      if (!fired) break;
    }
    EXPECT_GT(failed, 0);
  }
}

// Moving and deleting a range with an injected failure at every allocation
// in turn: a failed edit leaves the tree, both locations and the watchers
// as they were (and leaks nothing).  R's text is two bytes short of a
// growth step, so that moving more bytes into it needs room; the range is
// longer than a string holds inside itself, so that its content needs a
// block of its own.
TEST(DocLocationWatchTest, AFailedMoveOrDeletePutsTheRangeBack) {
  for (bool move : {true, false}) {
    SCOPED_TRACE(move ? "move" : "delete");
    int failed = 0;
    bool fired = true;
    for (long n = 1; fired && n < 1000; ++n) {
      std::string t(counted_string_growth() - 2, 'r');
      t[3] = '\0';
      auto* r = new DocRootNode;
      TreeOwner owner(r);
      CountedString s(t.data(), static_cast<uint32_t>(t.size()));
      r->adoptText(s);
      DocNode* x = put(r, element(1, "xyzw-and-more-words"), 3);
      auto show = [&](const DocLocation& l) {
        return std::string(l.node() == x ? "X" : l.node() == r ? "R" : "?") + "[" + std::to_string(l.start()) +
               "," + std::to_string(l.end()) + ") ";
      };
      auto* travels = new DocLocation(x, 1, 2);
      travels->setMarkFlag(kTravel);
      r->addWatcher(travels);
      r->addWatcher(new DocLocation(x, 2, 2));
      r->addWatcher(new DocLocation(r, 20, 20));
      r->addWatcher(new DocLocation(r, 3, 4));
      DocLocation l(x, 1, 18);
      DocLocation to(r, 10, 10);
      auto state = [&] {
        std::string out = dump(r) + " " + show(l) + show(to) + "|";
        for (DocLocation* w = r->firstWatcher(); w; w = w->nextWatcher()) out += " " + show(*w);
        return out;
      };
      std::string before = state();
      set_local_alloc_failure(n);
      bool done = guarded([&] {
        if (move)
          l.moveRangeTo(to);
        else
          l.deleteRange();
      });
      fired = local_alloc_failure_fired();
      set_local_alloc_failure(0);
      EXPECT_EQ(integrity(r), "") << n;
      if (!done) {
        ++failed;
        EXPECT_EQ(state(), before) << "failing allocation " << n;
      } else {
        EXPECT_NE(state(), before) << n;
      }
    }
    EXPECT_GT(failed, 0);
  }
}

}  // namespace
