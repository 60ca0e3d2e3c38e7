#include "hosts/embedded/io/package/ChunkQueue.h"

namespace tf::embedded::io {

bool ChunkQueue::Push(std::vector<char> chunk) {
  std::unique_lock<std::mutex> guard(lock_);
  changed_.wait(guard, [&] { return stopped_ || chunks_.size() < depth_; });
  if (stopped_) return false;
  chunks_.push_back(std::move(chunk));
  changed_.notify_all();
  return true;
}

void ChunkQueue::Close(std::exception_ptr failure) {
  std::lock_guard<std::mutex> guard(lock_);
  closed_ = true;
  failure_ = std::move(failure);
  changed_.notify_all();
}

bool ChunkQueue::Pop(std::vector<char>& chunk) {
  std::unique_lock<std::mutex> guard(lock_);
  changed_.wait(guard, [&] { return closed_ || !chunks_.empty(); });
  if (!chunks_.empty()) {
    chunk = std::move(chunks_.front());
    chunks_.pop_front();
    changed_.notify_all();
    return true;
  }
  if (failure_) std::rethrow_exception(failure_);
  return false;
}

void ChunkQueue::Stop() {
  std::lock_guard<std::mutex> guard(lock_);
  stopped_ = true;
  chunks_.clear();
  changed_.notify_all();
}

}  // namespace tf::embedded::io
