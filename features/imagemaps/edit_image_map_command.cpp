/*
 * Saves an edited image map as one undoable step made of the picture's attributes and link, the
 * server-side map file and the pasted MAP element. readArguments checks and prepares all of it,
 * forward applies the parts in that order for doIt and redo, and undo takes them back in reverse.
 * Attribute lists and the link around the picture are exchanged with stored counterparts, so the
 * same swap serves both directions. A failure is left pending rather than returned, so the steps
 * test failure_pending() before they go on.
 */
#include "features/imagemaps/edit_image_map_command.h"

#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "app/settings/app_settings.h"
#include "libnvlocal/app_services.h"
#include "commands/core/editing_services.h"
#include "commands/html/html_attribute_command.h"
#include "commands/html/html_command_dispatcher.h"
#include "document/build/document_builder.h"
#include "document/command/command_request.h"
#include "document/command/macro_text.h"
#include "document/model/document.h"
#include "document/tree/doc_location.h"
#include "document/tree/doc_node.h"
#include "document/tree/doc_root_node.h"
#include "document/tree/element_node.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "libnvlocal/file_stream.h"
#include "libnvlocal/safe_file_replace.h"
#include "libnvlocal/url.h"
#include "platform/file_text.h"
#include "views/html/html_view.h"
#include "views/html/server_map_converter.h"

// One element's attribute change inside the map command: the attribute
// command's exchange of the element's list with a prepared scratch copy,
// and the picture's reload when its placement changed.
class ImageAttributeStep : public HtmlAttributeCommand {
 public:
  ImageAttributeStep(HtmlView* view, ElementNode* element) : HtmlAttributeCommand(0, view) {
    if (!prepare(element)) return;
    // The scratch list starts as a copy of the element's own, so the attributes that set() does
    // not name survive the exchange.
    scratch_->copyAttributesFrom(*target_);
  }
  bool ready() const { return scratch_ != nullptr; }
  void set(const char* name, const char* value) { setOrRemove(name, value); }
  // The two lists change places, so a second call restores the attributes the first one replaced.
  void apply() {
    exchange();
    if (htmlView()->isImageElement(target())) htmlView()->loadImageFor(target());
  }
};

namespace {

void cancel() { raise_failure(&cancel_failure()); }

bool ends_with_case(const std::string& text, const std::string& end) {
  // An empty ending never matches; otherwise an empty extension setting would let every file name
  // through.
  return !end.empty() && text.size() >= end.size() &&
         strcasecmp(text.c_str() + text.size() - end.size(), end.c_str()) == 0;
}

std::string escaped_value(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '"': out += "&quot;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      default: out += c;
    }
  }
  return out;
}

// The text with its first MAP start tag naming the map.
std::string named_map(const std::string& text, const std::string& name) {
  size_t at = 0;
  for (; at + 4 <= text.size(); ++at)
    if (text[at] == '<' && strncasecmp(text.c_str() + at + 1, "MAP", 3) == 0 &&
        (at + 4 == text.size() || !std::isalnum(static_cast<unsigned char>(text[at + 4]))))
      break;
  if (at + 4 > text.size()) return text;
  // Looks for the tag's closing '>', skipping any inside quotes, so a value such as "a>b" does not
  // end the tag early.
  size_t end = at + 4;
  char quote = 0;
  for (; end < text.size(); ++end) {
    char c = text[end];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '>') {
      break;
    }
  }
  // Text without a complete MAP start tag is returned unchanged.
  if (end >= text.size()) return text;
  // The whole start tag is replaced, so any attributes it had besides NAME are dropped.
  std::string out = text.substr(0, at);
  out += "<MAP NAME=\"";
  out += escaped_value(name);
  out += "\">";
  out += text.substr(end + 1);
  return out;
}

std::string without_hash(const std::string& name) { return !name.empty() && name[0] == '#' ? name.substr(1) : name; }

