// LayoutSurface: what a layout draws on and measures with.  The layout
// (boxes, lines, runs, walkers) knows only this; a document pane
// implements it over its window, so the layout does not know the window
// it is drawn in.
//
// Coordinates are those of the pane's own drawing calls, which they
// forward to.  While the surface prints, the layout draws no backgrounds.
#pragma once

#include <cstdint>

#include "platform/qt/win_types.h"

class ReplacedBox;

class LayoutSurface {
 public:
  virtual ~LayoutSurface() = default;

  // ---- geometry ----
  virtual int height() const = 0;
  virtual int32_t originX() const = 0;
  virtual int32_t originY() const = 0;
  // The client rectangle in window coordinates; all zeros without windows.
  virtual win::RECT visibleDocRect() const = 0;
  // The same plus the scroll origin (document coordinates).
  virtual win::RECT clientDocRect() const = 0;
  // Null: the whole surface.
  virtual void invalidateDocRect(const win::RECT* docRect) = 0;

  // ---- drawing state ----
  // The device context drawn on; null while the surface has no window.
  virtual win::HDC dc() const = 0;
  virtual bool printing() const = 0;
  virtual bool showInvisibles() const = 0;
  virtual win::COLORREF fillColor() const = 0;
  // Background from the program's colour map (-1: the surface's own colour).
  virtual void useColorMapBackground(int16_t index) = 0;
  // A table cell's own background for the fills while it paints (a
  // colour-map index; -1: none), and the one in use.
  virtual void useCellBackground(int16_t index) = 0;
  virtual int16_t cellBackground() const = 0;
  // Text and background colour from two colour-map identifiers.
  virtual void setTextColors(uint16_t foreground, uint16_t background) = 0;

  // ---- drawing ----
  virtual void fillBackgroundRect(const win::RECT& windowRect) = 0;
  virtual void fillSolidRect(const win::RECT& rect, win::COLORREF color) = 0;
  virtual void drawText(int x, int y, const char* text, int length) = 0;
  // A replaced element's substitute (form control, bullet, rule, icon) with
  // its top left corner at `position`.
  virtual void drawReplaced(ReplacedBox& box, const win::POINT& position, const win::RECT& clip) = 0;

  // ---- tag and entity markers ----
  virtual int tagWidth(const char* name, bool start) = 0;
  virtual int tagLineHeight() = 0;
  // y is the bottom of the text line; answers the marker's width.
  virtual int drawTag(int x, int y, const char* name, bool start) = 0;
  virtual int entityWidth(const char* text) = 0;
  virtual int entityHeight() = 0;
  virtual int drawEntity(int x, int y, const char* text) = 0;
};
