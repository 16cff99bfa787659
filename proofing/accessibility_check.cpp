/*
 * Walks a document in tree order, tests its elements for accessibility problems and prompts the
 * user about them. run() counts everything, shows a summary and then prompts; given a stop node,
 * it only prompts for the elements before it. Both passes use test(), which returns one Prompt and
 * raises counters only during count(). prompt() selects the element and opens its dialog or a
 * message box. The file-wide check_running flag ends the walk when a box is refused, and
 * SavedSelection restores the selection and clears the flag. A separate function gives such
 * warnings before an insertion.
 */
#include "proofing/accessibility_check.h"

#include <cctype>
#include <cstring>
#include <string_view>

#include "app/shell/alerts.h"
#include "app/shell/app_state.h"
#include "commands/html/html_command_dispatcher.h"
#include "document/build/document_builder_attributes.h"
#include "document/command/command_request.h"
#include "document/model/document.h"
#include "document/tree/doc_location.h"
#include "document/tree/doc_node.h"
#include "document/tree/doc_root_node.h"
#include "document/tree/element_node.h"
#include "document/tree/text_node.h"
#include "features/controls/applet_properties_dialog.h"
#include "features/controls/container_support.h"
#include "features/descriptions/description_link.h"
#include "gui/toolkit/dialog_base.h"
#include "h/command_numbers.h"
#include "sgml/editable_rules.h"
#include "views/html/html_view.h"

