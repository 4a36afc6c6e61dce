// The pointer shapes the viewer shows for the cursor numbers mouse areas ask
// for: 1 an arrow pointing up (raise), 2 one pointing down (lower), 5 a hand
// (toggle); a plain arrow for every other number and outside the areas.
#pragma once

#include <SDL.h>

#include <map>

namespace host {

class SdlCursors {
public:
    SdlCursors();
    ~SdlCursors();
    SdlCursors(const SdlCursors&) = delete;
    SdlCursors& operator=(const SdlCursors&) = delete;

    // Shows the shape for `cursor` unless it is showing already.
    void Show(int cursor);
    int Showing() const { return showing_; }

private:
    SDL_Cursor* For(int cursor) const;

    std::map<int, SDL_Cursor*> cursors_;
    SDL_Cursor* arrow_ = nullptr;
    int showing_ = -1000;
};

}  // namespace host
