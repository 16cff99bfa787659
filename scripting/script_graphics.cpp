#include "scripting/script_graphics.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <memory>

#include "app/shell/app_state.h"
#include "app/shell/document_list.h"
#include "app/shell/general_application.h"
#include "document/model/document.h"
#include "document/tree/doc_node.h"
#include "document/tree/doc_root_node.h"
#include "document/tree/view_walker.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "libpsi/arg_cursor.h"
#include "libpsi/cons.h"
#include "libpsi/errs.h"
#include "libpsi/gcprot.h"
#include "libpsi/init.h"
#include "libpsi/psioop.h"
#include "libpsi/script_twin.h"
#include "libpsi/util.h"
#include "scripting/script_class_support.h"
#include "scripting/script_lists.h"
#include "styles/display_options.h"
#include "views/docwindow/doc_view.h"
#include "views/window/view_window.h"

namespace {

// The box's messages and answers, interned at first use.
Cell* symbol(const char* name) { return intern(name); }

bool tree_holds(const DocNode* root, const DocNode* wanted) {
  for (const DocNode* n = root; n; n = n->nextInTreeWithin(root))
    if (n == wanted) return true;
  return false;
}

win::RECT intersection(const win::RECT& a, const win::RECT& b) {
  win::RECT cut{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                std::min(a.bottom, b.bottom)};
  if (cut.right < cut.left) cut.right = cut.left;
  if (cut.bottom < cut.top) cut.bottom = cut.top;
  return cut;
}

// The part of the picture inside `area` (window coordinates), its top-left
// corner at `origin`.
void draw_picture(ViewWindow& view, const ImageEntry& picture, const win::POINT& origin, const win::RECT& area) {
  win::RECT whole{origin.x, origin.y, origin.x + picture.width(), origin.y + picture.height()};
  win::RECT cut = intersection(whole, area);
  if (cut.right <= cut.left || cut.bottom <= cut.top) return;
  view.drawImage(cut.left, cut.top, cut.left - origin.x, cut.top - origin.y, cut.right - cut.left,
                 cut.bottom - cut.top, &picture);
}

Cell* fixnum_list(std::initializer_list<int32_t> numbers) {
  GcBracket bracket;
  Cell* list = Pnil;
  for (auto at = std::rbegin(numbers); at != std::rend(numbers); ++at) {
    protect(list);
    Cell* number = make_fixnum(*at);
    protect(number);
    list = cons(number, list);
  }
  return list;
}

}  // namespace

// ---- ScriptImage ----

ScriptImage::~ScriptImage() { script_class::destroy_twin(*this); }

int32_t ScriptImage::wideBytes() const {
  if (value() != 0 || width() <= 0) return value();
  int64_t bits = int64_t{width()} * std::max(depth(), 1);
  int64_t bytes = (bits + 31) / 32 * 4;
  return bytes > INT32_MAX ? INT32_MAX : static_cast<int32_t>(bytes);
}

// ---- ScriptGraphicBox ----

ScriptGraphicBox::ScriptGraphicBox(DocView* window, DocNode* node, uint16_t style_id, int kind)
    : ReplacedBox(kind, style_id), window_(window), node_(node) {
  reg_this_root(mark_c_object_root, static_cast<ScriptObj*>(this));
}

ScriptGraphicBox::~ScriptGraphicBox() {
  unreg_this_root(static_cast<ScriptObj*>(this));
  script_class::destroy_twin(*this);
}

ObjectBase* ScriptGraphicBox::clone() {
  auto* copy = new ReplacedBox(ReplacedBox::kind(), styleId());
  copy->setBlock(block());
  if (ImageEntry* picture = displayObject()) copy->setDisplayObject(new ImageEntry(*picture), true);
  return copy;
}

void ScriptGraphicBox::markMe() {
  if (ImageEntry* picture = displayObject()) picture->markMe();
  if (DocView* window = liveWindow()) window->markMe();
  ScriptObj::markMe();
}

DocView* ScriptGraphicBox::liveWindow() const { return window_.live(); }

DocNode* ScriptGraphicBox::liveNode() const {
  // An attached box is deleted with its node, so its node is live.
  if (attached_) return node_;
  DocView* window = liveWindow();
  Document* document = window ? window->document() : nullptr;
  return document && tree_holds(document->root(), node_) ? node_ : nullptr;
}

int ScriptGraphicBox::defaultKind() const {
  DocView* window = liveWindow();
  if (!window || !window->displayOptions()) return ReplacedBox::kind();
  return window->displayOptions()->styleKind(styleId()) == 1 ? kImageKind : kControlKind;
}