namespace {

// One flag for the whole program, not one for each check: stop() clears it and prompts() looks at
// it before each element.
bool check_running = false;

bool equal_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// Whether `name` is one of the ";"-ended entries of `list`, ignoring case.
bool in_list(std::string_view list, std::string_view name) {
  for (std::size_t start = 0; start < list.size();) {
    std::size_t end = list.find(';', start);
    if (end == std::string_view::npos) end = list.size();
    if (equal_ignoring_case(list.substr(start, end - start), name)) return true;
    // After the last ";" start equals the size and the loop ends, so an empty name matches
    // nothing: in "au;mid;wav;" the entries start at 0, 3 and 7, and 11 ends the search.
    start = end + 1;
  }
  return false;
}

bool is_blank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// The node's own text with its child placeholders; empty for nodes
// without text.
std::string_view own_text(const DocNode* node) {
  if (!node || !node->hasText()) return {};
  // A child stands in its parent's text as one '\0' at the child's index(). With "ab", then a B
  // element, then "d", the text is four characters long and B has index 2. The neighbour tests
  // below rest on this.
  const CountedString& text = static_cast<const TextNode*>(node)->text();
  return {text.data(), text.length()};
}

// The own text without the placeholders.
std::string plain_text(const DocNode* node) {
  // Only this node's own characters: the text of nested elements is not gathered.
  std::string text;
  for (char c : own_text(node))
    if (c != '\0') text += c;
  return text;
}

bool all_blank(std::string_view text) {
  for (char c : text)
    if (!is_blank(c)) return false;
  return true;
}

std::string trimmed(const std::string& text) {
  std::size_t first = 0, last = text.size();
  while (first < last && is_blank(text[first])) ++first;
  while (last > first && is_blank(text[last - 1])) --last;
  return text.substr(first, last - first);
}

int word_count(const std::string& text) {
  int words = 0;
  bool inWord = false;
  for (char c : text) {
    if (is_blank(c)) {
      inWord = false;
    } else if (!inWord) {
      inWord = true;
      ++words;
    }
  }
  return words;
}

bool starts_with(const char* text, const char* prefix) {
  return text && std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

// The selection at the start, watched so that edits made by the prompts'
// dialogs keep it on the same content, and set back at the end whatever
// way the run ends.
class SavedSelection {
 public:
  explicit SavedSelection(HtmlView& view) : view_(view), saved_(view.selection()) {
    root_ = view.document() ? view.document()->root() : nullptr;
    if (root_) root_->addWatcher(&saved_);
  }
  ~SavedSelection() {
    // The watcher goes first: saved_ is about to be destroyed, and the root must not keep its
    // address.
    if (root_) root_->removeWatcher(&saved_);
    if (saved_.node()) {
      CommandRequest restore(cmd::kSetSelection, &saved_);
      send_html_sub_request(view_, restore);
    }
    view_.redisplay();
    // Cleared here so that every way out of run() leaves the flag false.
    check_running = false;
  }
  // The root watches this object's own saved_, and a copy would restore the selection and clear
  // the flag a second time.
  SavedSelection(const SavedSelection&) = delete;
  SavedSelection& operator=(const SavedSelection&) = delete;

 private:
  HtmlView& view_;
  DocLocation saved_;
  DocRootNode* root_ = nullptr;
};

using Prompt = AccessibilityCheck::Prompt;

constexpr const char* kAudioMessage =
    "Audio files should be accompanied by text descriptions for \nusers with hearing disabilities or computers "
    "without sound.";
constexpr const char* kInaccessibleMessage =
    "The use of %s may make your document inaccessible to users \nwith visual disabilities or text-only browsers.";

// Replaces only the first "%s". The format does not go through printf, so other percent signs
// stand as they are, and a text without "%s" comes back unchanged.
std::string fill(const char* format, const std::string& element) {
  std::string text = format;
  std::size_t at = text.find("%s");
  if (at != std::string::npos) text.replace(at, 2, element);
  return text;
}

}  // namespace

// ---- texts ----

std::string accessibility_prompt_title(Prompt prompt, const std::string& element) {
  switch (prompt) {
    case Prompt::Body: return "Check Accessibility - BODY";
    case Prompt::Embed: return "Check Accessibility - EMBED";
    case Prompt::Frameset: return "Check Accessibility - FRAMESET";
    case Prompt::Table: return "Check Accessibility - TABLE";
    case Prompt::FontChange: return "Check Accessibility - Font Change";
    case Prompt::ServerMap: return "Check Accessibility - IMG";
    case Prompt::Area: return "Check Accessibility - AREA";
    case Prompt::PushPull: return "Check Accessibility - Client-Side Push-Pull";
    case Prompt::Audio:
    case Prompt::LinkAudio: return "Check Accessibility - Audio";
    case Prompt::LinkMissing:
    case Prompt::LinkLong:
    case Prompt::LinkAdjacent: return "Check Accessibility - Link";
    case Prompt::LinkVideo: return "Check Accessibility - Video";
    case Prompt::Textarea: return "Check Accessibility - TEXTAREA";
    case Prompt::Input: return "Check Accessibility - INPUT";
    case Prompt::Inaccessible: return fill("Check Accessibility - %s", element);
    // None, ImageDialog, Applet and Object end here; prompt() shows no text box for the last
    // three.
    default: return "";
  }
}

std::string accessibility_prompt_message(Prompt prompt, const std::string& element) {
  switch (prompt) {
    case Prompt::Body:
      return "Background images and colors may be inaccessible to users \nwith visual disabilities or text-only "
             "browsers.  Poor color \nselection also makes text difficult to read.";
    case Prompt::Embed:
      return "The use of EMBED greatly decreases the accessibility of your \ndocument for users with disabilities "
             "or text-only browsers.  \nAn alternative version of the document should be provided \nusing the "
             "NOEMBED element.";
    case Prompt::Frameset:
      return "The use of frames greatly decreases the accessibility of your \ndocument for users with disabilities "
             "or text-only browsers.  \nAn alternative version of the document should be provided \nusing the "
             "NOFRAMES element.";
    case Prompt::Table:
      return "The information contained in tables may be inaccessible to \nusers with disabilities or text-only "
             "browsers.  An alternative \ntextual version should be provided.";
    case Prompt::FontChange:
      return "Changing the font within a word may decrease the accessibility \nof your document for users with "
             "visual disabilities.";
    case Prompt::ServerMap:
      return "You have used a server-side image map (ISMAP).  People with \nvisual disabilities may be unable to "
             "access the information \nit contains.  A client-side image map (USEMAP) with ALT text \nshould be "
             "provided.  Each image map should also be followed \nby a text menu.";
    case Prompt::Area:
      return "People with visual disabilities or text-only browsers require \nan ALT text description of the link "
             "represented by this \nAREA.  It is important to also list all links textually in \nthe document.";
    case Prompt::PushPull:
      return "You have used a client-side push-pull that may make your \ndocument inaccessible to users with "
             "disabilities or text-only \nbrowsers.  This can be corrected by: \n\n   * warning the user that the "
             "document contains a Client \n     Side Push-Pull \n\n   * making the information contained in the "
             "Push-Pull \n     available elsewhere in text format \n";
    case Prompt::Audio:
    case Prompt::LinkAudio: return kAudioMessage;
    case Prompt::LinkMissing:
      return "A link should contain text that informs the reader of its \nsubject or destination.";
    case Prompt::LinkLong:
      return "The text for this link exceeds ten words.  This makes the \npage less accessible to users with "
             "disabilities.";
    case Prompt::LinkAdjacent:
      return "If adjacent links are not separated they will appear to \nbe a single link in a browser. This makes "
             "the page less \naccessible to users with disabilities.";
    case Prompt::LinkVideo:
      return "Video files should be accompanied by text descriptions for \nthose with visual disabilities or slow "
             "connections.";
    case Prompt::Textarea:
      return "Using TEXTAREA without default text can make forms less \naccessible for people using assistive "
             "technologies.";
    case Prompt::Input:
      return "Using text input boxes without default text can make forms \nless accessible for people using "
             "assistive technologies.";
    case Prompt::Inaccessible: return fill(kInaccessibleMessage, element);
    default: return "";
  }
}

// ---- the check ----

AccessibilityCheck::AccessibilityCheck(HtmlView& view, DocNode* stop) : view_(view), stop_(stop) {
  Document* document = view.document();
  // Without a document rules_ and first_ are null: nameOf then gives "" and the walks have nothing
  // to visit.
  rules_ = document ? document->elementRules() : nullptr;
  first_ = document && document->root() ? document->root()->nextInTree() : nullptr;
}

bool AccessibilityCheck::running() { return check_running; }
void AccessibilityCheck::stop() { check_running = false; }

// Counts only inside count(). The prompting pass calls test() again and would otherwise add its
// findings a second time.
void AccessibilityCheck::add(Counter which) {
  if (counting_) ++counters_[which];
}

std::string AccessibilityCheck::nameOf(const DocNode* node) const {
  if (!node || !rules_ || !node->isElement()) return "";
  const char* name = rules_->elementName(node->elementId());
  return name ? name : "";
}

// Null means the attribute is absent or cannot be looked up; callers that need a real value test
// for "" as well.
const char* AccessibilityCheck::attribute(const DocNode* node, const char* name) const {
  if (!node || !rules_ || !node->hasAttributeList()) return nullptr;
  BuilderAttributeRules rules(*rules_);
  const char* value = nullptr;
  if (!static_cast<const ElementNode*>(node)->getAttribute(name, rules, &value)) return nullptr;
  return value;
}

bool AccessibilityCheck::hasValidAlt(const DocNode* node) const {
  const char* alt = attribute(node, "ALT");
  // An ALT that still starts with the placeholder wording, such as "{short description of image}",
  // counts as no ALT.
  return alt && *alt && !starts_with(alt, "{short description of");
}

// Followed by a D-link that leads somewhere.
bool AccessibilityCheck::isDescribed(DocNode* node) const {
  // With the node at index 0, a blank at 1 and the link at 2, next() is the link, but 2 is not 0 +
  // 1, so the node is not described.
  DocNode* next = node->next();
  // In a parent with text, text between them separates them.
  if (!next || (node->parent() && node->parent()->hasText() && next->index() != node->index() + 1)) return false;
  DocNode* link = descriptions::recognise_description_link(view_, next);
  const char* href = link ? attribute(link, "HREF") : nullptr;
  return href && *href;
}

bool AccessibilityCheck::hasAlternateContent(const DocNode* node) const {
  // rfind with position 0 looks only at the start of the string, so this is a prefix test; a
  // leading "{description of" marks a placeholder, not content.
  std::string own = trimmed(plain_text(node));
  if (!own.empty() && own.rfind("{description of", 0) != 0) return true;
  for (const DocNode* n = node->firstChild(); n && n != node; n = n->nextInTreeWithin(node)) {
    // PARAM children carry settings for the applet or object, not something to read in its place.
    if (!n->isElement() || nameOf(n) == "PARAM") continue;
    if (!n->hasText()) return true;
    std::string text = plain_text(n);
    if (!text.empty() && text.rfind("{description of", 0) != 0) return true;
  }
  return false;
}

// True when the element touches a non-blank character of its parent's text, or directly follows
// another font change. With "ab" and then B at index 2, text[1] is 'b', so B is within a word;
// with "a " before it and a blank or nothing after it, B is not.
bool AccessibilityCheck::fontChangeInWord(const DocNode* node) const {
  const DocNode* parent = node->parent();
  std::string_view text = own_text(parent);
  // Also covers a null parent, for which own_text gives nothing, so parent can be used below.
  if (text.empty()) return false;
  std::size_t at = node->index();
  if (at >= text.size()) return false;
  auto isFontChange = [this](const DocNode* n) {
    std::string name = nameOf(n);
    return name == "FONT" || name == "B" || name == "I";
  };
  if (at > 0) {
    if (text[at - 1] != '\0' && !is_blank(text[at - 1])) return true;
    std::size_t before = at;
    while (before > 0 && text[before - 1] == '\0') {
      const DocNode* sibling = parent->childExactlyAt(static_cast<uint32_t>(before - 1));
      if (!sibling || sibling->nodeKind() != NodeKind::Comment) {
        if (isFontChange(sibling)) return true;
        break;
      }
      --before;
    }
  }
  // A placeholder here does not count; if it is another font change, that element finds this one
  // when it looks back.
  return at + 1 < text.size() && text[at + 1] != '\0' && !is_blank(text[at + 1]);
}

bool AccessibilityCheck::followedByLink(const DocNode* node) const {
  const DocNode* next = node->next();
  const DocNode* parent = node->parent();
  bool withText = parent && parent->hasText();
  // In a parent with text, indices without a gap mean that nothing stands between. Link at 0,
  // comment at 1, link at 2: expected goes from 1 to 2 and the links are adjacent. With a blank at
  // 1 instead, next has index 2, not 1, and they are not.
  uint32_t expected = node->index() + 1;
  while (next && (!withText || next->index() == expected)) {
    if (next->nodeKind() != NodeKind::Comment) return nameOf(next) == "A";
    expected = next->index() + 1;
    next = next->next();
  }
  return false;
}

// A link can raise several counters but returns one prompt, a later finding replacing an earlier
// one. An undescribed link to a .wav file with another link directly after it counts as audio and
// as adjacent, and only LinkAdjacent is shown.
Prompt AccessibilityCheck::testLink(DocNode* node) {
  const char* href = attribute(node, "HREF");
  // An anchor without a destination is not a link to follow, and passes.
  if (!href || !*href) return Prompt::None;
  std::string text = trimmed(plain_text(node));
  bool image = false;
  for (const DocNode* n = node->firstChild(); n && n != node; n = n->nextInTreeWithin(node)) {
    if (nameOf(n) == "IMG") image = true;
    // The first text found is kept, the link's own before that of nested elements; the walk still
    // goes on, to look for an IMG.
    if (text.empty()) text = trimmed(plain_text(n));
  }
  // An image makes up for missing text, but not for "Click here". Returning here means that such a
  // link is not tested for its file type or its neighbour.
  if (equal_ignoring_case(text, "Click here") || (text.empty() && !image)) {
    add(kLinkText);
    return Prompt::LinkMissing;
  }
  Prompt found = Prompt::None;
  // The extension is the file's: a fragment or query (a D-link's anchor
  // names the described file) is not part of it.
  std::string_view target = href;
  // For "tune.wav#top" the target becomes "tune.wav" and the extension "wav". Without "#" or "?"
  // the npos count keeps the whole string.
  target = target.substr(0, target.find_first_of("#?"));
  std::size_t dot = target.rfind('.');
  std::string_view extension = dot == std::string_view::npos ? std::string_view() : target.substr(dot + 1);
  if (!extension.empty() && in_list("au;mid;wav;", extension) && !isDescribed(node)) {
    add(kAudio);
    found = Prompt::LinkAudio;
  } else if (!extension.empty() && in_list("mov;mpg;avi;", extension) && !isDescribed(node)) {
    add(kVideo);
    found = Prompt::LinkVideo;
  }
  // Eleven is the first count that "exceeds ten words", as the message puts it.
  if (!text.empty() && word_count(text) >= 11) {
    add(kLinkText);
    found = Prompt::LinkLong;
  }
  if (followedByLink(node)) {
    add(kAdjacentLink);
    found = Prompt::LinkAdjacent;
  }
  return found;
}

// At most one prompt comes back for a node. The element name chooses the branch, and within it the
// order of the tests decides which finding is returned.
Prompt AccessibilityCheck::test(DocNode* node) {
  std::string name = nameOf(node);
  if (name.empty()) return Prompt::None;
  if (name == "BODY") {
    const char* background = attribute(node, "BACKGROUND");
    const char* colour = attribute(node, "BGCOLOR");
    if ((background && *background) || (colour && *colour)) {
      add(kBody);
      return Prompt::Body;
    }
  } else if (name == "EMBED") {
    // One NOEMBED anywhere in the document answers for every EMBED, hence the walk from first_.
    for (DocNode* n = first_; n; n = n->nextInTree())
      if (nameOf(n) == "NOEMBED") return Prompt::None;
    add(kEmbed);
    return Prompt::Embed;
  } else if (name == "FRAMESET") {
    // Looks only from this frameset onwards. The prefix test accepts both NOFRAME and NOFRAMES.
    for (DocNode* n = node; n; n = n->nextInTree())
      if (nameOf(n).rfind("NOFRAME", 0) == 0) return Prompt::None;
    add(kFrameset);
    return Prompt::Frameset;
  } else if (name == "TABLE") {
    add(kTable);
    return Prompt::Table;
  } else if (name == "OBJECT" || name == "APPLET") {
    bool content = node->firstChild() || !all_blank(plain_text(node));
    // Without a valid ALT the element is reported whatever it holds. With one, it passes when it
    // holds nothing, else only when hasAlternateContent accepts what is inside; PARAM children
    // alone do not suffice.
    if (hasValidAlt(node) && (!content || hasAlternateContent(node))) return Prompt::None;
    add(name == "OBJECT" ? kObject : kApplet);
    return name == "OBJECT" ? Prompt::Object : Prompt::Applet;
  } else if (name == "FONT" || name == "B" || name == "I") {
    if (fontChangeInWord(node)) {
      add(kFontChange);
      return Prompt::FontChange;
    }
  } else if (name == "IMG") {
    // A missing ALT returns first, so such an image is not also counted as a server-side map.
    if (!hasValidAlt(node)) {
      add(kImg);
      return Prompt::ImageDialog;
    }
    const char* ismap = attribute(node, "ISMAP");
    if (ismap && equal_ignoring_case(ismap, "ISMAP")) {
      add(kServerMap);
      return Prompt::ServerMap;
    }
  } else if (name == "AREA") {
    if (!hasValidAlt(node)) {
      add(kArea);
      return Prompt::Area;
    }
  } else if (name == "META") {
    const char* equiv = attribute(node, "HTTP-EQUIV");
    if (equiv && equal_ignoring_case(equiv, "Refresh")) {
      add(kPushPull);
      return Prompt::PushPull;
    }
  } else if (name == "BGSOUND") {
    if (!isDescribed(node)) {
      add(kBgsound);
      return Prompt::Audio;
    }
  } else if (name == "A") {
    return testLink(node);
  } else if (name == "TEXTAREA") {
    if (plain_text(node).empty()) {
      add(kTextarea);
      return Prompt::Textarea;
    }
  } else if (name == "INPUT") {
    const char* type = attribute(node, "TYPE");
    const char* value = attribute(node, "VALUE");
    if (type && equal_ignoring_case(type, "TEXT") && (!value || !*value)) {
      add(kTextInput);
      return Prompt::Input;
    }
  } else if (in_list("BLINK;MARQUEE;", name)) {
    add(kInaccessibleText);
    return Prompt::Inaccessible;
  }
  return Prompt::None;
}

// Walks the whole document, past stop_ if there is one, and drops the prompts that test() returns.
// Zeroing the counters first lets it run again.
void AccessibilityCheck::count() {
  counters_ = {};
  counting_ = true;
  for (DocNode* n = first_; n; n = n->nextInTree()) test(n);
  counting_ = false;
}

std::string AccessibilityCheck::summaryText() const {
  struct Line {
    const char* format;
    const char* one;
    const char* many;
  };
  // Row i belongs to counter i, so the rows must keep the order of Counter. Every row needs a
  // "%d", and a row with `one` set a "%s" too: replace() throws when find() answers npos.
  static const Line lines[kCounterCount] = {
      {"%d BODY with a background image or color\n", nullptr, nullptr},
      {"%d BGSOUND\n", nullptr, nullptr},
      {"%d FRAMESET without alternate format provided via NOFRAMES\n", nullptr, nullptr},
      {"%d EMBED without alternate format provided via NOEMBED\n", nullptr, nullptr},
      {"%d TABLE - ensure alternate text %s provided\n", "format is", "formats are"},
      {"%d IMG without ALT text\n", nullptr, nullptr},
      {"%d AREA without ALT text\n", nullptr, nullptr},
      {"%d OBJECT missing ALT text or Alternate Content\n", nullptr, nullptr},
      {"%d APPLET missing ALT text or Alternate Content\n", nullptr, nullptr},
      {"%d FONT/B/I within a word\n", nullptr, nullptr},
      {"%d TEXTAREA without default text\n", nullptr, nullptr},
      {"%d ANCHOR with missing or inappropriate link text\n", nullptr, nullptr},
      {"%d ANCHOR with non-separated link text\n", nullptr, nullptr},
      {"%d Audio %s without Description text\n", "file", "files"},
      {"%d Video %s without Description text\n", "file", "files"},
      {"%d Inaccessible text %s\n", "element", "elements"},
      {"%d Text input %s without default text\n", "box", "boxes"},
      {"%d Server-side image %s\n", "map", "maps"},
      {"%d Client-side push-pull", nullptr, nullptr},
  };
  uint64_t total = 0;
  for (uint32_t c : counters_) total += c;
  std::string text = "A total of " + std::to_string(total) + " inaccessible " +
                     (total == 1 ? "element was" : "elements were") + " found:\n\n";
  for (int i = 0; i < kCounterCount; ++i) {
    if (!counters_[static_cast<std::size_t>(i)]) continue;
    uint32_t n = counters_[static_cast<std::size_t>(i)];
    std::string line = lines[i].format;
    line.replace(line.find("%d"), 2, std::to_string(n));
    // A count of 2 gives "2 TABLE - ensure alternate text formats are provided", a count of 1 "1
    // TABLE - ensure alternate text format is provided".
    if (lines[i].one) line.replace(line.find("%s"), 2, n == 1 ? lines[i].one : lines[i].many);
    text += line;
  }
  return text;
}

void AccessibilityCheck::select(DocNode* node) {
  DocLocation whole(node);
  whole.selectNode();
  CommandRequest selecting(cmd::kSetSelection, &whole);
  send_html_sub_request(view_, selecting);
  view_.redisplay();
}

void AccessibilityCheck::prompt(DocNode* node, Prompt which) {
  // Comes first because the edit requests below carry no node: the element reaches them only
  // through the selection.
  select(node);
  // Batch mode passes over the dialogs, as its boxes answer OK.
  switch (which) {
    case Prompt::ImageDialog: {
      if (batch_mode()) return;
      CommandRequest edit(cmd::kValidateEditImageAttrs);
      send_html_sub_request(view_, edit);
      return;
    }
    case Prompt::Applet: {
      if (batch_mode()) return;
      CommandRequest edit(cmd::kEditAppletParams);
      checkAppletAccessibility(true, false, edit, !hasValidAlt(node));
      return;
    }
    case Prompt::Object: {
      // Only ActiveX objects have a dialog, and only with the container
      // support loaded; other objects are counted without a prompt.
      const char* type = attribute(node, "CODETYPE");
      if (batch_mode() || !type || std::strcmp(type, "application/x-oleobject") != 0 ||
          !controls::isOcxSupportLoaded())
        return;
      CommandRequest edit(cmd::kEditObjectParams);
      send_html_sub_request(view_, edit);
      return;
    }
    default: break;
  }
  std::string name = nameOf(node);
  // An answer other than OK clears check_running, and prompts() ends before the next element.
  if (!titled_ok_box(win::HWND{}, accessibility_prompt_title(which, name).c_str(),
                     accessibility_prompt_message(which, name).c_str(), true, true))
    stop();
}

void AccessibilityCheck::prompts() {
  // Each node is tested when it is reached, not taken from the earlier count, so edits made in a
  // previous prompt's dialog are seen. stop_ itself is not tested.
  for (DocNode* n = first_; n && check_running && n != stop_; n = n->nextInTree()) {
    Prompt which = test(n);
    if (which != Prompt::None) prompt(n, which);
  }
}

void AccessibilityCheck::run() {
  // Must be set before prompts(), whose loop would otherwise not run; the destructor of `saved`
  // clears it.
  check_running = true;
  SavedSelection saved(view_);
  // A run with a stop node skips both the summary and the closing box. Refusing the summary clears
  // the flag, so prompts() visits nothing and the closing box is left out too.
  if (!stop_) {
    count();
    if (!titled_ok_box(win::HWND{}, "Check Accessibility - Document Summary", summaryText().c_str(), true, false))
      stop();
  }
  prompts();
  if (check_running && !stop_)
    titled_ok_box(win::HWND{}, "Check Accessibility", "All elements have been checked.", false, true);
}

// ---- the warning before an insertion ----

bool accessibility_insertion_warning(DialogBase* dialog, const char* element) {
  // A null element becomes "", which matches no name below and so brings no warning.
  std::string name = element ? element : "";
  Prompt which = Prompt::None;
  if (in_list("BLINK;MARQUEE;", name))
    which = Prompt::Inaccessible;
  else if (name == "EMBED")
    which = Prompt::Embed;
  else if (name == "TABLE")
    which = Prompt::Table;
  else if (name == "FRAMESET")
    which = Prompt::Frameset;
  else if (name == "BGSOUND")
    which = Prompt::Audio;
  // No warning answers true, the same as OK in the box. The document is not looked at, so EMBED is
  // warned of even where a NOEMBED exists.
  if (which == Prompt::None) return true;
  return titled_ok_box(dialog ? dialog->handle() : win::HWND{}, accessibility_prompt_title(which, name).c_str(),
                       accessibility_prompt_message(which, name).c_str(), true, true);
}
