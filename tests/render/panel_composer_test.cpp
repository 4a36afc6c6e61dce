// A panel composed only where it changed, frame after frame, against the same
// panel composed from nothing: over long random runs of what changes a panel
// (flight, clicks, night, failures, gauges moved, resized, reordered, taken
// off and put back, the window's picture and placeholders), the kept picture
// is the same pixel for pixel, and every pixel that changed lies in a box the
// composer gave; composed by the plain code, the wide kernels or the widest, the same.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <tuple>

#include "module_paths.h"
#include "panel_composer.h"
#include "panel_host.h"
#include "renderer.h"
#include "sim_model.h"
#include "vector_kernels.h"

namespace {

using host::Rgb;

// A window picture with a grain, so that a pixel laid in the wrong place shows.
host::Bitmap GrainedPicture(int width, int height, unsigned seed) {
    std::minstd_rand random(seed);
    std::vector<Rgb> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels[static_cast<std::size_t>(y * width + x)] = static_cast<Rgb>(((x * 255 / width) << 16) | ((y * 255 / height) << 8) | (random() & 0x3F));
    return host::MakeBitmap(width, height, std::move(pixels));
}

class KeptComposition : public ::testing::TestWithParam<unsigned> {
protected:
    void SetUp() override {
        model_.Start();
        // Overlapping, in both orders, scaled down, up and not at all.
        Put("Gear.gau", {10, 10}, {57, 131});
        Put("Qarv.Lumo.Ralt.gau", {50, 30}, {96, 96});
        Put("kivo-set.gau", {120, 100}, {});
        Put("Qarv.Lumo.Lights.gau", {0, 160}, {298, 75});
        Put("Qarv.Lumo.Ralt.gau", {260, 0}, {});
        Put("Gear.gau", {380, 120}, {98, 225});
        scene_ = {.size = {440, 260}, .background = 0x203040, .picture = &picture_, .placeholders = {}, .window = {}};
    }

    void Put(const char* module, gauge::PixelPoint at, gauge::PixelSize size) {
        host::GaugePlacement& placed = host_.Place(host_.Load(testing_support::ModulePath(module)), "", at);
        placed.shown_size = size;
    }

    host::GaugePlacement& Any(std::minstd_rand& random) { return *host_.Placements()[random() % host_.Placements().size()]; }

