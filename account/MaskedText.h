#pragma once
// Shows an input field's value as bullets (U+2022), with the caret while the field has the focus.
// The field writes its plain value into a hidden text; this component draws the visible one.
#include <string>

#include "engine/Component.h"

namespace eng {
class InputField;
class Text;
}  // namespace eng

namespace qirova {

class MaskedText : public eng::Component {
public:
    static constexpr const char* kBullet = "\xE2\x80\xA2";
    eng::InputField* field = nullptr;
    eng::Text* shown = nullptr;

    // The masked form of a value: one bullet per character, spaced apart.
    static std::string Mask(const std::string& value);

protected:
    void OnEnable() override { LateUpdate(); }
    void LateUpdate() override;
};

}  // namespace qirova
