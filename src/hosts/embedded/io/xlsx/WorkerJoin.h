#pragma once
// Stops and joins a group of worker threads when a scope ends, however it ends (a cancel, a
// failed thread start, a throwing progress report): no worker outlives the data it reads.

#include <atomic>
#include <thread>
#include <vector>

namespace tf::embedded::io {

struct WorkerJoin {
  std::vector<std::thread>& threads;
  std::atomic<bool>& stop;
  ~WorkerJoin() {
    stop = true;
    for (std::thread& t : threads) {
      if (t.joinable()) t.join();
    }
  }
};

}  // namespace tf::embedded::io
