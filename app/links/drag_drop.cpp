#include "app/links/drag_drop.h"

#include <strings.h>

#include <map>
#include <memory>

#include "app/shell/app_state.h"
#include "app/shell/general_application.h"
#include "app/shell/sgml_application.h"
#include "app/links/drop_files.h"
#include "app/links/ipc_action_list.h"
#include "commands/html/html_request_rewriting.h"
#include "document/command/command_dispatch.h"
#include "document/command/command_request.h"
#include "document/model/document.h"
#include "document/tree/doc_location.h"
#include "document/writer/doc_writer.h"
#include "document/tree/doc_node.h"
#include "document/tree/doc_root_node.h"
#include "h/command_numbers.h"
#include "libnvlocal/app_services.h"
#include "libnvlocal/catch_frame.h"
#include "libnvlocal/memory_stream.h"
#include "libnvlocal/url.h"
#include "platform/profiles.h"
#include "platform/qt/clock.h"
#include "platform/qt/drawing.h"
#include "platform/qt/input.h"
#include "platform/qt/messages.h"
#include "platform/qt/painting.h"
#include "platform/qt/window_geometry.h"
#include "sgml/compiled_rules.h"
#include "sgml/editable_rules.h"
#include "styles/format_value.h"
#include "views/docwindow/doc_pane_window.h"
#include "views/docwindow/doc_view.h"
#include "views/docwindow/edit_canvas.h"
#include "views/docwindow/structure_view.h"
#include "views/html/html_view.h"
#include "views/layout/layout_engine.h"

