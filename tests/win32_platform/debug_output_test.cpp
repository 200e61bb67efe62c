// The debugger output, read back the way a debug viewer reads it: through the shared DBWIN buffer.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/debug_output.h"
#include "win32_files.h"

namespace {

// Listens as a debug viewer does while it lives. Only one listener can hold the buffer at a time.
class DebugViewer {
public:
    DebugViewer() {
        bufferReady_ = CreateEventW(nullptr, FALSE, FALSE, L"DBWIN_BUFFER_READY");
        dataReady_ = CreateEventW(nullptr, FALSE, FALSE, L"DBWIN_DATA_READY");
        mapping_ = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 4096, L"DBWIN_BUFFER");
        if (mapping_ != nullptr) {
            view_ = static_cast<char*>(MapViewOfFile(mapping_, FILE_MAP_READ, 0, 0, 4096));
        }
    }
    DebugViewer(const DebugViewer&) = delete;
    DebugViewer& operator=(const DebugViewer&) = delete;
    ~DebugViewer() {
        if (view_ != nullptr) {
            UnmapViewOfFile(view_);
        }
        for (HANDLE handle : {mapping_, dataReady_, bufferReady_}) {
            if (handle != nullptr) {
                CloseHandle(handle);
            }
        }
    }

    bool ready() const { return bufferReady_ != nullptr && dataReady_ != nullptr && view_ != nullptr; }
    void Arm() { SetEvent(bufferReady_); }
    // The text of the next message of this process, or nothing after a few seconds.
    std::string Next() {
        if (WaitForSingleObject(dataReady_, 5000) != WAIT_OBJECT_0) {
            return "<nothing arrived>";
        }
        DWORD pid = 0;
        std::memcpy(&pid, view_, sizeof pid);
        EXPECT_EQ(pid, GetCurrentProcessId());
        return std::string(view_ + sizeof pid, strnlen(view_ + sizeof pid, 4096 - sizeof pid));
    }

private:
    HANDLE bufferReady_ = nullptr;
    HANDLE dataReady_ = nullptr;
    HANDLE mapping_ = nullptr;
    char* view_ = nullptr;
};

TEST(OutputDebugLine, ReachesADebugViewerAsOneMessage) {
    DebugViewer viewer;
    ASSERT_TRUE(viewer.ready());
    for (const char16_t* line : {u"307042        Quorvel - V 0.2 started", u"0         "}) {
        viewer.Arm();
        platform::OutputDebugLine(line);
        EXPECT_EQ(viewer.Next(), std::string(line, line + std::char_traits<char16_t>::length(line)));
    }
}

} // namespace
