/*
 * Hands addresses to the desktop and keeps a clipboard that also works without a video subsystem.
 * OpenUrl checks the shape of an address, then calls the opener given at construction or a default
 * one that consults WhyNothingOpens before SDL_OpenURL. The default opener reports its reason
 * through SDL's error string, which OpenUrl logs. Sharing goes through SetClipboardText, whose
 * copy in memory is what GetClipboardText falls back on.
 */
#include "platform/sdl/SdlSystemShell.h"

#include <SDL.h>

#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <sstream>

namespace platform::sdl {

namespace {
// "scheme:..." with a scheme as URLs define it, and no control characters anywhere.
bool LooksLikeAddress(const std::string& url) {
    size_t colon = url.find(':');
    if (colon == std::string::npos || colon == 0) return false;
    // The cast matters: the character functions are undefined for negative char values, which
    // bytes above 0x7F can be.
    if (!std::isalpha(static_cast<unsigned char>(url[0]))) return false;
    for (size_t i = 1; i < colon; ++i) {
        unsigned char c = static_cast<unsigned char>(url[i]);
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return false;
    }
    for (unsigned char c : url)
        if (c < 0x20 || c == 0x7F) return false;
    // A bare scheme such as "tel:" is refused.
    return colon + 1 < url.size();
}
}  // namespace

std::string WhyNothingOpens(const std::function<const char*(const char*)>& env) {
#if defined(__linux__) && !defined(__ANDROID__)
    // SDL hands the address to xdg-open without waiting for it, so it reports success even when
    // nothing can open it; find out beforehand.
    const char* display = env("DISPLAY");
    const char* wayland = env("WAYLAND_DISPLAY");
    // A variable that is set but empty counts as unset.
    if ((!display || !*display) && (!wayland || !*wayland)) return "no desktop session (DISPLAY is not set)";
    const char* path = env("PATH");
    // An unset PATH gives no directories, so the search ends in the "not installed" answer. Empty
    // elements are skipped.
    std::istringstream dirs(path ? path : "");
    for (std::string dir; std::getline(dirs, dir, ':');)
        if (!dir.empty() && access((dir + "/xdg-open").c_str(), X_OK) == 0) return "";
    return "xdg-open is not installed";
#else
    (void)env;
    return "";
#endif
}

SdlSystemShell::SdlSystemShell(LogSink log_, std::function<bool(const std::string&)> opener_)
    : log(OrStderr(std::move(log_))), opener(std::move(opener_)) {
    if (!opener)
        opener = [](const std::string& url) {
            const std::string why = WhyNothingOpens([](const char* name) { return std::getenv(name); });
            if (!why.empty()) {
                SDL_SetError("%s", why.c_str());
                return false;
            }
            return SDL_OpenURL(url.c_str()) == 0;
        };
}

bool SdlSystemShell::OpenUrl(const std::string& url) {
    if (!LooksLikeAddress(url)) {
        log("OpenUrl: not an address: \"" + url + "\"");
        return false;
    }
    // Lower-cased for the comparison only, so "TEL:" is recognised too; the opener gets the
    // address unchanged.
    std::string scheme = url.substr(0, url.find(':'));
    for (char& c : scheme) c = char(std::tolower(static_cast<unsigned char>(c)));
    if (scheme == "tel") log("OpenUrl: no phone on this device, handing " + url + " to the system anyway");
    if (opener(url)) return true;
    log("OpenUrl: nothing opened " + url + ": " + SDL_GetError());
    return false;
}

// The subject is not used; only the text reaches the clipboard.
void SdlSystemShell::ShareText(const std::string&, const std::string& text) {
    SetClipboardText(text);
    if (onNotice) onNotice("Copied to clipboard");
}

bool SdlSystemShell::SetClipboardText(const std::string& text) {
    // The copy in memory is kept whatever SDL does, which is why this reports success even when
    // the system clipboard was not reached.
    memoryClipboard = text;
    systemClipboard = SDL_WasInit(SDL_INIT_VIDEO) && SDL_SetClipboardText(text.c_str()) == 0;
    return true;
}

std::string SdlSystemShell::GetClipboardText() {
    if (SDL_WasInit(SDL_INIT_VIDEO)) {
        if (char* text = SDL_GetClipboardText()) {
            std::string result = text;
            SDL_free(text);
            // An empty answer counts only if the last write reached the system clipboard;
            // otherwise the copy in memory is returned. Non-empty system text wins, as another
            // program may have put it there.
            if (!result.empty() || systemClipboard) return result;
        }
    }
    return memoryClipboard;
}

}  // namespace platform::sdl
