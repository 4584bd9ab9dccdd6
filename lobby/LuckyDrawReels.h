#pragma once
// What the three reel panels of the opponent search share: their columns, the one speed all of
// them move at, whether they spin, the player's own picture and name, and how a joined player's
// picture is shown.
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Texture.h"
#include "lobby/SearchRecords.h"

namespace eng {
class Image;
class Text;
class Node;
}  // namespace eng

namespace qirova {

class SlotReel;

class LuckyDrawReels : public eng::Component {
public:
    static constexpr float kSpinSpeed = 2;
    static constexpr double kStartWait = 0.1;
    static constexpr double kStopDelay = 0.5;
    static constexpr double kStopStagger = 0.5;

    std::vector<SlotReel*> reels;  // columns, in seat order of the opponents
    eng::Image* UserImage = nullptr;
    eng::Text* myUserNameTxt = nullptr;

    float MovementSpeed() const { return _movementSpeed; }
    void SetMovementSpeed(float value) { _movementSpeed = value; }
    bool IsReelSpinning() const { return _isReelSpinning; }
    void SetIsReelSpinning(bool value) { _isReelSpinning = value; }

    // Starts the spin (0.2 s after the search shows the panel).
    virtual void OnSpinButtonTap() = 0;
    // Shows the joined players and stops their columns; each "startTimer" brings its list.
    virtual void setOpponantData(const std::vector<Joinersusers>& joiners) = 0;
    // Hides the panel unless its columns spin.
    void OnWinOkButtonTap();

    // The frame an opponent's picture sits in: two levels above the picture.
    static eng::Node* FrameOf(const eng::Image* picture);

protected:
    static bool IsOwnEntry(const Joinersusers& entry);
    // A picture of the player's own, other than the default one.
    static bool HasOwnPicture(const Joinersusers& entry);
    static std::string ShownName(const std::string& name);
    // The avatar picture of an index; null (logged) outside the list.
    static eng::SpriteRef AvatarPicture(int index);
    // Downloads the player's picture from the asset origin into `target`, or shows the avatar.
    static void ShowPlayerPicture(eng::Image* target, const Joinersusers& entry);
    // Starts the given columns: every column after kStartWait.
    void StartColumns(size_t count);

    float _movementSpeed = 0;
    bool _isReelSpinning = false;
};

}  // namespace qirova
