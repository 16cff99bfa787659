// Whole trees in a node stream.
//
// Layout: the marker word -1 (32-bit); then each node of the subtree in
// document order as its depth below the top (one byte, the top is 0), its
// class byte and its record; then the byte 0.  With a format codec, one
// format value per node follows in document order.  Readers also accept
// the older form, whose first word is not -1 and which puts one more
// 32-bit word before every node after the first.
//
// Writing refuses, before a byte is written, a subtree that could not be
// read back: nodes deeper than 255 levels below the top, element attribute
// values over 64 KiB, and typing nodes (end typing before saving).
// Reading refuses damaged data with the file-format failure: every count is
// checked against the bytes left, depths may rise by one level at a time,
// and the rebuilt tree must pass check_tree.  A refused read leaves what
// was read linked below the top (the caller destroys or keeps it) and
// leaks nothing.
#pragma once

#include <cstdint>

class DocNode;
class ObjectStream;
class ObjectStreamCodec;

// The stored depth byte bounds a saved tree.
constexpr uint32_t kMaxStoredDepth = 255;

// Raises the write refusal (an application failure) when the subtree
// cannot be stored; answers whether it can.
bool check_tree_storable(DocNode* top);

// writeTree followed by an empty node address; readTree followed by
// reading (and dropping) one; the bytes write_subtree writes, address
// included (format values left out, as treeStreamSize leaves them out).
int64_t write_subtree(DocNode* top, ObjectStream& stream, ObjectStreamCodec* format_codec);
void read_subtree(DocNode* top, ObjectStream& stream, ObjectStreamCodec* format_codec);
uint32_t subtree_stream_size(DocNode* top, ObjectStream& stream);
