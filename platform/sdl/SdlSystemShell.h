#pragma once
// Operating-system services through SDL: opening an address, the clipboard, and the desktop
// share sheet (the text goes to the clipboard and a notice is shown). When the system clipboard
// is not reachable (no video subsystem, headless) the text is kept in memory.
#include <functional>
#include <string>

#include "platform/interfaces/SystemShell.h"
#include "platform/sdl/SdlLog.h"

namespace platform::sdl {

// Why an address handed to the desktop would open nothing (no desktop session, no xdg-open);
// empty when it can be handed over. `env` reads an environment variable (null when unset).
std::string WhyNothingOpens(const std::function<const char*(const char*)>& env);

class SdlSystemShell final : public platform::SystemShell {
public:
    // opener replaces SDL_OpenURL (tests); it returns true when the address was handed over.
    explicit SdlSystemShell(LogSink log = {}, std::function<bool(const std::string&)> opener = {});

    bool OpenUrl(const std::string& url) override;
    void ShareText(const std::string& subject, const std::string& text) override;
    bool SetClipboardText(const std::string& text) override;
    std::string GetClipboardText() override;

private:
    LogSink log;
    std::function<bool(const std::string&)> opener;
    std::string memoryClipboard;
    bool systemClipboard = false;  // the last write reached the system clipboard
};

}  // namespace platform::sdl
