/*
 * Draws a stack of picture layers into an SDL window, redoing as little as it can. Present first
 * works out which window parts the changed boxes touch, then brings one texture per layer up to
 * date, and last redraws either those parts or the whole window. Partial drawing relies on the
 * window keeping its last frame and on each layer being enlarged by a whole factor. Layers without
 * such a factor are scaled here into a picture of their own, and the whole window is drawn again.
 */
#include "window_presenter.h"

#include <string>

#include "host_error.h"

namespace host {

namespace {

// A layer's window pixels per picture pixel each way, when both are the same whole number; else 0.
int WholeZoom(const WindowLayer& layer) {
    const Canvas& picture = *layer.picture;
    if (picture.width <= 0 || picture.height <= 0 || layer.shown.Width() % picture.width != 0) return 0;
    const int zoom = layer.shown.Width() / picture.width;
    // A 100 x 50 picture shown at 200 x 150 has a zoom of 2 by its width, but 150 is not 2 * 50,
    // so the answer is 0.
    return layer.shown.Height() == zoom * picture.height ? zoom : 0;
}

SDL_Rect RectOf(const PixelBox& box) { return {box.left, box.top, box.Width(), box.Height()}; }

}  // namespace

WindowPresenter::WindowPresenter(SDL_Renderer* renderer) : renderer_(renderer) {
    SDL_RendererInfo info{};
    // SDL does not promise that a frame's pixels survive SDL_RenderPresent. Partial drawing is
    // therefore kept to the software renderer, and if the query fails the whole window is drawn
    // each time.
    target_keeps_ = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

WindowPresenter::~WindowPresenter() {
    for (Texture& texture : textures_)
        if (texture.texture != nullptr) SDL_DestroyTexture(texture.texture);
}

// Copies one box of a layer's picture into its texture. The box is in the pixels of the picture
// being uploaded, which is the scaled copy for a layer scaled here.
void WindowPresenter::Upload(Texture& texture, const WindowLayer& layer, const PixelBox& box) {
    const Canvas& picture = texture.scaled_here ? texture.scaled : *layer.picture;
    const PixelBox part = Intersection(box, {0, 0, picture.width, picture.height});
    if (part.Empty()) return;
    const SDL_Rect rect = RectOf(part);
    // An unblended box goes straight from the picture, with the full picture row as the pitch so
    // that SDL steps over the pixels outside the box.
    if (!layer.blended) {
        // The host's pixels are 0x00RRGGBB, the texture's format as it stands.
        SDL_UpdateTexture(texture.texture, &rect, picture.Row(part.top) + part.left, picture.width * static_cast<int>(sizeof(Rgb)));
        return;
    }
    staging_.resize(static_cast<std::size_t>(part.Width()) * static_cast<std::size_t>(part.Height()));
    std::uint32_t* out = staging_.data();
    for (int y = part.top; y < part.bottom; ++y)
        for (int x = part.left; x < part.right; ++x) {
            // Blending needs an alpha the host's pixels lack: clear ones become fully transparent
            // and the rest fully opaque.
            const Rgb pixel = picture.Row(y)[x];
            *out++ = IsClear(pixel) ? 0u : (pixel | 0xFF000000u);
        }
    SDL_UpdateTexture(texture.texture, &rect, staging_.data(), part.Width() * 4);
}

// Maps a changed box of one layer to the window area to redraw. An empty result for a box that is
// not empty makes Present draw everything, which is what happens when any layer lacks a whole
// zoom.
PixelBox WindowPresenter::WindowPart(const WindowLayers& layers, std::size_t index, const PixelBox& part) const {
    const WindowLayer& layer = layers.layers[index];
    const int zoom = WholeZoom(layer);
    if (zoom == 0) return {};
    PixelBox window{layer.shown.left + part.left * zoom, layer.shown.top + part.top * zoom, layer.shown.left + part.right * zoom,
                    layer.shown.top + part.bottom * zoom};
    for (const WindowLayer& other : layers.layers) {
        const int z = WholeZoom(other);
        if (z == 0) return {};
        if (!window.Overlaps(other.shown) || z == 1) continue;
        // Out to the next whole pixels of this layer's picture, within it.
        const auto down = [z](int offset) { return offset / z * z; };
        const auto up = [z](int offset) { return (offset + z - 1) / z * z; };
        const PixelBox inside = Intersection(window, other.shown);
        // DrawPart divides by the zoom to find its source pixels, so the edges are moved outward
        // to this layer's pixel grid. With the layer at 10 and a zoom of 3, a window span of 15 to
        // 20 has offsets 5 to 10, which widen to 3 and 12, giving 13 to 22.
        const PixelBox widened{other.shown.left + down(inside.left - other.shown.left), other.shown.top + down(inside.top - other.shown.top),
                               other.shown.left + up(inside.right - other.shown.left), other.shown.top + up(inside.bottom - other.shown.top)};
        window = Union(window, widened);
    }
    return Intersection(window, {0, 0, layers.width, layers.height});
}

void WindowPresenter::DrawPart(const WindowLayers& layers, const PixelBox& part) {
    const SDL_Rect whole = RectOf(part);
    // Clears the part with the draw colour Present set beforehand, since blended layers would
    // otherwise mix with the old frame.
    SDL_RenderFillRect(renderer_, &whole);
    for (std::size_t i = 0; i < layers.layers.size(); ++i) {
        const WindowLayer& layer = layers.layers[i];
        const PixelBox on = Intersection(part, layer.shown);
        if (textures_[i].texture == nullptr || on.Empty()) continue;
        const int zoom = WholeZoom(layer);
        // The zoom is not 0 here: WindowPart yields a part only when every layer has a whole zoom.
        const SDL_Rect from{(on.left - layer.shown.left) / zoom, (on.top - layer.shown.top) / zoom, on.Width() / zoom, on.Height() / zoom};
        const SDL_Rect to = RectOf(on);
        SDL_RenderCopy(renderer_, textures_[i].texture, &from, &to);
    }
}

// Returns false when nothing changed and nothing was drawn. Changed boxes are read twice, once for
// the window parts and once for the uploads, so they must stay the same during the call.
bool WindowPresenter::Present(const WindowLayers& layers, bool force) {
    if (!force && !layers.Changed() && textures_.size() == layers.layers.size()) return false;
    // A different number of layers also forces a full draw, and this keeps the loop below from
    // indexing textures_ when its size does not match.
    const bool whole = force || layers.rearranged || !target_keeps_ || textures_.size() != layers.layers.size();
    // The window parts to draw again, found before the layers' textures take the changes.
    std::vector<PixelBox> parts;
    bool all = whole;
    for (std::size_t i = 0; i < layers.layers.size() && !all; ++i) {
        if (layers.layers[i].picture == nullptr) continue;
        const Texture& texture = textures_[i];
        // A missing texture or one of another size will be made anew below, and then its whole
        // area has to be drawn.
        if (texture.texture == nullptr || texture.width != layers.layers[i].picture->width || texture.height != layers.layers[i].picture->height) all = true;
        for (const PixelBox& box : layers.layers[i].changed) {
            const PixelBox part = WindowPart(layers, i, Intersection(box, {0, 0, texture.width, texture.height}));
            if (part.Empty() && !box.Empty()) all = true;
            else if (!part.Empty()) parts.push_back(part);
        }
    }
    // The list holds plain SDL handles, so the surplus textures are destroyed before resize drops
    // them.
    for (std::size_t i = layers.layers.size(); i < textures_.size(); ++i)
        if (textures_[i].texture != nullptr) SDL_DestroyTexture(textures_[i].texture);
    textures_.resize(layers.layers.size());
    for (std::size_t i = 0; i < layers.layers.size(); ++i) {
        const WindowLayer& layer = layers.layers[i];
        Texture& texture = textures_[i];
        if (layer.picture == nullptr || layer.picture->width <= 0 || layer.picture->height <= 0 || layer.shown.Empty()) continue;
        // Below one window pixel a picture pixel, or by a fraction, the renderer's sampling would not be the click's.
        const bool scaled_here = WholeZoom(layer) == 0;
        const int width = scaled_here ? layer.shown.Width() : layer.picture->width, height = scaled_here ? layer.shown.Height() : layer.picture->height;
        // Size, pixel format and blending are settled when a texture is made, so a change in any
        // of them calls for a new one.
        const bool remade = texture.texture == nullptr || texture.width != width || texture.height != height || texture.blended != layer.blended ||
                            texture.scaled_here != scaled_here;
        if (scaled_here && (remade || !layer.changed.empty())) texture.scaled = ScaleNearest(*layer.picture, width, height);
        if (remade) {
            if (texture.texture != nullptr) SDL_DestroyTexture(texture.texture);
            // The scaled picture is taken out first because the assignment below replaces the
            // whole record, and Upload needs it right after.
            Canvas scaled = std::move(texture.scaled);
            texture = {.texture = SDL_CreateTexture(renderer_, layer.blended ? SDL_PIXELFORMAT_ARGB8888 : SDL_PIXELFORMAT_RGB888,
                                                    SDL_TEXTUREACCESS_STATIC, width, height),
                       .width = width,
                       .height = height,
                       .blended = layer.blended,
                       .scaled_here = scaled_here,
                       .scaled = std::move(scaled)};
            // The record holds a null texture at this point, so the destructor passes over it and
            // a later Present would try to make it again.
            if (texture.texture == nullptr) throw HostError(std::string("cannot draw into the window (") + SDL_GetError() + ")");
            SDL_SetTextureScaleMode(texture.texture, SDL_ScaleModeNearest);
            SDL_SetTextureBlendMode(texture.texture, layer.blended ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
            Upload(texture, layer, {0, 0, texture.width, texture.height});
        } else if (scaled_here) {
            // The changed boxes count the source picture's pixels, not those of the scaled copy,
            // so the copy is uploaded whole.
            if (!layer.changed.empty()) Upload(texture, layer, {0, 0, width, height});
        } else {
            for (const PixelBox& box : layer.changed) Upload(texture, layer, box);
        }
    }
    // The casts keep the low eight bits of each shift: 0x102030 gives red 16, green 32 and blue
    // 48. DrawPart's fill and the clear below both use this colour.
    SDL_SetRenderDrawColor(renderer_, static_cast<Uint8>(layers.background >> 16), static_cast<Uint8>(layers.background >> 8),
                           static_cast<Uint8>(layers.background), 255);
    if (all) {
        SDL_RenderClear(renderer_);
        // Layers are drawn in list order, so a later one covers an earlier one; DrawPart keeps the
        // same order.
        for (std::size_t i = 0; i < layers.layers.size(); ++i) {
            const WindowLayer& layer = layers.layers[i];
            if (textures_[i].texture == nullptr) continue;
            const SDL_Rect shown = RectOf(layer.shown);
            SDL_RenderCopy(renderer_, textures_[i].texture, nullptr, &shown);
        }
    } else {
        for (const PixelBox& part : parts) DrawPart(layers, part);
    }
    SDL_RenderPresent(renderer_);
    return true;
}

}  // namespace host
