// HtmlView: the display box of each HTML element (form controls, rules,
// inline images, applet and embed icons, bullets), element colours and
// faces, inline images and the page background, double clicks.
#include "h/command_numbers.h"
#include "views/html/html_view.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <sys/stat.h>

#include "document/command/command_request.h"
#include "document/tree/doc_location.h"
#include "document/tree/doc_node.h"
#include "document/tree/doc_root_node.h"
#include "document/model/document.h"
#include "document/tree/element_node.h"
#include "libnvlocal/rc_lookup.h"
#include "libnvlocal/rc_readers.h"
#include "libnvlocal/url.h"
#include "platform/qt/image_files.h"
#include "sgml/compiled_rules.h"
#include "sgml/editable_rules.h"
#include "styles/color_map.h"
#include "styles/display_options.h"
#include "styles/format_value.h"
#include "styles/image_entry.h"
#include "styles/replaced_box.h"
#include "styles/style_fonts.h"
#include "styles/style_record.h"
#include "styles/table_body_value.h"
#include "styles/table_row_value.h"
#include "views/layout/layout_box.h"
#include "views/layout/layout_context.h"
#include "views/layout/replaced_bullet_box.h"
#include "views/layout/replaced_form_controls.h"
#include "views/layout/replaced_object_icon_box.h"
#include "views/layout/replaced_rule_box.h"
#include "views/window/view_shell_hooks.h"
#include "views/window/view_window.h"