bool is_regular_file(const std::string& path) {
  struct stat info;
  return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Whether the text is a server-side map: one area reads from it.
bool reads_as_server_map(const std::string& text) {
  char* markup = convert_server_map_text(text.data(), text.size(), 2);
  bool areas = markup && std::strstr(markup, "<AREA") != nullptr;
  release_server_map_text(markup);
  return areas;
}

// The text with ALT="" given to every AREA without ALT: the page's rules
// require it, and the editor leaves an empty one out.
std::string with_alt(const std::string& text) {
  std::string out;
  size_t copied = 0;
  for (size_t at = text.find('<'); at != std::string::npos; at = text.find('<', at + 1)) {
    // A match means the text reaches at least to at + 5, so text[at + 5] is at worst the string's
    // closing NUL.
    if (strncasecmp(text.c_str() + at + 1, "AREA", 4) != 0 || std::isalnum(static_cast<unsigned char>(text[at + 5])))
      continue;
    bool alt = false;
    char quote = 0;
    size_t end = at + 5;
    for (; end < text.size(); ++end) {
      char c = text[end];
      if (quote) {
        if (c == quote) quote = 0;
        continue;
      }
      if (c == '"' || c == '\'') quote = c;
      if (c == '>') break;
      // ALT counts only outside quotes, after white space, and followed by '=', white space or the
      // end, so neither ALTERNATE= nor a quoted "my ALT text" is taken for it.
      bool word = std::isspace(static_cast<unsigned char>(text[end - 1])) && strncasecmp(text.c_str() + end, "ALT", 3) == 0 &&
                  (end + 3 >= text.size() || text[end + 3] == '=' || std::isspace(static_cast<unsigned char>(text[end + 3])));
      alt = alt || word;
    }
    // A tag that never closes ends the search; the rest is copied as it is by the last line.
    if (end >= text.size()) break;
    if (alt) continue;
    // The attribute goes in just before the '>': <AREA HREF="a"> becomes <AREA HREF="a" ALT="">.
    // copied then marks where the uncopied text goes on.
    out.append(text, copied, end - copied);
    out += " ALT=\"\"";
    copied = end;
  }
  return out + text.substr(copied);
}

bool has_area(const std::string& text) {
  for (size_t at = text.find('<'); at != std::string::npos; at = text.find('<', at + 1))
    if (strncasecmp(text.c_str() + at + 1, "AREA", 4) == 0) return true;
  return false;
}

// Where the IMG start tag begins in the writer's text.
size_t image_start(const std::string& text) {
  for (size_t at = text.find('<'); at != std::string::npos; at = text.find('<', at + 1))
    if (strncasecmp(text.c_str() + at + 1, "IMG", 3) == 0) return at;
  // Without an IMG tag the answer is 0, so the caller cuts nothing off.
  return 0;
}

ElementNode* as_element(DocNode* node) { return node && node->isElement() ? static_cast<ElementNode*>(node) : nullptr; }

}  // namespace

EditImageMapCommand::EditImageMapCommand(int16_t number, HtmlView* view) : PasteCommand(number, view), html_(view) {}

EditImageMapCommand::~EditImageMapCommand() { delete wrapFragment_; }

void EditImageMapCommand::readArguments(CommandRequest& request) {
  parseArguments(request);
  if (failure_pending()) return;
  newFragment();
}

// The order matters: takeExchange fills exchange_, convertServerMap makes the server text that
// checkServerMapFile may drop again, and prepareImage and placeMap act on what is left.
void EditImageMapCommand::parseArguments(CommandRequest& request) {
  takeExchange(request);
  if (failure_pending()) return;
  convertServerMap();
  // A map without areas cannot stand in the page: the MAP and USEMAP go.
  emptyMap_ = !has_area(*exchange_.mapMarkup);
  const std::string text = exchange_.mapName && !emptyMap_
                               ? with_alt(named_map(*exchange_.mapMarkup, without_hash(*exchange_.mapName)))
                               : "";
  // With no text the fragment stays unfilled; pasted over the range of an existing map, it takes
  // that map out of the page.
  Document* fragment = makeFragmentDocument();
  setPasteFragment(fragment, true);
  if (!text.empty()) {
    auto parse = editing_services().parseInto;
    bool parsed = parse ? parse(fragment, text.c_str(), false, false) : parse_into_document(*fragment, text.c_str());
    if (!parsed) return cancel();
  }
  DocNode* image = html_selected_node(html_->selection());
  if (!image || html_->imageIndexOf(image) < 0 || !as_element(image) || !image->parent()) return cancel();
  image_ = image;
  checkServerMapFile();
  // checkServerMapFile may have refused the file; without a map name too there is nothing left to
  // save.
  if (!exchange_.mapName && serverPath_.empty()) return cancel();
  prepareImage(image);
  if (failure_pending()) return;
  placeMap(image);
}