namespace {

struct DropState {
  // The window whose selection is dragged out, and its markup.
  DocView* source = nullptr;
  std::string dragText;
  bool droppedIntoView = false;
  // The pane under the drop: an editing canvas or a structure view (the
  // canvas also as such, to draw the drop caret on).
  ViewWindow* pane = nullptr;
  EditCanvas* canvas = nullptr;
  std::string address;
  std::unique_ptr<DocLocation> location;
  std::unique_ptr<Document> fragment;
  // The actions of a dropped effects-chooser item, and whether they wait
  // for the page to be saved first.
  std::unique_ptr<IpcActionList> actions;
  IpcDrop actionDrop{};
  bool mustSave = false;
  DocNode* lastNode = nullptr;
  uint32_t lastOffset = 0;
  // The pointer was last on a tag of lastNode (the canvas shows tags).
  bool lastOnTag = false;
  // The drop caret as drawn (inverted) on the canvas; none while hidden.
  EditCanvas* caretPane = nullptr;
  win::RECT caret{};
};

DropState& state() {
  static DropState s;
  return s;
}

DocView* view_of_pane(ViewWindow* pane) {
  auto* docPane = dynamic_cast<DocPaneWindow*>(pane);
  return docPane ? dynamic_cast<DocView*>(docPane->document()) : nullptr;
}

DocView* target_view() { return view_of_pane(state().pane); }

bool takes_drops(ViewWindow* pane) {
  return pane && ((pane->paneId() == EditCanvas::kPaneId && dynamic_cast<EditCanvas*>(pane)) ||
                  (pane->paneId() == StructureView::kPaneId && dynamic_cast<StructureView*>(pane)));
}

// The node and offset under a client point of the pane.  A row of the
// structure view hit beyond its start tag stands for the start of the
// node's content.
bool hit_in_pane(ViewWindow* pane, int32_t x, int32_t y, DocNode*& node, uint32_t& offset, bool& onTag) {
  onTag = false;
  if (auto* canvas = dynamic_cast<EditCanvas*>(pane)) {
    int32_t at = 0;
    bool atLineStart = false;
    onTag = tag_hit_kind_name(canvas->hitTestAt(x, y, node, at, atLineStart)) != nullptr;
    offset = static_cast<uint32_t>(at < 0 ? 0 : at);
    return node != nullptr;
  }
  if (auto* outline = dynamic_cast<StructureView*>(pane)) {
    StructureView::Hit hit = outline->hitTestAt({x, y});
    node = hit.node;
    offset = hit.hasOffset ? hit.offset : 0;
    return node != nullptr;
  }
  return false;
}

bool is_element_named(Document* document, DocNode* node, const char* name) {
  if (!document || !node || !node->isElement() || !document->rules()) return false;
  const char* element = document->rules()->elementRules().elementName(node->elementId());
  return element && strcasecmp(element, name) == 0;
}

// The FRAME element under the pointer: the node hit, the child at or
// before the offset hit (an empty element is hit from its parent), or an
// ancestor.
DocNode* frame_under_pointer(Document* document) {
  DropState& s = state();
  DocNode* node = s.lastNode;
  if (!node) return nullptr;
  uint32_t at = s.lastOffset;
  for (DocNode* candidate : {node, node->childAt(at), at > 0 ? node->childBefore(at) : nullptr})
    if (is_element_named(document, candidate, "FRAME")) return candidate;
  for (DocNode* up = node->parent(); up; up = up->parent())
    if (is_element_named(document, up, "FRAME")) return up;
  return nullptr;
}

// The drop location lies inside the selection being dragged (with a move,
// also when it starts on the selection's node at one of its ends).
bool inside_dragged_selection(bool move) {
  DropState& s = state();
  DocView* target = target_view();
  if (!s.source || s.source != target || !s.location) return false;
  DocLocation& selection = s.source->selection();
  DocNode* node = s.location->node();
  uint32_t at = s.location->start();
  if (selection.containsOffset(node, at, false)) return true;
  return move && node == selection.node() && (at == selection.start() || at == selection.end());
}

// Puts the drop location on the node and offset under the client point.
// An image or object takes no drop inside itself: the location goes just
// before it, unless the pointer is on the dragged selection (whose drop
// only moves the selection).
bool locate(int32_t x, int32_t y, bool move) {
  DropState& s = state();
  if (!s.location || !s.pane) return false;
  DocNode* node = nullptr;
  uint32_t at = 0;
  if (!hit_in_pane(s.pane, x, y, node, at, s.lastOnTag)) return false;
  s.lastNode = node;
  s.lastOffset = at;
  s.location->set(at, at, node, true);
  if (node->parent() && FormatValue::nodeHasReplacedBox(node) && !inside_dragged_selection(move))
    s.location->set(node->index(), node->index(), node->parent());
  return true;
}

// The page whose selection is dragged answers its rules questions (menus,
// toolbars, the next command) for that selection again: the drop's tests
// (a refused move among them) leave its checker elsewhere.
void give_checker_selection_back() {
  DropState& s = state();
  DocView* view = target_view();
  if (!view || view != s.source || !view->hasRules()) return;
  view->document()->rulesChecker().setSelection(view->selection());
}

// The selection as markup (a fragment: no document type declaration),
// with CR LF line ends as other programs take text.
std::string selection_markup(DocView& view) {
  std::string out;
  Document* document = view.document();
  if (!document) return out;
  catch_frame(
      [&] {
        std::unique_ptr<Document> copy(document->copyRange(view.selection(), nullptr, nullptr));
        if (!copy) return;
        MemoryStream stream(256);
        DocWriter writer(WriterDocument::of(*copy));
        writer.setLineEnds(3);
        writer.setPrologFlags(0);
        writer.writeTo(stream);
        out.assign(stream.data(), stream.length());
      },
      [] { set_pending_failure(nullptr); });
  return out;
}

// A single dropped text that is an effects-chooser payload becomes the
// drop's actions, on an HTML page; the location is kept for them.
bool prepare_actions(const std::vector<DropItem>& items, DocView* view) {
  auto* page = dynamic_cast<HtmlView*>(view);
  if (!page || items.size() != 1 || items[0].isFile || !page->document()) return false;
  auto actions = std::make_unique<IpcActionList>();
  bool parsed = false;
  catch_frame([&] { parsed = actions->parse(items[0].text, page, true); }, [] { set_pending_failure(nullptr); });
  if (!parsed) return false;
  DropState& s = state();
  s.actions = std::move(actions);
  s.location = std::make_unique<DocLocation>(page->document()->root(), 0, 0);
  page->endTyping();
  return true;
}

std::map<uint32_t, std::unique_ptr<ViewDropTarget>>& targets() {
  static std::map<uint32_t, std::unique_ptr<ViewDropTarget>> map;
  return map;
}

}  // namespace

std::vector<DropItem> dropped_file_items(const std::vector<std::string>& paths) {
  std::vector<DropItem> items;
  for (const std::string& path : paths) items.push_back({true, dropped_file_kind(path), path});
  return items;
}

