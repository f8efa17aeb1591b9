/*
 * Requests and the writer's thread meet in one pending slot and a generation counter. Each request
 * raises the counter, and a write goes ahead only if its number is still the latest once it holds
 * files_. Where both locks are held, files_ is taken first, then mutex_; taking them the other way
 * round could deadlock.
 */
#include "core/recovery/writer.h"

namespace dedid::recovery {

// thread_ is declared last, so the locks and flags that run() uses exist before it starts.
Writer::Writer(Folder folder) : folder_(std::move(folder)), thread_([this] { run(); }) {}

Writer::~Writer() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void Writer::writeLater(Copy copy, Content content) {
    {
        std::lock_guard lock(mutex_);
        pending_ = Job{std::move(copy), std::move(content), ++generation_};
    }
    changed_.notify_all();
}

void Writer::writeNow(const Copy& copy, std::string_view content) {
    std::uint64_t generation;
    {
        std::lock_guard lock(mutex_);
        pending_.reset();
        generation = ++generation_;
    }
    writeIfCurrent(copy, content, generation);
}

void Writer::remove(const std::string& id) {
    {
        std::lock_guard lock(mutex_);
        pending_.reset();
        ++generation_;
    }
    std::lock_guard files(files_);
    folder_.remove(id);
}

void Writer::wait() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !pending_ && !busy_; });
}

void Writer::writeIfCurrent(const Copy& copy, std::string_view content, std::uint64_t generation) {
    std::lock_guard files(files_);
    {
        std::lock_guard lock(mutex_);
        // Checked with files_ held: a remove() that comes after this check waits for the write,
        // then deletes what it wrote.
        if (generation != generation_)
            return;
    }
    folder_.write(copy, content);
}

void Writer::run() {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [this] { return stopping_ || pending_; });
            if (stopping_)
                return;
            job = std::move(*pending_);
            pending_.reset();
            busy_ = true;
        }
        try {
            // Made with no lock held, so writeLater() can replace the request meanwhile; this
            // one's number is then stale.
            const std::string bytes = job.content();
            writeIfCurrent(job.copy, bytes, job.generation);
        } catch (...) {
        }
        job = {}; // the snapshot goes here, on this thread, not on the caller's
        {
            std::lock_guard lock(mutex_);
            busy_ = false;
        }
        changed_.notify_all();
    }
}

} // namespace dedid::recovery
