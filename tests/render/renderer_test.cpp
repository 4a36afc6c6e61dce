// The draw rules, on small element trees built here: what is opaque, what is
// transparent, the order, the hidden flag, which icon picture shows, and that
// a frame is drawn again exactly when something it shows has changed.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <tuple>

#include "drawn_tree.h"
#include "night_light.h"
#include "renderer.h"

namespace {

using gauge::ElementHeader;
using host::Rgb;
using testing_support::DrawnTree;
using testing_support::Plain;

constexpr Rgb g = 0x101010;  // the background's colour
constexpr std::uint32_t kKeyed = host::kImageBlackTransparent;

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

    gauge::StaticImageElement c_ = {.header = {.kind = gauge::kStaticImage, .bitmap_id = 0x3000, .position = {1, 2}, .image_flags = kKeyed}};
    ElementHeader* a_children_[2] = {&c_.header, nullptr};
    gauge::StaticImageElement a_ = {
        .header = {.kind = gauge::kStaticImage, .bitmap_id = 0x2000, .position = {1, 1}, .children = a_children_, .image_flags = kKeyed}};
    gauge::StaticImageElement b_ = {.header = {.kind = gauge::kStaticImage, .bitmap_id = 0x4000, .position = {3, 2}, .image_flags = kKeyed}};
    ElementHeader* children_[3] = {&a_.header, &b_.header, nullptr};
    // The frequency setter's flags: an opaque background.
    gauge::StaticImageElement background_ = {.header = {.kind = gauge::kStaticImage, .bitmap_id = 0x1000, .children = children_, .image_flags = 0x2}};
    DrawnTree tree;
};

