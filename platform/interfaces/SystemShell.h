#pragma once
// Operating-system services: opening an address, the share sheet, the clipboard.
#include <functional>
#include <string>

namespace platform {

class SystemShell {
public:
    virtual ~SystemShell() = default;
    // Web links, payment addresses, "tel://" numbers. False when nothing could open it.
    virtual bool OpenUrl(const std::string& url) = 0;
    // The share sheet; on the desktop the text goes to the clipboard and a notice is shown.
    virtual void ShareText(const std::string& subject, const std::string& text) = 0;
    virtual bool SetClipboardText(const std::string& text) = 0;
    virtual std::string GetClipboardText() = 0;
    // Shows a short notice on screen (set by the app; the desktop share uses it).
    std::function<void(const std::string&)> onNotice;
};

}  // namespace platform
