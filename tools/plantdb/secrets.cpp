// Finding a password: option, environment, installation settings, terminal.
#include "secrets.h"

#include "platform/settings/installation_settings.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <stdexcept>
#include <termios.h>
#include <unistd.h>

namespace plantdb {
namespace {

// Echo stays off only while the line is read, and comes back on every path.
class EchoOff {
public:
    EchoOff()
    {
        if (tcgetattr(STDIN_FILENO, &saved_) != 0) return;
        termios quiet = saved_;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        active_ = tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet) == 0;
    }
    ~EchoOff()
    {
        if (active_) tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved_);
    }
    EchoOff(const EchoOff&) = delete;
    EchoOff& operator=(const EchoOff&) = delete;

private:
    termios saved_{};
    bool active_ = false;
};

std::string askOnTerminal(const std::string& prompt)
{
    std::fprintf(stderr, "%s: ", prompt.c_str());
    std::fflush(stderr);
    std::string line;
    {
        EchoOff echoOff;
        std::getline(std::cin, line);
    }
    std::fprintf(stderr, "\n");
    return line;
}

}  // namespace

std::string obtainSecret(const SecretSource& source)
{
    if (source.option) return *source.option;
    const char* environment = std::getenv(source.environmentVariable);
    if (environment && *environment) return environment;
    if (!source.configured.empty()) return source.configured;
    if (!isatty(STDIN_FILENO)) {
        std::string places = std::string("set ") + source.environmentVariable + ", give it on the command line";
        if (!source.settingName.empty())
            places += ", or as " + source.settingName + " in section [Database] of " +
                      InstallationSettings::defaultFileName().toStdString();
        throw std::runtime_error("no value for " + source.description + " and standard input is not a terminal: " +
                                 places);
    }
    std::string secret = askOnTerminal("Enter " + source.description);
    if (source.confirm && askOnTerminal("Repeat " + source.description) != secret)
        throw std::runtime_error("the two entries of " + source.description + " differ");
    return secret;
}

}  // namespace plantdb
