// Reading the text writer's export settings from the configuration, layer
// by layer: the structured-editor layer reads every key with its own
// default, then the product layer reads again the keys whose product
// default differs (so an unset key takes the product default).  After
// reading, the nine tag lists are split for the writer.
#pragma once

void read_general_export_settings();
void read_product_export_settings();
// Both layers, as the product's start-up reads them.
void read_export_settings();
