#include "app/ScreenGallery.h"

namespace qirova {

std::vector<GalleryEntry> AccountGallery() {
    return {};
}

}  // namespace qirova
