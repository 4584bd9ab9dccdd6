#include "shell/Loader.h"

#include <cmath>

#include "engine/Image.h"
#include "engine/Node.h"
#include "engine/Text.h"

namespace qirova {

void Loader::OnEnable() {
    GetNode().SetAsLastSibling();
}

void Loader::OnDisable() {
    if (Message) Message->SetText("");
}

void Loader::Update() {
    if (!loader) return;
    eng::Node& spinner = loader->GetNode();
    // positive z turns anticlockwise, so clockwise is negative
    spinner.localRotation.z = std::fmod(spinner.localRotation.z - loadingSpeed * DeltaTime(), 360.0f);
}

}  // namespace qirova
