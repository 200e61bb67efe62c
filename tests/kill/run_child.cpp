// The window in a process of its own, for a test that cuts it off: starts as the program does (the
// default profile folder from HOME, recovery included), then runs one command with every question
// answered Yes, and prints each message it showed, one per line, as the test reads them, and its log
// lines on standard error, each after "log: ".
//   quorvel_kill_child start | replace OLD NEW | replace-all OLD NEW | restore INDEX
// replace-all analyses and rewrites every profile at once. With QUORVEL_OWN_PID_NAMESPACE=1 the
// window runs as process 2 of a process id namespace of its own, as a sandbox or a container starts
// a program: every start has the same id. It ends with kNoNamespace when the system makes none.

#include "form_under_test.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int kNoNamespace = 77;

// How a process ended, passed on as an exit code: its own, or 128 and the signal that ended it.
int ExitCodeOf(int status) {
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
}

[[noreturn]] void EndAs(int code) {
    std::fflush(stdout);
    if (code > 128) {
        std::signal(code - 128, SIG_DFL);
        ::kill(::getpid(), code - 128);
    }
    ::_exit(code);
}

// Goes on as process 2 of a new process id namespace (1 is its init, which cannot be killed from
// inside, so it only waits); the processes above it end as it ends, so the test sees a kill as
// one. Before any thread starts: a fork copies only the thread that calls it.
void BecomeProcessTwoOfOwnNamespace() {
    if (::unshare(CLONE_NEWPID | CLONE_NEWNS) != 0) {
        std::fprintf(stderr, "no process id namespace: unshare: %s\n", std::strerror(errno));
        ::_exit(kNoNamespace);
    }
    int status = 0;
    const pid_t init = ::fork();
    if (init != 0) {
        if (init < 0 || ::waitpid(init, &status, 0) != init) {
            ::_exit(1);
        }
        EndAs(ExitCodeOf(status));
    }
    // The namespace's own /proc, so that what is looked up by id there is what runs in it.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("proc", "/proc", "proc", MS_NOSUID | MS_NODEV | MS_NOEXEC, nullptr) != 0) {
        std::fprintf(stderr, "no process id namespace: mount /proc: %s\n", std::strerror(errno));
        ::_exit(kNoNamespace);
    }
    const pid_t window = ::fork();
    if (window != 0) {
        if (window < 0 || ::waitpid(window, &status, 0) != window) {
            ::_exit(1);
        }
        ::_exit(ExitCodeOf(status));
    }
    if (::getpid() != 2) {
        std::fprintf(stderr, "no process id namespace: the window runs as process %d\n", ::getpid());
        ::_exit(kNoNamespace);
    }
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariable("QUORVEL_OWN_PID_NAMESPACE") == QLatin1String("1")) {
        BecomeProcessTwoOfOwnNamespace();
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    const QString command = args.value(1);

    FormUnderTest form;
    form->CheckBox2->setChecked(true);
    form->FormCreate();
    if (command == "replace" || command == "replace-all") {
        form->CheckBoxAllProfiles->setChecked(command == "replace-all");
        form.Analyse();
        form.Replace(args.value(2), args.value(3));
    } else if (command == "restore") {
        form.Restore(static_cast<std::size_t>(args.value(2).toInt()));
    }
    for (const QString& message : form.dialogs->messages()) {
        std::printf("%s\n", qPrintable(QString(message).replace("\r\n", " ")));
    }
    for (const QString& line : form.LogLines()) {
        std::fprintf(stderr, "log: %s\n", qPrintable(line));
    }
    return 0;
}