void EditImageMapCommand::takeExchange(CommandRequest& request) {
  auto* record = static_cast<MapExchange*>(request.argPointer());
  if (!record) return cancel();
  // The record's texts are the command's from here on.
  exchange_ = std::move(*record);
  // A moved-from record need not be empty, so it is cleared explicitly.
  record->clear();
  // Empty names count as absent, so later code may read the first character of mapName once it is
  // set.
  if (exchange_.mapName && exchange_.mapName->empty()) exchange_.mapName.reset();
  if (exchange_.serverMapFile && exchange_.serverMapFile->empty()) exchange_.serverMapFile.reset();
  if (!exchange_.mapMarkup) return cancel();
  if (!exchange_.mapName && !exchange_.serverMapFile) return cancel();
}

void EditImageMapCommand::convertServerMap() {
  if (!exchange_.serverMapFile) return;
  // Without a setting the type is NCSA; CERN in any letter case selects mode 1, and anything else
  // mode 0.
  int mode = strcasecmp(app_settings().ISMAP_type.value_or("NCSA").c_str(), "CERN") == 0 ? 1 : 0;
  char* text = convert_server_map_text(exchange_.mapMarkup->c_str(), exchange_.mapMarkup->size(), mode);
  serverText_ = text ? text : "";
  release_server_map_text(text);
}

// The file the page names, when it may be written: a local file named
// with ISMAP_ext, or one that already holds a server-side map.
void EditImageMapCommand::checkServerMapFile() {
  if (!exchange_.serverMapFile) return;
  const std::string& named = *exchange_.serverMapFile;
  std::optional<std::string> path = make_absolute_url(named.c_str(), html_->baseHref());
  // Contents are read only from a regular file, so a directory or a missing file leaves old unset.
  std::optional<std::string> old = path && is_regular_file(*path) ? win::read_file_text(path->c_str()) : std::nullopt;
  bool allowed = path && !path->empty() &&
                 (ends_with_case(*path, app_settings().ISMAP_ext.value_or(".map")) || (old && reads_as_server_map(*old)));
  if (!allowed) {
    std::string line = "The ISMAP file \"" + named + "\" is not a server-side map file.";
    const char* lines[] = {line.c_str(), "Only the client-side map is saved.", nullptr};
    show_error_alert(lines);
    // A refusal does not fail the command here: the server part is dropped and the client-side map
    // goes on alone.
    exchange_.serverMapFile.reset();
    serverText_.clear();
    return;
  }
  serverPath_ = *path;
  anchorHref_ = url_relative_to_document(named, html_->filePath() ? std::optional<std::string_view>(html_->filePath())
                                                                     : std::nullopt);
  // An empty file flagged as created counts as new, so undo deletes it instead of writing it back
  // empty.
  if (exchange_.serverMapCreated && old && old->empty()) {
    serverFileNew_ = true;
  } else if (old) {
    oldServerText_ = *old;
  } else {
    serverFileNew_ = !is_regular_file(*path);
  }
}

