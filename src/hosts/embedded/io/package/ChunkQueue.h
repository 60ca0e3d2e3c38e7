#pragma once
// A bounded queue of byte chunks from one producer thread to one consumer: the consumer takes
// them in order; a failure of the producer reaches the consumer when it gets there; a consumer
// that gives up stops the producer at its next chunk.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <mutex>
#include <vector>

namespace tf::embedded::io {

class ChunkQueue {
 public:
  explicit ChunkQueue(std::size_t depth) : depth_(depth == 0 ? 1 : depth) {}

  // Waits while the queue is full; false once the consumer has stopped.
  bool Push(std::vector<char> chunk);
  // The producer is done: with a failure, the consumer rethrows it after the chunks before.
  void Close(std::exception_ptr failure = nullptr);
  // The next chunk; false at the end. Rethrows the producer's failure.
  bool Pop(std::vector<char>& chunk);
  // The consumer wants no more.
  void Stop();

 private:
  std::mutex lock_;
  std::condition_variable changed_;
  std::deque<std::vector<char>> chunks_;
  std::size_t depth_;
  bool closed_ = false;
  bool stopped_ = false;
  std::exception_ptr failure_;
};

}  // namespace tf::embedded::io
