#include "app/ScreenGallery.h"

namespace qirova {

std::vector<GalleryEntry> ContentGallery() {
    return {};
}

}  // namespace qirova
