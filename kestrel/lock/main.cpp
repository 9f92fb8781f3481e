// kestrel-lock: sets or changes the workbench's access password and switches the lock.
// The password is asked twice without echo and stored only as a salted hash.
#include "kestrel/core/password_hash.h"
#include "kestrel/core/settings.h"
#include <QCoreApplication>
#include <QSettings>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace {

// Printed for a wrong number of arguments or an unknown option. --help and -h also print it, but
// exit with 0.
const char* kUsage =
    "usage: kestrel-lock [--on | --off | --status]\n"
    "  (no option)  set or change the access password (asked twice, not shown) and turn the lock on\n"
    "  --on         turn the lock on (a password must be set)\n"
    "  --off        turn the lock off (the password hash is kept)\n"
    "  --status     tell whether the lock is on and a password is set\n"
    "Settings: $XDG_CONFIG_HOME/kestrel/kestrel.ini (else ~/.config/kestrel/kestrel.ini)\n";

void Wipe(std::string& s)
{
    // Writing through a volatile pointer keeps the zeroing stores from being dropped as dead
    // writes before clear().
    volatile char* p = s.data();
    for (size_t i = 0; i < s.size(); ++i)
        p[i] = 0;
    s.clear();
}

// One line from standard input; without echo when it is a terminal.
bool AskHidden(const char* prompt, std::string& out)
{
    // The prompt goes to stderr so stdout stays free for output. With piped input there is no
    // prompt and the terminal settings are left alone.
    const bool tty = ::isatty(STDIN_FILENO);
    termios saved{};
    if (tty) {
        std::fputs(prompt, stderr);
        std::fflush(stderr);
        ::tcgetattr(STDIN_FILENO, &saved);
        termios quiet = saved;
        // Clearing ECHO hides the typed characters, and ECHONL still echoes the final newline, so
        // the next prompt starts on a new line.
        quiet.c_lflag &= ~tcflag_t(ECHO);
        quiet.c_lflag |= ECHONL;
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    // getline fails at end of input. The terminal is restored before returning in either case.
    const bool got = bool(std::getline(std::cin, out));
    if (tty)
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
    // Drops a trailing carriage return left by input with CRLF line endings.
    if (!out.empty() && out.back() == '\r')
        out.pop_back();
    return got;
}

int SetPassword(const QString& folder)
{
    std::string first, second;
    // Because of the short-circuit, the second entry is not asked for when the first read fails.
    if (!AskHidden("Nové přístupové heslo: ", first) || !AskHidden("Heslo znovu: ", second)) {
        std::cerr << "kestrel-lock: no password given\n";
        return 1;
    }
    // The empty check comes before the comparison, so an empty password is refused even when both
    // entries match.
    if (first.empty()) {
        std::cerr << "kestrel-lock: an empty password is not allowed\n";
        return 1;
    }
    if (first != second) {
        Wipe(first);
        Wipe(second);
        std::cerr << "kestrel-lock: the two entries differ; nothing changed\n";
        return 1;
    }
    // The entry is hashed from its UTF-8 bytes, and both plain copies are wiped as soon as the
    // hash exists.
    const QString hash = HashAccessPassword(QString::fromUtf8(first.data(), qsizetype(first.size())));
    Wipe(first);
    Wipe(second);
    // Writes only the access keys, so the presets stay as they are. A write failure throws and is
    // caught in main, giving exit code 1.
    SaveAccessLock(true, hash, folder);
    std::cerr << "kestrel-lock: password set, lock on (" << SettingsFilePath(folder).toStdString() << ")\n";
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString folder = SettingsFolder();
    // mid(1) drops the program name.
    const QStringList args = app.arguments().mid(1);
    try {
        // Setting the password needs no earlier load of the settings.
        if (args.isEmpty())
            return SetPassword(folder);
        if (args.size() != 1) {
            std::cerr << kUsage;
            return 2;
        }
        // The settings are loaded only for the option forms, and their warnings are not shown
        // here.
        const KestrelSettings st = LoadSettings(folder).settings;
        const QString a = args.first();
        if (a == QLatin1String("--status")) {
            std::cout << "lock: " << (st.accessLockOn ? "on" : "off")
                      << ", password: " << (st.accessPasswordHash.isEmpty() ? "not set" : "set") << '\n';
            return 0;
        }
        if (a == QLatin1String("--off")) {
            // The hash is kept, so --on can switch the lock back on later without a new password.
            SaveAccessLock(false, st.accessPasswordHash, folder);
            std::cerr << "kestrel-lock: lock off\n";
            return 0;
        }
        if (a == QLatin1String("--on")) {
            if (st.accessPasswordHash.isEmpty()) {
                std::cerr << "kestrel-lock: no password is set; run kestrel-lock without options first\n";
                return 1;
            }
            SaveAccessLock(true, st.accessPasswordHash, folder);
            std::cerr << "kestrel-lock: lock on\n";
            return 0;
        }
        std::cerr << kUsage;
        // Exit codes: 0 for success or help, 1 for a refused action or an exception, 2 for wrong
        // usage.
        return a == QLatin1String("--help") || a == QLatin1String("-h") ? 0 : 2;
    } catch (const std::exception& e) {
        std::cerr << "kestrel-lock: " << e.what() << '\n';
        return 1;
    }
}
