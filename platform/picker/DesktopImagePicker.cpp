#include "platform/picker/DesktopImagePicker.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

#include "engine/Renderer.h"

namespace platform {

namespace {

bool LooksLikePicture(const std::vector<std::uint8_t>& b) {
    static const std::uint8_t kPng[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (b.size() >= 8 && std::equal(kPng, kPng + 8, b.begin())) return true;
    return b.size() >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF;
}

// Dropped paths may come as a file address.
std::string PlainPath(const std::string& path) {
    static const std::string kScheme = "file://";
    if (path.rfind(kScheme, 0) == 0) return path.substr(kScheme.size());
    return path;
}

}  // namespace

ImagePicker::Picked DesktopImagePicker::Open(const std::string& given) {
    namespace fs = std::filesystem;
    const std::string path = PlainPath(given);
    if (path.empty()) return {nullptr, kNoFile};
    std::error_code ec;
    // devices, pipes and folders are never opened: reading one could block or never end
    const fs::file_status status = fs::status(path, ec);
    if (ec || !fs::is_regular_file(status)) return {nullptr, kNoFile};
    const std::uintmax_t size = fs::file_size(path, ec);
    if (ec) return {nullptr, kUnreadable};
    if (size > kMaxBytes) return {nullptr, kTooLarge};

    std::ifstream in(path, std::ios::binary);
    if (!in) return {nullptr, kUnreadable};
    // the file may have grown since it was measured: never read past the cap
    std::vector<std::uint8_t> bytes(kMaxBytes + 1);
    in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()));
    bytes.resize(std::size_t(in.gcount()));
    if (bytes.size() > kMaxBytes) return {nullptr, kTooLarge};
    if (!LooksLikePicture(bytes)) return {nullptr, kNotPicture};
    eng::TexturePtr picture = codec.Decode(bytes.data(), bytes.size());
    if (!picture) return {nullptr, kNotPicture};
    return {std::move(picture), ""};
}

}  // namespace platform
