#include "app/ScreenGallery.h"

namespace qirova {

std::vector<GalleryEntry> LobbyGallery() {
    return {};
}

}  // namespace qirova