void EditImageMapCommand::prepareImage(DocNode* image) {
  imageStep_ = std::make_unique<ImageAttributeStep>(html_, as_element(image));
  if (!imageStep_->ready()) return cancel();
  if (exchange_.mapName && !emptyMap_) {
    const std::string& name = *exchange_.mapName;
    // USEMAP needs the leading '#': nav becomes #nav, and #nav stays as it is.
    imageStep_->set("USEMAP", (name[0] == '#' ? name : "#" + name).c_str());
  } else {
    imageStep_->set("USEMAP", nullptr);
  }
  DocNode* parent = image->parent();
  bool inAnchor = html_->isElement(parent, html_->aId());
  if (!inAnchor && !serverPath_.empty()) prepareWrap(image);
  if (failure_pending()) return;
  // Decided only after prepareWrap, which can clear serverPath_ when the picture cannot be given a
  // link.
  if (!serverPath_.empty()) imageStep_->set("ISMAP", "ISMAP");
  else imageStep_->set("ISMAP", nullptr);
  if (inAnchor && !serverPath_.empty()) {
    // A picture already inside an A keeps it: only the HREF changes, and the step's exchange lets
    // undo bring the old one back.
    anchorStep_ = std::make_unique<ImageAttributeStep>(html_, as_element(parent));
    if (!anchorStep_->ready()) return cancel();
    anchorStep_->set("HREF", anchorHref_.c_str());
  }
}

void EditImageMapCommand::prepareWrap(DocNode* image) {
  DocLocation around(image->parent(), image->index(), image->index() + 1);
  bool anchor = html_->canInsertQuietly(html_->aId(), &around);
  bool paragraph = html_->canInsertQuietly(html_->pId(), &around);
  if (anchor || paragraph) {
    wrap_ = true;
    // An A directly around the picture is preferred; the P with the A inside it is used only where
    // a bare A is not allowed.
    wrapInParagraph_ = !anchor;
    return;
  }
  const char* lines[] = {"Unable to create an Anchor for this Image.", "Cannot save ISMAP mapping.", nullptr};
  show_error_alert(lines);
  // Clearing the path switches off the server part in all later steps, since they test
  // serverPath_.
  serverPath_.clear();
  serverText_.clear();
  exchange_.serverMapFile.reset();
  if (!exchange_.mapName) cancel();
}

void EditImageMapCommand::placeMap(DocNode* image) {
  if (!exchange_.mapName) {
    // An empty range, start equal to end, so the paste replaces nothing; the fragment is empty too
    // when there is no map name.
    selection_ = new DocLocation(image->parent(), image->index() + 1, image->index() + 1);
    return;
  }
  std::string name = without_hash(*exchange_.mapName);
  if (DocNode* map = html_->findMap(name.c_str()); map && map->parent()) {
    // The range covers the existing map of that name, so the paste replaces it instead of adding a
    // second one.
    selection_ = new DocLocation(map->parent(), map->index(), map->index() + 1);
    return;
  }
  if (emptyMap_) {
    selection_ = new DocLocation(image->parent(), image->index() + 1, image->index() + 1);
    return;
  }
  int mapId = html_->elementIdByName("MAP");
  // Tries the place right after the picture, then after each ancestor in turn: for a picture in a
  // P in the BODY, first inside the P, then after the P. The nearest place that accepts a MAP
  // wins.
  for (DocNode* n = image; n && n->parent(); n = n->parent()) {
    DocLocation after(n->parent(), n->index() + 1, n->index() + 1);
    if (html_->canInsertQuietly(mapId, &after)) {
      selection_ = new DocLocation(after);
      return;
    }
  }
  cancel();
}

