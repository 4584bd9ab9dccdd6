#pragma once
// The promotional pictures shown after sign-in: one item per picture address, downloaded first,
// then grown in one after another inside the popup's one frame; each closes on its own and the
// panel closes with the last. Page dots under the frame say which picture of how many is on top.
#include <functional>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "shell/MonoTemplate.h"

namespace eng {
class Image;
class Node;
}  // namespace eng

namespace qirova {

class PromoImageItem;

class PromoImagesPanel : public MonoTemplate {
public:
    // Makes an item under the given parent (the item template).
    std::function<PromoImageItem*(eng::Node& parent)> itemTemplate;
    eng::Node* itemParent = nullptr;              // where the items go; the panel's own node when null
    std::vector<PromoImageItem*> promoImageList;  // the shown items, in order
    float firstDelay = 0.4f, growTime = 0.2f, nextDelay = 0.2f;
    float stackOffset = 14;      // each item sits a little lower than the one before, so the pile shows
    eng::Node* frame = nullptr;  // the one frame the pictures sit in; pops in when the panel opens
    // The page dots' row and the maker of one dot; no dots without them.
    eng::Node* pageDots = nullptr;
    std::function<eng::Image*(eng::Node& row)> dotTemplate;
    static constexpr eng::Color kDotLit = eng::Color::Hex(0xFFC83D);
    static constexpr eng::Color kDotDim = eng::Color(255, 255, 255, 90);

    void DownloadPromoImages(const std::vector<std::string>& promoImages);
    // True when every listed item has its picture (also for no items).
    bool IsAllImagesDownloaded() const;
    // Opens the panel for a wallet-enabled player and grows the items in one after another.
    void OpenPanel();
    // Removes and destroys an item; the panel closes when none is left.
    void RefreshUI(PromoImageItem* instObj);
    // A new item from the template, invisible (scale 0) and without a picture, appended to the list.
    PromoImageItem* AddItem();
    // Pictures of this opening, and the one on top now (0 for the first shown).
    int PageCount() const { return pageCount; }
    int CurrentPage() const;

private:
    eng::Sequence ShowItems();
    void ShowPageDots();

    int pageCount = 0;
    std::vector<eng::Image*> dots;
};

}  // namespace qirova
