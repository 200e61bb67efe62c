#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#ifdef _WIN32
#include <windows.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <thread>
#else
#include <cstdio>
#include <iostream>
#include <unistd.h>
#endif

// Catches what goes to the debugger output stream while it lives, in the order it was sent: standard
// error on POSIX; on Windows the shared DBWIN buffer, read the way a debug viewer reads it.
class DebugOutputCapture {
public:
#ifdef _WIN32
    DebugOutputCapture() {
        bufferReady_ = CreateEventW(nullptr, FALSE, FALSE, L"DBWIN_BUFFER_READY");
        dataReady_ = CreateEventW(nullptr, FALSE, FALSE, L"DBWIN_DATA_READY");
        mapping_ = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 4096, L"DBWIN_BUFFER");
        if (mapping_ != nullptr) {
            view_ = static_cast<const char*>(MapViewOfFile(mapping_, FILE_MAP_READ, 0, 0, 4096));
        }
        if (bufferReady_ == nullptr || dataReady_ == nullptr || view_ == nullptr) {
            return;
        }
        // Each message waits for the buffer to be free, fills it and says so; the listener copies it
        // out before freeing the buffer again, so messages arrive one by one and in order.
        listener_ = std::thread([this] {
            while (!stop_) {
                SetEvent(bufferReady_);
                if (WaitForSingleObject(dataReady_, 20) != WAIT_OBJECT_0) {
                    continue;
                }
                DWORD sender = 0;
                std::memcpy(&sender, view_, sizeof sender);
                if (sender != GetCurrentProcessId()) {
                    continue; // another program's message: the buffer serves every process
                }
                const char* text = view_ + sizeof(DWORD);
                const std::lock_guard<std::mutex> lock(mutex_);
                received_ << QString::fromLocal8Bit(text, static_cast<qsizetype>(strnlen(text, 4096 - sizeof(DWORD))));
            }
        });
    }
    ~DebugOutputCapture() {
        Stop();
        if (view_ != nullptr) {
            UnmapViewOfFile(view_);
        }
        for (HANDLE handle : {mapping_, dataReady_, bufferReady_}) {
            if (handle != nullptr) {
                CloseHandle(handle);
            }
        }
    }
    QStringList Lines() {
        Stop();
        const std::lock_guard<std::mutex> lock(mutex_);
        QStringList lines = received_;
        // Qt's own diagnostics go to the debugger too; only log lines start with a digit.
        lines.removeIf([](const QString& l) { return l.isEmpty() || !l.front().isDigit(); });
        return lines;
    }

private:
    void Stop() {
        stop_ = true;
        if (listener_.joinable()) {
            listener_.join();
        }
    }
    HANDLE bufferReady_ = nullptr;
    HANDLE dataReady_ = nullptr;
    HANDLE mapping_ = nullptr;
    const char* view_ = nullptr;
    std::atomic<bool> stop_{false};
    std::thread listener_;
    std::mutex mutex_;
    QStringList received_;
#else
    DebugOutputCapture() {
        std::fflush(stderr);
        saved_ = dup(2);
        file_ = std::tmpfile();
        dup2(fileno(file_), 2);
    }
    ~DebugOutputCapture() {
        Restore();
        std::fclose(file_);
    }
    QStringList Lines() {
        Restore();
        std::rewind(file_);
        QByteArray bytes;
        char buffer[4096];
        while (size_t n = std::fread(buffer, 1, sizeof buffer, file_)) {
            bytes.append(buffer, static_cast<qsizetype>(n));
        }
        QStringList lines = QString::fromUtf8(bytes).split('\n', Qt::SkipEmptyParts);
        // Qt's own diagnostics may share the stream; only log lines start with a digit.
        lines.removeIf([](const QString& l) { return l.isEmpty() || !l.front().isDigit(); });
        return lines;
    }

private:
    void Restore() {
        if (saved_ < 0) {
            return;
        }
        std::cerr.flush();
        std::fflush(stderr);
        dup2(saved_, 2);
        close(saved_);
        saved_ = -1;
    }
    int saved_ = -1;
    std::FILE* file_ = nullptr;
#endif
};