void EditImageMapCommand::applyImagePart(bool forward) {
  // Forward: attributes, then the wrap; back the other way round.
  auto swapWrap = [this] {
    if (!wrap_) return;
    // wrapped_ tells which state the page is in. Unset, the bare picture is swapped out; set, it
    // is the A above the picture, or the P above that A.
    DocNode* now = wrapped_ ? wrapped_->parent() : image_;
    if (wrapped_ && wrapInParagraph_) now = now->parent();
    // Built once only: after the first swap the fragment holds whatever was taken out of the page,
    // which the next swap needs back. The first build happens after imageStep_ has been applied,
    // so the copied picture already carries the new USEMAP and ISMAP.
    if (!wrapFragment_) {
      // The writer's text of the picture alone, without the prolog it
      // writes first.
      std::string image = html_->mapText(image_);
      image.erase(0, std::min(image.size(), image_start(image)));
      std::string text = "<A HREF=\"" + escaped_value(anchorHref_) + "\">" + image + "</A>";
      if (wrapInParagraph_) text = "<P>" + text + "</P>";
      wrapFragment_ = makeFragmentDocument();
      auto parse = editing_services().parseInto;
      bool parsed =
          parse ? parse(wrapFragment_, text.c_str(), false, false) : parse_into_document(*wrapFragment_, text.c_str());
      if (!parsed) return cancel();
    }
    DocNode* parent = now->parent();
    // The position is noted beforehand because the swap puts a different node there.
    const uint32_t at = now->index();
    DocLocation range(parent, at, at + 1);
    DocRootNode* root = wrapFragment_->root();
    DocLocation whole(root, 0, content_span(root));
    view()->swapWithFragment(range, whole, wrapFragment_, nullptr);
    // The image in the page: inside the new A, or the original again.
    DocNode* placed = parent->childExactlyAt(at);
    // Each swap flips the state: after unwrapping, image_ is in the page again; after wrapping,
    // the picture in use is the copy found inside the new A.
    if (wrapped_) {
      wrapped_ = nullptr;
    } else {
      DocNode* inner = placed;
      while (inner && !html_->isImageElement(inner)) inner = inner->firstChild();
      wrapped_ = inner;
      if (inner) html_->loadImageFor(inner);
    }
  };
  if (forward) {
    imageStep_->apply();
    if (anchorStep_) anchorStep_->apply();
    swapWrap();
  } else {
    // The original picture must be back in the page before its attributes are restored.
    swapWrap();
    if (anchorStep_) anchorStep_->apply();
    imageStep_->apply();
  }
}

void EditImageMapCommand::writeServerMap(bool forward) {
  if (serverPath_.empty()) return;
  // A file that was new with this command is deleted on the way back, as there are no earlier
  // contents to restore.
  if (!forward && serverFileNew_) {
    ::unlink(serverPath_.c_str());
    return;
  }
  const std::string& text = forward ? serverText_ : *oldServerText_;
  SafeFileReplace file(serverPath_.c_str(), ObjectStream::WriteBinary);
  if (failure_pending() || !file.stream()) return;
  file.stream()->putArray(text.data(), static_cast<uint32_t>(text.size()));
  if (failure_pending()) return;
  // Reached only when the whole text was written without a failure.
  file.commit();
}

void EditImageMapCommand::forward(bool again) {
  // Runs outside the catch frame, so a failure here returns at once and stays pending, without the
  // rollback below.
  applyImagePart(true);
  if (failure_pending()) return;
  bool wrote = false;
  AppFail* failed = nullptr;
  catch_frame(
      [&] {
        writeServerMap(true);
        if (failure_pending()) return;
        // Set only after the write went through, so the rollback leaves the file alone when the
        // write itself failed.
        wrote = !serverPath_.empty();
        if (again) PasteCommand::redo();
        else PasteCommand::doIt();
      },
      [&] { failed = detach_pending_failure(); });
  if (!failed) return selectImage();
  // Nothing of a failed step stays: the file and the picture go back.
  catch_frame(
      [&] {
        if (wrote) writeServerMap(false);
        applyImagePart(false);
      },
      [] { set_pending_failure(nullptr); });
  selectImage();
  // Raised again only after the rollback, whose own failures are discarded, so the caller sees the
  // first cause.
  raise_failure(failed);
}

void EditImageMapCommand::doIt() { forward(false); }

void EditImageMapCommand::redo() { forward(true); }

void EditImageMapCommand::undo() {
  // The reverse of forward: the pasted map goes first, then the file, then the picture. A failure
  // stops the steps that follow.
  PasteCommand::undo();
  if (failure_pending()) return;
  writeServerMap(false);
  if (failure_pending()) return;
  applyImagePart(false);
  selectImage();
}

// The selection goes back to the picture once the whole step is done
// (selectImage): inside the paste the page is not yet what the editor
// compares its map with.
void EditImageMapCommand::afterApply(bool) {}

void EditImageMapCommand::selectImage() {
  // The picture stays selected, so its editor stays over it.
  DocNode* image = wrapped_ ? wrapped_ : image_;
  if (!image || !image->parent()) return;
  view()->setSelection(DocLocation(image, 0, 0));
}

std::string EditImageMapCommand::makeMacroString() { return "(no-command)"; }
