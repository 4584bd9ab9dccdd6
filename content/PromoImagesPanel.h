#pragma once
// The promotional pictures shown after sign-in: one item per picture address, downloaded first,
// then grown in one after another; each closes on its own and the panel closes with the last.
#include <functional>
#include <string>
#include <vector>

#include "shell/MonoTemplate.h"

namespace eng {
class Node;
}

namespace qirova {

class PromoImageItem;

class PromoImagesPanel : public MonoTemplate {
public:
    // Makes an item under the given parent (the item template).
    std::function<PromoImageItem*(eng::Node& parent)> itemTemplate;
    eng::Node* itemParent = nullptr;              // where the items go; the panel's own node when null
    std::vector<PromoImageItem*> promoImageList;  // the shown items, in order
    float firstDelay = 0.4f, growTime = 0.2f, nextDelay = 0.2f;
    float stackOffset = 14;  // each item sits a little lower than the one before, so the pile shows

    void DownloadPromoImages(const std::vector<std::string>& promoImages);
    // True when every listed item has its picture (also for no items).
    bool IsAllImagesDownloaded() const;
    // Opens the panel for a wallet-enabled player and grows the items in one after another.
    void OpenPanel();
    // Removes and destroys an item; the panel closes when none is left.
    void RefreshUI(PromoImageItem* instObj);
    // A new item from the template, invisible (scale 0) and without a picture, appended to the list.
    PromoImageItem* AddItem();

private:
    eng::Sequence ShowItems();
};

}  // namespace qirova
