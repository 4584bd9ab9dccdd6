/*
 * Builds a pile of picture items, opens it as a popup and takes it down one item at a time.
 * DownloadPromoImages fills promoImageList through AddItem while the items are still at scale 0;
 * OpenPanel then fixes pageCount and starts ShowItems, which grows them. Each closed item comes
 * back through RefreshUI, which shortens the list, and the current page is worked out from how far
 * the list has shrunk.
 */
#include "content/PromoImagesPanel.h"

#include <algorithm>

#include "content/PromoImageItem.h"
#include "engine/Image.h"
#include "engine/Node.h"
#include "platform/log/DebugLog.h"
#include "shell/AssetOfGame.h"
#include "shell/MyExtension.h"
#include "shell/NodeRef.h"
#include "shell/UtilityManager.h"

namespace qirova {

using platform::Log;

PromoImageItem* PromoImagesPanel::AddItem() {
    if (!itemTemplate) {
        Log::Error("Custom Error: PromoImagesPanel has no item template");
        return nullptr;
    }
    eng::Node& parent = itemParent ? *itemParent : GetNode();
    PromoImageItem* item = itemTemplate(parent);
    if (!item) return nullptr;
    item->panel = this;
    eng::Node& node = item->GetNode();
    // The list size before the append sets the depth: with an offset of 14 the first three items
    // sit at 0, -14 and -28.
    node.SetPosition({node.anchoredPosition.x, -stackOffset * float(promoImageList.size())});
    node.SetScale(0);
    // Leaves the item marked as not downloaded, so IsAllImagesDownloaded stays false until its
    // picture arrives.
    item->SetPicture(nullptr);
    promoImageList.push_back(item);
    return item;
}

void PromoImagesPanel::DownloadPromoImages(const std::vector<std::string>& promoImages) {
    // Items of an earlier sign-in that were never closed would pile up under the new ones.
    if (!MyExtension::IsShown(this)) {
        for (PromoImageItem* old : promoImageList) old->GetNode().Destroy();
        promoImageList.clear();
    }
    for (const std::string& url : promoImages)
        if (PromoImageItem* item = AddItem()) item->DownloadImage(url);
}

bool PromoImagesPanel::IsAllImagesDownloaded() const {
    return std::all_of(promoImageList.begin(), promoImageList.end(),
                       [](const PromoImageItem* item) { return item->ImagesDownloaded(); });
}

void PromoImagesPanel::OpenPanel() {
    AssetOfGame* asset = GetAssetOfGame();
    if (!asset || !asset->SavedLoginData) {
        Log::Warning("PromoImagesPanel: nobody is signed in; the pictures are not shown");
        return;
    }
    if (!asset->SavedLoginData->isWalletEnable) return;
    // an empty panel would only block the screen below it
    if (promoImageList.empty()) return;
    // Set before ShowPageDots, which reads it, and kept while items close so that CurrentPage can
    // count the missing ones.
    pageCount = int(promoImageList.size());
    ShowPageDots();
    // StartSequence refuses a component that is not shown, so opening has to come before ShowItems
    // is started.
    MyExtension::Open(this);
    if (frame && UtilityManager::Instance)
        UtilityManager::Instance->ChangeScale(frame, {0.5f, 0.5f, 0.5f}, {1, 1, 1}, growTime);
    StartSequence(ShowItems());
}

// With three pictures opened and two left the page is 1. After the last one closes, 3 - 0 is
// clamped to 2, and the inner max keeps the range valid when pageCount is 0.
int PromoImagesPanel::CurrentPage() const {
    // the newest picture is on top and the pictures are closed from the top, so the page is how
    // many of this opening's pictures are gone
    return std::clamp(pageCount - int(promoImageList.size()), 0, std::max(pageCount - 1, 0));
}

void PromoImagesPanel::ShowPageDots() {
    if (!pageDots || !dotTemplate) return;
    // Dots are kept between openings and only added when short; surplus ones are hidden below.
    while (int(dots.size()) < pageCount) {
        eng::Image* dot = dotTemplate(*pageDots);
        if (!dot) return;
        dots.push_back(dot);
    }
    const int page = CurrentPage();
    for (int i = 0; i < int(dots.size()); ++i) {
        dots[size_t(i)]->GetNode().SetActive(i < pageCount);
        dots[size_t(i)]->color = i == page ? kDotLit : kDotDim;
    }
    pageDots->SetActive(pageCount > 1);  // one picture needs no dots
}

eng::Sequence PromoImagesPanel::ShowItems() {
    // RefreshUI may erase and destroy items during the waits, so the sequence walks its own list
    // of node references instead of promoImageList.
    std::vector<NodeRef> items;
    for (PromoImageItem* item : promoImageList) items.emplace_back(&item->GetNode());
    co_await eng::Wait{firstDelay};
    for (const NodeRef& ref : items) {
        eng::Node* node = ref.Get();
        if (!node) continue;  // closed before its turn
        if (UtilityManager* utility = UtilityManager::Instance)
            utility->ChangeScale(node, {0.5f, 0.5f, 0.5f}, {1, 1, 1}, growTime);
        else
            node->SetScale(1);
        // With the default delays the items start growing at about 0.4, 0.6 and 0.8 seconds; one
        // already closed is skipped without using up a delay.
        co_await eng::Wait{nextDelay};
    }
}

void PromoImagesPanel::RefreshUI(PromoImageItem* instObj) {
    auto it = std::find(promoImageList.begin(), promoImageList.end(), instObj);
    if (it == promoImageList.end()) {
        Log::Warning("PromoImagesPanel: the closed item is not listed");
        return;
    }
    // Erased before ShowPageDots, because CurrentPage counts the remaining entries.
    promoImageList.erase(it);
    instObj->GetNode().Destroy();
    ShowPageDots();
    if (promoImageList.empty()) MyExtension::Close(this);
}

}  // namespace qirova
