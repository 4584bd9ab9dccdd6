#include "platform/storage/CommandLine.h"

#include <charconv>
#include <cmath>
#include <string_view>

#include "platform/log/DebugLog.h"
#include "platform/storage/AppSettings.h"

namespace platform {
namespace {

bool ParseInt(std::string_view text, int& out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size() && !text.empty();
}

bool ParseSeconds(std::string_view text, double& out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size() && !text.empty() && std::isfinite(out) &&
           out >= 0;
}

}  // namespace

CommandLine CommandLine::Parse(int argc, const char* const* argv) {
    CommandLine cl;
    auto error = [&](std::string line) {
        Log::Warning("Command line: " + line);
        cl.errors.push_back(std::move(line));
    };
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i] != nullptr ? argv[i] : "";
        std::string_view flag = arg;
        std::optional<std::string_view> inlineValue;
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
        } else if (flag == "--autoplay" || flag == "--list-screens") {
            if (inlineValue) {
                error(std::string(flag) + " takes no value");
            } else {
                (flag == "--autoplay" ? cl.autoplay : cl.listScreens) = true;
            }
        } else if (flag == "--screen") {
            if (auto v = value()) {
                if (v->empty())
                    error("--screen needs a SLOT/VARIANT name (see --list-screens)");
                else
                    cl.screen = std::string(*v);
            }
        } else {
            Log::Warning("Command line: unknown option \"" + std::string(arg) + "\"");
            cl.unknown.emplace_back(arg);
        }
    }
    return cl;
}

void CommandLine::ApplyTo(AppSettings& settings) const {
    if (dataDir) settings.dataDir = *dataDir;
    if (server) settings.server = *server;
}

}  // namespace platform
