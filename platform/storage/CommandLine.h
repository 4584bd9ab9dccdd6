#pragma once
// The app's command-line flags.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct AppSettings;

struct CommandLine {
    std::string settingsFile;              // --settings FILE (empty: the default file)
    std::optional<std::string> dataDir;    // --data-dir DIR
    std::optional<int> server;             // --server N, 0..4
    bool headless = false;                 // --headless
    std::string screenshotFile;            // --screenshot FILE
    std::optional<double> afterSeconds;    // --after SECONDS
    std::optional<int> localMatchPlayers;  // --local-match N, 2..4: open a pass-and-play match at once
    bool autoplay = false;                 // --autoplay: play the open local or online match by itself
    std::string driveFile;                 // --drive FILE: run the steps of a drive file
    std::string screen;                    // --screen SLOT/VARIANT: open one gallery screen, offline
    bool listScreens = false;              // --list-screens: print the gallery names and exit
    bool help = false;                     // --help: print the flags and exit
    bool version = false;                  // --version: print the product name and version and exit
    std::string program = "qirova";        // the name the app was started by, for messages
    std::vector<std::string> unknown;      // flags not listed above, as given
    std::vector<std::string> errors;       // a missing or bad value, one line each

    bool ok() const { return unknown.empty() && errors.empty(); }

    // Flags take their value as the next argument or after '=' (--server=3). Unknown flags and bad
    // values are collected, one line each, for the caller to report; the rest is still read.
    // argv[0] names the program.
    static CommandLine Parse(int argc, const char* const* argv);

    // What --help prints: every flag with its meaning, one line each.
    std::string HelpText() const;
    // One line for each unknown flag and bad value, each naming it and pointing to --help.
    std::vector<std::string> ProblemLines() const;

    // --data-dir and --server override the settings.
    void ApplyTo(AppSettings& settings) const;
};

}  // namespace platform
