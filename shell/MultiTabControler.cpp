/*
 * Keeps one page visible and one button highlighted by comparing the position of each entry with
 * the chosen tab number. Buttons and pages are separate lists matched by that number, not by their
 * place in the vector. Enabling the strip wires the buttons and then opens the starting tab,
 * unless a caller has already chosen another.
 */
#include "shell/MultiTabControler.h"

#include <algorithm>

#include "engine/Button.h"
#include "engine/Node.h"
#include "engine/Text.h"

namespace qirova {

eng::Button* MultiTabControler::ButtonOf(const TabListComponent& tab) {
    return tab.item ? tab.item->GetComponent<eng::Button>() : nullptr;
}

eng::Text* MultiTabControler::LabelOf(const TabListComponent& tab) {
    return tab.item ? tab.item->GetComponentInChildren<eng::Text>() : nullptr;
}

void MultiTabControler::OnEnable() {
    for (const TabListComponent& tab : tabButtons) {
        eng::Button* b = ButtonOf(tab);
        if (!b) continue;
        b->RemoveAllListeners();
        // The listener takes a copy of the number, so it doesn't depend on the list entry staying
        // where it is.
        int position = tab.position;
        b->AddListener([this, position] { ChangeTabTo(position); });
    }
    ResetTabs();
}

void MultiTabControler::OnDisable() {
    // The outside choice lasts until the strip is disabled; the next ordinary enable begins at
    // startingTab again.
    OpenedFromExternal = false;
}

void MultiTabControler::ResetTabs() {
    if (!OpenedFromExternal) ChangeTabTo(startingTab);
}

void MultiTabControler::ChangeTabTo(int tabNumber) {
    OpenTab(tabNumber);
    ActiveTabButton(tabNumber);
}

void MultiTabControler::OpenTab(int index) {
    // Stored even when no page has this number; in that case all the pages are hidden.
    currentTab = index;
    for (const TabListComponent& page : tabListComponents)
        if (page.item) page.item->SetActive(page.position == index);
}

void MultiTabControler::ActiveTabButton(int index) {
    for (const TabListComponent& tab : tabButtons) {
        bool active = tab.position == index;
        if (tab.selectBg) tab.selectBg->SetActive(active);
        if (eng::Text* label = LabelOf(tab)) {
            eng::Color c = active ? activeTabColor : inActiveTabColor;
            eng::Button* b = ButtonOf(tab);
            // a disabled tab keeps its label at half alpha
            if (b && !b->interactable) c.a = 128;
            label->color = c;
        }
    }
}

void MultiTabControler::OpenTabsWithSpecificTab(int tabNumber) {
    // Must be set before SetActive, which can run OnEnable and through it ResetTabs; otherwise the
    // starting tab would replace the requested one.
    OpenedFromExternal = true;
    ChangeTabTo(tabNumber);
    GetNode().SetActive(true);
}

void MultiTabControler::OpenTabWithButtonDisabled(const std::vector<int>& tabs) {
    for (const TabListComponent& tab : tabButtons) {
        bool disabled = std::find(tabs.begin(), tabs.end(), tab.position) != tabs.end();
        if (eng::Button* b = ButtonOf(tab)) b->interactable = !disabled;
        if (eng::Text* label = LabelOf(tab)) label->color.a = disabled ? 128 : 255;
    }
    // Opens the first button in list order that is still usable: with tabs 0, 1 and 2 and 0
    // disabled, tab 1 opens. If none is usable, the current page stays.
    for (const TabListComponent& tab : tabButtons) {
        eng::Button* b = ButtonOf(tab);
        if (b && b->interactable) {
            ChangeTabTo(tab.position);
            break;
        }
    }
}

}  // namespace qirova
