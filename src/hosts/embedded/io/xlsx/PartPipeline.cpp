#include "hosts/embedded/io/xlsx/PartPipeline.h"
#include "hosts/embedded/io/xlsx/WorkerJoin.h"

#include <atomic>
#include <exception>
#include <future>
#include <mutex>
#include <thread>

#include "hosts/embedded/io/IoCancelled.h"
#include "hosts/embedded/io/package/FastDeflate.h"
#include "hosts/embedded/io/package/PackageEditor.h"

namespace tf::embedded::io {

unsigned PartPipeline::Threads() {
  const unsigned n = std::thread::hardware_concurrency();
  return n == 0 ? 1 : std::min(n, 16u);
}

void PartPipeline::Run(std::vector<PipelinePart>& parts, PackageEditor& editor) const {
  std::int64_t total = 0, done = 0;
  for (const PipelinePart& p : parts) total += std::max<std::int64_t>(p.weight, 1);
  std::future<DeflatedPart> pending;
  std::size_t pendingPart = 0;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    PipelinePart& part = parts[i];
    std::vector<std::string> pieces(static_cast<std::size_t>(std::max<std::int64_t>(part.blocks, 0)));
    std::vector<DeflatedPart> packed(part.inPieces ? pieces.size() : 0);
    std::atomic<std::int64_t> next{0}, finished{0};
    std::atomic<bool> stop{false};
    std::exception_ptr failure;
    std::mutex failureLock;
    // Formats the next block; false when none is left or the work has stopped.
    auto formatNext = [&]() -> bool {
      if (stop.load()) return false;
      const std::int64_t b = next.fetch_add(1);
      if (b >= part.blocks) return false;
      try {
        std::string& piece = pieces[static_cast<std::size_t>(b)];
        part.format(b, piece);
        if (part.inPieces) {
          packed[static_cast<std::size_t>(b)] = FastDeflate::CompressPiece(piece, 1);
          std::string().swap(piece);
        }
      } catch (...) {
        std::lock_guard<std::mutex> lock(failureLock);
        if (!failure) failure = std::current_exception();
        stop = true;
        return false;
      }
      finished.fetch_add(1);
      return true;
    };
    const unsigned helpers = static_cast<unsigned>(std::min<std::int64_t>(Threads(), part.blocks)) - (part.blocks > 0 ? 1u : 0u);
    std::vector<std::thread> threads;
    threads.reserve(helpers);
    // Whatever leaves this scope (a failed thread start, a throwing progress), the helpers stop first.
    WorkerJoin joinAll{threads, stop};
    for (unsigned t = 0; t < helpers; ++t) {
      threads.emplace_back([&] {
        while (formatNext()) {
        }
      });
    }
    // The calling thread formats blocks too, and reports between them.
    bool cancelled = false;
    while (formatNext()) {
      if (progress_ && part.blocks > 0) {
        const double share = static_cast<double>(std::max<std::int64_t>(part.weight, 1)) * static_cast<double>(finished.load()) /
                             static_cast<double>(part.blocks);
        if (!progress_(from_ + (to_ - from_) * (static_cast<double>(done) + share) / static_cast<double>(total))) {
          cancelled = true;
          stop = true;
          break;
        }
      }
    }
    for (std::thread& t : threads) t.join();
    if (failure) std::rethrow_exception(failure);
    done += std::max<std::int64_t>(part.weight, 1);
    // Also when the other threads formatted every block of a small part.
    if (!cancelled && progress_ && !progress_(from_ + (to_ - from_) * static_cast<double>(done) / static_cast<double>(total))) cancelled = true;
    if (cancelled) throw IoCancelled();

    if (part.inPieces) {
      DeflatedPart whole = FastDeflate::CompressPiece(part.head, 1);
      for (DeflatedPart& piece : packed) {
        FastDeflate::Append(whole, piece);
        std::string().swap(piece.bytes);
      }
      FastDeflate::Append(whole, FastDeflate::CompressPiece(part.tail, 1));
      FastDeflate::Close(whole);
      if (pending.valid()) {
        editor.PutDeflated(parts[pendingPart].part, pending.get());
      }
      editor.PutDeflated(part.part, std::move(whole));
      continue;
    }
    std::size_t size = part.head.size() + part.tail.size();
    for (const std::string& piece : pieces) size += piece.size();
    std::string text;
    text.reserve(size);
    text += part.head;
    for (std::string& piece : pieces) {
      text += piece;
      std::string().swap(piece);
    }
    text += part.tail;
    if (pending.valid()) editor.PutDeflated(parts[pendingPart].part, pending.get());
    // The text is let go as soon as it is compressed, not when the task's result is taken.
    pending = std::async(std::launch::async, [t = std::move(text)]() mutable {
      const std::string local = std::move(t);
      return FastDeflate::Compress(local, 1);
    });
    pendingPart = i;
  }
  if (pending.valid()) editor.PutDeflated(parts[pendingPart].part, pending.get());
}

}  // namespace tf::embedded::io
