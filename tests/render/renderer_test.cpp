// The draw rules, on small element trees built here: what is opaque, what is
// transparent, the order, the hidden flag, which icon picture shows, and that
// a frame is drawn again exactly when something it shows has changed.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "drawn_tree.h"
#include "renderer.h"

namespace {

using gauge::ElementHeader;
using host::Rgb;
using testing_support::DrawnTree;
using testing_support::Plain;

constexpr Rgb g = 0x101010;  // the background's colour

std::vector<Rgb> Rows(std::initializer_list<std::initializer_list<Rgb>> rows) {
    std::vector<Rgb> out;
    for (const auto& row : rows) out.insert(out.end(), row);
    return out;
}

void ExpectPicture(const host::Canvas& canvas, const std::vector<Rgb>& expected, const char* what) {
    ASSERT_EQ(canvas.pixels.size(), expected.size()) << what;
    for (int y = 0; y < canvas.height; ++y)
        for (int x = 0; x < canvas.width; ++x)
            EXPECT_EQ(canvas.At(x, y), expected[static_cast<std::size_t>(y * canvas.width + x)]) << what << " at (" << x << ", " << y << ")";
}

// background 6 x 4 (black at (2, 1)) > A at (1, 1) > C at (1, 2); then B at (3, 2).
class DrawOrder : public ::testing::Test {
protected:
    void SetUp() override {
        std::vector<Rgb> background(24, g);
        background[1 * 6 + 2] = 0;
        tree.Picture(0x1000, 6, 4, background);
        tree.Picture(0x2000, 3, 2, Rows({{0, 0xA2, 0xA3}, {0xA4, 0xA5, 0xA6}}));
        tree.Picture(0x3000, 1, 1, {0xC0});
        tree.Picture(0x4000, 2, 1, {0xB0, 0xB1});
        tree.Install(&background_.header);
    }

    gauge::StaticImageElement c_ = {.header = {.kind = gauge::kStaticImage, .bitmap_id = 0x3000, .position = {1, 2}}};
    ElementHeader* a_children_[2] = {&c_.header, nullptr};
    gauge::StaticImageElement a_ = {.header = {.kind = gauge::kStaticImage, .bitmap_id = 0x2000, .position = {1, 1}, .children = a_children_}};
    gauge::StaticImageElement b_ = {.header = {.kind = gauge::kStaticImage, .bitmap_id = 0x4000, .position = {3, 2}}};
    ElementHeader* children_[3] = {&a_.header, &b_.header, nullptr};
    gauge::StaticImageElement background_ = {.header = {.kind = gauge::kStaticImage, .bitmap_id = 0x1000, .children = children_, .image_flags = 0x4003}};
    DrawnTree tree;
};

TEST_F(DrawOrder, ElementsBeforeChildrenInArrayOrderAtGaugePositionsBlackTransparentButTheBackground) {
    ASSERT_TRUE(tree.Draw());
    // A's black corner shows the background; A's child C lies at its own gauge
    // position over A; B, drawn after A's subtree, lies over A.
    ExpectPicture(tree.Picture(),
                  Rows({{g, g, g, g, g, g}, {g, g, 0xA2, 0xA3, g, g}, {g, 0xC0, 0xA5, 0xB0, 0xB1, g}, {g, g, g, g, g, g}}),
                  "all shown");
}

TEST_F(DrawOrder, HiddenElementIsLeftOutWithItsSubtreeAndTheOpaqueBackgroundWipesIt) {
    tree.Draw();
    a_.header.image_flags |= gauge::kImageHidden;
    ASSERT_TRUE(tree.Draw());
    // The background's own black pixel at (2, 1) is drawn, not A's old pixel.
    ExpectPicture(tree.Picture(), Rows({{g, g, g, g, g, g}, {g, g, 0, g, g, g}, {g, g, g, 0xB0, 0xB1, g}, {g, g, g, g, g, g}}),
                  "A hidden");
    a_.header.image_flags &= ~gauge::kImageHidden;
    c_.header.image_flags |= gauge::kImageHidden;
    ASSERT_TRUE(tree.Draw());
    EXPECT_EQ(tree.Picture().At(1, 2), 0xA4u) << "C alone hidden: A shows under it";
    EXPECT_EQ(tree.Picture().At(2, 1), 0xA2u);
}

TEST_F(DrawOrder, HiddenBackgroundLeavesTheGaugeBlack) {
    tree.Draw();
    background_.header.image_flags |= gauge::kImageHidden;
    ASSERT_TRUE(tree.Draw());
    ExpectPicture(tree.Picture(), std::vector<Rgb>(24, 0), "background hidden");
}

TEST_F(DrawOrder, PicturesPartlyOffTheGaugeAreClipped) {
    a_.header.position = {-2, -1};  // only A's bottom-right pixel lands, at (0, 0)
    b_.header.position = {5, 3};    // only B's first pixel lands, at (5, 3)
    c_.header.position = {std::numeric_limits<gauge::s32>::max(), std::numeric_limits<gauge::s32>::min()};
    ASSERT_TRUE(tree.Draw());
    ExpectPicture(tree.Picture(), Rows({{0xA6, g, g, g, g, g}, {g, g, 0, g, g, g}, {g, g, g, g, g, g}, {g, g, g, g, g, 0xB0}}), "clipped");
}

// Over a plain black background a picture that covers the gauge may be
// copied as it stands; one that does not must leave black around it.
TEST(BlackBackground, PicturesOverItKeepTheirBlackAndLeaveBlackAround) {
    const Rgb r = 0xFF0000, b = 0x0000FF;
    for (const gauge::PixelPoint at : {gauge::PixelPoint{0, 0}, gauge::PixelPoint{1, 0}, gauge::PixelPoint{-1, 0}}) {
        gauge::IconElement cover = {.header = {.kind = gauge::kIcon, .bitmap_id = 0x2000, .position = at}, .mode = 1, .picture_count = 1};
        gauge::StaticImageElement dot = {.header = {.kind = gauge::kStaticImage, .bitmap_id = 0x3000, .position = {2, 1}}};
        ElementHeader* children[] = {&cover.header, &dot.header, nullptr};
        gauge::StaticImageElement background = {.header = {.kind = gauge::kStaticImage, .bitmap_id = 0x1000, .children = children}};
        DrawnTree tree;
        tree.Picture(0x1000, Plain(3, 2, 0));
        tree.Picture(0x2000, 3, 2, Rows({{r, 0, r}, {0, r, r}}));
        tree.Picture(0x3000, Plain(1, 1, b));
        tree.Install(&background.header);
        tree.placement.picture = host::Canvas(3, 2, 0x777777);  // what an earlier draw might have left
        tree.Draw();
        std::vector<Rgb> expected(6, 0);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x) {
                const int sx = x - at.x;
                if (sx >= 0 && sx < 3) expected[static_cast<std::size_t>(y * 3 + x)] = Rows({{r, 0, r}, {0, r, r}})[static_cast<std::size_t>(y * 3 + sx)];
            }
        expected[5] = b;
        ExpectPicture(tree.Picture(), expected, at.x == 0 ? "covering" : "not covering");
    }
}