int prepare_drop(ViewWindow* pane, const std::vector<DropItem>& items) {
  end_drop();
  if (!takes_drops(pane) || !view_of_pane(pane)) return -1;
  DropState& s = state();
  s.pane = pane;
  s.canvas = dynamic_cast<EditCanvas*>(pane);
  int converted = 0;
  std::string droppedAddress;
  std::optional<std::string> markup;
  if (items.empty()) {
    if (!s.source || s.dragText.empty()) return -1;
    markup = s.dragText;
  } else if (items.size() == 1 && !items[0].isFile) {
    markup = dropped_text_markup(items[0].text, &droppedAddress);
    converted = 1;
  } else {
    markup = drop_items_to_markup(items, &converted);
  }
  if (items.size() == 1 && items[0].isFile) droppedAddress = file_path_to_url(items[0].text);
  s.address = droppedAddress;
  DocView* view = view_of_pane(pane);
  Document* document = view->document();
  if (prepare_actions(items, view)) return 1;
  if (!document || !markup || !document->rules()) return -1;
  s.location = std::make_unique<DocLocation>(document->root(), 0, 0);
  auto* application = dynamic_cast<SgmlApplication*>(the_application());
  s.fragment.reset(Document::withRules(document->rules()));
  if (s.fragment && application)
    catch_frame(
        [&] {
          application->parseTextInto(s.fragment.get(), markup->c_str(), static_cast<int32_t>(markup->size()), false, false);
        },
        [] { set_pending_failure(nullptr); });
  view->endTyping();
  return converted;
}

bool drop_over(int32_t x, int32_t y, bool move) {
  DropState& s = state();
  if (!s.location) return false;
  locate(x, y, move);
  s.mustSave = false;
  if (!s.actions) return true;
  if (s.actions->canDropAt(s.location.get())) return true;
  // A page never saved takes the drop, which then says why it cannot be done.
  DocView* view = target_view();
  const char* path = view ? view->filePath() : nullptr;
  if (path && *path) return false;
  s.mustSave = true;
  return true;
}

bool drop_at(int32_t x, int32_t y, bool move) {
  DropState& s = state();
  if (!s.location || !locate(x, y, move)) return false;
  DocView* view = target_view();
  if (!view) return false;
  if (s.actions) {
    if (s.mustSave) {
      const char* lines[] = {"The document must first be saved.", nullptr};
      show_info_alert(lines);
      return false;
    }
    // A drop the target refused while over it is refused here too.
    if (!s.actions->canDropAt(s.location.get())) return false;
    s.actionDrop = {s.actions.get(), s.location.get()};
    CommandRequest request(cmd::kDoQvofr, &s.actionDrop);
    dispatch_command(view, request);
    return true;
  }
  if (DocNode* frame = s.address.empty() ? nullptr : frame_under_pointer(view->document())) {
    OneAttributeChange change{"SRC", s.address.c_str(), frame};
    CommandRequest request(cmd::kChangeOneAttr, &change);
    dispatch_command(view, request);
    return true;
  }
  if (inside_dragged_selection(move)) {
    // Dropped on a tag of an element: the whole element becomes the
    // selection.
    if (s.canvas && s.lastOnTag && s.lastNode && s.lastNode->parent())
      s.location->set(s.lastNode->index(), s.lastNode->index() + 1, s.lastNode->parent());
    CommandRequest request(cmd::kSetSelection, s.location.get());
    dispatch_command(view, request);
    return true;
  }
  if (s.source && move && s.source == view) {
    CommandRequest request(cmd::kMoveFrom, s.location.get());
    dispatch_command(s.source, request);
    return true;
  }
  if (s.source && move) {
    CommandRequest clear(cmd::kClear);
    dispatch_command(s.source, clear);
  }
  CommandRequest request(cmd::kDropFiles);
  dispatch_command(view, request);
  return true;
}

