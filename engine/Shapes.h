#pragma once
// Anti-aliased shapes rasterised on the CPU into textures, for art drawn by code.
#include <functional>
#include <vector>

#include "engine/Texture.h"

namespace eng {

// A canvas of RGBA pixels with "over" blending and coverage-based anti-aliasing.
class PixelCanvas {
public:
    PixelCanvas(int width, int height);
    int Width() const { return width; }
    int Height() const { return height; }

    // Paints every pixel whose centre-sampled signed distance (negative inside) is given by
    // sdf(x, y) in pixel units; colour may vary per pixel.
    void FillSdf(const std::function<float(float, float)>& sdf,
                 const std::function<Color(float, float)>& color);
    void FillSdf(const std::function<float(float, float)>& sdf, Color color);

    void FillRoundedRect(Rect r, float radius, Color c);
    void FillRoundedRectGradient(Rect r, float radius, Color top, Color bottom);
    void StrokeRoundedRect(Rect r, float radius, float width, Color c);
    void FillCircle(Vec2 centre, float radius, Color c);
    void StrokeCircle(Vec2 centre, float radius, float width, Color c);
    void FillPolygon(const std::vector<Vec2>& points, Color c);
    void FillStar(Vec2 centre, float outer, float inner, int points, float rotationDeg, Color c);
    void FillRect(Rect r, Color c);
    void VerticalGradient(Color top, Color bottom);

    TexturePtr ToTexture() const;
    SpriteRef ToSprite(float sliceBorder = 0, std::string name = {}, float pixelsPerUnit = 1.0f) const;

private:
    void Blend(int x, int y, Color c, float coverage);
    int width, height;
    std::vector<float> rgba;  // premultiplied, 0..1
};

// Signed distance helpers (pixel units, negative inside).
float SdRoundedRect(float px, float py, Rect r, float radius);
// A rounded box centred at c with half extents half, turned by angle (radians).
float SdTurnedBox(float px, float py, Vec2 c, Vec2 half, float angle, float radius);
float SdCircle(float px, float py, Vec2 c, float radius);
float SdPolygon(float px, float py, const std::vector<Vec2>& points);

}  // namespace eng
