#pragma once
// The notice popup: the operator's notice, shown after sign-in to wallet-enabled players and from
// the home screen's notice button. Every opening fetches the current text.
#include <memory>
#include <string>

#include "shell/MonoTemplate.h"

namespace eng {
class Node;
class Text;
class ScrollList;
}  // namespace eng

namespace qirova {

class Notice : public MonoTemplate {
public:
    Notice();
    ~Notice() override;

    eng::Text* txtNotice = nullptr;
    eng::Node* card = nullptr;  // what grows when the notice opens
    eng::ScrollList* scroll = nullptr;
    float growTime = 0.2f;

    // Shows the notice with this text, only for a wallet-enabled player.
    void Open(const std::string& noticeMessage);
    // Fetches the notice text.
    void setDataOpen();
    void ResponseOfNoticeDetails(const std::string& packet);
    void CloseWindow();

protected:
    void OnEnable() override;

private:
    void Grow();

    bool opening = false;  // Open() is showing the page and runs the growth itself
    std::shared_ptr<Notice*> self;
};

}  // namespace qirova
