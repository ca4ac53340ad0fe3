// Runs one piece of work on several threads that start it together, as requests that reach
// servers at the same moment, and returns when every thread is done.
#pragma once

#include <atomic>
#include <thread>
#include <vector>

namespace Tessel::Testing {

// Calls `work(thread)` for each thread number below `count`, all at once.
template <class Work>
void AllAtOnce(int count, Work work) {
    std::atomic<int> ready = 0;
    std::vector<std::thread> threads;
    for (int thread = 0; thread < count; ++thread) {
        threads.emplace_back([&, thread] {
            ++ready;
            while (ready < count) {
                std::this_thread::yield();
            }
            work(thread);
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
}

} // namespace Tessel::Testing
