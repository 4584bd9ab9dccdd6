// Raw Engine.IO / Socket.IO text frames from a hostile server, fed through our socket.io client into
// a headless app scene whose registry and session listen on that connection, so every broadcast
// handler they register sees them. Nothing may crash or hang, and afterwards a well-formed
// broadcast still reaches the registry. Input: frames separated by 0x1e.
#include "fuzz/app/FuzzApp.h"

using namespace fuzzapp;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    InstallServer();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    platform::DebugLog::Instance().SetEnabled(false);
    frames.clear();

    {
        FuzzScene scene;
        qirova::AppScene& app = scene.app;
        Run(app, 3);  // handshake and namespaces
        QueueFrames(input);
        FeedFrames(app);
        CheckRegistryStillListens(app);
    }
    frames.clear();
    return 0;
}
