/*
 * Makes the pointer shapes once, keeps them by cursor number and switches SDL's pointer when the
 * number changes. The two vertical arrows are drawn pixel by pixel and the others come from the
 * system. The object owns all the cursors and frees them when it is destroyed.
 */
#include "sdl_cursors.h"

#include <cstdlib>

namespace host {
namespace {

constexpr int kSide = 24;

// A vertical arrow, white with a black rim; `up` points it to the top.
SDL_Cursor* MakeArrow(bool up) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kSide, kSide, 32, SDL_PIXELFORMAT_ARGB8888);
    if (surface == nullptr) return nullptr;
    auto* pixels = static_cast<Uint32*>(surface->pixels);
    const int pitch = surface->pitch / 4;
    const auto inside = [](int x, int y) {
        // Head: rows 1 to 10 widening by one each side per row; shaft: columns 9 to 14 from row 10 to 22.
        if (y >= 1 && y <= 10 && std::abs(x - 12) <= y) return true;
        return y > 10 && y <= 22 && x >= 9 && x <= 14;
    };
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            // The down arrow is the up arrow read from the bottom row.
            const int shape_y = up ? y : kSide - 1 - y;
            Uint32 colour = 0;
            if (inside(x, shape_y)) colour = 0xFFFFFFFF;
            else if (inside(x - 1, shape_y) || inside(x + 1, shape_y) || inside(x, shape_y - 1) || inside(x, shape_y + 1)) colour = 0xFF000000;
            pixels[y * pitch + x] = colour;
        }
    // The hot spot sits on the tip: shape row 1, which is window row 22 when flipped. SDL copies
    // the pixels, so the surface can go.
    SDL_Cursor* cursor = SDL_CreateColorCursor(surface, 12, up ? 1 : kSide - 2);
    SDL_FreeSurface(surface);
    return cursor;
}

}  // namespace

SdlCursors::SdlCursors() {
    arrow_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
    cursors_[1] = MakeArrow(true);
    cursors_[2] = MakeArrow(false);
    cursors_[5] = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
}

SdlCursors::~SdlCursors() {
    for (auto& [id, cursor] : cursors_)
        if (cursor) SDL_FreeCursor(cursor);
    if (arrow_) SDL_FreeCursor(arrow_);
}

// A shape that could not be made falls back to the plain arrow, which may itself be null.
SDL_Cursor* SdlCursors::For(int cursor) const {
    const auto found = cursors_.find(cursor);
    return found != cursors_.end() && found->second ? found->second : arrow_;
}

void SdlCursors::Show(int cursor) {
    if (cursor == showing_) return;
    // Set before the shape is known, so a number without a usable shape is not tried again on each
    // call.
    showing_ = cursor;
    if (SDL_Cursor* shape = For(cursor)) SDL_SetCursor(shape);
}

}  // namespace host
