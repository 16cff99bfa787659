// Pictures drawn from a short list of shapes, for the buttons that have no
// icon in the desktop's theme.  A glyph-list line of kind "draw" names its
// shapes one word each, in painting order:
//
//   rect:X,Y,W,H,FILL[,LINE]       a W x H box, filled and outlined
//   ellipse:X,Y,W,H,FILL[,LINE]    the ellipse inside that box
//   line:X1,Y1,X2,Y2,COLOUR        a one-pixel line, both ends drawn
//   dash:X1,Y1,X2,Y2,COLOUR        the same, one pixel on, one off
//   arrow:X1,Y1,X2,Y2,COLOUR       a line with its head at the second end
//   poly:FILL,LINE,X,Y,X,Y,...     a closed polygon
//   grid:X,Y,COLS,ROWS,CW,CH,LINE,FILL
//                                  a table of COLS x ROWS cells of CW x CH
//                                  inside their lines
//   text:X,Y,W,H,COLOUR,STYLE,TEXT TEXT centred in the box, as large as
//                                  fits; STYLE letters: b bold, i italic,
//                                  u underlined, m monospaced, s serif,
//                                  n none of them
//
// Coordinates are the picture's pixels; a colour is a name Qt knows or
// #RRGGBB, and "none" leaves the fill out.  Boxes and lines are drawn
// without smoothing, so their edges stay crisp at 16 pixels.
#pragma once

#include <QImage>
#include <QStringList>

// Paints the shapes over the image; false at the first word it cannot read.
bool draw_shapes(QImage& image, const QStringList& shapes);
