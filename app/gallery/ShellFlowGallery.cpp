#include "app/ScreenGallery.h"

namespace qirova {

std::vector<GalleryEntry> ShellFlowGallery() {
    return {};
}

}  // namespace qirova
