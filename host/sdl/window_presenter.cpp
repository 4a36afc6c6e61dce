#include "window_presenter.h"

#include <string>

#include "host_error.h"

namespace host {

WindowPresenter::~WindowPresenter() {
    for (Texture& texture : textures_)
        if (texture.texture != nullptr) SDL_DestroyTexture(texture.texture);
}

void WindowPresenter::Upload(Texture& texture, const WindowLayer& layer, const PixelBox& box) {
    const Canvas& picture = *layer.picture;
    const PixelBox part = Intersection(box, {0, 0, picture.width, picture.height});
    if (part.Empty()) return;
    const SDL_Rect rect{part.left, part.top, part.Width(), part.Height()};
    if (!layer.blended) {
        // The host's pixels are 0x00RRGGBB, the texture's format as it stands.
        SDL_UpdateTexture(texture.texture, &rect, picture.Row(part.top) + part.left, picture.width * static_cast<int>(sizeof(Rgb)));
        return;
    }
    staging_.resize(static_cast<std::size_t>(part.Width()) * static_cast<std::size_t>(part.Height()));
    std::uint32_t* out = staging_.data();
    for (int y = part.top; y < part.bottom; ++y)
        for (int x = part.left; x < part.right; ++x) {
            const Rgb pixel = picture.Row(y)[x];
            *out++ = IsClear(pixel) ? 0u : (pixel | 0xFF000000u);
        }
    SDL_UpdateTexture(texture.texture, &rect, staging_.data(), part.Width() * 4);
}

bool WindowPresenter::Present(const WindowLayers& layers, bool force) {
    if (!force && !layers.Changed() && textures_.size() == layers.layers.size()) return false;
    for (std::size_t i = layers.layers.size(); i < textures_.size(); ++i)
        if (textures_[i].texture != nullptr) SDL_DestroyTexture(textures_[i].texture);
    textures_.resize(layers.layers.size());
    for (std::size_t i = 0; i < layers.layers.size(); ++i) {
        const WindowLayer& layer = layers.layers[i];
        Texture& texture = textures_[i];
        if (layer.picture == nullptr || layer.picture->width <= 0 || layer.picture->height <= 0) continue;
        const bool remade = texture.texture == nullptr || texture.width != layer.picture->width || texture.height != layer.picture->height ||
                            texture.blended != layer.blended;
        if (remade) {
            if (texture.texture != nullptr) SDL_DestroyTexture(texture.texture);
            texture = {.texture = SDL_CreateTexture(renderer_, layer.blended ? SDL_PIXELFORMAT_ARGB8888 : SDL_PIXELFORMAT_RGB888,
                                                    SDL_TEXTUREACCESS_STATIC, layer.picture->width, layer.picture->height),
                       .width = layer.picture->width,
                       .height = layer.picture->height,
                       .blended = layer.blended};
            if (texture.texture == nullptr) throw HostError(std::string("cannot draw into the window (") + SDL_GetError() + ")");
            SDL_SetTextureScaleMode(texture.texture, SDL_ScaleModeNearest);
            SDL_SetTextureBlendMode(texture.texture, layer.blended ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
            Upload(texture, layer, {0, 0, texture.width, texture.height});
        } else {
            for (const PixelBox& box : layer.changed) Upload(texture, layer, box);
        }
    }
    SDL_SetRenderDrawColor(renderer_, static_cast<Uint8>(layers.background >> 16), static_cast<Uint8>(layers.background >> 8),
                           static_cast<Uint8>(layers.background), 255);
    SDL_RenderClear(renderer_);
    for (std::size_t i = 0; i < layers.layers.size(); ++i) {
        const WindowLayer& layer = layers.layers[i];
        if (textures_[i].texture == nullptr) continue;
        const SDL_Rect shown{layer.shown.left, layer.shown.top, layer.shown.Width(), layer.shown.Height()};
        SDL_RenderCopy(renderer_, textures_[i].texture, nullptr, &shown);
    }
    SDL_RenderPresent(renderer_);
    return true;
}

}  // namespace host