bool start_drag_from_view(ViewWindow* pane) {
  auto* canvas = dynamic_cast<EditCanvas*>(pane);
  DocView* view = canvas ? canvas->docView() : nullptr;
  if (!view || !view->document() || !view->document()->rules()) return false;
  DropState& s = state();
  s.source = view;
  s.dragText = selection_markup(*view);
  if (s.dragText.empty()) {
    s.source = nullptr;
    return false;
  }
  // The desktop's drag takes the pointer from the press's capture.
  win::release_capture();
  win::DWORD effect = win::DROPEFFECT_NONE;
  long result = win::do_drag_drop(s.dragText, win::DROPEFFECT_COPY | win::DROPEFFECT_MOVE, &effect);
  // A move into another program takes the selection away from the page; a
  // move within the program was done by the drop itself.
  bool droppedHere = s.droppedIntoView;
  s.source = nullptr;
  s.dragText.clear();
  s.droppedIntoView = false;
  if (result == win::DRAGDROP_S_DROP && effect == win::DROPEFFECT_MOVE && !droppedHere) {
    CommandRequest clear(cmd::kClear);
    dispatch_command(view, clear);
  }
  return true;
}

namespace {

// Inverts the caret's rectangle on the canvas's drawing window (a device
// context of its own: the view's keeps the clip of its last painting).
void invert_caret(EditCanvas* canvas, const win::RECT& caret) {
  win::HWND window = canvas->drawWindow();
  if (!window) return;
  win::HDC dc = win::get_dc(window);
  if (!dc) return;
  win::invert_rect(dc, caret);
  win::release_dc(window, dc);
}

}  // namespace

bool show_drop_caret(bool show) {
  DropState& s = state();
  if (s.caretPane) {
    invert_caret(s.caretPane, s.caret);
    s.caretPane = nullptr;
  }
  EditCanvas* canvas = s.canvas;
  if (!show || !canvas || !s.location) return false;
  int32_t x = 0, y = 0, height = 0;
  if (!canvas->positionToView(s.location->node(), static_cast<int32_t>(s.location->start()), true, x, y, height))
    return false;
  s.caret = {x, y - height, x + 2, y};
  s.caretPane = canvas;
  invert_caret(canvas, s.caret);
  return true;
}

void end_drop() {
  show_drop_caret(false);
  give_checker_selection_back();
  DropState& s = state();
  s.pane = nullptr;
  s.canvas = nullptr;
  s.lastNode = nullptr;
  s.lastOnTag = false;
  s.location.reset();
  s.fragment.reset();
  s.actions.reset();
  s.mustSave = false;
  s.address.clear();
}

bool take_drop_objects(Document** fragment, DocLocation** place) {
  DropState& s = state();
  if (!s.fragment || !s.location) return false;
  *fragment = s.fragment.release();
  *place = s.location.release();
  return true;
}

const std::string& dropped_address() { return state().address; }

// ---- the drop target of a drawing window ----

ViewDropTarget::ViewDropTarget(ViewWindow* view, win::HWND window)
    : view_(view),
      window_(window),
      inset_(win::get_profile_int("windows", "DragScrollInset", 11)),
      delay_(win::get_profile_int("windows", "DragScrollDelay", 50)) {}

win::DWORD ViewDropTarget::effect(win::DWORD key_state) const {
  if (linkFormat_) return win::DROPEFFECT_LINK;
  return (key_state & win::MK_CONTROL) ? win::DROPEFFECT_COPY : win::DROPEFFECT_MOVE;
}

int ViewDropTarget::verticalZone(win::POINT p) const {
  win::RECT r{};
  win::get_client_rect(window_, &r);
  if (p.x < r.left || p.x >= r.right || p.y < r.top || p.y >= r.bottom) return kNone;
  if (p.y < r.top + inset_) return kUp;
  if (p.y >= r.bottom - inset_) return kDown;
  return kNone;
}

int ViewDropTarget::horizontalZone(win::POINT p) const {
  win::RECT r{};
  win::get_client_rect(window_, &r);
  if (p.x < r.left || p.x >= r.right || p.y < r.top || p.y >= r.bottom) return kNone;
  if (p.x < r.left + inset_) return kLeft;
  if (p.x >= r.right - inset_) return kRight;
  return kNone;
}

win::DWORD ViewDropTarget::track(win::POINT client) {
  int vertical = verticalZone(client), horizontal = horizontalZone(client);
  bool started = (vertical != kNone && vertical_ == kNone) || (horizontal != kNone && horizontal_ == kNone);
  vertical_ = vertical;
  horizontal_ = horizontal;
  if (vertical_ == kNone && horizontal_ == kNone) {
    waiting_ = false;
    return 0;
  }
  if (started || !waiting_) start_ = win::get_tick_count();
  waiting_ = true;
  return win::DROPEFFECT_SCROLL;
}

