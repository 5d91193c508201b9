#pragma once
// How a save shares the making of its text among threads: the entities of
// model space, the bulk of a large map's bytes, are written in runs of about
// a buffer's text each, on as many threads, and the buffers go to the file
// in order. Tests force threads and small buffers on small drawings.

#include <cstddef>
#include <string>

#include "platform/rtl/System.h"

class TCadDrawing;

struct TDxfChunks {
    size_t SmallestSection = 4u << 20;   // entities whose text is bounded below this are written on one thread
    int Threads = 0;                     // 0: the processors the program may run on, at most four
    size_t ChunkBytes = 0;               // 0: a megabyte; never less than kDxfSmallestChunk
    int* Jobs = nullptr;                 // told how many runs the entities were made in (0: written straight out)
    int* Spilled = nullptr;              // told how many runs outgrew their buffer (their rest written in turn)
};

// A buffer takes the longest line of a file with room to spare.
constexpr size_t kDxfSmallestChunk = 2048;

// DxfImage and SaveDxf, the entities' text shared among threads as Chunks says.
std::string DxfImageInChunks(const TCadDrawing& Drawing, const TDxfChunks& Chunks);
void SaveDxfInChunks(const TCadDrawing& Drawing, const String& FileName, const TDxfChunks& Chunks);
