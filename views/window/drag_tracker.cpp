/*
 * Supplies empty default steps, so a subclass overrides only the ones it needs.
 */
#include "views/window/drag_tracker.h"

DragTracker::~DragTracker() = default;

void DragTracker::track(int, InputEvent*, const win::POINT&, const win::POINT&, const win::POINT&, bool) {}

void DragTracker::feedback(InputEvent*, const win::POINT&, const win::POINT&, const win::POINT&, int, bool) {}
