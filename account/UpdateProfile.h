#pragma once
// The profile editor: the display name and the avatar, and a picture to preview. The avatar chosen
// here stays a choice until the server has saved it; closing the editor or a refused save leaves
// the signed-in record as it was. One instance only.
#include <memory>
#include <string>
#include <vector>

#include "engine/Event.h"
#include "engine/Texture.h"
#include "shell/MonoTemplate.h"

namespace eng {
class Image;
class InputField;
class Node;
}  // namespace eng

namespace qirova {

class UpdateProfile : public MonoTemplate {
public:
    static inline UpdateProfile* instance = nullptr;

    UpdateProfile();
    ~UpdateProfile() override;

    // ---- layout ----
    eng::InputField* inPlayerName = nullptr;
    eng::InputField* inEmailName = nullptr;
    eng::InputField* inPlayerPhone = nullptr;    // read-only
    std::vector<eng::Node*> SelectedAvatarTabs;  // one mark per avatar, in avatar order
    eng::Image* UploadedImage = nullptr;         // the preview of a picked picture
    eng::Node* UploadedImageclose = nullptr;     // its remove button
    eng::Node* uploadImgIcon = nullptr;          // the preview's placeholder
    eng::InputField* inPicturePath = nullptr;    // a picture file typed by path

    // ---- state ----
    eng::SpriteRef sp;
    eng::TexturePtr texture;
    std::string strPlayerName;
    std::string strPlayerEmail;
    int selectedAvatar = 0;
    std::string imageBase64String;
    bool isProfile = false;
    bool isAvtar = false;  // an avatar was chosen in this visit

    void Reset();
    void ProfileImageSet(int id);
    void BrowseImg(eng::SpriteRef picture);
    // Previews the picture at a path (typed or dropped) through the platform's image picker; a
    // refusal is told to the player and changes nothing.
    void PickPicture(const std::string& path);
    void PickTypedPicture();
    void UploadedImageCloseButtonTap();
    void SelectButtonTap();
    void CloseWindow();

    bool IsWaiting() const { return waiting; }
    // The avatar whose mark is shown; -1 when none is.
    int MarkedAvatar() const;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void ShowMark(int id);
    void ShowPlaceholder();
    void ResponseOfUpdateProfile(const std::string& name, const std::string& packet);

    bool waiting = false;
    bool duplicate = false;
    eng::Subscription dropped;
    std::shared_ptr<UpdateProfile*> self;
};

}  // namespace qirova