int ScriptGraphicBox::kind() const {
  auto* self = const_cast<ScriptGraphicBox*>(this);
  if (!self->getMe()) return ReplacedBox::kind();
  GcBracket bracket;
  Cell* answer = self->send(symbol("get-format-type"), Pnil);
  if (!answer || answer == BAD) return ReplacedBox::kind();
  protect(answer);
  ArgCursor cursor("SLGraphicInfo::whichType", list1(answer));
  Cell* type = cursor.getSymbol();
  if (!type) return ReplacedBox::kind();
  return type == symbol("inline") ? kControlKind : kImageKind;
}

int32_t ScriptGraphicBox::askSize(const char* message, const char* reader) const {
  auto* self = const_cast<ScriptGraphicBox*>(this);
  if (!self->getMe()) return 0;
  GcBracket bracket;
  Cell* answer = self->send(symbol(message), Pnil);
  if (!answer || answer == BAD) return 0;
  protect(answer);
  ArgCursor cursor(reader, list1(answer));
  return clampSize(cursor.getInt());
}

int32_t ScriptGraphicBox::objectWidth() { return askSize("get-width", "SLGraphicInfo::gi_width"); }
int32_t ScriptGraphicBox::objectHeight() { return askSize("get-height", "SLGraphicInfo::gi_height"); }

// The layout gives the box's top-left corner and the area being painted,
// both in the view's window coordinates (the scroll origin already taken
// off).  The views here have no script twins of their own, yet a script
// must be able to draw in place of the picture: the message goes whenever
// the box has its twin, and its default method draws the picture just as
// the direct path does.  The message carries the view's drawing window
// handle, the corner as (y x) and the part of the box being painted as
// (top left bottom right).
void ScriptGraphicBox::draw(ViewWindow& view, const win::POINT& position, const win::RECT& clip) {
  ImageEntry* picture = displayObject();
  if (!getMe()) {
    if (picture) draw_picture(view, *picture, position, clip);
    return;
  }
  win::RECT box{position.x, position.y, position.x + objectWidth(), position.y + objectHeight()};
  win::RECT area = intersection(box, clip);
  GcBracket bracket;
  Cell* rectangle = fixnum_list({area.top, area.left, area.bottom, area.right});
  protect(rectangle);
  Cell* corner = fixnum_list({position.y, position.x});
  protect(corner);
  Cell* arguments = cons(corner, cons(rectangle, Pnil));
  protect(arguments);
  Cell* handle = make_fixnum(static_cast<int32_t>(view.drawWindow().value));
  protect(handle);
  arguments = cons(handle, arguments);
  protect(arguments);
  send(symbol("draw"), arguments);
}

void ScriptGraphicBox::attach() {
  DocView* window = liveWindow();
  DocNode* node = liveNode();
  if (!window || !node) return;
  // Attached already: the node is laid out again for its new picture.
  if (attached_) {
    if (node->formatValue() == this) window->setFormatValue(node, this);
    return;
  }
  // The layout places a box on lines of its own by its block flag.
  setBlock(kind() == kImageKind);
  PersistentObject* old = node->formatValue();
  const bool owned = node->hasFlag(node_flag::kOwnsFormat);
  attached_ = true;
  AppFail* failed = nullptr;
  catch_frame([&] { window->setFormatValue(node, this); }, [&] { failed = detach_pending_failure(); });
  if (old && old != this && owned && old != window->placeholderValue()) delete old;
  if (failed) raise_failure(failed);
}

void ScriptGraphicBox::detach() {
  if (!attached_) return;
  attached_ = false;
  // Only the box's own place is cleared: another value the node has come
  // to hold is the window's business.
  if (node_->formatValue() != this) return;
  node_->setFormatValue(nullptr);
  if (DocView* window = liveWindow()) {
    window->refreshNodeFormat(node_);
    window->refreshViews();
  }
}

