#include "core/analysis/file_read_ahead.h"

#include "platform/file_io.h"

#include <stdexcept>
#include <utility>

FileReadAhead::FileReadAhead(std::vector<std::u16string> files, std::size_t ahead)
    : files_(std::move(files)), ahead_(ahead > 0 ? ahead : 1), reader_([this] { ReadAll(); }) {}

FileReadAhead::~FileReadAhead() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    reader_.join();
}

std::string FileReadAhead::Next() {
    std::unique_lock lock(mutex_);
    if (taken_ >= files_.size()) {
        throw std::logic_error("FileReadAhead::Next past the last file");
    }
    changed_.wait(lock, [this] { return !ready_.empty(); });
    Loaded loaded = std::move(ready_.front());
    ready_.pop_front();
    ++taken_;
    // The reader is woken once half of the files ahead are taken, not for each one: a wake per
    // file costs two thread switches, about what reading a small file costs.
    const bool wakeReader = ready_.size() == ahead_ / 2;
    lock.unlock();
    if (wakeReader) {
        changed_.notify_all();
    }
    if (loaded.error) {
        std::rethrow_exception(loaded.error);
    }
    return std::move(loaded.bytes);
}

void FileReadAhead::ReadAll() {
    for (const std::u16string& file : files_) {
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [this] { return stopping_ || ready_.size() < ahead_; });
            if (stopping_) {
                return;
            }
        }
        Loaded loaded;
        try {
            loaded.bytes = platform::ReadCheckedFile(file);
        } catch (...) {
            loaded.error = std::current_exception();
        }
        const bool failed = loaded.error != nullptr;
        {
            const std::lock_guard lock(mutex_);
            ready_.push_back(std::move(loaded));
        }
        changed_.notify_all();
        if (failed) {
            return; // the analysis stops at this file: nothing after it is wanted
        }
    }
}
