/*
 * Stores a frame's name and kind, taking a null name as empty.
 */
#include "gui/frame_window.h"

FrameWindow::FrameWindow(const char* name, int32_t kind) : name_(name ? name : ""), kind_(kind) {}

FrameWindow::~FrameWindow() = default;
