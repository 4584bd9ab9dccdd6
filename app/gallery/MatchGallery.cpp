#include "app/AppScene.h"
#include "app/ScreenGallery.h"

namespace qirova {

std::vector<GalleryEntry> MatchGallery() {
    return {};
}

}  // namespace qirova
