/*
 * Turns the program's arguments into a CommandLine and words its help and complaints. Parse does
 * not stop at a bad argument: it notes it in unknown or errors and goes on, so ProblemLines can
 * report everything wrong in one run. ApplyTo comes later, once a settings file has been loaded,
 * and copies just the data folder and the server choice over it. The other flags stay in the
 * struct for the caller to act on.
 */
#include "platform/storage/CommandLine.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

#include "platform/storage/AppSettings.h"

namespace platform {
namespace {

// Succeeds only when the whole text is a number that fits an int: "4x" stops before the end, and
// "+4" or " 4" does not start as from_chars requires.
bool ParseInt(std::string_view text, int& out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size() && !text.empty();
}

// from_chars also reads "inf" and "nan", which is why the result must be finite. After a failure
// out may already be changed, as "-1" is stored before the sign is tested, so use it only when
// this returns true.
bool ParseSeconds(std::string_view text, double& out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size() && !text.empty() && std::isfinite(out) &&
           out >= 0;
}

struct FlagHelp {
    const char* flag;  // with its value's name
    const char* meaning;
};

// Kept in step with the flag table of the README.
constexpr FlagHelp kFlags[] = {
    {"--settings FILE", "the settings file (default config/local.json)"},
    {"--data-dir DIR", "the data folder for preferences, the push token and picture caches"},
    {"--server N", "the server choice: Production 0, info 1, Staging 2, Developer 3, Custom 4"},
    {"--headless", "the same app without a window"},
    {"--screenshot FILE", "render the frame at the moment --after names into a PNG and exit"},
    {"--after SECONDS", "the moment of virtual time for --screenshot"},
    {"--screen SLOT/VARIANT", "open one screen offline with sample data (names from --list-screens)"},
    {"--list-screens", "print the names of every screen the app can show that way"},
    {"--local-match N", "open a pass-and-play match for N players at once (demo, screenshots)"},
    {"--autoplay", "play the open local match to the end, or the signed-in seat of an online match"},
    {"--drive FILE", "run the steps of a drive file: taps, waits, checks, screenshots (tests, demos)"},
    {"--help", "print this list and exit"},
    {"--version", "print the product name and version (from the settings) and exit"},
};

}  // namespace

std::string CommandLine::HelpText() const {
    std::size_t width = 0;
    for (const FlagHelp& f : kFlags) width = std::max(width, std::string_view(f.flag).size());
    std::string out = "Usage: " + program + " [FLAGS]\n\n";
    for (const FlagHelp& f : kFlags) {
        // The padding lines up the meanings two spaces after the longest flag. That is "--screen
        // SLOT/VARIANT" with 21 characters, so "--help" with 6 gets 21 + 2 - 6 = 17 spaces. The
        // width is at least each flag's size, so the subtraction cannot wrap.
        std::string flag = f.flag;
        out += "  " + flag + std::string(width + 2 - flag.size(), ' ') + f.meaning + "\n";
    }
    out += "\nA flag's value follows it or comes after '=' (--server=4).\n";
    return out;
}

std::vector<std::string> CommandLine::ProblemLines() const {
    std::vector<std::string> lines;
    const std::string pointer = " (see " + program + " --help)";
    for (const std::string& u : unknown) {
        // Anything starting with a dash is called a flag, even with a single one. An empty
        // argument has no front() and is reported as unexpected.
        const bool flag = !u.empty() && u.front() == '-';
        lines.push_back(program + ": " + (flag ? "unknown flag \"" : "unexpected argument \"") + u + "\"" +
                        pointer);
    }
    // These come after all the unknown arguments, so the lines do not follow the order of the
    // command line.
    for (const std::string& e : errors) lines.push_back(program + ": " + e + pointer);
    return lines;
}

CommandLine CommandLine::Parse(int argc, const char* const* argv) {
    CommandLine cl;
    // argc may be 0 and argv[0] null or empty; program then keeps its initial value. Otherwise the
    // folders are cut off, "bin/app" giving "app".
    if (argc > 0 && argv[0] != nullptr && *argv[0] != '\0') {
        std::string_view name = argv[0];
        if (auto slash = name.rfind('/'); slash != std::string_view::npos) name.remove_prefix(slash + 1);
        if (!name.empty()) cl.program = std::string(name);
    }
    auto error = [&](std::string line) { cl.errors.push_back(std::move(line)); };
    for (int i = 1; i < argc; ++i) {
        // A null entry is treated as an empty argument, matches no flag and lands in unknown.
        std::string_view arg = argv[i] != nullptr ? argv[i] : "";
        std::string_view flag = arg;
        std::optional<std::string_view> inlineValue;
        // Splits at the first '=', so "--drive=a=b" has the value "a=b". "--drive=" has an empty
        // value, not a missing one, and the flag's own branch refuses it.
        if (arg.rfind("--", 0) == 0) {
            if (auto eq = arg.find('='); eq != std::string_view::npos) {
                flag = arg.substr(0, eq);
                inlineValue = arg.substr(eq + 1);
            }
        }
        // The value after '=' or in the next argument; a following flag is not taken as a value.
        auto value = [&]() -> std::optional<std::string_view> {
            if (inlineValue) return inlineValue;
            if (i + 1 < argc && argv[i + 1] != nullptr && std::string_view(argv[i + 1]).rfind("--", 0) != 0) {
                // Moves the loop on past the value, so a branch may call this only once. Only a
                // leading "--" marks a flag: in "--after -1" the "-1" is taken and then refused
                // for its range. When a flag follows instead, i stays put and that flag is parsed
                // in the next round.
                return std::string_view(argv[++i]);
            }
            error(std::string(flag) + " needs a value");
            return std::nullopt;
        };

        if (flag == "--headless") {
            if (inlineValue) {
                error("--headless takes no value");
            } else {
                cl.headless = true;
            }
        } else if (flag == "--settings") {
            // No else is needed, since value() has already recorded the error when it returns
            // nothing.
            if (auto v = value()) {
                if (v->empty()) {
                    error("--settings needs a file name");
                } else {
                    cl.settingsFile = *v;
                }
            }
        } else if (flag == "--data-dir") {
            if (auto v = value()) {
                if (v->empty()) {
                    error("--data-dir needs a folder");
                } else {
                    cl.dataDir = std::string(*v);
                }
            }
        } else if (flag == "--server") {
            if (auto v = value()) {
                int n = 0;
                // A repeated flag replaces the earlier value only if the new one is valid:
                // "--server=1 --server=9" leaves 1 and one error.
                if (ParseInt(*v, n) && n >= kServerProduction && n <= kServerCustom) {
                    cl.server = n;
                } else {
                    error("--server must be an integer from 0 to 4, got \"" + std::string(*v) + "\"");
                }
            }
        } else if (flag == "--screenshot") {
            if (auto v = value()) {
                if (v->empty()) {
                    error("--screenshot needs a file name");
                } else {
                    cl.screenshotFile = *v;
                }
            }
        } else if (flag == "--after") {
            if (auto v = value()) {
                double seconds = 0;
                if (ParseSeconds(*v, seconds)) {
                    cl.afterSeconds = seconds;
                } else {
                    error("--after must be a number of seconds (0 or more), got \"" + std::string(*v) + "\"");
                }
            }
        } else if (flag == "--local-match") {
            if (auto v = value()) {
                int n = 0;
                if (ParseInt(*v, n) && n >= 2 && n <= 4) {
                    cl.localMatchPlayers = n;
                } else {
                    error("--local-match must be 2, 3 or 4, got \"" + std::string(*v) + "\"");
                }
            }
        } else if (flag == "--autoplay" || flag == "--list-screens" || flag == "--help" ||
                   flag == "--version") {
            // The conditional chain below picks the member to set, and its last branch stands for
            // --version. A flag added to the condition above needs its own branch there, or it
            // would set version.
            if (inlineValue) {
                error(std::string(flag) + " takes no value");
            } else {
                (flag == "--autoplay"       ? cl.autoplay
                 : flag == "--list-screens" ? cl.listScreens
                 : flag == "--help"         ? cl.help
                                            : cl.version) = true;
            }
        } else if (flag == "--drive") {
            if (auto v = value()) {
                if (v->empty())
                    error("--drive needs a file name");
                else
                    cl.driveFile = std::string(*v);
            }
        } else if (flag == "--screen") {
            if (auto v = value()) {
                if (v->empty())
                    error("--screen needs a SLOT/VARIANT name (see --list-screens)");
                else
                    cl.screen = std::string(*v);
            }
        } else {
            // Keeps the whole argument, with any '=' and value, so the message shows it as typed.
            cl.unknown.emplace_back(arg);
        }
    }
    // Returned even when arguments were bad; the caller has to look at unknown and errors, or at
    // ProblemLines, to find out.
    return cl;
}

// A flag that was not given leaves the file's value alone. No range check is needed for a server
// set by Parse, which stores only 0 to 4.
void CommandLine::ApplyTo(AppSettings& settings) const {
    if (dataDir) settings.dataDir = *dataDir;
    if (server) settings.server = *server;
}

}  // namespace platform
