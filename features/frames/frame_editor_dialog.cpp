// The Frame Editor's dialog: its template and window classes, the
// procedure that arranges it and runs its commands, the subclassed Size
// edit, and the picture buttons it draws itself.
#include "features/frames/frame_editor_dialog.h"

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "app/shell/shell_hooks.h"
#include "features/frames/frame_editor_state.h"
#include "features/frames/frame_tree.h"
#include "gui/toolkit/bitmap_drawing.h"
#include "gui/toolkit/shell_link.h"
#include "gui/toolkit/ui_drawing.h"
#include "libnvlocal/url.h"
#include "libnvlocal/window_placement.h"
#include "platform/qt/bitmaps.h"
#include "platform/qt/button_control.h"
#include "platform/qt/controls.h"
#include "platform/qt/cursors.h"
#include "platform/qt/def_window_proc.h"
#include "platform/qt/device_context.h"
#include "platform/qt/dialog_manager.h"
#include "platform/qt/dialog_resources.h"
#include "platform/qt/dialog_template.h"
#include "platform/qt/drag_drop.h"
#include "platform/qt/drawing.h"
#include "platform/qt/edit_control.h"
#include "platform/qt/file_chooser.h"
#include "platform/qt/gdi_objects.h"
#include "platform/qt/icons.h"
#include "platform/qt/input.h"
#include "platform/qt/message_loop.h"
#include "platform/qt/messages.h"
#include "platform/qt/named_bitmaps.h"
#include "platform/qt/painting.h"
#include "platform/qt/static_control.h"
#include "platform/qt/system_values.h"
#include "platform/qt/update_area.h"
#include "platform/qt/window.h"
#include "platform/qt/window_class.h"
#include "platform/qt/window_geometry.h"
#include "platform/qt/window_services.h"
#include "platform/qt/window_state.h"

