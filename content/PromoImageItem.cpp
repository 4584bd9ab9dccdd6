/*
 * Fills one image with a picture, either downloaded or handed over, and records whether it
 * arrived. DownloadImage empties the image, starts the download and starts a sequence that waits
 * for a sprite, then ends in DownloadEnded. Each download or SetPicture raises downloadRun, which
 * marks earlier waits as outdated.
 */
#include "content/PromoImageItem.h"

#include <functional>

#include "content/PromoImagesPanel.h"
#include "engine/Image.h"
#include "engine/Node.h"
#include "platform/log/DebugLog.h"
#include "shell/Art.h"
#include "shell/AssetOfGame.h"
#include "shell/MyExtension.h"
#include "shell/NodeRef.h"
#include "shell/UtilityManager.h"

namespace qirova {

using platform::Log;

namespace {

// An empty item shows nothing rather than a white box.
void Show(eng::Image* image, eng::SpriteRef picture) {
    // The colour is chosen before the move below, which leaves picture empty.
    image->color = picture ? eng::Color::White() : eng::Color::Clear();
    image->SetSprite(std::move(picture));
}

// The download service puts the default profile picture into the image when a download fails.
bool IsFallbackPicture(const eng::SpriteRef& picture) {
    if (!picture) return true;
    if (picture == art::DefaultProfilePicture()) return true;
    UIManager* ui = UIManager::instance;
    return ui && ui->assetOfGame && picture == ui->assetOfGame->spDefaultImage;
}

// Waits on the download service (which keeps running while the panel is hidden) until the
// download has put something into the image.
eng::Sequence AwaitPicture(ComponentRef<eng::Image> image, std::weak_ptr<PromoImageItem*> item, uint64_t run,
                           std::string url,
                           std::function<void(PromoImageItem&, uint64_t, const std::string&)> done) {
    // A destroyed image also ends the wait, which would otherwise have nothing left to wait for.
    eng::Until arrived{[image] {
        eng::Image* i = image.Get();
        return !i || i->GetSprite() != nullptr;
    }};
    co_await std::move(arrived);
    if (auto alive = item.lock(); alive && *alive) done(**alive, run, url);
}

}  // namespace

PromoImageItem::PromoImageItem() : self(std::make_shared<PromoImageItem*>(this)) {}

// Waiting sequences hold self weakly, and clearing the pointer inside covers one that has locked
// it.
PromoImageItem::~PromoImageItem() {
    *self = nullptr;
}

void PromoImageItem::DownloadImage(const std::string& url) {
    downloaded = false;
    ++downloadRun;
    if (!imgPromo) {
        Log::Warning("PromoImageItem: no picture to download " + url + " into");
        return;
    }
    // The wait ends on any sprite, so an old picture left here would count as the new one.
    Show(imgPromo, nullptr);
    UtilityManager* utility = UtilityManager::Instance;
    if (!utility) {
        Log::Warning("PromoImageItem: no download service; " + url + " not loaded");
        return;
    }
    utility->DownloadImageNormal(url, imgPromo, true);
    utility->StartSequence(AwaitPicture(
        ComponentRef<eng::Image>(imgPromo), self, downloadRun, url,
        [](PromoImageItem& item, uint64_t run, const std::string& u) { item.DownloadEnded(run, u); }));
}

void PromoImageItem::DownloadEnded(uint64_t run, const std::string& url) {
    // A wait started as run 1 stops here once downloadRun is 2, leaving the newer state alone.
    if (run != downloadRun || !imgPromo) return;
    if (IsFallbackPicture(imgPromo->GetSprite())) {
        Log::Warning("PromoImageItem: " + url + " did not load; the item stays empty");
        Show(imgPromo, nullptr);
        downloaded = false;
        return;
    }
    // The image has been transparent since the download began; showing its own sprite again turns
    // it white.
    Show(imgPromo, imgPromo->GetSprite());
    downloaded = true;
}

void PromoImageItem::SetPicture(eng::SpriteRef picture) {
    // A wait still pending from DownloadImage now carries an old number and is ignored.
    ++downloadRun;
    downloaded = picture != nullptr;
    if (imgPromo) Show(imgPromo, std::move(picture));
}

void PromoImageItem::OnCloseButtonTap() {
    MyExtension::Close(&GetNode());
    if (panel)
        panel->RefreshUI(this);
    else
        Log::Warning("PromoImageItem: closed outside a promotional panel");
}

}  // namespace qirova
