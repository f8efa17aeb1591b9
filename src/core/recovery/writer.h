#pragma once
// Writes one editor's recovery copy on a thread of its own, so that turning a large document
// into bytes and writing them never holds up typing.

#include "core/recovery/copies.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

namespace dedid::recovery {

class Writer {
public:
    explicit Writer(Folder folder);
    // A write under way finishes first; one not started yet is dropped.
    ~Writer();
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    const Folder& folder() const { return folder_; }

    // Makes the bytes of the copy; runs on the writer's thread, so it must hold its own snapshot
    // of the document.
    using Content = std::function<std::string()>;

    // Takes the place of a write asked for earlier that has not started.
    void writeLater(Copy copy, Content content);
    // Writes on the calling thread, at once (on a signal, at the end of the session). A write
    // asked for earlier does not come after it.
    void writeNow(const Copy& copy, std::string_view content);
    // Removes the copy `id`. No write asked for before the removal happens after it.
    void remove(const std::string& id);
    // Waits until no write is waiting or under way.
    void wait();

private:
    struct Job {
        Copy copy;
        Content content;
        std::uint64_t generation = 0;
    };
    void run();
    // Writes when no later request has come; failures are not reported (the copy is a safety
    // net, and the next change tries again).
    void writeIfCurrent(const Copy& copy, std::string_view content, std::uint64_t generation);

    Folder folder_;
    std::mutex mutex_; // guards what follows, up to files_
    std::condition_variable changed_;
    std::optional<Job> pending_;
    bool busy_ = false;
    bool stopping_ = false;
    // Counts the requests: a write goes ahead only when it is the latest.
    std::uint64_t generation_ = 0;
    std::mutex files_; // held while the copy's files are touched
    std::thread thread_;
};

} // namespace dedid::recovery