namespace frame_editor {
namespace {

using namespace win;

constexpr DWORD kDialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_MODALFRAME | DS_SETFONT;
constexpr DWORD kLabel = WS_VISIBLE;
constexpr DWORD kEdit = WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
constexpr DWORD kButton = WS_VISIBLE | WS_TABSTOP;
// Owner-drawn: each paint of such a button reaches the dialog as WM_DRAWITEM and ends in
// draw_picture_button.
constexpr DWORD kPicture = WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW;
constexpr DWORD kGroup = WS_VISIBLE | BS_GROUPBOX;
constexpr DWORD kLine = WS_VISIBLE | SS_GRAYRECT;

// The picture buttons and their pictures (16 x 15).
struct PictureButton {
  int id;
  const char* picture;
};
// The position in this table is also the index into the two arrays of Resources, so one index
// finds a button's id, its picture and its disabled picture.
constexpr PictureButton kPictures[] = {
    {kSplitRows, "3000"}, {kSplitColumns, "3001"}, {kDelete, "3002"},     {kScrollYes, "3003"}, {kScrollNo, "3004"},
    {kScrollAuto, "3005"}, {kRedo, "3007"},        {kUndo, "3008"},       {kApplySize, "3009"},
};
constexpr int kPictureWidth = 16;
constexpr int kPictureHeight = 15;

// Positions here are in dialog units; arrange later moves some of the controls in pixels. The
// drawing control is not part of the template: init_dialog creates it once the final layout is
// known.
std::vector<BYTE> frame_editor_template() {
  DialogResourceBuilder b(kCaption, 0, 0, 353, 200, kDialogStyle);
  b.window_class(kDialogClass);
  // The toolkit's dialog font.
  b.font(8, "MS Sans Serif");
  b.control("BUTTON", "", kSplitRows, 4, 4, 16, 14, kPicture);
  b.control("BUTTON", "", kSplitColumns, 20, 4, 16, 14, kPicture);
  b.control("BUTTON", "", kDelete, 36, 4, 16, 14, kPicture);
  b.control("BUTTON", "", kUndo, 56, 4, 16, 14, kPicture);
  b.control("BUTTON", "", kRedo, 72, 4, 16, 14, kPicture);
  b.control("STATIC", "Name:", kNameLabel, 96, 7, 24, 9, kLabel);
  b.control("EDIT", "", kName, 122, 5, 170, 12, kEdit);
  b.control("BUTTON", "OK", IDOK, 300, 4, 48, 14, kButton | BS_DEFPUSHBUTTON);
  b.control("BUTTON", "Cancel", IDCANCEL, 300, 21, 48, 14, kButton);
  b.control("BUTTON", "&Help", kHelp, 300, 38, 48, 14, kButton);
  b.control("STATIC", "", kUpperSeparator, 4, 22, 290, 1, kLine);
  b.control("STATIC", "Size:", kSizeLabel, 10, 40, 20, 9, kLabel);
  b.control("EDIT", "", kSize, 32, 38, 40, 12, kEdit);
  b.control("BUTTON", "", kApplySize, 76, 37, 16, 14, kPicture);
  b.control("BUTTON", "Resizable", kResizable, 10, 60, 80, 10, kButton | BS_AUTOCHECKBOX);
  // Each group box after what it holds: the first control lies on top.
  b.control("BUTTON", " Size ", kSizeGroup, 4, 26, 96, 48, kGroup);
  b.control("STATIC", "Width:", kWidthLabel, 110, 40, 26, 9, kLabel);
  b.control("EDIT", "", kMarginWidth, 140, 38, 32, 12, kEdit);
  b.control("STATIC", "Height:", kHeightLabel, 110, 58, 26, 9, kLabel);
  b.control("EDIT", "", kMarginHeight, 140, 56, 32, 12, kEdit);
  b.control("BUTTON", "Margin", kMarginGroup, 104, 26, 76, 48, kGroup);
  b.control("BUTTON", "", kScrollYes, 190, 40, 16, 14, kPicture);
  b.control("BUTTON", "", kScrollNo, 210, 40, 16, 14, kPicture);
  b.control("BUTTON", "", kScrollAuto, 230, 40, 16, 14, kPicture);
  b.control("BUTTON", " Scrolling ", kScrollingGroup, 184, 26, 110, 48, kGroup);
  b.control("STATIC", "Source:", kSourceLabel, 4, 82, 28, 9, kLabel);
  b.control("EDIT", "", kSource, 34, 80, 208, 12, kEdit);
  b.control("BUTTON", "Browse...", kBrowse, 246, 79, 48, 14, kButton);
  b.control("STATIC", "", kLowerSeparator, 4, 98, 345, 1, kLine);
  return b.build();
}

void register_classes() {
  static bool done = false;
  // Registers once, and again if either window class has since disappeared.
  if (done && detail::find_class(kDialogClass) && detail::find_class(kControlClass)) return;
  WNDCLASS dialog;
  dialog.style = CS_HREDRAW | CS_VREDRAW;
  dialog.lpfnWndProc = dialog_window_proc;
  // The dialog manager keeps its own data, such as DWLP_MSGRESULT, in these extra window bytes, so
  // a dialog class of one's own must reserve them.
  dialog.cbWndExtra = DLGWINDOWEXTRA;
  dialog.hIcon = load_named_icon(0, "icnFramEdit");
  dialog.hCursor = load_cursor(0, IDC_ARROW);
  dialog.lpszClassName = kDialogClass;
  register_class(dialog);
  WNDCLASS control;
  control.style = CS_HREDRAW | CS_VREDRAW | CS_PARENTDC;
  control.lpfnWndProc = FrameControlProc;
  control.hCursor = load_cursor(0, IDC_ARROW);
  control.hbrBackground = static_cast<HBRUSH>(get_stock_object(LTGRAY_BRUSH));
  control.lpszClassName = kControlClass;
  register_class(control);
  register_dialog_resource(kTemplateName, frame_editor_template());
  done = true;
}

// ---- the dialog's state for the run ----

struct Resources {
  HBITMAP pictures[std::size(kPictures)];
  HBITMAP disabled[std::size(kPictures)];
};

// Points to a local of showFrameEditorDialog while the dialog runs and is null otherwise.
// Functions that can be reached without a dialog have to test it.
DialogState* open_state = nullptr;
Resources* resources = nullptr;
// Saved when the dialog is destroyed and used at the next opening; empty until then.
std::optional<WINDOWPLACEMENT> remembered_placement;
// Stays zero until the first dialog has been laid out, which WM_GETMINMAXINFO takes as no limit.
POINT min_track{};

// The child's rectangle in the dialog's client coordinates, the ones that place() takes.
RECT child_rect(HWND dialog, int id) {
  RECT r{};
  HWND child = get_dlg_item(dialog, id);
  get_window_rect(child, &r);
  POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
  screen_to_client(dialog, &corners[0]);
  screen_to_client(dialog, &corners[1]);
  return {corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

void place(HWND dialog, int id, int x, int y, int cx, int cy) { move_window(get_dlg_item(dialog, id), x, y, cx, cy, true); }

int middle_y(const RECT& r) { return (r.top + r.bottom) / 2; }

// The tool buttons on the Name edit's row, the scrolling buttons centred
// in their group on the margin edits' row.
void arrange(HWND dialog) {
  // Works from where the template put the controls, so a rectangle is read before its control is
  // moved.
  const RECT group = child_rect(dialog, kSizeGroup);
  const RECT name = child_rect(dialog, kName);
  // Half of the 22-pixel button height, so the buttons are centred on the Name edit.
  const int top = middle_y(name) - 11;
  const int x = group.left;
  place(dialog, kSplitRows, x, top, 24, 22);
  place(dialog, kSplitColumns, x + 24, top, 24, 22);
  place(dialog, kDelete, x + 48, top, 24, 22);
  // Three 24-pixel buttons end at 72, and 5 more pixels set Undo and Redo apart. Redo ends at 125,
  // 10 before the label.
  place(dialog, kUndo, x + 77, top, 24, 22);
  place(dialog, kRedo, x + 101, top, 24, 22);
  const RECT label = child_rect(dialog, kNameLabel);
  const int labelWidth = label.right - label.left;
  const int labelHeight = label.bottom - label.top;
  place(dialog, kNameLabel, x + 135, middle_y(name) - labelHeight / 2, labelWidth, labelHeight);
  const int nameLeft = x + 135 + labelWidth + 4;
  // The edit's right edge stays; the edit gives up or gains width on its left.
  place(dialog, kName, nameLeft, name.top, name.right - nameLeft, name.bottom - name.top);
  const RECT scrolling = child_rect(dialog, kScrollingGroup);
  const RECT width = child_rect(dialog, kMarginWidth);
  const RECT height = child_rect(dialog, kMarginHeight);
  const int centre = (scrolling.left + scrolling.right) / 2;
  // Halfway between the top of the Width edit and the bottom of the Height edit, less half a
  // button.
  const int row = (width.top + height.bottom) / 2 - 11;
  // The three ids must be consecutive. A step of 29 leaves 5 pixels between buttons 24 wide: they
  // start at 36 and 7 pixels left of the centre and 22 right of it.
  for (int i = 0; i < 3; ++i) place(dialog, kScrollYes + i, centre + i * 29 - 36, row, 24, 22);
  const RECT apply = child_rect(dialog, kApplySize);
  place(dialog, kApplySize, apply.left, row, 24, 22);
  // The Size field and its label on the same row as its button.
  for (int id : {kSizeLabel, kSize}) {
    const RECT r = child_rect(dialog, id);
    place(dialog, id, r.left, row + 11 - (r.bottom - r.top) / 2, r.right - r.left, r.bottom - r.top);
  }
}

// The drawing control: 4 pixels below the lower separator and 4 in from
// the other sides.
RECT control_place(HWND dialog) {
  // Used for creating the control and again on each WM_SIZE, so both follow the same margins.
  RECT client{};
  get_client_rect(dialog, &client);
  const RECT line = child_rect(dialog, kLowerSeparator);
  return {4, line.bottom + 4, client.right - 4, client.bottom - 4};
}

void compute_min_track(HWND dialog) {
  // The smallest window still shows the whole separator line and a usable drawing area. With the
  // line ending at 160 and a border of 4, the client area is at least 264 high, so the control
  // runs from 164 to 260.
  const RECT line = child_rect(dialog, kLowerSeparator);
  RECT window{}, client{};
  get_window_rect(dialog, &window);
  get_client_rect(dialog, &client);
  const int border = get_system_metrics(SM_CXFRAME);
  const int captionAndBorder = (window.bottom - window.top) - client.bottom;
  min_track = {line.right - line.left + 2 * border, captionAndBorder + line.bottom + border + 100};
}

bool make_resources() {
  // The braces clear all handles, so free_resources can tell which bitmaps exist if loading stops
  // halfway.
  resources = new Resources{};
  for (size_t i = 0; i < std::size(kPictures); ++i) {
    resources->pictures[i] = load_bitmap(0, kPictures[i].picture);
    if (!resources->pictures[i]) return false;
    resources->disabled[i] = make_disabled_bitmap(resources->pictures[i]);
    if (!resources->disabled[i]) return false;
  }
  return true;
}

void free_resources() {
  if (!resources) return;
  for (size_t i = 0; i < std::size(kPictures); ++i) {
    if (resources->pictures[i]) delete_object(resources->pictures[i]);
    if (resources->disabled[i]) delete_object(resources->disabled[i]);
  }
  delete resources;
  // Cleared because draw_picture_button tests it: a button painted after this gets its box without
  // a picture.
  resources = nullptr;
}

// ---- fields ----

void set_text(int id, const std::string& text) { set_dlg_item_text(open_state->dialog, id, text.c_str()); }

std::string text_of(int id) {
  HWND item = get_dlg_item(open_state->dialog, id);
  const int length = get_window_text_length(item);
  // One more than the length, for the terminating null that the call writes; the resize below cuts
  // it off again.
  std::string text(static_cast<size_t>(length) + 1, '\0');
  get_window_text(item, text.data(), length + 1);
  text.resize(static_cast<size_t>(length));
  return text;
}

void enable(int id, bool on) { enable_window(get_dlg_item(open_state->dialog, id), on); }

// The latched look is taken from open_state->scrolling while drawing, so a change of that value
// shows only after these repaints. The loop relies on the three ids being consecutive.
void show_scrolling() {
  for (int id = kScrollYes; id <= kScrollAuto; ++id) invalidate_rect(get_dlg_item(open_state->dialog, id), nullptr, true);
}

// A negative margin stands for none given and is shown as an empty field, which margin_of turns
// back into -1.
std::string margin_text(int margin) { return margin < 0 ? "" : std::to_string(margin); }

// -1 for an empty field.
int margin_of(int id) {
  const std::string text = text_of(id);
  // A field with nothing but spaces also counts as empty.
  if (text.find_first_not_of(' ') == std::string::npos) return -1;
  const long value = std::strtol(text.c_str(), nullptr, 10);
  // Text after the digits is ignored, so "12px" gives 12, and text without a leading number gives
  // 0. A negative number becomes -1, the same as an empty field, and large ones stop at 9999999.
  return value < 0 ? -1 : value > 9999999 ? 9999999 : static_cast<int>(value);
}

// Enabled only when a single frame is selected. The size fields below are also enabled for a
// frameset.
constexpr int kFrameFields[] = {kSplitRows, kSplitColumns, kNameLabel, kName,        kWidthLabel, kMarginWidth,
                                kHeightLabel, kMarginHeight, kSourceLabel, kSource, kMarginGroup, kScrollingGroup,
                                kBrowse,     kScrollYes,    kScrollNo,    kScrollAuto, kResizable};
constexpr int kSizeFields[] = {kSize, kApplySize, kSizeLabel, kSizeGroup};

void draw_picture_button(const DRAWITEMSTRUCT& item) {
  // Stays -1 for an id that is not in the table; such a button gets its box only.
  int index = -1;
  for (size_t i = 0; i < std::size(kPictures); ++i)
    if (kPictures[i].id == static_cast<int>(item.CtlID)) index = static_cast<int>(i);
  // The scrolling value counts from 1 in id order: 1 for kScrollYes, 2 for kScrollNo, 3 for
  // kScrollAuto, and 0 when none is latched.
  const bool latched = open_state && item.CtlID >= kScrollYes && item.CtlID <= kScrollAuto &&
                       open_state->scrolling == static_cast<int>(item.CtlID) - kScrollYes + 1;
  const bool pressed = (item.itemState & ODS_SELECTED) || latched;
  // Pressed reads sunken (dark edges top and left), as a latched choice
  // must to be told from the others at a glance.
  if (pressed)
    draw_3d_box(item.hDC, item.rcItem, ui_color(2), 4, 0, 3, 1);
  else
    draw_button_box(item.hDC, item.rcItem, false);
  if (index < 0 || !resources) return;
  const bool disabled = (item.itemState & ODS_DISABLED) != 0;
  HBITMAP picture = disabled ? resources->disabled[index] : resources->pictures[index];
  // Centres the picture and shifts it a pixel right and down when pressed. In a button 24 x 22
  // that puts it at 4, 3, or at 5, 4 when pressed.
  const int x = (item.rcItem.left + item.rcItem.right - kPictureWidth) / 2 + (pressed ? 1 : 0);
  const int y = (item.rcItem.top + item.rcItem.bottom - kPictureHeight) / 2 + (pressed ? 1 : 0);
  blit_bitmap_transparent(item.hDC, picture, x, y, 0, 0, kPictureWidth, kPictureHeight);
}

void browse() {
  OPENFILENAME chooser;
  chooser.owner = open_state->dialog;
  chooser.title = "Frame Editor Browsing";
  chooser.filters = {{"HTML Files (*.HTM)", "*.HTM"}, {"All Files (*.*)", "*.*"}};
  chooser.default_ext = "HTM";
  chooser.flags = OFN_HIDEREADONLY | OFN_PATHMUSTEXIST;
  // Cancelling the chooser leaves the Source field as it was.
  if (!get_open_file_name(&chooser)) return;
  // Changes only the field; the frame gets the new source at the next commit_fields.
  set_text(kSource, url_relative_to_document(chooser.file, std::nullopt));
}

void apply_size() {
  // What was typed or picked in the other fields is the frame's too: the
  // fields are shown again from the model below.
  commit_fields();
  FrameTree& tree = frameTree();
  // If the tree does not accept the text, the field goes back to the size the model still has, and
  // nothing is redrawn.
  if (!tree.setFrameSizeText(text_of(kSize))) {
    set_text(kSize, tree.selectedNode() ? tree.selectedNode()->size.text() : "");
    return;
  }
  repaint_control();
  show_selection();
}

// The picture buttons of scrolling latch: pressing the one shown pressed
// releases it.
void toggle_scrolling(int id) {
  const int value = id - kScrollYes + 1;
  // Kept in the dialog's state only; commit_fields passes it on to the frame.
  open_state->scrolling = open_state->scrolling == value ? 0 : value;
  show_scrolling();
}

// Commands that change the tree leave the switch by break and get the repaint and the reload of
// the fields at the end. The others return, because that reload would throw away what has been
// typed but not yet committed.
void run_command(int id) {
  FrameTree& tree = frameTree();
  switch (id) {
    case kSplitRows:
    case kSplitColumns:
      // Saves the fields while their frame is still the selected one; the reload at the end would
      // otherwise lose them.
      commit_fields();
      tree.splitFrame(id == kSplitRows ? FramePlacement::kRows : FramePlacement::kColumns);
      break;
    case kDelete:
      commit_fields();
      tree.deleteFrame(tree.selectedNode());
      break;
    case kUndo:
    case kRedo:
      // Comes first, since a remembered hover or dragged node might not survive the change of the
      // tree.
      reset_control_state();
      id == kUndo ? tree.undoFrames() : tree.redoFrames();
      break;
    case kApplySize:
      return apply_size();
    case kScrollYes:
    case kScrollNo:
    case kScrollAuto:
      return toggle_scrolling(id);
    case kBrowse:
      return browse();
    case kHelp:
      return show_help_context(kHelpContext);
    case IDOK:
      // OK stores the last edits before closing. Cancel below closes without committing, and the
      // caller learns which it was from the answer.
      commit_fields();
      end_dialog(open_state->dialog, IDOK);
      return;
    case IDCANCEL:
      end_dialog(open_state->dialog, IDCANCEL);
      return;
    default:
      return;
  }
  repaint_control();
  show_selection();
}

void init_dialog(HWND dialog) {
  if (remembered_placement) {
    // Works on a copy and forces the normal state, so a dialog closed while minimized or maximized
    // reopens at its normal position.
    WINDOWPLACEMENT placement = *remembered_placement;
    placement.showCmd = SW_SHOWNORMAL;
    set_window_placement(dialog, &placement);
  } else {
    // The first opening stands centred over the main window, as every
    // modal dialog does.
    center_window(to_window_handle(dialog), to_window_handle(get_parent(dialog)));
  }
  // Has to run before the Size edit is subclassed and the control is created only in so far as all
  // of them use the dialog's final size, which is set above.
  arrange(dialog);
  if (!make_resources()) return;
  compute_min_track(dialog);
  HWND size = get_dlg_item(dialog, kSize);
  // The edit's own procedure is kept because SizeEditProc hands on to it whatever it does not
  // handle itself.
  open_state->sizeEditProc = set_window_proc(size, SizeEditProc);
  const RECT r = control_place(dialog);
  open_state->control = create_window(0, kControlClass, "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, r.left, r.top,
                                      r.right - r.left, r.bottom - r.top, dialog, HMENU(kDrawing), 0, nullptr);
  if (!open_state->control) return;
  // Makes dropped files arrive at the control as WM_DROPFILES; withdrawn again on WM_DESTROY.
  drag_accept_files(open_state->control, true);
  // Needs open_state->dialog, which the dialog procedure sets before it calls init_dialog.
  show_selection();
  update_undo_redo();
  set_focus(open_state->control);
}

void paint_dialog(HWND dialog) {
  PAINTSTRUCT ps;
  HDC dc = begin_paint(dialog, &ps);
  if (open_state && open_state->control) {
    RECT r{};
    get_window_rect(open_state->control, &r);
    POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
    screen_to_client(dialog, &corners[0]);
    screen_to_client(dialog, &corners[1]);
    // A 3-pixel outline 2 pixels outside the control: black with the focus.
    HBRUSH brush = create_solid_brush(open_state->controlFocused ? rgb(0, 0, 0) : rgb(0xBF, 0xBF, 0xBF));
    // Three one-pixel frames, 2, 3 and 4 pixels outside the control. They lie in the dialog's own
    // area, so the dialog has to be invalidated when the focus or the control's place changes.
    for (int i = 2; i < 5; ++i)
      frame_rect(dc, RECT{corners[0].x - i, corners[0].y - i, corners[1].x + i, corners[1].y + i}, brush);
    delete_object(brush);
  }
  end_paint(dialog, &ps);
}

}  // namespace

// Null when no dialog is open; the control's and the Size edit's procedures rely on that to fall
// back to default handling.
DialogState* dialog_state() { return open_state; }

// Copies the fields into the selected frame, the reverse of show_selection. It must run before
// anything that changes the selection or reloads the fields. The Size field is not included: it
// takes effect only through apply_size.
void commit_fields() {
  if (!open_state) return;
  FrameTree& tree = frameTree();
  FrameNode* node = tree.selectedNode();
  // A frameset has none of these properties, so its placeholder name and blank fields are never
  // written back.
  if (node && node->isFrame()) {
    FrameProperties props;
    props.marginWidth = margin_of(kMarginWidth);
    props.marginHeight = margin_of(kMarginHeight);
    props.src = text_of(kSource);
    props.name = text_of(kName);
    // The model holds the check box as 1 or 0.
    props.resizable = is_dlg_button_checked(open_state->dialog, kResizable) == BST_CHECKED ? 1 : 0;
    props.scrolling = open_state->scrolling;
    tree.setFrameProperties(props);
  }
  update_undo_redo();
}

// Loads all the fields from the selected node and overwrites what they held. With a frameset
// selected only the size fields and Delete are usable; with nothing selected they are disabled
// too.
void show_selection() {
  if (!open_state) return;
  FrameNode* node = frameTree().selectedNode();
  const bool frame = node && node->isFrame();
  for (int id : kFrameFields) enable(id, frame);
  for (int id : kSizeFields) enable(id, node != nullptr);
  enable(kDelete, node != nullptr);
  set_text(kSize, node ? node->size.text() : "");
  // The cast relies on isFrame() having been tested; for a frameset or no selection `props` stays
  // null, and the lines below blank the fields.
  const FrameProperties* props = frame ? &static_cast<FrameLeaf*>(node)->props : nullptr;
  set_text(kName, props ? props->name : node ? "<FRAMESET>" : "");
  set_text(kSource, props ? props->src : "");
  set_text(kMarginWidth, props ? margin_text(props->marginWidth) : "");
  set_text(kMarginHeight, props ? margin_text(props->marginHeight) : "");
  check_dlg_button(open_state->dialog, kResizable, props && props->resizable ? BST_CHECKED : BST_UNCHECKED);
  // A value outside 0 to 3 is shown as no button latched.
  open_state->scrolling = props && props->scrolling >= 0 && props->scrolling <= 3 ? props->scrolling : 0;
  show_scrolling();
}

void update_undo_redo() {
  if (!open_state) return;
  enable(kUndo, frameTree().canUndo());
  enable(kRedo, frameTree().canRedo());
}

void repaint_control() {
  // Only marks the control for painting; the drawing follows when WM_PAINT is handled. Undo and
  // Redo are refreshed here as well, since callers repaint after changing the tree.
  if (open_state && open_state->control) invalidate_rect(open_state->control, nullptr, false);
  update_undo_redo();
}

}  // namespace frame_editor

using namespace frame_editor;

intptr_t FrameDialogProc(win::HWND dialog, win::UINT message, win::WPARAM wparam, win::LPARAM lparam) {
  switch (message) {
    case win::WM_INITDIALOG:
      // Stored before init_dialog, because the field helpers it calls find their controls through
      // this handle.
      open_state->dialog = dialog;
      init_dialog(dialog);
      // FALSE keeps the dialog manager from moving the focus, which init_dialog has put on the
      // drawing control.
      return FALSE;
    case win::WM_ERASEBKGND: {
      win::RECT r{};
      win::get_client_rect(dialog, &r);
      win::HBRUSH face = win::create_solid_brush(win::get_sys_color(win::COLOR_3DFACE));
      win::fill_rect(win::HDC(static_cast<uint32_t>(wparam)), r, face);
      win::delete_object(face);
      // A dialog procedure returns only whether it handled the message. The message's own result,
      // here 1 for erased, goes through DWLP_MSGRESULT.
      win::set_window_long(dialog, win::DWLP_MSGRESULT, 1);
      return TRUE;
    }
    case win::WM_PAINT:
      paint_dialog(dialog);
      return TRUE;
    case win::WM_SIZE:
      // Sizes also arrive before the control has been created, while the dialog is being set up.
      if (open_state && open_state->control) {
        const win::RECT r = control_place(dialog);
        win::move_window(open_state->control, r.left, r.top, r.right - r.left, r.bottom - r.top, true);
        // The outline around the control belongs to the dialog and has moved with it, so the whole
        // dialog is repainted.
        win::invalidate_rect(dialog, nullptr, true);
      }
      return FALSE;
    case win::WM_GETMINMAXINFO: {
      auto* info = reinterpret_cast<win::MINMAXINFO*>(lparam);
      // Before the first layout there is no minimum to give, and the default stays.
      if (min_track.x > 0) info->ptMinTrackSize = min_track;
      return TRUE;
    }
    case win::WM_DRAWITEM:
      draw_picture_button(*reinterpret_cast<const win::DRAWITEMSTRUCT*>(lparam));
      return TRUE;
    case win::WM_COMMAND:
      // Only the id in the low word counts. Notifications from the edits come this way too and end
      // in run_command's default case.
      run_command(win::loword(wparam));
      return TRUE;
    case win::WM_DESTROY: {
      win::WINDOWPLACEMENT placement;
      // Read here because the window still exists at this point.
      if (win::get_window_placement(dialog, &placement)) remembered_placement = placement;
      if (open_state && open_state->control) win::drag_accept_files(open_state->control, false);
      free_resources();
      return FALSE;
    }
    default:
      return FALSE;
  }
}

win::LRESULT SizeEditProc(win::HWND edit, win::UINT message, win::WPARAM wparam, win::LPARAM lparam) {
  DialogState* state = dialog_state();
  // Without a stored procedure there is nothing to forward to, so the message gets default
  // handling.
  win::WNDPROC own = state ? state->sizeEditProc : nullptr;
  if (!own) return win::def_window_proc(edit, message, wparam, lparam);
  switch (message) {
    case win::WM_GETDLGCODE:
      // Asks for all keys, or the dialog manager would use Enter for the default button and Tab
      // for moving on before the edit saw them.
      return win::DLGC_WANTALLKEYS | win::call_window_proc(own, edit, message, wparam, lparam);
    case win::WM_KEYDOWN:
      if (wparam == win::VK_RETURN) {
        // Enter applies the typed size and leaves the dialog open, instead of pressing OK.
        win::send_message(state->dialog, win::WM_COMMAND, kApplySize, 0);
        return 0;
      }
      if (wparam == win::VK_TAB) {
        // As the edit now receives Tab, the move to the next control, or with Shift to the
        // previous one, has to be made here.
        const bool back = win::get_key_state(win::VK_SHIFT) < 0;
        win::set_focus(win::get_next_dlg_tab_item(state->dialog, edit, back));
        return 0;
      }
      break;
    case win::WM_CHAR:
      // The key-down handling above has dealt with these keys; their characters must not reach the
      // edit as well.
      if (wparam == '\r' || wparam == '\t') return 0;
      break;
    default:
      break;
  }
  return win::call_window_proc(own, edit, message, wparam, lparam);
}

intptr_t showFrameEditorDialog(win::HWND parent) {
  // Done before the dialog opens, so that the first selection shown and the first paint already
  // use the normalized tree.
  normalizeFrameTree();
  DialogState state;
  // Must be set before the dialog box is created, since WM_INITDIALOG writes to it. The modal call
  // below returns only when the dialog has ended, so the local outlives every use.
  open_state = &state;
  reset_control_state();
  const intptr_t answer = win::dialog_box_param(0, kTemplateName, parent, FrameDialogProc, 0);
  open_state = nullptr;
  // Drops the node pointers, so none is carried over into the next run.
  reset_control_state();
  return answer;
}

bool runFrameEditor(win::HWND parent) {
  // The classes and the template must exist before the dialog is created by name.
  register_classes();
  // Without a parent the shell's main window is used, if the shell has supplied that hook.
  if (!parent && shell_hooks().mainWindow) parent = shell_hooks().mainWindow();
  // Any answer other than OK, a failed creation included, counts as not confirmed.
  return showFrameEditorDialog(parent) == win::IDOK;
}
