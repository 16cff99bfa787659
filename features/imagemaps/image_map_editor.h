// ImageMapEditor: the window laid over a picture in a page's WYSIWYG pane
// on which a person draws, selects, moves, reshapes, copies, pastes and
// deletes the areas of the picture's image map.
//
// The window (class "NVImgMap%d", title "NVImageMap") is a child of the
// pane's window at the picture's place, with no background of its own:
// each paint first copies the pane's pixels below it (the picture), then
// draws the area being drawn, every outline and the selected areas'
// handles, all inverting.  The pane paints first: it invalidates the
// editor at the end of each paint of its own, so the copy is never stale.
// With the highlight tool the picture is hidden under white and the areas
// are drawn inverted, the selected ones filled.
//
// Invariants:
// - the area list holds the map's areas in the reverse of their map order
//   (the first area of the map is the last entry) and owns them; the
//   selection and the current area (the one being drawn) never own;
// - the clipboard holds copies, so it never refers to an area of the list
//   and survives loading another map;
// - every change that should reach the page ends in commit(), which
//   writes the map text and dispatches edit-image-map with a new exchange
//   record.
//
// Files: image_map_editor.cpp (life, tools, painting, commit, the window
// procedure), image_map_editor_mouse.cpp (the mouse),
// image_map_editor_keys.cpp (keys, characters, pre-translation).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/links/map_exchange.h"
#include "features/imagemaps/area_tool.h"
#include "features/imagemaps/image_map_area.h"
#include "libnvlocal/xml_doc.h"
#include "platform/qt/win_types.h"

class CommandContext;

class ImageMapEditor : public ImageMapAreaOwner {
 public:
  ImageMapEditor(uintptr_t instance, win::HWND parent);
  ~ImageMapEditor() override;
  ImageMapEditor(const ImageMapEditor&) = delete;
  ImageMapEditor& operator=(const ImageMapEditor&) = delete;

  // Places the window over the picture, shows it with the focus, loads the
  // exchange's map and requests the select tool.
  void show(int x, int y, int width, int height, const MapExchange& exchange);
  void hide(win::HWND focus);
  bool shown() const;

  // 'c', 'p', 'r', 'h' or 's'; any other letter beeps three times.
  void setTool(char tool);
  // The tool command of the letter, dispatched along the command chain.
  void requestTool(char tool);
  char tool() const { return tool_; }

  void commit();
  // While a commit's command runs.
  bool committing() const { return committing_; }
  // Marks a rectangle of the editor for repainting, and but for the
  // highlight tool the same place of the pane below.
  void invalidate(const win::RECT& rect);
  void invalidateImage() { invalidate(imageRect_); }

  // The event loop's hook: true when it dispatched the message itself.
  bool preTranslateMessage(win::MSG* msg);

  win::HWND window() const { return window_; }
  win::HWND parent() const { return parent_; }
  const win::RECT& windowRect() const { return windowRect_; }
  const MapExchange& exchange() const { return exchange_; }
  // In the reverse of map order.
  const std::vector<std::unique_ptr<ImageMapArea>>& areas() const { return areas_; }
  const AreaTool& selection() const { return selection_; }
  const ImageMapArea* currentArea() const { return current_; }
  size_t clipboardSize() const { return clipboard_.size(); }
  // The last map text written, "" before the first, and how many commits
  // the editor made.
  const std::string& lastWritten() const { return written_; }
  int commits() const { return commits_; }

  // ImageMapAreaOwner
  win::RECT imageRect() const override { return imageRect_; }
  win::HWND areaWindow() const override { return window_; }
  void invalidateArea(const win::RECT& rect) override { invalidate(rect); }
  bool highlightTool() const override { return tool_ == 'h'; }

  // Where the commits and tool requests go: the pane's document window, so
  // that they reach it and its undo history whichever window is active;
  // the head of the command chain while unset.
  void setCommandContext(CommandContext* context) { context_ = context; }
  // Run when the editor window takes the focus: the pane keeps its
  // document the active one (its menus, its toolbar states).
  void setActivation(std::function<void()> activation) { activation_ = std::move(activation); }

  // The window procedure's parts (public for the procedure only).
  win::LRESULT handle(win::UINT message, win::WPARAM wparam, win::LPARAM lparam);

  // Told when the editor window gains (1) or loses (0) the focus; the
  // accessibility tools' link fills it.
  using FocusNotifier = void (*)(win::HWND window, int state);
  static void setFocusNotifier(FocusNotifier notifier);
  // Runs the Image Map Options dialog over the exchange record; true for
  // OK.  The options dialog fills it.
  using OptionsRunner = bool (*)(MapExchange& exchange, win::HWND parent);
  static void setOptionsRunner(OptionsRunner runner);

 private:
  // ---- image_map_editor.cpp ----
  void loadMap(const MapExchange& exchange);
  void discardAreas();
  void destroyArea(ImageMapArea* area);
  void paint();
  void drawAreas(win::HDC dc);
  void copyPaneBelow(win::HDC dc, const win::RECT& part);
  void updateRects();

  // ---- image_map_editor_mouse.cpp ----
  void onPress(int x, int y, unsigned keys);
  void onMove(int x, int y, unsigned keys);
  void onRelease(int x, int y);
  bool onDoubleClick(int x, int y, unsigned keys);
  // The last area of the list (first in map order) containing the point.
  ImageMapArea* areaAt(int x, int y) const;
  void selectAreaAt(int x, int y, bool add);
  // Runs an area's dialog once it is complete: OK adds and selects it,
  // Cancel destroys it.  Either way there is no current area afterwards.
  void finishCurrent();
  void drawRubberBand() const;
  void endRubberBand();
  void setStandardCursor(uintptr_t id) const;

  // ---- image_map_editor_keys.cpp ----
  bool onKey(int vk);
  bool onChar(int character);
  void stepSelection(bool backward);
  void deleteSelection();
  void cutSelection();
  void copySelection();
  void selectAll();
  void paste();
  void editSelectedProperties();
  void pointerTo(int x, int y);
  void pointerBy(int dx, int dy);
  win::POINT pointer() const;
  void keyReturn(bool shift);
  void keyEscape();
  bool shiftDown() const;

  uintptr_t instance_;
  win::HWND parent_;
  win::HWND window_;
  win::RECT windowRect_{};
  win::RECT imageRect_{};
  char tool_ = 's';
  std::vector<std::unique_ptr<ImageMapArea>> areas_;
  std::unique_ptr<ImageMapArea> drawing_;
  ImageMapArea* current_ = nullptr;
  AreaTool selection_;
  char keyDrag_ = 0;
  win::RECT band_{-1, -1, -1, -1};
  bool buttonDown_ = false;
  bool changed_ = false;
  std::vector<std::unique_ptr<ImageMapArea>> clipboard_;
  MapExchange exchange_;
  std::optional<std::string> mapName_;
  std::unique_ptr<XMLDoc> parsed_;
  std::string given_;
  std::string written_;
  int commits_ = 0;
  bool committing_ = false;
  CommandContext* context_ = nullptr;
  std::function<void()> activation_;
};

// The editor of the window, null for another window.
ImageMapEditor* image_map_editor_of(win::HWND window);
