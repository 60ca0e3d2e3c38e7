/*
 * Reads worksheet parts either on the calling thread or on worker threads that each claim the next
 * sheet index from a shared counter. Each read goes through Read, which runs a WorksheetReader
 * over the part and copies into the job what it leaves for later. Side by side, each job gets its
 * own warnings and its own StringPool, and its cells' text ids carry kSheetTextFlag. TakeTexts
 * must then run per job, in sheet order, to move those texts into the workbook's pool. Failures
 * are kept per sheet, and after every worker has joined, the one with the lowest index is
 * rethrown.
 */
#include "hosts/embedded/io/xlsx/SheetReads.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "hosts/embedded/io/xlsx/PartPipeline.h"
#include "hosts/embedded/io/xlsx/WorkerJoin.h"

namespace tf::embedded::io {

namespace {

// Thrown inside a worker to leave a sheet that is no longer wanted (a cancel, or a failure of
// a sheet before it); never seen outside.
struct Abandoned {};

}  // namespace

// The job's fields are filled only after Finish returns, so a parse that throws leaves them as
// they were.
void SheetReads::Read(SheetJob& job, const SheetReadContext& context, const std::function<void(std::uint64_t)>& progress) const {
  WorksheetReader reader(*job.sheet, job.rels, context, job.size);
  reader.ParsePart(package_, job.part, job.label, maxDepth_, progress);
  reader.Finish();
  job.vmlPart = reader.VmlPart();
  job.tableParts = reader.TableParts();
  job.ownTexts = reader.KeptOwnTexts();
}

void SheetReads::ReadOne(SheetJob& job, const std::function<void(std::uint64_t)>& progress) const {
  // A copy of the shared context with only the warnings swapped for the job's own; texts go
  // wherever context_ sends them.
  SheetReadContext context = context_;
  context.warnings = &job.warnings;
  Read(job, context, progress);
}

void SheetReads::ReadSideBySide(std::vector<SheetJob>& jobs, const std::function<void(std::uint64_t)>& progress) const {
  std::atomic<std::size_t> next{0};
  // Holds the lowest index of a failed sheet; jobs.size() means none has failed.
  std::atomic<std::size_t> firstFailed{jobs.size()};
  std::atomic<bool> stop{false};
  std::atomic<std::uint64_t> parsed{0};
  std::vector<std::exception_ptr> failures(jobs.size());
  std::mutex lock;
  std::condition_variable finished;
  // Workers not yet out of their loop; guarded by lock and waited on through finished.
  std::size_t running = 0;

  auto work = [&] {
    for (;;) {
      const std::size_t i = next.fetch_add(1);
      // Sheets after the earliest failure are dropped, since only that failure is thrown. Sheets
      // before it still run, because one of them may fail and become the one reported. For
      // example, if sheet 3 fails, the worker claiming sheet 5 stops, but sheet 2 is still read.
      if (i >= jobs.size() || stop.load() || i > firstFailed.load()) break;
      SheetJob& job = jobs[i];
      job.texts = std::make_unique<StringPool>();
      SheetReadContext context = context_;
      context.warnings = &job.warnings;
      context.texts = job.texts.get();
      // The flag marks ids as ones of the job's own pool, so TakeTexts can tell them from the
      // workbook's.
      context.textFlag = kSheetTextFlag;
      // The reader reports the bytes of this part so far, so only the increase goes into parsed:
      // reports of 100 and then 250 add 100 and then 150.
      std::uint64_t last = 0;
      try {
        Read(job, context, [&](std::uint64_t n) {
          parsed.fetch_add(n - last);
          last = n;
          // Leaves the reader partway through the part; caught just below and not kept as a
          // failure.
          if (stop.load() || i > firstFailed.load()) throw Abandoned{};
        });
      } catch (const Abandoned&) {
      } catch (...) {
        // Lowers firstFailed to i only if i is smaller. On a lost race, compare_exchange_weak
        // reloads f, and the loop ends once f is already at or below i.
        failures[i] = std::current_exception();
        std::size_t f = firstFailed.load();
        while (i < f && !firstFailed.compare_exchange_weak(f, i)) {
        }
      }
    }
    // Reached by every worker once its loop ends, failed or not, so the wait below always ends.
    std::lock_guard<std::mutex> guard(lock);
    --running;
    finished.notify_all();
  };

  const auto workers = static_cast<std::size_t>(std::min<std::size_t>(PartPipeline::Threads(), jobs.size()));
  std::vector<std::thread> threads;
  threads.reserve(workers);
  // Whatever leaves this scope (a cancel, a failed thread start), the workers stop first.
  WorkerJoin joinAll{threads, stop};
  for (std::size_t t = 0; t < workers; ++t) {
    {
      // Counted before the thread starts, so the wait below cannot see zero before a worker has
      // registered.
      std::lock_guard<std::mutex> guard(lock);
      ++running;
    }
    try {
      threads.emplace_back(work);
    } catch (...) {
      std::lock_guard<std::mutex> guard(lock);
      // A thread that failed to start will never decrement the count, so it is undone here;
      // joinAll then stops and joins the threads already started.
      --running;
      throw;
    }
  }
  // This thread reports the progress (the user interface's thread) while the workers read.
  for (;;) {
    bool done = false;
    {
      std::unique_lock<std::mutex> guard(lock);
      // Wakes at least every 50 ms to report progress. A throw from progress (a cancel) leaves
      // through joinAll, which stops the workers.
      done = finished.wait_for(guard, std::chrono::milliseconds(50), [&] { return running == 0; });
    }
    if (progress) progress(parsed.load());
    if (done) break;
  }
  for (std::thread& t : threads) t.join();
  // Scanned in sheet order, so the failure rethrown is the earliest one, as a read in one pass
  // would give.
  for (const std::exception_ptr& failure : failures) {
    if (failure) std::rethrow_exception(failure);
  }
}

void SheetReads::TakeTexts(SheetJob& job, StringPool& pool) {
  // A job read by ReadOne has no pool of its own and nothing to move.
  if (!job.texts) return;
  if (job.ownTexts) {
    std::vector<StringId> ids(job.texts->Size());
    // ids maps each local index to the id that text gets in the workbook's pool. When no cell
    // refers to the local texts, the pool is only dropped.
    for (std::uint32_t k = 0; k < job.texts->Size(); ++k) ids[k] = pool.Intern(job.texts->Get(k));
    for (std::vector<Cell>& column : job.sheet->Columns()) {
      for (Cell& cell : column) {
        // Only string cells with the flag are remapped; clearing the flag leaves the local index.
        if (cell.kind == CellKind::String && (cell.string & kSheetTextFlag) != 0) cell.string = ids[cell.string & ~kSheetTextFlag];
      }
    }
  }
  job.texts.reset();
}

}  // namespace tf::embedded::io
