#include "platform/cadhost/CadDxfThreads.h"

#include <sched.h>

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/rtl/ScopeGuard.h"

int DxfThreads()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    const int n = ::sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set)
                                                                 : static_cast<int>(std::thread::hardware_concurrency());
    return std::clamp(n, 1, 4);
}

void FormatInOrder(size_t Jobs, int Threads, size_t BufferBytes, const TFormatJob& Format,
                   const TDeliverJob& Deliver)
{
    const size_t threads = static_cast<size_t>(std::max(Threads, 1));
    // A buffer's text waits for its turn while another job's is made: two a
    // thread keep every thread at work while this one delivers.
    struct TSlot {
        std::unique_ptr<char[]> Buffer;
        size_t Used = 0;
        bool Done = false;
        std::exception_ptr Error;
    };
    std::vector<TSlot> slots(std::min(2 * threads, std::max<size_t>(Jobs, 1)));
    std::mutex mutex;
    std::condition_variable changed;
    size_t next = 0;          // the job taken next
    size_t delivered = 0;     // the jobs delivered, in order
    size_t end = Jobs;        // no job from here on is taken: one before it failed
    bool stop = false;

    // Whether the next job may be taken now; with the lock held.
    const auto takable = [&] { return next < end && next < delivered + slots.size(); };
    // Makes job Job's text into its slot, without the lock.
    const auto format = [&](int Thread, size_t Job) {
        TSlot& s = slots[Job % slots.size()];
        size_t used = 0;
        std::exception_ptr error;
        try {
            if (!s.Buffer) s.Buffer.reset(new char[BufferBytes]);
            used = Format(Thread, Job, s.Buffer.get(), BufferBytes);
        } catch (...) {
            error = std::current_exception();
        }
        {
            std::lock_guard lock(mutex);
            s.Used = used;
            s.Error = error;
            s.Done = true;
            // The jobs after a failed one would be made for nothing.
            if (error) end = std::min(end, Job + 1);
        }
        changed.notify_all();
    };

    std::vector<std::thread> workers;
    // However this ends, no thread formats on after it.
    auto joinWorkers = guard::on_exit([&] {
        {
            std::lock_guard lock(mutex);
            stop = true;
        }
        changed.notify_all();
        for (std::thread& t : workers) t.join();
    });
    for (size_t t = 1; t < threads && t < Jobs; ++t) try {
            workers.emplace_back([&, t] {
                for (;;) {
                    size_t job;
                    {
                        std::unique_lock lock(mutex);
                        changed.wait(lock, [&] { return stop || next >= end || takable(); });
                        if (stop || next >= end) return;
                        job = next++;
                    }
                    format(static_cast<int>(t), job);
                }
            });
        } catch (const std::system_error&) {
            break;   // the threads there are share the work; this one makes the rest
        }

    while (delivered < Jobs) {
        std::unique_lock lock(mutex);
        TSlot& s = slots[delivered % slots.size()];
        if (s.Done) {
            lock.unlock();
            if (s.Error) std::rethrow_exception(s.Error);
            Deliver(delivered, s.Buffer.get(), BufferBytes, s.Used);
            lock.lock();
            s.Done = false;
            ++delivered;
            lock.unlock();
            changed.notify_all();
        } else if (takable()) {
            const size_t job = next++;
            lock.unlock();
            format(0, job);
        } else {
            changed.wait(lock);
        }
    }
}