TEST(IconPictureIndex, PicksByTheNearestWholeNumberHeldToThePicturesThereAre) {
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    const struct {
        std::uint32_t mode;
        std::size_t count;
        double value;
        int expected;  // -1: nothing drawn
    } cases[] = {
        {0, 2, 0.0, 0},   {0, 2, 1.0, 1},   {0, 2, -1.0, -1}, {0, 2, 0.4, 0},  {0, 2, 0.6, 1},  {0, 2, 7.0, 1},
        {0, 2, -0.4, 0},  {0, 2, -0.5, -1}, {0, 2, nan, -1},  {0, 2, inf, 1},  {0, 2, -inf, -1}, {0, 1, 0.0, 0},
        {0, 1, 1.0, 0},   {0, 1, -1.0, -1}, {0, 3, 2.2, 2},   {1, 2, 1.0, 0},  {1, 2, -1.0, 0}, {2, 2, 0.0, 0},
        {2, 2, 1.0, 0},   {0, 0, 0.0, -1},
    };
    for (const auto& c : cases) {
        const auto index = host::IconPictureIndex(c.mode, c.count, c.value);
        EXPECT_EQ(index ? static_cast<int>(*index) : -1, c.expected) << "mode " << c.mode << ", " << c.count << " pictures, value " << c.value;
    }
}

// The system's icons: a two-picture switch (mode 0) whose second picture is id + 3.
TEST(IconDrawing, ValueZeroShowsTheFirstPictureOneTheSecondMinusOneNothing) {
    gauge::IconElement icon = {.header = {.kind = gauge::kIcon, .bitmap_id = 0x2000, .position = {1, 0}}, .mode = 0, .picture_count = 2};
    ElementHeader* children[] = {&icon.header, nullptr};
    gauge::StaticImageElement background = {.header = {.kind = gauge::kStaticImage, .bitmap_id = 0x1000, .children = children}};
    DrawnTree tree;
    tree.Picture(0x1000, Plain(3, 1, g));
    tree.Picture(0x2000, Plain(1, 1, 0xFF0000));
    tree.Picture(0x2003, Plain(1, 1, 0x00FF00));
    tree.Install(&background.header);
    for (const auto& [value, shown] : {std::pair{0.0, 0xFF0000u}, {1.0, 0x00FF00u}, {-1.0, g}, {0.0, 0xFF0000u}}) {
        tree.SetValue(&icon.header, value);
        tree.Draw();
        EXPECT_EQ(tree.Picture().At(1, 0), shown) << value;
    }
}

