// The window's layers: a window system that keeps each layer and takes from
// the screen only the parts said to have changed shows what the screen shows,
// frame after frame, whatever the user does; the side bar painted part by part
// is the side bar painted whole; and a frame where nothing changed changes no
// part of any layer.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "scratch_folder.h"
#include "viewer_session.h"

namespace {

using testing_support::Session;

// The layers as a window system keeps them: copied whole when they are
// rearranged, else only in their changed parts.
class KeptWindow {
public:
    // Takes a frame's layers; returns how many of their pixels it copied.
    long long Take(const host::WindowLayers& layers) {
        long long copied = 0;
        if (layers.rearranged || kept_.size() != layers.layers.size()) kept_.assign(layers.layers.size(), host::Canvas());
        for (std::size_t i = 0; i < layers.layers.size(); ++i) {
            const host::Canvas& picture = *layers.layers[i].picture;
            host::Canvas& kept = kept_[i];
            if (kept.width != picture.width || kept.height != picture.height) {
                EXPECT_TRUE(layers.rearranged) << "layer " << i << " changed its size unannounced";
                kept = host::Canvas(picture.width, picture.height, 0x123456);
            }
            for (const host::PixelBox& box : layers.layers[i].changed) {
                const host::PixelBox part = host::Intersection(box, {0, 0, picture.width, picture.height});
                for (int y = part.top; y < part.bottom; ++y)
                    std::copy(picture.Row(y) + part.left, picture.Row(y) + part.right, kept.Row(y) + part.left);
                copied += part.Area();
            }
        }
        return copied;
    }
    // Whether every layer kept is its picture now.
    ::testing::AssertionResult Shows(const host::WindowLayers& layers) const {
        for (std::size_t i = 0; i < layers.layers.size(); ++i)
            if (auto same = testing_support::SamePicture(kept_[i], *layers.layers[i].picture); !same) return same << " (layer " << i << ")";
        return ::testing::AssertionSuccess();
    }

private:
    std::vector<host::Canvas> kept_;
};

TEST(ViewerLayers, AWindowThatTakesOnlyTheChangedPartsShowsWhatTheScreenShowsWhateverIsDone) {
    testing_support::ScratchFolder folder("viewer-layers");
    Session session(folder / "session.txt");
    KeptWindow window;
    const auto handle = [&] { return session.WindowPoint(session.Gauge("Zul_Gear_Handle"), 30, 70); };
    const auto switch1 = [&] { return session.WindowPoint(session.Gauge("Qarv.Lumo.Lights"), 25, 26); };
    const struct {
        const char* what;
        std::function<void()> act;
    } steps[] = {
        {"the first frame", [] {}},
        {"frames of the approach", [&] { session.Frames(30); }},
        {"the gear handle clicked", [&] { session.screen->MouseDown(handle().x, handle().y); }},
        {"the gear travelling", [&] { session.Frames(18 * 5); }},
        {"a light switched on", [&] { session.screen->MouseDown(switch1().x, switch1().y); }},
        {"night", [&] { session.screen->Key(host::ViewerKey::kChar, 'l'); }},
        {"a failure", [&] { session.host.Fail(1); }},
        {"outlines on", [&] { session.screen->Key(host::ViewerKey::kChar, 'o'); }},
        {"inspecting", [&] { session.screen->Key(host::ViewerKey::kChar, 'i'); }},
        {"the pointer over the handle", [&] { session.screen->MouseMove(handle().x, handle().y); }},
        {"the pointer over a switch", [&] { session.screen->MouseMove(switch1().x, switch1().y); }},
        {"frames while inspecting", [&] { session.Frames(9); }},
        {"outlines and inspector off", [&] {
             session.screen->Key(host::ViewerKey::kChar, 'o');
             session.screen->Key(host::ViewerKey::kChar, 'i');
         }},
        {"a warning", [&] { session.host.on_warning("a warning to show"); }},
        {"VOR1 typed in", [&] {
             session.SelectVariable("vor1");
             session.Type("113.90");
         }},
        {"the gauges installed again", [&] { session.screen->Key(host::ViewerKey::kChar, 'k'); }},
        {"the help shown", [&] { session.screen->Key(host::ViewerKey::kChar, 'h'); }},
        {"the window resized", [&] { session.screen->Resize({1500, 700}); }},
        {"frames in the new size", [&] { session.Frames(12); }},
        {"the event log hidden", [&] { session.screen->Key(host::ViewerKey::kChar, 'e'); }},
        {"a jump along the profile", [&] { session.screen->Key(host::ViewerKey::kChar, 'f'); }},
        {"a frame after it", [&] { session.Frames(1); }},
    };
    for (const auto& step : steps) {
        step.act();
        const host::WindowLayers& layers = session.screen->Layers();
        window.Take(layers);
        ASSERT_TRUE(window.Shows(layers)) << "after " << step.what;
    }
}

TEST(ViewerLayers, TheSideBarPaintedPartByPartIsTheSideBarPaintedWhole) {
    testing_support::ScratchFolder folder("viewer-layers");
    Session session({});
    for (int i = 0; i < 40; ++i) {
        session.screen->Frame();
        session.screen->Layers();
    }
    session.screen->Key(host::ViewerKey::kChar, ' ');
    const host::Canvas part_by_part = *session.screen->Layers().layers.back().picture;
    // Another size and back: the side bar is painted whole.
    const gauge::PixelSize size = session.screen->WindowSize();
    session.screen->Resize({size.width + 10, size.height});
    session.screen->Layers();
    session.screen->Resize(size);
    const host::WindowLayers& layers = session.screen->Layers();
    ASSERT_TRUE(layers.rearranged);
    EXPECT_TRUE(part_by_part.pixels == layers.layers.back().picture->pixels);
}

TEST(ViewerLayers, AFrameWhereNothingChangedChangesNoPartOfAnyLayer) {
    Session session({});
    session.screen->Key(host::ViewerKey::kChar, ' ');
    KeptWindow window;
    EXPECT_GT(window.Take(session.screen->Layers()), 0) << "the first look at the layers takes them whole";
    EXPECT_FALSE(session.screen->Layers().Changed());
    EXPECT_EQ(window.Take(session.screen->Layers()), 0);
    // A step changes the panel where the gauges moved, not all of it.
    session.screen->Key(host::ViewerKey::kChar, '.');
    const host::WindowLayers& stepped = session.screen->Layers();
    EXPECT_TRUE(stepped.Changed());
    EXPECT_FALSE(stepped.rearranged);
    long long panel = 0;
    for (const host::PixelBox& box : stepped.layers.front().changed) panel += box.Area();
    const host::Canvas& picture = *stepped.layers.front().picture;
    EXPECT_LT(panel, static_cast<long long>(picture.width) * picture.height);
}

}  // namespace
