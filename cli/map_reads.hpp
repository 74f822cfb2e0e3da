#pragma once
// The maps of a folder's pk3s read for what each uses, beside the pass over the folder's
// directories: a map's .bsp is inflated whole (megabytes, for a real map) and read through its
// archive's reader, which the check hands over once it has done with it. Maps are read on up to
// the threads given, the caller's own among them, and handed back in the order they were added,
// so that what a check reports is the same on any number of threads.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "game/archive_check.hpp"
#include "game/map_pack.hpp"

namespace cli {

/// One map of a pk3, read for what it uses.
struct MapRead {
    std::size_t pk3 = 0; // into the folder's pk3s
    std::string entry;
    game::BspUses uses;
};

class MapReads {
  public:
    /// `threads`: how many read at once at most, the caller's own among them; 1 reads each map
    /// as it is added.
    explicit MapReads(unsigned threads);
    ~MapReads();
    MapReads(const MapReads&) = delete;
    MapReads& operator=(const MapReads&) = delete;

    /// Reads `maps` of the pk3 `pk3` through `reader`, now or on another thread. A .bsp whose
    /// start cannot be read, or that is no IBSP at all, is not unpacked whole and not kept: the
    /// game refuses it when a server starts it, which the check of its archive says.
    void add(std::size_t pk3, std::unique_ptr<pk3::ArchiveReader> reader,
             std::vector<game::ArchiveReport::ListedMap> maps);

    /// Waits for every map added since the last call, and hands them over in the order added.
    /// An error a read threw is thrown here.
    std::vector<MapRead> take();

  private:
    struct Batch {
        std::size_t pk3 = 0;
        std::unique_ptr<pk3::ArchiveReader> reader;
        std::vector<game::ArchiveReport::ListedMap> maps;
        std::vector<MapRead> read;
        std::exception_ptr failed;
    };
    static void read(Batch& batch);
    void work();

    unsigned threads_;
    std::deque<Batch> batches_; // in the order added; a deque keeps each in place as it grows
    std::mutex mutex_;
    std::condition_variable wake_; // a batch to read, or the end
    std::condition_variable done_; // a batch read
    std::deque<Batch*> waiting_;
    std::size_t unfinished_ = 0; // handed to the threads, not yet read
    std::size_t idle_ = 0;       // threads started that read no batch now
    bool stopping_ = false;
    std::vector<std::thread> workers_;
};

} // namespace cli
