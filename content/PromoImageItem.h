#pragma once
// One promotional picture of the promotional panel, with its close button.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/Texture.h"
#include "shell/MonoTemplate.h"

namespace eng {
class Image;
}

namespace qirova {

class PromoImagesPanel;

class PromoImageItem : public MonoTemplate {
public:
    PromoImageItem();
    ~PromoImageItem() override;

    eng::Image* imgPromo = nullptr;
    PromoImagesPanel* panel = nullptr;  // the panel that lists this item

    // Empties the picture and downloads the one at url into it, with the small spinner.
    void DownloadImage(const std::string& url);
    // Shows a picture that is already loaded.
    void SetPicture(eng::SpriteRef picture);
    // Closes this item; the panel closes with the last one.
    void OnCloseButtonTap();
    // Whether the picture has arrived; a failed download never counts.
    bool ImagesDownloaded() const { return downloaded; }

private:
    void DownloadEnded(uint64_t run, const std::string& url);

    bool downloaded = false;
    uint64_t downloadRun = 0;  // an older download that ends late is ignored
    std::shared_ptr<PromoImageItem*> self;
};

}  // namespace qirova