TEST_F(DrawOrder, ElementsBeforeChildrenInArrayOrderAtGaugePositionsTheirBlackTransparent) {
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

TEST_F(DrawOrder, HiddenBackgroundLeavesTheGaugeClear) {
    tree.Draw();
    background_.header.image_flags |= gauge::kImageHidden;
    ASSERT_TRUE(tree.Draw());
    ExpectPicture(tree.Picture(), std::vector<Rgb>(24, host::kClear), "background hidden");
}

// With bit 0x1 the background's own black is clear as well (the altimeter, the
// gear handle, the switches): the panel shows there, and through its children's black.
TEST_F(DrawOrder, ABackgroundWithTransparentBlackLeavesItClear) {
    background_.header.image_flags = 0x4001;
    ASSERT_TRUE(tree.Draw());
    ExpectPicture(tree.Picture(),
                  Rows({{g, g, g, g, g, g}, {g, g, 0xA2, 0xA3, g, g}, {g, 0xC0, 0xA5, 0xB0, 0xB1, g}, {g, g, g, g, g, g}}), "all shown");
    a_.header.image_flags |= gauge::kImageHidden;
    ASSERT_TRUE(tree.Draw());
    EXPECT_EQ(tree.Picture().At(2, 1), host::kClear);
    EXPECT_EQ(tree.Picture().At(1, 1), g);
}

TEST_F(DrawOrder, PicturesPartlyOffTheGaugeAreClipped) {
    a_.header.position = {-2, -1};  // only A's bottom-right pixel lands, at (0, 0)
    b_.header.position = {5, 3};    // only B's first pixel lands, at (5, 3)
    c_.header.position = {std::numeric_limits<gauge::s32>::max(), std::numeric_limits<gauge::s32>::min()};
    ASSERT_TRUE(tree.Draw());
    ExpectPicture(tree.Picture(), Rows({{0xA6, g, g, g, g, g}, {g, g, 0, g, g, g}, {g, g, g, g, g, g}, {g, g, g, g, g, 0xB0}}), "clipped");
}

// Over a plain background a picture that covers the gauge may be copied in
// one pass; one that does not must leave the ground around it. An opaque
// black background is black ground, a transparent one clear ground.
TEST(PlainBackground, PicturesOverItKeepTheGroundForTheirBlackAndAroundThem) {
    const Rgb r = 0xFF0000, b = 0x0000FF;
    for (const std::uint32_t background_flags : {0u, 0x4001u})
        for (const gauge::PixelPoint at : {gauge::PixelPoint{0, 0}, gauge::PixelPoint{1, 0}, gauge::PixelPoint{-1, 0}}) {
            gauge::IconElement cover = {.header = {.kind = gauge::kIcon, .bitmap_id = 0x2000, .position = at, .image_flags = kKeyed}, .mode = 1, .picture_count = 1};
            gauge::StaticImageElement dot = {.header = {.kind = gauge::kStaticImage, .bitmap_id = 0x3000, .position = {2, 1}, .image_flags = kKeyed}};
            ElementHeader* children[] = {&cover.header, &dot.header, nullptr};
            gauge::StaticImageElement background = {
                .header = {.kind = gauge::kStaticImage, .bitmap_id = 0x1000, .children = children, .image_flags = background_flags}};
            DrawnTree tree;
            tree.Picture(0x1000, Plain(3, 2, 0));
            tree.Picture(0x2000, 3, 2, Rows({{r, 0, r}, {0, r, r}}));
            tree.Picture(0x3000, Plain(1, 1, b));
            tree.Install(&background.header);
            tree.placement.picture = host::Canvas(3, 2, 0x777777);  // what an earlier draw might have left
            tree.Draw();
            const Rgb ground = background_flags & kKeyed ? host::kClear : 0;
            std::vector<Rgb> expected(6, ground);
            for (int y = 0; y < 2; ++y)
                for (int x = 0; x < 3; ++x) {
                    const int sx = x - at.x;
                    const Rgb own = sx >= 0 && sx < 3 ? Rows({{r, 0, r}, {0, r, r}})[static_cast<std::size_t>(y * 3 + sx)] : 0;
                    if (own != 0) expected[static_cast<std::size_t>(y * 3 + x)] = own;
                }
            expected[5] = b;
            ExpectPicture(tree.Picture(), expected, at.x == 0 ? "covering" : "not covering");
        }
}

// Bit 0x1 of each element decides whether its pure black shows what lies
// below; without it the element is opaque, whatever its kind.
TEST(ImageFlags, BlackIsTransparentWithBitOneAndOpaqueWithout) {
    const Rgb w = 0xFFFFFF;
    for (const std::uint32_t flags : {0x1u, 0x0u, 0x4003u, 0x2u}) {
        const bool keyed = (flags & 0x1) != 0;
        gauge::IconElement icon = {.header = {.kind = gauge::kIcon, .bitmap_id = 0x2000, .position = {0, 0}, .image_flags = flags}, .mode = 1, .picture_count = 1};
        gauge::NonlinearityPoint scale[2] = {{.x = 9, .y = 1, .value = 0.0}, {.x = 9, .y = 9, .value = 1.0}};
        gauge::NeedleElement needle = {.header = {.kind = gauge::kNeedle, .bitmap_id = 0x3000, .position = {1, 1}, .image_flags = flags},
                                       .tip = {2, 0}, .scale = scale, .scale_size = 2};
        gauge::MovingImageElement drum = {.header = {.kind = gauge::kMovingImage, .bitmap_id = 0x4000, .position = {6, 6}, .image_flags = flags},
                                          .min_value = 0.0, .max_value = 1.0};
        ElementHeader* children[] = {&icon.header, &needle.header, &drum.header, nullptr};
        gauge::StaticImageElement background = {.header = {.kind = gauge::kStaticImage, .bitmap_id = 0x1000, .children = children, .image_flags = 0x2}};
        DrawnTree tree;
        tree.Picture(0x1000, Plain(10, 10, g));
        tree.Picture(0x2000, 2, 1, {0, w});                 // icon at (0, 0): black, white
        tree.Picture(0x3000, 3, 1, {0, 0, w});              // needle pointing right from (1, 1): black, black, white
        tree.Picture(0x4000, 2, 2, {w, 0, 0, w});           // strip: its top window shows w, black
        tree.Picture(0x4003, Plain(2, 1, 0));               // the drum's window
        tree.Install(&background.header);
        tree.SetValue(&needle.header, 0.0);
        tree.SetValue(&drum.header, 0.0);
        tree.Draw();
        const Rgb black = keyed ? g : 0;
        const auto name = "flags " + std::to_string(flags);
        EXPECT_EQ(tree.Picture().At(0, 0), black) << name << ": icon";
        EXPECT_EQ(tree.Picture().At(1, 0), w) << name << ": icon";
        EXPECT_EQ(tree.Picture().At(2, 1), black) << name << ": needle";
        EXPECT_EQ(tree.Picture().At(3, 1), w) << name << ": needle";
        EXPECT_EQ(tree.Picture().At(6, 6), w) << name << ": drum";
        EXPECT_EQ(tree.Picture().At(7, 6), black) << name << ": drum";
        EXPECT_EQ(tree.Picture().At(4, 1), g) << name << ": past the needle's picture";
    }
}

// At night every element without bit 0x4 is drawn in its night colours, a lit
// one at full brightness; the picture is drawn anew when the light changes.
TEST(NightLight, UnlitElementsAreDimmedLitOnesKeepTheirColours) {
    const Rgb red = 0xFF0606, grey = 0x808080;
    gauge::StaticImageElement lit = {.header = {.kind = gauge::kStaticImage, .bitmap_id = 0x2000, .position = {0, 0}, .image_flags = 0x7}};
    gauge::StaticImageElement unlit = {.header = {.kind = gauge::kStaticImage, .bitmap_id = 0x3000, .position = {1, 0}, .image_flags = 0x4003}};
    ElementHeader* children[] = {&lit.header, &unlit.header, nullptr};
    gauge::StaticImageElement background = {.header = {.kind = gauge::kStaticImage, .bitmap_id = 0x1000, .children = children, .image_flags = 0x2}};
    DrawnTree tree;
    tree.Picture(0x1000, Plain(3, 1, grey));
    tree.Picture(0x2000, Plain(1, 1, red));
    tree.Picture(0x3000, Plain(1, 1, red));
    tree.Install(&background.header);
    ASSERT_TRUE(tree.Draw());
    ExpectPicture(tree.Picture(), {red, red, grey}, "day");
    const host::PanelConditions night{.night = true, .failed = {}};
    ASSERT_TRUE(host::DrawGauge(tree.placement, night));
    ExpectPicture(tree.Picture(), {red, host::NightColour(red), host::NightColour(grey)}, "night");
    EXPECT_FALSE(host::DrawGauge(tree.placement, night));
    ASSERT_TRUE(tree.Draw());
    ExpectPicture(tree.Picture(), {red, red, grey}, "day again");
}

TEST(NightLight, DimsEveryChannelButLeavesNoColourBlackAndClearClear) {
    EXPECT_EQ(host::NightColour(0xFFFFFF), 0x4D4D4Du);
    EXPECT_EQ(host::NightColour(0x010000), 0x010000u) << "a colour must not turn into transparent black";
    EXPECT_EQ(host::NightColour(0), 0u);
    EXPECT_EQ(host::NightColour(host::kClear), host::kClear);
}

// An element whose failure list holds a failed key with action 3 is not drawn,
// nor anything below it; action 0 and actions without a meaning change nothing.
TEST(Failures, AnUndrawnElementIsLeftOutWithItsSubtreeOtherActionsDrawOn) {
    const Rgb a = 0xAA0000, c = 0x00CC00, g2 = 0x202020;
    for (const auto& [key, action, drawn] : {std::tuple{1u, 3u, false}, {1u, 0u, true}, {1u, 2u, true}, {1u, 9u, true}, {5u, 3u, true}}) {
        gauge::FailureRecord failures[3] = {{key, action}, {0, 0}, {0, 0}};
        gauge::StaticImageElement child = {.header = {.kind = gauge::kStaticImage, .bitmap_id = 0x3000, .position = {1, 0}, .image_flags = kKeyed}};
        ElementHeader* grand[] = {&child.header, nullptr};
        gauge::StaticImageElement element = {
            .header = {.kind = gauge::kStaticImage, .bitmap_id = 0x2000, .position = {0, 0}, .children = grand, .failures = failures, .image_flags = kKeyed}};
        ElementHeader* children[] = {&element.header, nullptr};
        gauge::StaticImageElement background = {.header = {.kind = gauge::kStaticImage, .bitmap_id = 0x1000, .children = children, .image_flags = 0x2}};
        DrawnTree tree;
        tree.Picture(0x1000, Plain(2, 1, g2));
        tree.Picture(0x2000, Plain(1, 1, a));
        tree.Picture(0x3000, Plain(1, 1, c));
        tree.Install(&background.header);
        ASSERT_EQ(tree.placement.elements[1].failures.size(), 1u);
        const auto name = "record (" + std::to_string(key) + ", " + std::to_string(action) + ")";
        ASSERT_TRUE(host::DrawGauge(tree.placement, {.night = false, .failed = {1}}));
        ExpectPicture(tree.Picture(), drawn ? std::vector<Rgb>{a, c} : std::vector<Rgb>{g2, g2}, name.c_str());
        tree.Draw();  // repaired
        ExpectPicture(tree.Picture(), {a, c}, (name + ", repaired").c_str());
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

// Each draw tells what part of the picture it may have changed: no pixel
// outside changes, from one draw or from several since an earlier one; and
// where it may hold ink: every pixel outside is clear.
TEST_F(Redraw, EachRedrawTellsThePartOfThePictureItMayHaveChanged) {
    std::minstd_rand random(3);
    const std::function<void()> changes[] = {
        [&] { tree.SetValue(&icon_.header, static_cast<double>(random() % 3) - 1.0); },
        [&] { tree.SetValue(&needle_.header, static_cast<double>(random() % 120)); },
        [&] { tree.SetValue(&drum_.header, static_cast<double>(random() % 19)); },
        [&] { drum_.header.position = {static_cast<int>(random() % 40) - 2, static_cast<int>(random() % 40) - 2}; },
        [&] { needle_.header.image_flags ^= gauge::kImageHidden; },
        [&] { icon_.header.image_flags ^= kKeyed; },
        [&] { background_.header.image_flags ^= gauge::kImageHidden; },
    };
    tree.Draw();
    std::vector<std::pair<std::uint64_t, host::Canvas>> earlier{{host::PictureChangeSince(tree.placement, 0).revision, tree.Picture()}};
    for (int step = 0; step < 200; ++step) {
        changes[random() % std::size(changes)]();
        const bool drawn = tree.Draw();
        const std::uint64_t now = host::PictureChangeSince(tree.placement, 0).revision;
        EXPECT_EQ(now != earlier.back().first, drawn) << "step " << step << ": a new revision exactly when drawn anew";
        EXPECT_TRUE(host::PictureChangeSince(tree.placement, now).box.Empty()) << "step " << step;
        // Outside the part told to hold ink, the picture is clear.
        const host::PixelBox ink = host::PictureChangeSince(tree.placement, now).ink;
        for (int y = 0; y < tree.Picture().height; ++y)
            for (int x = 0; x < tree.Picture().width; ++x)
                if (!ink.Holds({x, y, x + 1, y + 1})) {
                    ASSERT_TRUE(host::IsClear(tree.Picture().At(x, y))) << "step " << step << " at " << x << ", " << y;
                }
        // Against the last picture and a few before it, while the draws since are kept.
        for (std::size_t back = 1; back <= std::min<std::size_t>(earlier.size(), 5); ++back) {
            const auto& [revision, picture] = earlier[earlier.size() - back];
            const host::PixelBox box = host::PictureChangeSince(tree.placement, revision).box;
            for (int y = 0; y < picture.height; ++y)
                for (int x = 0; x < picture.width; ++x)
                    if (!box.Holds({x, y, x + 1, y + 1})) {
                        ASSERT_EQ(tree.Picture().At(x, y), picture.At(x, y)) << "step " << step << " at " << x << ", " << y;
                    }
        }
        if (drawn) earlier.emplace_back(now, tree.Picture());
    }
    // Past the draws kept, and for a picture the renderer never drew, all of it.
    const host::PixelBox whole{0, 0, 40, 40};
    EXPECT_EQ(host::PictureChangeSince(tree.placement, earlier.front().first).box, whole);
    host::GaugePlacement undrawn;
    undrawn.picture = host::Canvas(7, 5);
    EXPECT_EQ(host::PictureChangeSince(undrawn, 0).box, (host::PixelBox{0, 0, 7, 5}));
}

TEST_F(Redraw, ANewPictureIsDrawnEvenWithNothingChanged) {
    tree.Draw();
    tree.placement.picture = host::Canvas(40, 40);
    tree.placement.plot_memo.reset();
    EXPECT_TRUE(tree.Draw());
    EXPECT_EQ(tree.Picture().At(1, 1), 0xFF0000u);
}

TEST(ComposePanel, EachGaugeAtItsPanelPositionInPlacingOrderItsClearPixelsShowingThePanel) {
    std::vector<std::unique_ptr<host::GaugePlacement>> placements;
    const auto place = [&](int x, int y, Rgb colour, host::PlacementState state, int window = 0) {
        auto placement = std::make_unique<host::GaugePlacement>();
        placement->at = {x, y};
        placement->state = state;
        placement->window = window;
        placement->picture = host::Canvas(2, 2, colour);
        placements.push_back(std::move(placement));
        return placements.back().get();
    };
    place(0, 0, 0x111111, host::PlacementState::kRunning);
    place(1, 1, 0x222222, host::PlacementState::kRunning)->picture.At(1, 0) = host::kClear;  // over the first, clear at one pixel
    place(3, 0, 0x333333, host::PlacementState::kKilled);   // off the panel
    place(4, 2, 0x444444, host::PlacementState::kRunning);  // partly past the edge
    place(2, 0, 0x555555, host::PlacementState::kRunning, 1);  // on another window
    const Rgb a = 0x111111, b = 0x222222, d = 0x444444, e = 0x555555, p = 0x0A0B0C;
    const host::PanelScene scene{.size = {5, 3}, .background = p, .picture = nullptr, .placeholders = {}, .window = 0};
    ExpectPicture(host::ComposePanel(placements, scene), Rows({{a, a, p, p, p}, {a, b, p, p, p}, {p, b, b, p, d}}), "window 0");
    host::PanelScene every = scene;
    every.window.reset();
    ExpectPicture(host::ComposePanel(placements, every), Rows({{a, a, e, e, p}, {a, b, e, e, p}, {p, b, b, p, d}}), "every window");
}

// The window's picture is its canvas: under the gauges, and at night dimmed
// with everything not lit, while a lit gauge pixel keeps its colour.
TEST(ComposePanel, TheWindowsPictureLiesUnderTheGaugesAndIsDimmedAtNight) {
    const Rgb lamp = 0xFF0606;
    const host::Bitmap picture = host::MakeBitmap(3, 1, {0x406080, 0x102030, 0xFFFFFF});
    std::vector<std::unique_ptr<host::GaugePlacement>> placements;
    auto placement = std::make_unique<host::GaugePlacement>();
    placement->state = host::PlacementState::kRunning;
    placement->at = {1, 0};
    placement->picture = host::Canvas(2, 1, host::kClear);
    placement->picture.At(0, 0) = lamp;  // as a lit element drew it
    placements.push_back(std::move(placement));
    const host::PanelScene scene{.size = {3, 1}, .background = 0, .picture = &picture, .placeholders = {}, .window = {}};
    ExpectPicture(host::ComposePanel(placements, scene), {0x406080, lamp, 0xFFFFFF}, "day");
    ExpectPicture(host::ComposePanel(placements, scene, {.night = true, .failed = {}}),
                  {host::NightColour(0x406080), lamp, host::NightColour(0xFFFFFF)}, "night");
}

}  // namespace
