#include "platform/process_lookup.h"

#include "platform/process_list.h"
#include "platform/system_text.h"

#include <cerrno>
#include <charconv>
#include <clocale>
#include <csignal>
#include <langinfo.h>
#include <locale.h>
#include <string>
#include <string_view>
#include <vector>
#include <wctype.h>

#ifdef __APPLE__
#include <libproc.h>
#include <sys/param.h>
#include <xlocale.h>
#else
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <unistd.h>
#endif

// Executable names are compared by code point after a simple case fold (lower case of upper case) under
// the user's LC_CTYPE. When that locale has no Unicode case tables (the "C" locale, say), a UTF-8
// locale of the system stands in, and failing that only a to z fold; so a Turkish user gets Turkish
// dotted and dotless i, and everyone else the plain Unicode mapping.

namespace platform {
namespace {

locale_t CaseLocale() {
    static const locale_t chosen = [] {
        for (const char* name : {"", "C.UTF-8", "en_US.UTF-8", "UTF-8"}) {
            locale_t loc = newlocale(LC_CTYPE_MASK, name, static_cast<locale_t>(nullptr));
            if (loc == static_cast<locale_t>(nullptr)) {
                continue;
            }
            const std::string_view codeset = nl_langinfo_l(CODESET, loc);
            if (codeset == "UTF-8" || codeset == "utf-8" || codeset == "utf8") {
                return loc;
            }
            freelocale(loc);
        }
        return static_cast<locale_t>(nullptr);
    }();
    return chosen;
}

std::u32string Folded(std::u16string_view text) {
    const locale_t loc = CaseLocale();
    std::u32string out = ToCodePoints(text);
    for (char32_t& c : out) {
        if (loc != static_cast<locale_t>(nullptr)) {
            c = static_cast<char32_t>(towlower_l(towupper_l(static_cast<wint_t>(c), loc), loc));
        } else if (c >= U'A' && c <= U'Z') {
            c += U'a' - U'A';
        }
    }
    return out;
}

// The bare file name at the end of a path; Wine's command lines use backslashes.
std::string_view BareName(std::string_view path) {
    const size_t cut = path.find_last_of("/\\");
    return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

#ifndef __APPLE__

// A process can end while we read its /proc entries; that must give "nothing", never an error, so
// plain read(2) is used instead of a stream whose buffer may throw on ESRCH.
std::string ReadSmallFile(const std::string& path) {
    std::string content;
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return content;
    }
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n > 0) {
            content.append(buffer, static_cast<size_t>(n));
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            break;
        }
    }
    close(fd);
    return content;
}

bool IsZombie(const std::string& procDir) {
    // The state follows the last ")" of the stat line: the name in parentheses may hold anything.
    const std::string stat = ReadSmallFile(procDir + "/stat");
    const size_t close = stat.rfind(')');
    return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] == 'Z';
}

// The executable's path when its link can be read (only the owner or root may read it), without the
// mark the kernel appends once the file is gone; empty otherwise.
std::string ExecutablePath(const std::string& procDir) {
    char target[PATH_MAX];
    const ssize_t length = readlink((procDir + "/exe").c_str(), target, sizeof target);
    if (length <= 0) {
        return {};
    }
    std::string_view exe(target, static_cast<size_t>(length));
    constexpr std::string_view deleted = " (deleted)";
    if (exe.ends_with(deleted)) {
        exe.remove_suffix(deleted.size());
    }
    return std::string(exe);
}

// True when one of the names the process is known by matches. The kernel keeps the first 15 bytes of
// the executed file's name as "comm"; the full name comes from the executable's link, or else from the
// first word of the command line, provided it begins with "comm" (a process under Wine shows its
// Windows name there). `executable` receives the link's target only when it bears the name itself:
// under Wine it is the loader's, which is no way to reach the application.
bool ProcessMatches(const std::string& procDir, const std::u32string& wanted, std::string& executable) {
    auto equal = [&](std::string_view name) { return !name.empty() && Folded(FromUtf8(name)) == wanted; };
    constexpr size_t commLimit = 15;

    std::string comm = ReadSmallFile(procDir + "/comm");
    if (!comm.empty() && comm.back() == '\n') {
        comm.pop_back();
    }
    bool found = comm.size() < commLimit && equal(comm);

    std::string exe = ExecutablePath(procDir);
    if (equal(BareName(exe))) {
        found = true;
        executable = std::move(exe);
    }
    if (!found && comm.size() >= commLimit) {
        const std::string cmdline = ReadSmallFile(procDir + "/cmdline");
        const std::string_view first = BareName(std::string_view(cmdline.c_str()));
        found = first.starts_with(comm) && equal(first);
    }
    return found && !IsZombie(procDir);
}

#endif

} // namespace

std::vector<AppProcess> detail::ProcessesNamed(const std::u16string& exeName, bool firstOnly) {
    std::vector<AppProcess> found;
    if (exeName.empty()) {
        return found;
    }
    const std::u32string wanted = Folded(exeName);
#ifdef __APPLE__
    const int estimate = proc_listallpids(nullptr, 0);
    if (estimate <= 0) {
        return found;
    }
    std::vector<pid_t> pids(static_cast<size_t>(estimate) + 64);
    const int count = proc_listallpids(pids.data(), static_cast<int>(pids.size() * sizeof(pid_t)));
    for (int i = 0; i < count && i < static_cast<int>(pids.size()); ++i) {
        const auto id = static_cast<std::uint64_t>(pids[i]);
        char path[PROC_PIDPATHINFO_MAXSIZE];
        if (proc_pidpath(pids[i], path, sizeof path) > 0) {
            if (Folded(FromUtf8(BareName(path))) == wanted) {
                found.push_back({id, FromUtf8(path)});
            }
        } else {
            // Without the right to see the path, the short name still serves when it was not cut.
            char name[2 * MAXCOMLEN + 1];
            const int length = proc_name(pids[i], name, sizeof name);
            if (length > 0 && length < MAXCOMLEN &&
                Folded(FromUtf8(std::string_view(name, static_cast<size_t>(length)))) == wanted) {
                found.push_back({id, {}});
            }
        }
        if (firstOnly && !found.empty()) {
            break;
        }
    }
#else
    DIR* proc = opendir("/proc");
    if (proc == nullptr) {
        return found;
    }
    while (const dirent* e = readdir(proc)) {
        const std::string_view pid = e->d_name;
        if (pid.empty() || pid.find_first_not_of("0123456789") != std::string_view::npos) {
            continue;
        }
        std::uint64_t id = 0;
        std::from_chars(pid.data(), pid.data() + pid.size(), id);
        std::string executable;
        if (ProcessMatches("/proc/" + std::string(pid), wanted, executable)) {
            found.push_back({id, FromUtf8(executable)});
            if (firstOnly) {
                break;
            }
        }
    }
    closedir(proc);
#endif
    return found;
}

bool ProcessExists(std::uint64_t id) {
    const auto pid = static_cast<pid_t>(id);
    if (pid <= 0 || static_cast<std::uint64_t>(pid) != id) {
        return false;
    }
    return ::kill(pid, 0) == 0 || errno == EPERM;
}

} // namespace platform
