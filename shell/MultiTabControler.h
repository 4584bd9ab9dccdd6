#pragma once
// A tab strip: buttons that each open one page, with the active button highlighted.
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"

namespace eng {
class Node;
class Button;
class Text;
}  // namespace eng

namespace qirova {

struct TabListComponent {
    int position = 0;               // the tab number
    eng::Node* item = nullptr;      // the page, or the tab's button
    eng::Node* selectBg = nullptr;  // highlight behind the active tab's button
};

class MultiTabControler : public eng::Component {
public:
    std::vector<TabListComponent> tabListComponents;  // pages
    std::vector<TabListComponent> tabButtons;
    int startingTab = 0;
    eng::Color activeTabColor = eng::Color::Hex(0x1F2937);
    eng::Color inActiveTabColor = eng::Color::Hex(0xB8B5D6);
    bool OpenedFromExternal = false;

    void ResetTabs();
    void ChangeTabTo(int tabNumber);
    void OpenTab(int index);
    virtual void ActiveTabButton(int index);
    void OpenTabsWithSpecificTab(int tabNumber);
    void OpenTabWithButtonDisabled(const std::vector<int>& tabs);

    int CurrentTab() const { return currentTab; }
    static eng::Button* ButtonOf(const TabListComponent& tab);
    static eng::Text* LabelOf(const TabListComponent& tab);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    int currentTab = -1;
};

}  // namespace qirova
