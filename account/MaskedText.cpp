/*
 * Rebuilds the bullet form of an input field's value on each late update and writes it to the
 * visible text only when the two differ.
 */
#include "account/MaskedText.h"

#include <cmath>
#include <string>

#include "engine/InputField.h"
#include "engine/Scene.h"
#include "engine/Text.h"

namespace qirova {

std::string MaskedText::Mask(const std::string& value) {
    std::string out;
    for (unsigned char c : value) {
        // UTF-8 continuation bytes are skipped, so a three-byte character yields one bullet.
        if ((c & 0xC0) == 0x80) continue;
        if (!out.empty()) out += ' ';
        out += kBullet;
    }
    return out;
}

void MaskedText::LateUpdate() {
    if (!field || !shown) return;
    std::string text = Mask(field->GetText());
    if (field->IsFocused() && std::fmod(GetScene().Time(), 1.0) < 0.5) text += text.empty() ? "|" : " |";
    if (text != shown->GetText()) shown->SetText(text);
}

}  // namespace qirova
