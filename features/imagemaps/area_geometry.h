// Integer geometry of the areas' hit tests.  A point is a pixel, tested by
// its centre: inside an ellipse inscribed in a rectangle, inside a polygon
// by the even-odd rule, inside a rectangle whose right and bottom edges
// lie outside.
#pragma once

#include <vector>

#include "platform/qt/win_types.h"

win::RECT normalised(const win::RECT& rect);
bool rectangle_contains(const win::RECT& rect, int x, int y);
bool ellipse_contains(const win::RECT& bounds, int x, int y);
bool polygon_contains(const std::vector<win::POINT>& vertices, int x, int y);
