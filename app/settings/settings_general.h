// The general layer's settings (read first).
#pragma once

void read_general_settings();