namespace {

// ---- graphic-image ----

constexpr int kFlags = kPrimIntegrable | kPrimNoKeepArgs;
constexpr char kImageModule[] = "pmapprim";
constexpr char kImageConstructor[] = "graphic-image:constructor";

ScriptImage& image_of(void* object) { return *static_cast<ScriptImage*>(object); }

Cell* image_error(const char* error, Cell* args) {
  return psi_error_obj(error, kImageModule, kImageConstructor, args);
}

Cell* bound(ScriptImage* image, void* instance) {
  image->setMe(static_cast<Cell*>(instance));
  return reinterpret_cast<Cell*>(image);
}

// Form 1: width, height, row bytes, depth and a bits string at least
// height x row bytes long (only its length matters).
Cell* describe_image(void* instance, Cell* args) {
  ArgCursor cursor(kImageConstructor, args);
  const int32_t width = cursor.getInt();
  const int32_t height = cursor.getInt();
  const int32_t row_bytes = cursor.getInt();
  const int32_t depth = cursor.getInt();
  if (failure_pending()) return BAD;
  if (cursor.atEnd() || !cursor.peekIsString()) return image_error("image-invalid", args);
  Cell* bits = cursor.next();
  // Computed wide: a product that a 32-bit size cannot hold describes no
  // picture, nor does a zero or negative one.
  const int64_t size = int64_t{height} * int64_t{row_bytes};
  if (width <= 0 || height <= 0 || row_bytes <= 0 || size > INT32_MAX) return image_error("image-invalid", args);
  if (string_length(bits) < size) return image_error("SMALLPIXMAP", args);
  std::unique_ptr<ImageEntry> blank = ImageEntry::createBlank(width, height, row_bytes, depth);
  if (!blank || !blank->valid()) return image_error("image-invalid", args);
  return bound(new ScriptImage(*blank), instance);
}

// Form 2: a file name and an optional integer, read and not used.
Cell* load_image(void* instance, Cell* args) {
  ArgCursor cursor(kImageConstructor, args);
  const char* name = cursor.getString();
  if (!cursor.atEnd()) cursor.getInt();
  cursor.finish();
  if (failure_pending() || !name) return BAD;
  auto* image = new ScriptImage;
  if (int error = image->load(name)) {
    delete image;
    return image_error(error == 1 ? "image-not-found" : "image-invalid", args);
  }
  return bound(image, instance);
}

Cell* construct_image(void* instance, Cell* args) {
  if (is_pair(args) && is_fixnum(car(args))) return describe_image(instance, args);
  return load_image(instance, args);
}

Cell* m_get_width(void* object, Cell*) { return make_fixnum(image_of(object).width()); }
Cell* m_get_height(void* object, Cell*) { return make_fixnum(image_of(object).height()); }
Cell* m_get_depth(void* object, Cell*) { return make_fixnum(image_of(object).depth()); }
Cell* m_get_wide_bytes(void* object, Cell*) { return make_fixnum(image_of(object).wideBytes()); }

NativeMethodEntry image_methods[] = {
    {"get-width", 0, kFlags, m_get_width, nullptr},
    {"get-height", 0, kFlags, m_get_height, nullptr},
    {"get-depth", 0, kFlags, m_get_depth, nullptr},
    {"get-wide-bytes", 0, kFlags, m_get_wide_bytes, nullptr},
};

NativeClassTable image_class = {"graphic-image",
                                {kImageConstructor, -1, kFlags, construct_image, nullptr},
                                script_class::destroy_when_collected<ScriptImage>,
                                script_class::mark_native<ScriptImage>,
                                nullptr,
                                nullptr,
                                static_cast<int>(sizeof image_methods / sizeof image_methods[0]),
                                image_methods,
                                nullptr};

const char* const kImageHeader[] = {kImageModule, "1.5", "1.3", nullptr};

// ---- graphic-info ----

constexpr char kBoxConstructor[] = "graphic-info:constructor";

ScriptGraphicBox& box_of(void* object) { return *static_cast<ScriptGraphicBox*>(object); }

// The box's twin keeps it from the collector while the box lives, and an
// attached box belongs to its node: the destroy entry deletes only a box
// nothing else holds, and never one whose destructor is under way (its
// twin is then already forgotten).
void destroy_box(void* object) {
  auto* box = static_cast<ScriptGraphicBox*>(object);
  if (collection_in_progress() && box->getMe() && !box->attached()) delete box;
}

struct Place {
  DocView* window = nullptr;
  DocNode* node = nullptr;
};

// The window and node a box stands for: the active window's selection, a
// selection's own, or a document window's selection.
Cell* place_of(Cell* args, Place& place) {
  if (!is_pair(args)) {
    place.window = dynamic_cast<DocView*>(active_document());
    if (!place.window) return raise_script_primitive_error(kBoxConstructor, "no active document window");
    place.node = place.window->selectionNode();
    return Punspec;
  }
  ArgCursor cursor(kBoxConstructor, args);
  Cell* given = cursor.next();
  cursor.finish();
  if (failure_pending()) return BAD;
  if (void* native = native_object_of_instance(given, "selection")) {
    auto* selection = dynamic_cast<ViewWalker*>(static_cast<ScriptObj*>(native));
    place.window = selection ? dynamic_cast<DocView*>(selection->view()) : nullptr;
    place.node = selection ? selection->node() : nullptr;
  } else if (void* native = native_object_of_instance(given, "kw-document")) {
    place.window = dynamic_cast<DocView*>(static_cast<ScriptObj*>(native));
    place.node = place.window ? place.window->selectionNode() : nullptr;
  } else {
    return raise_script_error("WANTCLASS", "psi", kBoxConstructor, given);
  }
  if (!place.window || !place.node) return psi_error_obj("INVARGS", "psi", kBoxConstructor, given);
  return Punspec;
}

Cell* construct_box(void* instance, Cell* args) {
  Place place;
  if (place_of(args, place) == BAD) return BAD;
  if (!place.node) return raise_script_primitive_error(kBoxConstructor, "no active document window");
  const uint16_t style = place.window->matchStyle(place.node);
  DisplayOptions* options = place.window->displayOptions();
  const bool block = options && options->styleKind(style) == 1;
  auto* box = new ScriptGraphicBox(place.window, place.node, style,
                                   block ? ReplacedBox::kImageKind : ReplacedBox::kControlKind);
  box->setMe(static_cast<Cell*>(instance));
  return reinterpret_cast<Cell*>(box);
}

Cell* m_set_graphic_image(void* object, Cell* args) {
  ArgCursor cursor("graphic-info:set-graphic-image", args);
  auto* image = static_cast<ScriptImage*>(cursor.getObject("graphic-image"));
  cursor.finish();
  if (failure_pending() || !image) return BAD;
  ScriptGraphicBox& box = box_of(object);
  box.setDisplayObject(image, false);
  box.attach();
  if (DocView* window = box.liveWindow()) window->refreshViews();
  return Punspec;
}

Cell* m_get_graphic_image(void* object, Cell*) {
  auto* image = dynamic_cast<ScriptImage*>(box_of(object).displayObject());
  Cell* twin = image ? image->getMe() : nullptr;
  return twin ? twin : Pfalse;
}

Cell* m_remove(void* object, Cell*) {
  box_of(object).detach();
  return Punspec;
}

// (handle (y x) (top left bottom right)): the picture drawn in the view
// being painted; the handle is for subclasses that draw themselves.
Cell* m_draw(void* object, Cell* args) {
  ArgCursor cursor("graphic-info:draw", args);
  cursor.getInt();
  int32_t corner[2] = {};
  cursor.enterList();
  for (int32_t& value : corner) value = cursor.getInt();
  cursor.leaveList();
  int32_t area[4] = {};
  cursor.enterList();
  for (int32_t& value : area) value = cursor.getInt();
  cursor.leaveList();
  cursor.finish();
  if (failure_pending()) return BAD;
  ImageEntry* picture = box_of(object).displayObject();
  ViewWindow* view = ViewWindow::paintingView();
  if (!picture || !view) return Punspec;
  draw_picture(*view, *picture, win::POINT{corner[1], corner[0]}, win::RECT{area[1], area[0], area[3], area[2]});
  return Punspec;
}

Cell* m_format(void*, Cell*) { return Punspec; }

Cell* m_get_format_type(void* object, Cell*) {
  switch (box_of(object).defaultKind()) {
    case ReplacedBox::kControlKind:
      return symbol("inline");
    case ReplacedBox::kImageKind:
      return symbol("block");
    default:
      return Punspec;
  }
}

Cell* m_box_width(void* object, Cell*) {
  ImageEntry* picture = box_of(object).displayObject();
  return make_fixnum(picture ? picture->width() : 0);
}

Cell* m_box_height(void* object, Cell*) {
  ImageEntry* picture = box_of(object).displayObject();
  return make_fixnum(picture ? picture->height() : 0);
}

NativeMethodEntry box_methods[] = {
    {"set-graphic-image", 1, 0, m_set_graphic_image, nullptr},
    {"get-graphic-image", 0, 0, m_get_graphic_image, nullptr},
    {"remove", 0, 0, m_remove, nullptr},
    {"draw", 3, 0, m_draw, nullptr},
    {"format", 1, 0, m_format, nullptr},
    {"get-format-type", 0, 0, m_get_format_type, nullptr},
    {"get-width", 0, 0, m_box_width, nullptr},
    {"get-height", 0, 0, m_box_height, nullptr},
};

NativeClassTable box_class = {"graphic-info",
                              {kBoxConstructor, -1, 0, construct_box, nullptr},
                              destroy_box,
                              script_class::mark_native<ScriptGraphicBox>,
                              nullptr,
                              nullptr,
                              static_cast<int>(sizeof box_methods / sizeof box_methods[0]),
                              box_methods,
                              nullptr};

const char* const kBoxHeader[] = {"SLGraphicInfo", "1.18", "1.3", nullptr};

}  // namespace

const ModuleDescriptor graphic_image_module = {kImageHeader, nullptr, nullptr, nullptr,
                                               nullptr,      nullptr, nullptr, &image_class};
const ModuleDescriptor graphic_info_module = {kBoxHeader, nullptr, nullptr, nullptr,
                                              nullptr,    nullptr, nullptr, &box_class};

