#pragma once
// One seat of the private room's player list: the picture and name of a player who has joined,
// or the empty-seat picture while nobody sits there.
#include <string>

#include "engine/Component.h"
#include "engine/Texture.h"
#include "lobby/PrivateRoomRecords.h"

namespace eng {
class Image;
class Text;
class Node;
}  // namespace eng

namespace qirova {

class privateJoiners : public eng::Component {
public:
    // ---- layout ----
    eng::SpriteRef DefaultSprite;  // the empty seat
    eng::Image* ProfilePic = nullptr;
    eng::Text* PlayerName = nullptr;
    eng::Node* waitingLine = nullptr;  // "Waiting..." of an empty seat; optional

    // ---- state ----
    JoinersItem data;

    void setData(const JoinersItem& item);
    void ResetData();
    bool IsTaken() const { return taken; }

    // The picture of a room's player: the downloaded "profilePic" when there is one, otherwise
    // the avatar for "avatar" (the default picture for an unknown avatar).
    static void ShowPicture(eng::Image* target, const JoinersItem& item, const char* where);

private:
    bool taken = false;
};

}  // namespace qirova
