// The product layer's settings (read last), and the outside library named
// by `infuse_dll`, loaded when a shared object of that name is found.
#pragma once

void read_product_settings();

// The loaded `infuse_dll` library, null when absent.
void* infuse_library();
// Unloads it (shut-down step D1).
void free_infuse_library();
