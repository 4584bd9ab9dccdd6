#pragma once
// The desktop's image picker: reads the regular file at a path (dropped on the window or typed),
// at most kMaxBytes, and decodes it when it is a PNG or JPEG picture. Anything else is refused
// with a line for the player and nothing is returned.
#include <cstddef>
#include <string>

#include "platform/interfaces/ImagePicker.h"

namespace eng {
class ImageCodec;
}

namespace platform {

class DesktopImagePicker final : public ImagePicker {
public:
    static constexpr std::size_t kMaxBytes = 5 * 1024 * 1024;
    static constexpr const char* kNoFile = "No picture file at that path.";
    static constexpr const char* kNotPicture = "Please choose a PNG or JPEG picture.";
    static constexpr const char* kTooLarge = "The picture is larger than 5 MB.";
    static constexpr const char* kUnreadable = "The picture could not be read.";

    explicit DesktopImagePicker(eng::ImageCodec& codec) : codec(codec) {}
    Picked Open(const std::string& path) override;

private:
    eng::ImageCodec& codec;
};

}  // namespace platform
