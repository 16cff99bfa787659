// The engine's file layer.  Every file operation of the engine goes
// through it; one that does not complete sets the last system failure byte
// (error_ring.h) to its code and answers null or -1, and the caller pushes
// code -1 in its own module.  Codes: '3' open, '4' close, '5' read ('6' a
// bulk read, see prox_mark_bulk), '7' seek, '8' write, '9' seek to the
// end.  Reads, seeks and writes can be made to fail by the stress
// switches (fault_switches.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

// Modes of prox_open_file.
constexpr int kProxOpenRead = 0;       // "rb"
constexpr int kProxOpenReadWrite = 1;  // "r+b"
constexpr int kProxOpenCreate = 2;     // "w+b"

std::FILE* prox_open_file(const char* path, int mode);
// 0, or -1 with '4'; null is accepted and answers 0.
int prox_close_file(std::FILE* file);
// 0 when all `size` bytes were read, else -1 with '5' ('6' for a bulk
// read, which consumes the bulk flag).
int prox_read(void* buffer, std::size_t size, std::FILE* file);
// 0 when all bytes were written, else -1 with '8'.
int prox_write(const void* buffer, std::size_t size, std::FILE* file);
// To a position from the start: 0, or -1 with '7'.
int prox_seek(std::FILE* file, long position);
// The file's size in bytes, the position kept: -1 with '9' when the end
// cannot be reached ('7' when the way back fails).
long prox_file_size(std::FILE* file);
// `count` little-endian 16-bit values, read 256 bytes at a time: 0, or -1
// after a short read.
int prox_read_u16(std::uint16_t* array, std::size_t count, std::FILE* file);
// A new block (prox_free it) holding the next `size` bytes; null when the
// allocation or the read fails (nothing is kept).  A bulk flag set before
// the call makes both the allocation and the read bulk ones.
unsigned char* prox_read_block(std::size_t size, std::FILE* file);