namespace {

// The kind for anything that is not a known control, one past those in use: 0 to 9 for INPUT
// types, 10 for SELECT and 11 for TEXTAREA.
constexpr int kNoDialogKind = 12;

// Pairs an INPUT's TYPE text with its control kind. makeFormControlBox() switches on the same
// numbers and handleDoubleClick() passes them to the dialog, so a change here must be made in
// those places too.
struct InputType {
  const char* type;
  int kind;
};
const InputType kInputTypes[] = {{"TEXT", 0},   {"PASSWORD", 1}, {"CHECKBOX", 2}, {"RADIO", 3},  {"SUBMIT", 4},
                                 {"RESET", 5},  {"BUTTON", 6},   {"IMAGE", 7},    {"HIDDEN", 8}, {"FILE", 9}};

// True only for a regular file: an empty path, a directory or a failed stat() all give false.
bool file_exists(const std::string& path) {
  struct stat info;
  return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// A picture shown at the size the page asks for (each side that is not
// given keeps the picture's own).
class SizedImageBox : public ReplacedBox {
 public:
  explicit SizedImageBox(uint16_t style_id) : ReplacedBox(kImageKind, style_id) {}
  // The copy constructor carries the requested width_ and height_ along, so a clone keeps the
  // page's size. The new box belongs to the caller.
  ObjectBase* clone() override { return new SizedImageBox(*this); }
  int32_t objectWidth() override { return width_ > 0 ? width_ : ReplacedBox::objectWidth(); }
  int32_t objectHeight() override { return height_ > 0 ? height_ : ReplacedBox::objectHeight(); }
  void setDisplaySize(int32_t width, int32_t height) {
    width_ = clampSize(width);
    height_ = clampSize(height);
  }

 private:
  // Zero means the page gave no size for that side, and objectWidth() or objectHeight() then falls
  // back to the picture's own.
  int32_t width_ = 0;
  int32_t height_ = 0;
};

// WIDTH or HEIGHT: -1 when unspecified (absent or empty), -2 for a
// percentage, else the decimal number (0 on overflow).
int64_t size_attribute(const char* text) {
  if (!text || !*text) return -1;
  if (std::strchr(text, '%')) return -2;
  int64_t value = 0;
  // Only leading digits count: "120px" gives 120, while "abc" and "-5" stop at once and give 0.
  // The range test after each digit keeps the 64-bit sum from ever overflowing, however long the
  // text is.
  for (const char* p = text; *p >= '0' && *p <= '9'; ++p) {
    value = value * 10 + (*p - '0');
    if (value > INT32_MAX) return 0;
  }
  return value;
}

// ALIGN=LEFT or RIGHT floats a picture at that edge with the text beside
// it; the other values place it in its line.
ReplacedBox::Float float_of_align(const char* align) {
  if (align && strcasecmp(align, "LEFT") == 0) return ReplacedBox::Float::kLeft;
  if (align && strcasecmp(align, "RIGHT") == 0) return ReplacedBox::Float::kRight;
  return ReplacedBox::Float::kNone;
}

// The face of a FONT's FACE: the whole text when the fonts know it, else
// the first name of its comma-separated list they know; -1 for none.
int font_family_index(const char* face) {
  // Turns the font table's kNoFace into -1, so callers can test for a negative result. The face
  // text itself must not be null; applyElementColors() checks that before calling.
  auto lookup = [](const std::string& name) {
    uint16_t index = style_fonts().faceIndex(name.c_str());
    return index == StyleFonts::kNoFace ? -1 : static_cast<int>(index);
  };
  if (int whole = lookup(face); whole >= 0) return whole;
  // With "Foo, Arial" where only Arial is known, the whole text fails, then "Foo" fails, then "
  // Arial" is trimmed and found. Empty items are skipped, and a trailing comma simply ends the
  // loop.
  for (const char* p = face; *p;) {
    const char* comma = std::strchr(p, ',');
    const char* end = comma ? comma : p + std::strlen(p);
    const char* first = p;
    while (first < end && (*first == ' ' || *first == '\t')) ++first;
    const char* last = end;
    while (last > first && (last[-1] == ' ' || last[-1] == '\t')) --last;
    if (last > first)
      if (int index = lookup(std::string(first, last)); index >= 0) return index;
    if (!comma) break;
    p = comma + 1;
  }
  return -1;
}

// Loads the picture shown in place of one that could not be: the resource setting names the file,
// or the fallback does when it is not set. The result can still be null, so makeImageBox() tests
// the picture before reading its size.
ImageEntry* load_substitute(const char* setting, const char* fallback) {
  std::string name = getrc_string(setting, fallback).value_or(fallback);
  std::string path = rcqualify_string(name);
  return loadImageEntry(path.c_str());
}

}  // namespace

// ---- form controls ----

int HtmlView::formControlKind(const char* element, const char* type) {
  // Names are compared without regard to case. An INPUT without a TYPE counts as a text field (0),
  // but one whose TYPE is not in the table gets kNoDialogKind, and so no box.
  if (!element) return kNoDialogKind;
  if (strcasecmp(element, "TEXTAREA") == 0) return 11;
  if (strcasecmp(element, "SELECT") == 0) return 10;
  if (strcasecmp(element, "INPUT") != 0) return kNoDialogKind;
  if (!type) return 0;
  for (const InputType& t : kInputTypes)
    if (strcasecmp(t.type, type) == 0) return t.kind;
  return kNoDialogKind;
}

int HtmlView::formControlKind(const DocNode* node) {
  if (!isFormControl(node)) return kNoDialogKind;
  const char* name = document()->rules()->elementRules().elementName(node->elementId());
  return formControlKind(name, attribute(node, "TYPE"));
}

// Returns a new box owned by the caller, or null for kinds without a box; createFormatValue() then
// gives the node an ordinary value. The attributes are read once after the switch, for whichever
// box was made.
ReplacedBox* HtmlView::makeFormControlBox(DocNode* node, uint16_t style) {
  FormControlBox* box = nullptr;
  switch (formControlKind(node)) {
    case 0: box = new TextInputBox(style); break;
    case 1: box = new PasswordBox(style); break;
    case 2: box = new CheckBoxBox(style); break;
    case 3: box = new RadioButtonBox(style); break;
    case 4: box = new SubmitButtonBox(style); break;
    case 5: box = new ResetButtonBox(style); break;
    case 6: box = new PushButtonBox(style); break;
    case 7: {
      // The base address is copied into the lambda, so the resolver does not depend on this local
      // once the function has returned. A source that cannot be made absolute resolves to an empty
      // string.
      std::string base = baseHref();
      box = new ImageButtonBox([base](const char* src) { return make_absolute_url(src, base).value_or(""); }, style);
      break;
    }
    case 9: box = new FileInputBox(style); break;
    case 10: box = new SelectBox(style); break;
    case 11: box = new TextAreaBox(style); break;
    default: return nullptr;  // hidden and unknown inputs
  }
  box->readAttributes(node, document()->rules()->elementRules());
  return box;
}

// ---- display boxes ----

FormatValue* HtmlView::createFormatValue(DocNode* node) {
  if (!node || !node->isElement() || !displayOptions() || !document()->rules())
    return DocView::createFormatValue(node);
  // The element ids must be ready before the tests below, which compare the node with hrId(),
  // dtcId() and the like.
  cacheElementIds();
  const EditableRules& rules = document()->rules()->elementRules();
  uint16_t style = matchStyle(node);
  bool blockStyle = displayOptions()->styleKind(style) == 1;
  ReplacedBox* box = nullptr;
  if (isFormControl(node)) {
    box = makeFormControlBox(node, style);
  } else if (isElement(node, hrId())) {
    box = new RuleBox(formatStack(0), style);
    box->readAttributes(node, rules);
  } else if (isImageElement(node)) {
    // With inline images off the box stays null, so the picture gets the ordinary value of its
    // style further down.
    if (inlineImages_) box = makeImageBox(node, style);
  } else if (!tagView_ && isAppletOrEmbed(node)) {
    box = new ObjectIconBox(style);
    box->readAttributes(node, rules);
  }
  // An OBJECT would get an ActiveX control box; no control container
  // exists here, so it finds no control size and keeps its ordinary value.
  // The hidden tags follow the box, except a design-time control's: no box
  // shows it, its tags are hidden from its wrapping on.
  if (!isElement(node, dtcId())) {
    // The flag is cleared first and set again only if a box was made, so a node that had a box and
    // no longer gets one loses it.
    uint16_t flags = static_cast<uint16_t>(node->flags() & ~node_flag::kShownReplaced);
    if (box) flags |= node_flag::kShownReplaced;
    node->setFlags(flags);
  }
  // Images are left out because makeImageBox() has already set their kind from the style.
  if (box && !isImageElement(node)) box->setKindForStyle(blockStyle);
  FormatValue* value = box ? box : formatValueForStyle(node, style);
  applyElementColors(node, value);
  return value;
}

FormatValue* HtmlView::plainFormatValue(DocNode* node, uint16_t styleId, bool allowReplaced) {
  if (allowReplaced)
    if (FormatValue* bullet = bulletFormatValue(node, styleId)) return bullet;
  return DocView::plainFormatValue(node, styleId, allowReplaced);
}

// Gives a bulleted item its marker box, or null, upon which plainFormatValue() falls back to the
// base class. The attributes are read from the list and not from the item.
FormatValue* HtmlView::bulletFormatValue(DocNode* item, uint16_t styleId) {
  if (!isBulletedItem(item) || !document()->rules()) return nullptr;
  DocNode* list = item->parent();
  int depth = 0;
  // Only UL ancestors count, the item's own list included: an item in a UL inside an OL inside
  // another UL has depth 2 and gets a circle. A depth of 3 or more gives a square.
  for (DocNode* n = list; n; n = n->parent())
    if (isElement(n, ulId())) ++depth;
  int bullet = depth <= 1 ? BulletBox::kDisc : depth == 2 ? BulletBox::kCircle : BulletBox::kSquare;
  auto* box = new BulletBox(bullet, styleId);
  box->readAttributes(list, document()->rules()->elementRules());
  return box;
}

void HtmlView::refreshNodeFormat(DocNode* node) {
  // Without display options (a window not shown yet) there is no format.
  if (!node || !displayOptions()) return;
  if (isFormControl(node)) {
    // Replacing the value refreshes the range around the control, which
    // asks for the control's format again: once is enough.
    if (controlBeingRefreshed_ == node) return;
    DocNode* outer = controlBeingRefreshed_;
    controlBeingRefreshed_ = node;
    // Puts the previous control back on every way out of the block. Without it a later refresh of
    // this same control would be taken for a nested one and ignored; with nested refreshes of
    // different controls, the outer one is guarded again afterwards.
    struct Restore {
      DocNode*& slot;
      DocNode* value;
      ~Restore() { slot = value; }
    } restore{controlBeingRefreshed_, outer};
    delete setFormatValue(node, createFormatValue(node));
    rebuildAffixes(node);
    return;
  }
  DocView::refreshNodeFormat(node);
  // The base class knows nothing of HTML colour attributes, so they are put on the value again
  // after its refresh. Affix nodes are left out.
  if (FormatValue* value = FormatValue::of(node); value && node->isElement() && node->nodeKind() != NodeKind::Affix)
    applyElementColors(node, value);
}

// Tells whether a node's format can be kept. Beyond the base class's own test, elements whose look
// rests on their attributes or surroundings are reported as out of date, so that they are
// formatted anew; a list item's bullet, for instance, depends on how deep its list is nested.
bool HtmlView::nodeFormatIsCurrent(DocNode* node) {
  if (!DocView::nodeFormatIsCurrent(node)) return false;
  if (!node || !node->isElement()) return true;
  if (isElement(node, objectId()) || isFormControl(node) || isElement(node, hrId()) ||
      isOrderedOrUnorderedList(node) || isElement(node, liId()) || isElement(node, elementId(kTable)))
    return false;
  if (hasDeclaredAttribute(node, "COLOR") || hasDeclaredAttribute(node, "TEXT")) return false;
  if (isElement(node, fontId()) && hasDeclaredAttribute(node, "FACE")) return false;
  if (isElement(node, bodyId()) && hasDeclaredAttribute(node, "BGCOLOR")) return false;
  if ((isElement(node, elementId(kTr)) || isElement(node, thId()) || isElement(node, tdId())) &&
      hasDeclaredAttribute(node, "BGCOLOR"))
    return false;
  return true;
}

// ---- colours ----

void HtmlView::applyElementColors(DocNode* node, FormatValue* value) {
  // Drops any style record the value already had, then builds one again from the current
  // attributes. This makes repeated calls harmless: a COLOR since removed leaves no trace. The
  // branches below exclude each other, so an A with its own COLOR never looks at the page's LINK
  // colour.
  if (!node || !value || !displayOptions()) return;
  value->setStyle(nullptr);
  // Every node of a page comes here: the kind, not a cast, says which value
  // is a table body (only TableBodyValue has kind 2).
  if (value->kind() == 2) {
    auto* body = static_cast<TableBodyValue*>(value);
    // A graphical table's body draws cell frames as its TABLE's BORDER says.
    const char* border = attribute(node->parent(), "BORDER");
    // Cell frames are drawn only for a BORDER that is present, not empty and does not start with
    // 0.
    body->setBorders(border && *border && *border != '0');
    // BORDER="2" and more: the outer frame as many pixels wide, as
    // browsers draw it, the cells' frames staying one pixel.
    // CELLPADDING: the space around a cell's content, of which the cell
    // always keeps a pixel each side.
    const int64_t padding = size_attribute(attribute(node->parent(), "CELLPADDING"));
    // CELLPADDING=5 gives 4 here, as one pixel is there already. An absent value, a percentage, 0
    // and 1 all give 0, and large values stop at 100.
    body->setCellPadding(padding > 1 ? static_cast<int32_t>(std::min<int64_t>(padding - 1, 100)) : 0);
    // Held between 1 and 8: BORDER=3 gives 3 and BORDER=20 gives 8, while an absent, empty, zero
    // or percentage value gives 1.
    body->setFrameWidth(border ? static_cast<int32_t>(std::min<int64_t>(std::max<int64_t>(size_attribute(border), 1), 8)) : 1);
    applyTableGroup(node, body);
  }
  if (value->kind() == 6) applyRowAttributes(node, static_cast<TableRowValue*>(value));
  // Style records are shared by id, so a change made directly would show on every value with that
  // style. The first call clones the shared record and hands it to this value, and later calls
  // return the same clone, which lets a colour and a face end up in one record. Null means the
  // style id is unknown.
  auto ownRecord = [&]() -> StyleRecord* {
    if (value->ownStyle()) return value->ownStyle();
    StyleRecord* shared = displayOptions()->styleById(value->styleId());
    if (!shared) return nullptr;
    value->setStyle(displayOptions()->cloneStyle(*shared).release());
    return value->ownStyle();
  };
  const char* face = isElement(node, fontId()) ? attribute(node, "FACE") : nullptr;
  auto applyFace = [&] {
    if (!face || !*face) return;
    int index = font_family_index(face);
    if (index < 0) return;
    if (StyleRecord* record = ownRecord()) record->setFaceIndex(index);
  };
  const char* color = frequentAttribute(node, FrequentAttribute::Color);
  if (color && *color) {
    if (StyleRecord* record = ownRecord()) record->setForegroundName(color);
    applyFace();
  } else if (face && *face) {
    applyFace();
  } else if (isElement(node, bodyId())) {
    ColorMap* map = color_map();
    if (map) {
      uint16_t foreground = map->defaultForeground(), background = map->defaultBackground();
      bool fgGiven = false, bgGiven = false;
      const char* text = attribute(node, "TEXT");
      const char* bgcolor = attribute(node, "BGCOLOR");
      // Missing or empty attributes are passed as null. The two flags report which colours were
      // really obtained, and a colour not given is then set to the map's default, whatever the
      // lookup left in the variable.
      map->lookupColors(text && *text ? text : nullptr, bgcolor && *bgcolor ? bgcolor : nullptr, foreground,
                        background, fgGiven, bgGiven);
      if (!bgGiven) background = map->defaultBackground();
      if (!fgGiven) foreground = map->defaultForeground();
      for (ViewWindow* view : views()) {
        view->useColorMapBackground(static_cast<int16_t>(background));
        view->invalidateDocRect(nullptr);
      }
      setRootColors(foreground, background);
      // The page's text takes them from BODY itself: the styles above it
      // (the document's default one) give colours of their own.
      if (StyleRecord* record = ownRecord()) {
        record->setForegroundIndex(static_cast<int16_t>(foreground));
        record->setBackgroundIndex(static_cast<int16_t>(background));
      }
    }
    // Link colours come from BODY's LINK attribute, so the A elements must be coloured again
    // whenever BODY is. This calls applyElementColors() for A nodes only, which never take this
    // branch, so the recursion ends after one level.
    refreshLinkColors();
    resetFormatting();
  } else if (isElement(node, elementId(kA))) {
    const char* link = attribute(bodyElement(), "LINK");
    if (!link || !*link) return;
    if (StyleRecord* record = ownRecord()) record->setForegroundName(link);
  } else if (isElement(node, elementId(kTable)) || isElement(node, elementId(kTr)) || isElement(node, thId()) ||
             isElement(node, tdId())) {
    const char* bg = frequentAttribute(node, FrequentAttribute::BgColor);
    if (!bg || !*bg) return;
    if (StyleRecord* record = ownRecord()) {
      record->setBackgroundName(bg);
      // Marks the background as the element's own, next to the colour just set from BGCOLOR.
      record->setOwnBackground(true);
    }
  }
}

// Walks the whole document and colours each A that has a real value. The placeholder value is
// passed over, since it does not belong to one node and a colour set on it would not stay with
// that link.
void HtmlView::refreshLinkColors() {
  const int a = elementId(kA);
  if (a < 0 || !document()) return;
  DocNode* root = document()->root();
  for (DocNode* n = root; n; n = n->nextInTreeWithin(root)) {
    FormatValue* value = FormatValue::of(n);
    if (isElement(n, a) && value && value != placeholderValue()) applyElementColors(n, value);
  }
}

// ---- inline images ----

void HtmlView::fillLayoutContext(LayoutContext& context, DocPaneWindow* pane) {
  DocView::fillLayoutContext(context, pane);
  // Set after the base class has filled the context, so its work cannot overwrite this callback.
  context.floatsCleared = floatsClearedAfter;
}

// A callback without a view of its own: it finds the view through the context and gives 0, nothing
// cleared, when that is not an HtmlView. Only BR counts. A non-null CLEAR value also proves that
// the view is not null, which the element test relies on.
uint8_t HtmlView::floatsClearedAfter(const LayoutContext& context, const DocNode* node) {
  const auto* view = dynamic_cast<const HtmlView*>(context.caretView);
  const char* clear = view && node->isElement() ? view->attribute(node, "CLEAR") : nullptr;
  if (!clear || node->elementId() != view->htmlElementId("BR")) return 0;
  if (strcasecmp(clear, "LEFT") == 0) return float_clear::kLeft;
  if (strcasecmp(clear, "RIGHT") == 0) return float_clear::kRight;
  if (strcasecmp(clear, "ALL") == 0) return float_clear::kLeft | float_clear::kRight;
  return 0;
}

ReplacedBox* HtmlView::makeImageBox(DocNode* node, uint16_t style) {
  std::optional<std::string> path = imageUrl(node);
  // When the address gives no existing file, SRC is tried against the document_path folder. If
  // that fails as well, path keeps what it had: a name that cannot be loaded reports its error
  // through loadImageEntry(), and no name at all counts as a missing file.
  if (!path || !file_exists(*path)) {
    const char* src = attribute(node, "SRC");
    std::string folder = getrc_string("document_path", ".").value_or(".");
    if (src && *src)
      if (std::optional<std::string> local = absolute_file_reference(src, folder); local && file_exists(*local))
        path = local;
  }
  ImageEntry* picture = nullptr;
  // Reset for each image, so the failure of an earlier one does not choose this one's substitute.
  imageError_ = 0;
  if (path) {
    picture = loadImageEntry(path->c_str());
    if (!picture) imageError_ = image_error_number();
  } else {
    imageError_ = win::IMAGE_FILE_MISSING;
  }
  if (!picture) {
    picture = imageError_ == win::IMAGE_FILE_MISSING ? load_substitute("unavailable_image", "GIF/noimg.gif")
                                                     : load_substitute("unsupported_image", "GIF/badform.gif");
  }
  auto* box = new SizedImageBox(style);
  box->setDisplayObject(picture, true);
  if (displayOptions()->styleKind(style) != 1) box->setKindForStyle(false);
  int64_t width = size_attribute(attribute(node, "WIDTH"));
  int64_t height = size_attribute(attribute(node, "HEIGHT"));
  // Writes a picture's real size into the document when the page gives neither side: a 120 by 80
  // picture gets WIDTH 120 and HEIGHT 80. The error test keeps the size of a substitute picture
  // out of the page. If one side is given, nothing is written.
  if (width == -1 && height == -1 && imageError_ == 0 && picture && !picture->isMultiImage()) {
    char text[16];
    std::snprintf(text, sizeof text, "%u", static_cast<unsigned>(picture->width()));
    setAttributeText(node, "WIDTH", text);
    std::snprintf(text, sizeof text, "%u", static_cast<unsigned>(picture->height()));
    setAttributeText(node, "HEIGHT", text);
  }
  // The numbers read before the attributes were written are used here, so -1, a percentage (-2)
  // and 0 all become 0, and the box takes the picture's own size for that side.
  box->setDisplaySize(width > 0 ? static_cast<int32_t>(width) : 0, height > 0 ? static_cast<int32_t>(height) : 0);
  box->readAttributes(node, document()->rules()->elementRules());
  box->setFloating(float_of_align(attribute(node, "ALIGN")));
  return box;
}

void HtmlView::loadImageFor(DocNode* node) {
  if (!inlineImages_ || !isImageElement(node)) return;
  delete setFormatValue(node, createFormatValue(node));
}

// Does the replacing itself and returns whether anything changed. With images true, pictures
// without a box get one; with false, boxes turn back into ordinary values.
bool HtmlView::formatValuesNeedReplacing(bool images) {
  bool any = false;
  DocNode* root = document()->root();
  for (DocNode* n = root; n; n = n->nextInTreeWithin(root)) {
    if (!isImageElement(n)) continue;
    FormatValue* value = FormatValue::of(n);
    bool isBox = value && value->isReplacedBox();
    // The picture already has the wanted form, so it is neither loaded nor formatted again.
    if (images == isBox) continue;
    PersistentObject* old = n->setFormatValue(images ? createFormatValue(n) : DocView::createFormatValue(n));
    n->setFlags(static_cast<uint16_t>(n->flags() | node_flag::kOwnsFormat));
    // The placeholder is not this node's to delete; other nodes may still use it.
    if (old && old != placeholderValue()) delete old;
    any = true;
  }
  return any;
}

// Gives boxes to pictures that lack one, when inline images are on. Redrawing is held while values
// are exchanged, and the whole document is reformatted only if one was. The hold and the update
// must be closed in reverse order, even when nothing changed.
void HtmlView::reloadAllImages() {
  if (!document() || !displayOptions()) return;
  beginUpdate();
  holdRedraw();
  bool any = inlineImages_ && formatValuesNeedReplacing(true);
  if (any) reformatAll();
  releaseRedraw(any);
  endUpdate(true);
}

// The opposite of reloadAllImages(): picture boxes go back to ordinary values, whether inline
// images are on or not.
void HtmlView::refreshImageBoxes() {
  if (!document() || !displayOptions()) return;
  beginUpdate();
  holdRedraw();
  bool any = formatValuesNeedReplacing(false);
  if (any) reformatAll();
  releaseRedraw(any);
  endUpdate(true);
}

void HtmlView::loadBackgroundImage(DocNode* body) {
  const char* background = attribute(body, "BACKGROUND");
  if (!body || !background || !*background) {
    // Without a BACKGROUND only the display is switched off; the picture held in background_ stays
    // until another is set.
    backgroundEnabled_ = false;
    return;
  }
  std::optional<std::string> path = make_absolute_url(background, baseHref());
  ImageEntry* picture = path ? loadImageEntry(path->c_str()) : nullptr;
  if (picture) picture->makeBackgroundTile();
  // The view takes over the new picture. The previous one comes back as the result, and as it is
  // not kept here, it is deleted at once.
  setBackgroundImage(std::unique_ptr<ImageEntry>(picture));
  enableBackgroundImage(getrc_bool("show_background_image", true));
}

// Swaps the pictures and returns the old one, so the caller decides how long it lives. A null
// picture also turns the background off.
std::unique_ptr<ImageEntry> HtmlView::setBackgroundImage(std::unique_ptr<ImageEntry> picture) {
  std::swap(background_, picture);
  if (!background_) backgroundEnabled_ = false;
  return picture;
}

// ---- double clicks and widths ----

bool HtmlView::handleDoubleClick(DocNode* node) {
  // True means the click was used up here. Form controls open their dialog by kind, pictures and
  // rules send an edit request, and anything else returns false.
  if (!node) return false;
  if (isFormControl(node)) {
    show_form_control_dialog(true, formControlKind(node));
    return true;
  }
  if (isImageElement(node) || isElement(node, hrId())) {
    CommandRequest request(isImageElement(node) ? cmd::kEditImageAttrs : cmd::kEditAttributes);
    view_offer_request(nullptr, request);
    return true;
  }
  return false;
}

int32_t HtmlView::elementIndentWidth(DocNode* node) {
  int32_t width = DocView::elementIndentWidth(node);
  const char* value = attribute(node, "WIDTH");
  int64_t number = size_attribute(value);
  // A percentage is taken of the base class's width: "50%" of 600 gives 300. The text cannot be
  // null here, since null yields -1. The loop stops once the number passes 100000, which keeps the
  // product within 64 bits.
  if (number == -2) {
    int64_t percent = 0;
    for (const char* p = value; *p >= '0' && *p <= '9' && percent <= 100000; ++p) percent = percent * 10 + (*p - '0');
    return static_cast<int32_t>(int64_t{width} * percent / 100);
  }
  // A width of zero, one without leading digits or one too large for 32 bits counts as not given,
  // and the base class's width stands.
  return number > 0 ? static_cast<int32_t>(number) : width;
}
