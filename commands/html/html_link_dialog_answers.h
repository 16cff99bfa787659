// What the HTML window does with the answers of the two link dialogs of
// the builder library.  These are pure decisions over the answer and the
// data the caller hands in; the caller carries them out (re-issuing the
// request, selecting or removing an anchor, setting the pending link start,
// making the link command, raising the out-of-memory failure).
//
// Link-name (begin-link and insert-name-location without an argument):
//   1  the same request again with the name as its string argument;
//   2  nothing;
//   3  select the content of the anchor at the index (the named anchors
//      counted in document order), then redisplay;
//   4  select that anchor, issue remove (a beep when refused), redisplay,
//      all inside one change bracket;
//   5  the out-of-memory failure;
//   any other answer: nothing.
// Link-target (connect-link):
//   5  the out-of-memory failure;
//   6  the anchor of that name in the document at the index becomes the
//      pending link start; when the selection is not an A and an A may not
//      be inserted there, surround with "P" is issued first; then the
//      connect-link command;
//   any other answer: nothing.
//
// An answer that names no real anchor or document (an empty name, an
// index past the list or on its "<Too many to show>" entry, a name the
// chosen document lacks) does nothing: the pending link start and the
// document stay as they were.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "gui/builder/builder_library.h"

enum class LinkNameAction { nameAnchor, nothing, selectAnchor, removeAnchor, outOfMemory };

struct LinkNameOutcome {
  LinkNameAction action = LinkNameAction::nothing;
  // nameAnchor: the string argument of the request issued again.
  std::string name;
  // selectAnchor, removeAnchor: the anchor among the named anchors.
  int anchorIndex = -1;
};

// `anchorCount` is the number of named anchors of the document (all of
// them, not only those the list showed).
LinkNameOutcome link_name_outcome(int answer, const std::string& name, int index, size_t anchorCount);

// Calls the link-name dialog of `library` with the anchor names (cut as the
// link dialogs' lists are) and an empty name, and decides.
LinkNameOutcome ask_link_name(BuilderLibrary& library, const std::vector<std::string>& anchorNames,
                              bool unnamedAnchorSelected);

enum class LinkTargetAction { connect, nothing, outOfMemory };

struct LinkTargetOutcome {
  LinkTargetAction action = LinkTargetAction::nothing;
  // connect: the document of the new pending link start, and its anchor.
  int documentIndex = -1;
  std::string anchorName;
  // connect: issue surround with "P" before making the command.
  bool surroundWithParagraph = false;
};

// What the caller knows of the selection when connect-link comes.
struct LinkSelection {
  bool isAnchor = false;         // the selected node is an A element
  bool anchorMayGoThere = false;  // an A may be inserted there (quiet test)
};

// `anchorNamesAt` answers the whole anchor list of a document.
LinkTargetOutcome link_target_outcome(int answer, int documentIndex, const std::string& name, size_t documentCount,
                                      const AnchorNamesAt& anchorNamesAt, LinkSelection selection);

// The pending link start as the dialog proposes it: its document's index
// among the open structured documents (-1 none: the first is proposed) and
// its NAME (empty when it has none).
struct LinkTargetProposal {
  int documentIndex = -1;
  std::string anchorName;
};

// Calls the link-target dialog of `library` with the document titles and
// the anchor lists cut as the link dialogs' lists are, and decides.
LinkTargetOutcome ask_link_target(BuilderLibrary& library, const std::vector<std::string>& documentTitles,
                                  const LinkTargetProposal& proposal, const AnchorNamesAt& anchorNamesAt,
                                  LinkSelection selection);
