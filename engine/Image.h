#pragma once
// A picture or a flat colour filling the node's rectangle; optionally nine-sliced or
// radially filled, and optionally a target for pointer hits.
#include <functional>

#include "engine/Component.h"
#include "engine/Texture.h"

namespace eng {

class Image : public Component {
public:
    enum class Type { Simple, Sliced, Filled };
    enum class FillMethod { Radial360, Horizontal, Vertical };
    enum class Origin { Bottom, Right, Top, Left };

    Image() = default;
    explicit Image(Color c) : color(c) {}
    Image(SpriteRef s, Color c = Color::White()) : sprite(std::move(s)), color(c) {}

    void SetSprite(SpriteRef s) { sprite = std::move(s); }
    const SpriteRef& GetSprite() const { return sprite; }
    void SetColor(Color c) { color = c; }
    Color GetColor() const { return color; }
    void SetFillAmount(float f);
    float FillAmount() const { return fillAmount; }

    // Pointer hits land here only when raycastTarget is on and the filter (if any) agrees.
    bool AcceptsHit(Vec2 canvasPoint) const {
        return raycastTarget && (!raycastFilter || raycastFilter(canvasPoint));
    }

    SpriteRef sprite;
    Color color = Color::White();
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    Origin fillOrigin = Origin::Top;
    bool fillClockwise = true;
    bool preserveAspect = false;
    bool raycastTarget = true;
    std::function<bool(Vec2)> raycastFilter;

    void Draw(DrawContext& ctx) override;
    bool DrawsSomething() const override { return true; }

private:
    float fillAmount = 1.0f;
};

}  // namespace eng