// One of each kind, and every input the picture depends on.
class Redraw : public ::testing::Test {
protected:
    void SetUp() override {
        tree.Picture(0x1000, Plain(40, 40, g));
        tree.Picture(0x2000, Plain(2, 2, 0xFF0000));
        tree.Picture(0x2003, Plain(2, 2, 0x00FF00));
        tree.Picture(0x3000, Plain(12, 1, 0xFFFFFF));
        std::vector<Rgb> strip;
        for (int row = 0; row < 20; ++row) strip.insert(strip.end(), 3, static_cast<Rgb>(0x000100 * (row + 1)));
        tree.Picture(0x4000, host::MakeBitmap(3, 20, strip));
        tree.Picture(0x4003, Plain(3, 2, 0));
        tree.Install(&background_.header);
        tree.SetValue(&icon_.header, 0.0);
        tree.SetValue(&needle_.header, 10.0);
        tree.SetValue(&drum_.header, 3.0);
    }

    gauge::IconElement icon_ = {.header = {.kind = gauge::kIcon, .bitmap_id = 0x2000, .position = {1, 1}}, .mode = 0, .picture_count = 2};
    gauge::NonlinearityPoint scale_[2] = {{.x = 30, .y = 20, .value = 0.0}, {.x = 20, .y = 30, .value = 100.0}};
    gauge::NeedleElement needle_ = {.header = {.kind = gauge::kNeedle, .bitmap_id = 0x3000, .position = {20, 20}, .offset = {0, 0}},
                                    .tip = {11, 0},
                                    .scale = scale_,
                                    .scale_size = 2};
    gauge::MovingImageElement drum_ = {
        .header = {.kind = gauge::kMovingImage, .bitmap_id = 0x4000, .position = {5, 30}}, .min_value = 0.0, .max_value = 18.0};
    ElementHeader* children_[4] = {&icon_.header, &needle_.header, &drum_.header, nullptr};
    gauge::StaticImageElement background_ = {.header = {.kind = gauge::kStaticImage, .bitmap_id = 0x1000, .children = children_}};
    DrawnTree tree;
};

TEST_F(Redraw, NothingChangedKeepsThePicture) {
    ASSERT_TRUE(tree.Draw());
    const host::Canvas first = tree.Picture();
    EXPECT_FALSE(tree.Draw());
    tree.SetValue(&icon_.header, 0.2);  // a value that picks the same picture
    EXPECT_FALSE(tree.Draw());
    EXPECT_EQ(tree.Picture().pixels, first.pixels);
}

TEST_F(Redraw, EveryChangeOfWhatShowsIsDrawn) {
    const struct {
        const char* name;
        std::function<void()> change;
    } changes[] = {
        {"icon picture", [&] { tree.SetValue(&icon_.header, 1.0); }},
        {"icon hidden", [&] { icon_.header.image_flags |= gauge::kImageHidden; }},
        {"icon shown again", [&] { icon_.header.image_flags &= ~gauge::kImageHidden; }},
        {"icon not drawn by its value", [&] { tree.SetValue(&icon_.header, -1.0); }},
        {"needle value", [&] { tree.SetValue(&needle_.header, 60.0); }},
        {"needle hidden", [&] { needle_.header.image_flags |= gauge::kImageHidden; }},
        {"drum value", [&] { tree.SetValue(&drum_.header, 4.0); }},
        {"drum moved", [&] { drum_.header.position = {6, 30}; }},
        {"background hidden", [&] { background_.header.image_flags |= gauge::kImageHidden; }},
        {"background shown again", [&] { background_.header.image_flags &= ~gauge::kImageHidden; }},
    };
    tree.Draw();
    for (const auto& c : changes) {
        const host::Canvas before = tree.Picture();
        c.change();
        EXPECT_TRUE(tree.Draw()) << c.name;
        EXPECT_NE(tree.Picture().pixels, before.pixels) << c.name;
        EXPECT_FALSE(tree.Draw()) << c.name << ", drawn twice";
    }
}

TEST_F(Redraw, ANewPictureIsDrawnEvenWithNothingChanged) {
    tree.Draw();
    tree.placement.picture = host::Canvas(40, 40);
    tree.placement.plot_memo.reset();
    EXPECT_TRUE(tree.Draw());
    EXPECT_EQ(tree.Picture().At(1, 1), 0xFF0000u);
}

TEST(ComposePanel, EachGaugeAtItsPanelPositionInPlacingOrder) {
    std::vector<std::unique_ptr<host::GaugePlacement>> placements;
    const auto place = [&](int x, int y, Rgb colour, host::PlacementState state) {
        auto placement = std::make_unique<host::GaugePlacement>();
        placement->at = {x, y};
        placement->state = state;
        placement->picture = host::Canvas(2, 2, colour);
        placements.push_back(std::move(placement));
    };
    place(0, 0, 0x111111, host::PlacementState::kRunning);
    place(1, 1, 0x222222, host::PlacementState::kRunning);  // over the first
    place(3, 0, 0x333333, host::PlacementState::kKilled);   // off the panel
    place(4, 2, 0x444444, host::PlacementState::kRunning);  // partly past the edge
    const host::Canvas panel = host::ComposePanel(placements, 5, 3);
    const Rgb a = 0x111111, b = 0x222222, d = 0x444444;
    ExpectPicture(panel, Rows({{a, a, 0, 0, 0}, {a, b, b, 0, 0}, {0, b, b, 0, d}}), "panel");
}

}  // namespace
