// The window's layers through SDL's software renderer into a surface, the
// target that keeps its picture: drawing only the parts under each change
// leaves the surface as the layers put together from nothing, frame after
// frame, at a whole zoom and below one.
#include <gtest/gtest.h>

#include <SDL.h>

#include <functional>
#include <memory>

#include "viewer_session.h"
#include "window_presenter.h"

namespace {

using testing_support::Session;

// A surface of the window's size with a software renderer drawing into it.
struct Surface {
    explicit Surface(gauge::PixelSize size) {
        surface = SDL_CreateRGBSurfaceWithFormat(0, size.width, size.height, 32, SDL_PIXELFORMAT_RGB888);
        if (surface != nullptr) renderer = SDL_CreateSoftwareRenderer(surface);
    }
    ~Surface() {
        if (renderer != nullptr) SDL_DestroyRenderer(renderer);
        if (surface != nullptr) SDL_FreeSurface(surface);
    }
    host::Canvas Picture() const {
        host::Canvas canvas(surface->w, surface->h);
        for (int y = 0; y < surface->h; ++y) {
            const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(surface->pixels) + y * surface->pitch);
            for (int x = 0; x < surface->w; ++x) canvas.At(x, y) = row[x] & 0xFFFFFF;
        }
        return canvas;
    }
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
};

TEST(WindowPresenter, DrawingOnlyThePartsUnderChangesLeavesTheSurfaceAsTheLayersPutTogether) {
    // The default panel is 420 x 152; the last window leaves it 300 pixels of room.
    const struct {
        int zoom;
        gauge::PixelSize window;  // empty: as the zoom asks
    } cases[] = {{2, {}}, {3, {}}, {2, {300 + host::SidebarWidth(2), 700}}};
    for (const auto& c : cases) {
        const int zoom = c.zoom;
        Session session({}, host::ReadPanelFile(testing_support::SourcePath("panels/default/panel.cfg")), zoom);
        if (c.window.width > 0) session.screen->Resize(c.window);
        Surface target(session.screen->WindowSize());
        ASSERT_NE(target.renderer, nullptr) << SDL_GetError();
        host::WindowPresenter presenter(target.renderer);
        const auto handle = [&] { return session.WindowPoint(session.Gauge("Zul_Gear_Handle"), 30, 70); };
        const struct {
            const char* what;
            std::function<void()> act;
        } steps[] = {
            {"the first frame", [] {}},
            {"frames of the approach", [&] { session.Frames(20); }},
            {"the handle clicked and the gear travelling", [&] {
                 session.screen->MouseDown(handle().x, handle().y);
                 session.Frames(18 * 5);
             }},
            {"night", [&] { session.screen->Key(host::ViewerKey::kChar, 'l'); }},
            {"outlines on", [&] { session.screen->Key(host::ViewerKey::kChar, 'o'); }},
            {"inspecting over the handle", [&] {
                 session.screen->Key(host::ViewerKey::kChar, 'i');
                 session.screen->MouseMove(handle().x, handle().y);
             }},
            {"frames under the outlines", [&] { session.Frames(6); }},
            {"outlines and inspector off", [&] {
                 session.screen->Key(host::ViewerKey::kChar, 'o');
                 session.screen->Key(host::ViewerKey::kChar, 'i');
             }},
            {"a jump along the profile", [&] {
                 session.screen->Key(host::ViewerKey::kChar, 'f');
                 session.Frames(1);
             }},
        };
        bool partial = false;
        for (const auto& step : steps) {
            step.act();
            const host::WindowLayers& layers = session.screen->Layers();
            partial = partial || (!layers.rearranged && layers.Changed());
            presenter.Present(layers);
            ASSERT_TRUE(testing_support::SamePicture(target.Picture(), host::FlattenLayers(layers))) << "zoom " << zoom << ", after " << step.what;
        }
        EXPECT_TRUE(partial) << "zoom " << zoom << ": no frame changed only in parts";
    }
}

}  // namespace
