// The server-map converter: turns the text of a server-side image map file
// into MAP markup for the image-map editor, and MAP markup into the text of
// such a file.  It keeps the two calls of the imaging library it stands in
// for: convert (mode 0: MAP markup to NCSA, 1: to CERN, 2: server-map text
// to MAP markup) and release the answer.
//
// Both public map-file forms are read, line by line (LF, CR LF or CR):
//   NCSA  rect URL x1,y1 x2,y2    circle URL cx,cy ex,ey (centre, a point on
//         the edge)    poly URL x1,y1 x2,y2 ...    point URL x,y
//         default URL
//   CERN  rectangle (x1,y1) (x2,y2) URL    circle (x,y) r URL
//         polygon (x1,y1) (x2,y2) ... URL    default URL
// Keywords are compared without regard to case and may be shortened to
// rect, circ, poly.  "#" starts a comment line.  A line that cannot be read
// (unknown keyword, missing or malformed coordinates, a number out of
// range) is skipped.  A point has no AREA shape of its own and becomes a
// circle of radius 1 around it.
//
// The answer is "<MAP>", one line per shape ("<AREA SHAPE=\"RECT\"
// COORDS=\"0,0,10,10\" HREF=\"a.html\">"; SHAPE="DEFAULT" without COORDS),
// and "</MAP>", each line ended by a carriage return; the URL is written
// with &, < and " as character references.
//
// Modes 0 and 1 write one line per AREA, in the map's order (the first
// line that matches wins in both forms), each ended by a line feed:
//   NCSA  rect URL x1,y1 x2,y2    circle URL cx,cy ex,ey (ex = cx + r)
//         poly URL x1,y1 x2,y2 ...    default URL
//   CERN  rect (x1,y1) (x2,y2) URL    circle (x,y) r URL
//         poly (x1,y1) (x2,y2) ... URL    default URL
// An AREA without a link, or whose COORDS do not fit its shape or hold a
// number below 0 or above the reader's limit, is left out.  Blanks in a
// link, and a leading "(" where it would read as a pair, are written
// percent-encoded, so that every line reads back as one area.
#pragma once

#include <cstddef>

// A new NUL-terminated text (free it with release_server_map_text); null
// for an unknown mode or a null text.
char* convert_server_map_text(const char* text, size_t length, int mode);
void release_server_map_text(char* text);
