#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Reads the files of an analysis on a thread of its own, a few files ahead of the one the analysis
// parses and walks: the calls to the system are made while the window's thread works on the file
// before and keeps the window live. The parse stays with the walk, so that the tree the walk goes
// through is still in that core's cache. Files come out in their order, each with the bytes
// json::LoadJSONFile would parse; a file that cannot be read raises its error where the analysis
// takes it, as loading it there would have, and nothing after it is read.
class FileReadAhead {
public:
    // `ahead` files at most wait to be taken, so the memory held stays a few files' worth.
    explicit FileReadAhead(std::vector<std::u16string> files, std::size_t ahead = 16);
    FileReadAhead(const FileReadAhead&) = delete;
    FileReadAhead& operator=(const FileReadAhead&) = delete;
    // Stops the reading and waits for the file being read, if any.
    ~FileReadAhead();

    // The next file's bytes; raises what reading it raised. Called at most once per file.
    std::string Next();

private:
    struct Loaded {
        std::string bytes;
        std::exception_ptr error;
    };

    void ReadAll();

    const std::vector<std::u16string> files_;
    const std::size_t ahead_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Loaded> ready_;
    std::size_t taken_ = 0;
    bool stopping_ = false;
    std::thread reader_; // last, so that it starts once the rest is set up
};
