/*
 * Turns the answer codes of the two link dialogs into outcome records, without touching a
 * document. Each ask function shows a dialog and passes what comes back to the matching outcome
 * function, which checks the index and the name. An outcome starts as "nothing" and gets another
 * action only after its checks, so an early return means that nothing is to be done.
 */
#include "commands/html/html_link_dialog_answers.h"

#include <algorithm>

namespace {

// An index into a list of `count` entries as the dialogs showed it (at
// most kLinkListLimit of them).
bool shown_entry(int index, size_t count) {
  // With 3 entries, 0 to 2 pass and 3 fails. In a list longer than kLinkListLimit, the index equal
  // to the limit fails too, although the document has an entry there.
  return index >= 0 && static_cast<size_t>(index) < std::min(count, kLinkListLimit);
}

}  // namespace

LinkNameOutcome link_name_outcome(int answer, const std::string& name, int index, size_t anchorCount) {
  LinkNameOutcome outcome;
  switch (answer) {
    case kLinkNameGiven:
      if (name.empty()) return outcome;
      outcome.action = LinkNameAction::nameAnchor;
      outcome.name = name;
      return outcome;
    // Going to an anchor and removing it need the same index check and differ only in the action.
    case kLinkNameGoTo:
    case kLinkNameRemove:
      if (!shown_entry(index, anchorCount)) return outcome;
      outcome.action = answer == kLinkNameGoTo ? LinkNameAction::selectAnchor : LinkNameAction::removeAnchor;
      outcome.anchorIndex = index;
      return outcome;
    case kLinkNameOutOfMemory:
      outcome.action = LinkNameAction::outOfMemory;
      return outcome;
    default:
      return outcome;
  }
}

LinkNameOutcome ask_link_name(BuilderLibrary& library, const std::vector<std::string>& anchorNames,
                              bool unnamedAnchorSelected) {
  std::string name;
  // If the dialog leaves the index alone, -1 fails the range check and nothing is done.
  int index = -1;
  const int answer = library.linkNameDialog(link_dialog_list(anchorNames), name, index, unnamedAnchorSelected);
  return link_name_outcome(answer, name, index, anchorNames.size());
}

LinkTargetOutcome link_target_outcome(int answer, int documentIndex, const std::string& name, size_t documentCount,
                                      const AnchorNamesAt& anchorNamesAt, LinkSelection selection) {
  LinkTargetOutcome outcome;
  if (answer == kLinkTargetOutOfMemory) {
    outcome.action = LinkTargetAction::outOfMemory;
    return outcome;
  }
  if (answer != kLinkTargetChosen) return outcome;
  // anchorNamesAt is tested before it is called, because calling an empty std::function throws.
  if (name.empty() || !shown_entry(documentIndex, documentCount) || !anchorNamesAt) return outcome;
  // The name is looked up in the whole anchor list, not in the cut one that the dialog showed, so
  // a name beyond the cut is still found.
  const std::vector<std::string> anchors = anchorNamesAt(documentIndex);
  if (std::find(anchors.begin(), anchors.end(), name) == anchors.end()) return outcome;
  outcome.action = LinkTargetAction::connect;
  outcome.documentIndex = documentIndex;
  outcome.anchorName = name;
  outcome.surroundWithParagraph = !selection.isAnchor && !selection.anchorMayGoThere;
  return outcome;
}

LinkTargetOutcome ask_link_target(BuilderLibrary& library, const std::vector<std::string>& documentTitles,
                                  const LinkTargetProposal& proposal, const AnchorNamesAt& anchorNamesAt,
                                  LinkSelection selection) {
  // A proposal of -1, or one beyond the shown entries, becomes the first document. With no
  // documents the index is 0 as well, and link_target_outcome then refuses it because 0 is not
  // below a count of 0.
  int index = shown_entry(proposal.documentIndex, documentTitles.size()) ? proposal.documentIndex : 0;
  std::string name = proposal.anchorName;
  // This holds the caller's function by reference, so it is valid only during this call.
  AnchorNamesAt shownAnchors = [&anchorNamesAt](int document) {
    return anchorNamesAt ? link_dialog_list(anchorNamesAt(document)) : std::vector<std::string>();
  };
  const int answer = library.linkTargetDialog(link_dialog_list(documentTitles), index, name, shownAnchors);
  return link_target_outcome(answer, index, name, documentTitles.size(), anchorNamesAt, selection);
}