    host::PanelHost host_{host::DrawGauge};
    host::SimModel model_{host_};
    host::Bitmap picture_ = GrainedPicture(440, 260, 1);
    host::Bitmap other_picture_ = GrainedPicture(440, 260, 2);
    host::PanelScene scene_;
};

TEST_P(KeptComposition, EqualsAFreshCompositionAndItsBoxesHoldEveryChange) {
    std::minstd_rand random(GetParam());
    const struct {
        const char* name;
        std::function<void()> act;
    } changes[] = {
        {"fly", [&] { model_.Advance(0.5 + static_cast<double>(random() % 40)); }},
        {"nothing", [] {}},
        {"click", [&] { host_.Click(static_cast<int>(random() % 440), static_cast<int>(random() % 260)); }},
        {"altitude", [&] { host_.Variables().SetFloat(host::sim::kAltitude, static_cast<double>(random() % 3000)); }},
        {"units", [&] { model_.SetUnitsMetres(random() % 2 == 0); }},
        {"night", [&] { host_.SetNight(!host_.Conditions().night); }},
        {"fail", [&] { host_.Conditions().failed.empty() ? host_.Fail(host::kInstrumentPowerKey) : host_.Repair(host::kInstrumentPowerKey); }},
        {"move", [&] { Any(random).at = {static_cast<int>(random() % 460) - 20, static_cast<int>(random() % 280) - 20}; }},
        {"resize", [&] { Any(random).shown_size = random() % 3 == 0 ? gauge::PixelSize{} : gauge::PixelSize{20 + static_cast<int>(random() % 150), 20 + static_cast<int>(random() % 150)}; }},
        {"reorder", [&] { host_.MoveTo(Any(random), random() % host_.Placements().size()); }},
        {"take off", [&] {
             host::GaugePlacement& gauge = Any(random);
             if (host_.Placements().size() > 2) host_.Kill(gauge);
         }},
        {"put back", [&] { Put(random() % 2 ? "Gear.gau" : "Qarv.Lumo.Ralt.gau", {static_cast<int>(random() % 400), static_cast<int>(random() % 200)}, {}); }},
        {"picture", [&] { scene_.picture = scene_.picture == &picture_ ? &other_picture_ : &picture_; }},
        {"placeholder", [&] {
             if (scene_.placeholders.empty()) scene_.placeholders.push_back({.label = "Missing!Gauge", .at = {200, 40}, .size = {90, 70}});
             else scene_.placeholders.clear();
         }},
    };
    host::PanelComposer kept;
    host_.RunFrame();
    kept.Compose(host_.Placements(), scene_, host_.Conditions());
    host::Canvas before = kept.Picture();
    for (int step = 0; step < 120; ++step) {
        const auto& change = changes[random() % std::size(changes)];
        change.act();
        for (const auto& placement : host_.Placements())
            if (!placement->Live() && host_.Placements().size() > 2) {
                host_.Remove(*placement);
                break;
            }
        host_.RunFrame();
        // Each gauge's picture is clear outside the part the renderer says may hold ink, which the composer relies on.
        for (const auto& placement : host_.Placements()) {
            const host::PixelBox ink = host::PictureChangeSince(*placement, 0).ink;
            const host::Canvas& picture = placement->picture;
            for (int y = 0; y < picture.height; ++y)
                for (int x = 0; x < picture.width; ++x)
                    if (!ink.Holds({x, y, x + 1, y + 1})) {
                        ASSERT_TRUE(host::IsClear(picture.At(x, y))) << "step " << step << ": " << change.name << ": " << placement->module->FileName() << " at " << x << ", " << y;
                    }
        }
        const std::vector<host::PixelBox> boxes = kept.Compose(host_.Placements(), scene_, host_.Conditions());
        const host::Canvas fresh = host::ComposePanel(host_.Placements(), scene_, host_.Conditions());
        const host::Canvas& now = kept.Picture();
        ASSERT_EQ(now.pixels, fresh.pixels) << "step " << step << ": " << change.name;
        // The 256-bit kernels, where the processor has the widest too, and the plain code, where it has the wide
        // kernels, give the same picture.
        using Switch = void (*)(bool);
        for (const auto& [kernels, present, allow] : {std::tuple{"the 256-bit kernels", host::WidestKernels(), Switch{host::AllowWidestKernels}},
                                                      std::tuple{"the plain code", host::WideKernels(), Switch{host::AllowWideKernels}}}) {
            if (!present) continue;
            allow(false);
            const host::Canvas other = host::ComposePanel(host_.Placements(), scene_, host_.Conditions());
            allow(true);
            ASSERT_EQ(other.pixels, fresh.pixels) << "step " << step << ": " << change.name << ", composed by " << kernels;
        }
        for (int y = 0; y < now.height; ++y)
            for (int x = 0; x < now.width; ++x) {
                if (now.At(x, y) == before.At(x, y)) continue;
                const bool told = std::any_of(boxes.begin(), boxes.end(), [&](const host::PixelBox& box) { return box.Holds({x, y, x + 1, y + 1}); });
                ASSERT_TRUE(told) << "step " << step << ": " << change.name << ": pixel " << x << ", " << y << " changed outside every box";
            }
        before = now;
    }
}

INSTANTIATE_TEST_SUITE_P(Runs, KeptComposition, ::testing::Values(1u, 2u, 3u, 4u), [](const auto& test) { return "seed" + std::to_string(test.param); });

// Frames in which nothing changes compose nothing, and one needle that moves composes little of the panel.
TEST_F(KeptComposition, AnUnchangedFrameComposesNothingAndAMovingNeedleOnlyItsPart) {
    host::PanelComposer kept;
    host_.RunFrame();
    kept.Compose(host_.Placements(), scene_, host_.Conditions());
    host_.RunFrame();
    EXPECT_TRUE(kept.Compose(host_.Placements(), scene_, host_.Conditions()).empty());
    host_.Variables().SetFloat(host::sim::kAltitude, host_.Variables().Float(host::sim::kAltitude) + 150.0);
    host_.RunFrame();
    const std::vector<host::PixelBox> boxes = kept.Compose(host_.Placements(), scene_, host_.Conditions());
    ASSERT_FALSE(boxes.empty());
    long long area = 0;
    for (const host::PixelBox& box : boxes) area += box.Area();
    EXPECT_LT(area, 2 * 96 * 96 + 128 * 128) << "at most the altimeters, not the panel";
    kept.Invalidate();
    const std::vector<host::PixelBox> all = kept.Compose(host_.Placements(), scene_, host_.Conditions());
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all.front(), (host::PixelBox{0, 0, 440, 260}));
}

}  // namespace
