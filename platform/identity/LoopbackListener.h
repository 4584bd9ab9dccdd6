#pragma once
// The loopback redirect target of a native-app sign-in: an HTTP listener on 127.0.0.1 with a
// port the system picks. Nothing runs on another thread: Poll() accepts, reads and answers
// without blocking, and the page handler runs from inside it.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/log/Result.h"

namespace platform::identity {

class LoopbackListener {
public:
    struct Page {
        int status = 200;
        std::string html;
    };
    // Called once per GET of the listened path with its query fields; its page goes to the browser.
    using Handler = std::function<Page(const std::map<std::string, std::string>& query)>;

    LoopbackListener();
    ~LoopbackListener();
    LoopbackListener(const LoopbackListener&) = delete;
    LoopbackListener& operator=(const LoopbackListener&) = delete;

    // Listens on a fresh port (closing any earlier one); the port on success.
    Result<int> Start(const std::string& path, Handler handler);
    // Stops accepting. Answers already being written still go out on later polls; idle
    // connections are closed.
    void Stop();
    bool Listening() const;
    int Port() const;

    void Poll();

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

}  // namespace platform::identity
