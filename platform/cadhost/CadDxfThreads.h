#pragma once
// Sharing the work on a large DXF file among threads: how many a read or a
// save may use, and the making of a text in order on several of them.

#include <cstddef>
#include <functional>

// The threads a read or a save may use: the processors this program may run
// on (it may have been given fewer than the machine has), at most four.
int DxfThreads();

// Writes as much of job Job's text as Buffer's Size bytes take, on the thread
// numbered Thread (0 is the one that called FormatInOrder); answers how many
// bytes it wrote. What does not fit is left to the job's delivery.
using TFormatJob = std::function<size_t(int Thread, size_t Job, char* Buffer, size_t Size)>;
// Hands on the Used bytes Format wrote of job Job and the rest of the job
// that did not fit; Buffer is free to be used for that rest.
using TDeliverJob = std::function<void(size_t Job, char* Buffer, size_t Size, size_t Used)>;

// Makes the text of Jobs jobs on up to Threads threads, this one among them,
// each into a buffer of BufferBytes, and delivers them on this thread in job
// order as they come. Two buffers a thread at most are held at once, however
// many jobs there are: a thread takes the next job only when the job that
// many before it has been delivered.
// What a job's Format throws is thrown here when the job's turn to be
// delivered comes (the jobs before it delivered, none after it); what
// Deliver throws is thrown at once. However this ends, every other thread
// has stopped and been joined before it returns or throws.
void FormatInOrder(size_t Jobs, int Threads, size_t BufferBytes, const TFormatJob& Format,
                   const TDeliverJob& Deliver);
