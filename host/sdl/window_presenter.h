// Shows a window's layers through an SDL renderer: each layer is kept as a
// texture at its picture's size, only the parts of it that changed are
// uploaded, and the renderer scales each into its rectangle by whole pixels
// (nearest), so that no pixel of the zoomed window is worked out on the host's
// side. A frame where nothing changed draws nothing. The renderer may be a
// window's or a software one drawing into a surface; where the target keeps
// what was drawn into it (a software renderer's surface), only the parts of
// the window under a change are drawn again, else the whole window is.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "window_layers.h"

namespace host {

class WindowPresenter {
public:
    explicit WindowPresenter(SDL_Renderer* renderer);
    ~WindowPresenter();
    WindowPresenter(const WindowPresenter&) = delete;
    WindowPresenter& operator=(const WindowPresenter&) = delete;

    // Uploads what changed and draws the window anew when anything did or
    // when `force` (the window system lost what it showed); returns whether it drew.
    // Throws HostError when the renderer cannot make a texture.
    bool Present(const WindowLayers& layers, bool force = false);

private:
    struct Texture {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
        bool blended = false;
        bool scaled_here = false;  // not zoomed by a whole number: scaled on the host's side, so that a click lands where it is seen
        Canvas scaled;             // then its picture at the size it is shown
    };
    void Upload(Texture& texture, const WindowLayer& layer, const PixelBox& box);
    // The window pixels that show a part of a layer, widened so that on every
    // layer they cover they begin and end on whole pixels of its picture; empty
    // when a layer is not zoomed by a whole number, to draw the whole window.
    PixelBox WindowPart(const WindowLayers& layers, std::size_t layer, const PixelBox& part) const;
    void DrawPart(const WindowLayers& layers, const PixelBox& part);

    SDL_Renderer* renderer_;
    bool target_keeps_ = false;  // the target holds what was drawn into it from one frame to the next
    std::vector<Texture> textures_;
    std::vector<std::uint32_t> staging_;  // a blended layer's pixels with their alpha
};

}  // namespace host