bool ViewDropTarget::prepare(const win::DataOffer& offer) {
  // A link dragged from a browser offers its address as a link record
  // (the platform does not keep the order of the desktop's formats).
  linkFormat_ = offer.has(win::DropFormat::url);
  std::vector<DropItem> items;
  if (state().source) {
    // The program's own drag: the selection's markup.
  } else if (!offer.files().empty()) {
    items = dropped_file_items(offer.files());
  } else if (std::optional<std::string> text = offer.text() ? offer.text() : offer.url()) {
    // A link record holds the address on its first line.
    std::string value = *text;
    if (!offer.text()) value = value.substr(0, value.find_first_of("\r\n"));
    items.push_back({false, DroppedFileKind::Other, value});
  }
  if (items.empty() && !state().source) return false;
  int prepared = -1;
  catch_frame([&] { prepared = prepare_drop(view_, items); }, [] { set_pending_failure(nullptr); });
  return prepared >= 0;
}

win::DWORD ViewDropTarget::drag_enter(const win::DataOffer& offer, win::DWORD key_state, win::POINT screen) {
  held_ = false;
  if (!prepare(offer)) return win::DROPEFFECT_NONE;
  held_ = true;
  win::POINT client = screen;
  win::screen_to_client(window_, &client);
  win::DWORD answer = effect(key_state) | track(client);
  if (!drop_over(client.x, client.y, !(key_state & win::MK_CONTROL))) return win::DROPEFFECT_NONE;
  show_drop_caret(true);
  return answer;
}

win::DWORD ViewDropTarget::drag_over(win::DWORD key_state, win::POINT screen) {
  show_drop_caret(false);
  if (!held_) return win::DROPEFFECT_NONE;
  win::POINT client = screen;
  win::screen_to_client(window_, &client);
  win::DWORD answer = effect(key_state) | track(client);
  if (waiting_ && win::get_tick_count() - start_ > static_cast<win::DWORD>(delay_)) {
    start_ = win::get_tick_count();
    if (vertical_ == kUp) view_->scrollPageUp(true, 2);
    if (vertical_ == kDown) view_->scrollPageDown(true, 2);
    if (horizontal_ == kLeft) view_->scrollPageUp(false, 2);
    if (horizontal_ == kRight) view_->scrollPageDown(false, 2);
  }
  if (!drop_over(client.x, client.y, !(key_state & win::MK_CONTROL))) return win::DROPEFFECT_NONE;
  show_drop_caret(true);
  return answer;
}

void ViewDropTarget::drag_leave() {
  held_ = false;
  waiting_ = false;
  vertical_ = horizontal_ = kNone;
  end_drop();
}

win::DWORD ViewDropTarget::drop(const win::DataOffer& offer, win::DWORD key_state, win::POINT screen) {
  // A drop the platform delivers without an enter (a file drop) prepares
  // it first.
  if (!held_ && !prepare(offer)) return win::DROPEFFECT_NONE;
  held_ = true;
  show_drop_caret(false);
  win::DWORD answer = effect(key_state);
  win::POINT client = screen;
  win::screen_to_client(window_, &client);
  bool done = drop_at(client.x, client.y, !(key_state & win::MK_CONTROL));
  if (done) state().droppedIntoView = true;
  drag_leave();
  return done ? answer : win::DROPEFFECT_NONE;
}

void register_view_drop_target(ViewWindow* view, win::HWND window) {
  if (!takes_drops(view)) return;
  auto target = std::make_unique<ViewDropTarget>(view, window);
  if (!win::register_drag_drop(window, target.get())) return;
  targets()[window.value] = std::move(target);
}

void revoke_view_drop_target(win::HWND window) {
  // A pane going in the middle of a drag takes its part of the drop with
  // it.  The window goes while its view is being destroyed: the view is
  // only compared, never asked.
  DropState& s = state();
  auto it = targets().find(window.value);
  ViewWindow* going = it != targets().end() ? it->second->view() : nullptr;
  if (going && s.caretPane == going) s.caretPane = nullptr;
  if (going && s.pane == going) {
    s.pane = nullptr;
    s.canvas = nullptr;
    end_drop();
  }
  if (it == targets().end()) return;
  win::revoke_drag_drop(window);
  targets().erase(it);
}

