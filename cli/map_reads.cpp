#include "cli/map_reads.hpp"

#include <algorithm>
#include <utility>

#include "game/bsp_reader.hpp"

namespace cli {
namespace {

/// The largest .bsp read: no map the game loads comes near it.
constexpr std::size_t kMaxBspBytes = std::size_t{1} << 30;

/// Whether a .bsp starts as a map compiled for a game of the id Tech 3 family: "IBSP" and a
/// version (one of another game's is read for the finding that says which game).
bool isLoadedBspHeader(std::string_view bytes) {
    return bytes.size() >= 8 && bytes.starts_with("IBSP");
}

/// How many batches wait for a thread at most, for each thread: past that the caller reads the
/// next one itself, so that no more archives stay open than the threads will soon read.
constexpr std::size_t kWaitingPerThread = 8;

/// How many batches wait before a sleeping thread is woken for them: waking one costs it more
/// than an archive's headers take to read, so it is woken for a few at once (and by take()).
constexpr std::size_t kWakeFor = 4;

} // namespace

MapReads::MapReads(unsigned threads) : threads_(threads == 0 ? 1 : threads) {}

MapReads::~MapReads() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (auto& worker : workers_) {
        worker.join();
    }
}

void MapReads::read(Batch& batch) {
    try {
        // Each header first: one small read, and most maps of a folder stop there (a .bsp that
        // is no IBSP is not unpacked whole).
        std::erase_if(batch.maps, [&](const game::ArchiveReport::ListedMap& map) {
            const auto header = batch.reader->read(map.position, game::kBspHeaderBytes);
            return header.problem || !isLoadedBspHeader(header.bytes);
        });
        for (const auto& map : batch.maps) {
            auto bytes = batch.reader->read(map.position, kMaxBspBytes);
            if (bytes.problem) {
                continue;
            }
            batch.read.push_back({batch.pk3, map.entry, game::readBspUses(bytes.bytes)});
        }
    } catch (...) {
        batch.failed = std::current_exception();
    }
    batch.reader.reset(); // the archive is closed as soon as its maps are read
}

void MapReads::add(std::size_t pk3, std::unique_ptr<pk3::ArchiveReader> reader,
                   std::vector<game::ArchiveReport::ListedMap> maps) {
    // The archive's maps go to a thread as one batch, their headers unread: one hand-over for
    // the archive costs less than its headers' reads, which then overlap the next archive's
    // directory pass. (A hand-over for each map cost more than the read it saved.)
    if (maps.empty()) {
        return;
    }
    auto& batch = batches_.emplace_back(Batch{pk3, std::move(reader), std::move(maps), {}, {}});
    if (threads_ > 1) {
        std::unique_lock lock(mutex_);
        const auto threads = std::max<std::size_t>(workers_.size(), 1);
        if (waiting_.size() < threads * kWaitingPerThread) {
            waiting_.push_back(&batch);
            ++unfinished_;
            // A thread more only for batches no idle one will take (each woken for a few), up
            // to the number given.
            if (waiting_.size() > idle_ * kWakeFor && workers_.size() + 1 < threads_) {
                ++idle_; // until it takes a batch
                workers_.emplace_back(&MapReads::work, this);
            }
            const bool wake = waiting_.size() >= kWakeFor;
            lock.unlock();
            if (wake) {
                wake_.notify_one();
            }
            return;
        }
    }
    read(batch);
}

void MapReads::work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
        if (stopping_) {
            return;
        }
        auto* batch = waiting_.front();
        waiting_.pop_front();
        --idle_;
        lock.unlock();
        read(*batch);
        lock.lock();
        ++idle_;
        --unfinished_;
        done_.notify_all();
    }
}

std::vector<MapRead> MapReads::take() {
    {
        std::unique_lock lock(mutex_);
        wake_.notify_all(); // for the batches too few to have woken a thread
        done_.wait(lock, [this] { return unfinished_ == 0; });
    }
    std::vector<MapRead> maps;
    for (auto& batch : batches_) {
        if (batch.failed) {
            batches_.clear();
            std::rethrow_exception(batch.failed);
        }
        for (auto& map : batch.read) {
            maps.push_back(std::move(map));
        }
    }
    batches_.clear();
    return maps;
}

} // namespace cli
