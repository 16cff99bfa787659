// AccessibilityCheck: walks an HTML page for what makes it hard to use for
// people with disabilities or with text-only browsers (background images,
// frames and embedded objects without alternatives, images and areas
// without alternate text, poor link texts, blinking text ...).
//
// Over the whole page it first counts the problems of each kind and shows
// the summary; then it visits them in document order, selects each and
// shows its prompt or the element's property dialog in check mode.  From
// a node (the request's stop node) it prompts only, up to that node.
// Cancel in any box, or Stop in a check-mode dialog, ends the run; the
// selection at the start is set back in every case.
#pragma once

#include <array>
#include <cstdint>
#include <string>

class DocNode;
class DialogBase;
class EditableRules;
class HtmlView;

class AccessibilityCheck {
 public:
  // The counters, in the order of the summary's lines.
  enum Counter {
    kBody, kBgsound, kFrameset, kEmbed, kTable, kImg, kArea, kObject, kApplet, kFontChange, kTextarea,
    kLinkText, kAdjacentLink, kAudio, kVideo, kInaccessibleText, kTextInput, kServerMap, kPushPull,
    kCounterCount
  };
  // What a problem asks the person (none: fine, or counted only).
  enum class Prompt {
    None, Body, Embed, Frameset, Table, Object, Applet, FontChange, ImageDialog, ServerMap, Area, PushPull,
    Audio, LinkMissing, LinkLong, LinkAdjacent, LinkAudio, LinkVideo, Textarea, Input, Inaccessible
  };

  AccessibilityCheck(HtmlView& view, DocNode* stop);

  // The whole command: summary (without a stop node), prompts, end box,
  // selection restored.
  void run();
  // The counting pass alone.
  void count();
  uint32_t counter(Counter which) const { return counters_[which]; }
  std::string summaryText() const;

  // The problem of one node, counted when counting.
  Prompt test(DocNode* node);

  // The check-running flag (program-wide): Stop in a check-mode dialog
  // clears it through accessibility_check_hooks().stopCheck.
  static bool running();
  static void stop();

 private:
  void prompts();
  void prompt(DocNode* node, Prompt which);
  void select(DocNode* node);
  void add(Counter which);
  std::string nameOf(const DocNode* node) const;
  const char* attribute(const DocNode* node, const char* name) const;
  bool hasValidAlt(const DocNode* node) const;
  bool isDescribed(DocNode* node) const;
  bool hasAlternateContent(const DocNode* node) const;
  bool fontChangeInWord(const DocNode* node) const;
  bool followedByLink(const DocNode* node) const;
  Prompt testLink(DocNode* node);

  HtmlView& view_;
  const EditableRules* rules_ = nullptr;
  DocNode* first_ = nullptr;
  DocNode* stop_ = nullptr;
  bool counting_ = false;
  std::array<uint32_t, kCounterCount> counters_{};
};

// The warning before an element is inserted while accessibility prompting
// is 2: BLINK and MARQUEE (in any case), EMBED, TABLE, FRAMESET and
// BGSOUND ask OK or Cancel over the inserting dialog; false for Cancel.
bool accessibility_insertion_warning(DialogBase* dialog, const char* element);

// The prompt texts: title and message of a prompt; `element` fills the
// BLINK/MARQUEE ones.  Empty for the prompts that are dialogs.
std::string accessibility_prompt_title(AccessibilityCheck::Prompt prompt, const std::string& element);
std::string accessibility_prompt_message(AccessibilityCheck::Prompt prompt, const std::string& element);
