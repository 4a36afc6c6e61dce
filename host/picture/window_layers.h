// What a window shows, as layers for the window system to put together: each
// a picture at its own size, shown scaled into a rectangle of the window, with
// the parts of the picture that changed since the window last showed it. A
// window system that keeps each layer as a texture uploads only those parts
// and scales on its own side; with nothing changed it need draw nothing.
#pragma once

#include <vector>

#include "canvas.h"
#include "pixel_box.h"

namespace host {

struct WindowLayer {
    const Canvas* picture = nullptr;
    PixelBox shown;                // window pixels the picture fills
    std::vector<PixelBox> changed; // of the picture, since the last frame; all of it the first time
    bool blended = false;          // clear pixels (kClear) show what lies below
};

struct WindowLayers {
    int width = 0, height = 0;     // of the window
    Rgb background = 0;            // where no layer lies
    std::vector<WindowLayer> layers;  // the first lowest
    bool rearranged = false;       // the layers, their sizes or where they lie changed: all is drawn anew

    bool Changed() const {
        if (rearranged) return true;
        for (const WindowLayer& layer : layers)
            if (!layer.changed.empty()) return true;
        return false;
    }
};

// A picture scaled to `width` x `height` by repeating or leaving out pixels:
// window pixel (x, y) shows picture pixel (x * w / width, y * h / height),
// rounded down, as the viewer maps a click back onto the panel.
Canvas ScaleNearest(const Canvas& picture, int width, int height);

// The layers put together on the host's side, each picture scaled to its
// rectangle by repeating pixels, as a window system's nearest-pixel scaling does.
Canvas FlattenLayers(const WindowLayers& layers);

}  // namespace host
