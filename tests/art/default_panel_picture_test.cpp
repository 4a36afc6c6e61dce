// The default panel's picture against the gauges its panel file puts on it:
// each gauge placed as the host places it, every piece of geometry read from
// the modules' own records and pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/bmp_reader.h"
#include "module_finder.h"
#include "module_paths.h"
#include "panel_loader.h"
#include "renderer.h"

namespace {

using art::Rgb;

// The integer mean rounds down: {40, 40, 39} sums to 119 and gives 39, which IsDark still accepts.
int Brightness(Rgb c) { return (c.r + c.g + c.b) / 3; }
// The near-white of marks, figures and lettering.
bool IsInk(Rgb c) { return std::min({c.r, c.g, c.b}) >= 150; }
// What the needle must stand out against.
bool IsDark(Rgb c) { return Brightness(c) < 40; }
// Red has to lead both other channels by 20: {60, 40, 40} passes and {60, 41, 40} does not. Greys
// of any brightness fail.
bool IsReddish(Rgb c) { return c.r >= c.g + 20 && c.r >= c.b + 20; }

struct Point {
    double x = 0;
    double y = 0;
};

// A gauge as the panel shows it: gauge coordinates (continuous, pixel (x, y)
// spanning [x, x+1)) scaled to the drawn size and moved to the gauge's place.
struct Shown {
    // Only a reference is held, so the placement, which belongs to the suite's layout, must
    // outlive this object.
    const host::GaugePlacement& gauge;

    // The cast comes before the division to keep the fraction: a gauge 100 wide drawn 150 wide
    // gives 1.5, not 1.
    double ScaleX() const { return double(gauge.DrawnSize().width) / gauge.Size().width; }
    double ScaleY() const { return double(gauge.DrawnSize().height) / gauge.Size().height; }
    // Panel and Gauge undo each other. With the gauge at 10 and a scale of 1.5, gauge x 20 lands
    // on panel x 40, and 40 maps back to 20.
    Point Panel(double x, double y) const { return {gauge.at.x + x * ScaleX(), gauge.at.y + y * ScaleY()}; }
    Point Gauge(double panel_x, double panel_y) const { return {(panel_x - gauge.at.x) / ScaleX(), (panel_y - gauge.at.y) / ScaleY()}; }
    // The panel pixels whose centres a gauge rectangle holds.
    bool Holds(const host::AreaBounds& r, int panel_x, int panel_y) const {
        // Testing the centre, with the far edges excluded, gives a panel pixel on the border of
        // two touching rectangles to just one of them.
        const Point g = Gauge(panel_x + 0.5, panel_y + 0.5);
        const double x = double(r.x), y = double(r.y), width = double(r.width), height = double(r.height);
        return g.x >= x && g.x < x + width && g.y >= y && g.y < y + height;
    }
};

// Colour index 0 counts as not drawn, and so does any place outside the picture. Callers can
// therefore probe past the edges without checking bounds themselves.
bool Drawn(const host::Bitmap& b, int x, int y) { return x >= 0 && y >= 0 && x < b.width && y < b.height && b.At(x, y) != 0; }

// The rows and columns a picture draws, half-open.
struct Extent {
    // The starting values are inside out, so the first drawn pixel replaces all four. A picture
    // that draws nothing keeps left greater than right.
    int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;
};

// A non-negative `only_row` limits the search to that row, which gives the width of the picture at
// one height; GearGate measures the handle's stem this way.
Extent DrawnExtent(const host::Bitmap& b, int only_row = -1) {
    Extent e;
    for (int y = 0; y < b.height; ++y)
        for (int x = 0; x < b.width; ++x)
            if (Drawn(b, x, y) && (only_row < 0 || y == only_row)) {
                e.left = std::min(e.left, x);
                e.right = std::max(e.right, x + 1);
                e.top = std::min(e.top, y);
                e.bottom = std::max(e.bottom, y + 1);
            }
    return e;
}

// The areas keep the order of the gauge's own list. The light switch test depends on it when it
// pairs area i with switch i.
std::vector<const host::MouseArea*> ChildAreas(const host::GaugePlacement& gauge) {
    std::vector<const host::MouseArea*> out;
    for (const host::MouseArea& a : gauge.mouse.Areas())
        if (a.child) out.push_back(&a);
    return out;
}

// The records keep the order of the gauge's element list. Tests rely on that to take the height
// needle as the first needle, and the lamp and arc as the first and second icon.
std::vector<const host::ElementRecord*> Elements(const host::GaugePlacement& gauge, std::uint32_t kind) {
    std::vector<const host::ElementRecord*> out;
    for (const host::ElementRecord& r : gauge.elements)
        if (r.element->kind == kind) out.push_back(&r);
    return out;
}

class DefaultPanelPicture : public ::testing::Test {
protected:
    // Loading happens once per suite, not per test. AltimeterFace and GearGate inherit it, so each
    // of those suites loads the panel afresh into the same static members after the previous suite
    // has cleared them.
    static void SetUpTestSuite() {
        panel_ = std::make_unique<host::PanelFile>(host::ReadPanelFile(testing_support::SourcePath("panels/default/panel.cfg")));
        host_ = std::make_unique<host::PanelHost>(host::DrawGauge);
        host::ModuleFinder finder;
        finder.AddFolder(GAUGE_MODULE_DIR);
        layout_ = std::make_unique<host::PanelLayout>(host::PlacePanel(*host_, *panel_, finder));
        picture_ = std::make_unique<art::RgbImage>(art::decode_bmp24(art::read_file_bytes(testing_support::SourcePath("panels/default/panel.bmp"))));
    }
    // The layout is released before the host and the panel it was made from.
    static void TearDownTestSuite() {
        picture_.reset();
        layout_.reset();
        host_.reset();
        panel_.reset();
    }

    // Searches the first window only and compares the name in the module's own header, not the one
    // in the panel file. A gauge that could not be placed has no placement and is passed over, so
    // it ends in the exception too.
    static const host::GaugePlacement& Gauge(std::string_view name) {
        for (const auto& placed : layout_->windows.front().gauges)
            if (placed.placement && name == placed.placement->header->name) return *placed.placement;
        throw std::runtime_error("the default panel has no " + std::string(name));
    }
    // A pixel spans [x, x+1), so the floor names the pixel a point falls in: 12.7 reads column 12.
    static Rgb At(double panel_x, double panel_y) { return picture_->at(int(std::floor(panel_x)), int(std::floor(panel_y))); }
    static Rgb At(Point p) { return At(p.x, p.y); }

    static std::unique_ptr<host::PanelFile> panel_;
    static std::unique_ptr<host::PanelHost> host_;
    static std::unique_ptr<host::PanelLayout> layout_;
    static std::unique_ptr<art::RgbImage> picture_;
};

std::unique_ptr<host::PanelFile> DefaultPanelPicture::panel_;
std::unique_ptr<host::PanelHost> DefaultPanelPicture::host_;
std::unique_ptr<host::PanelLayout> DefaultPanelPicture::layout_;
std::unique_ptr<art::RgbImage> DefaultPanelPicture::picture_;

TEST_F(DefaultPanelPicture, IsThePanelsSizeAndHoldsEveryGauge) {
    EXPECT_EQ(picture_->width(), layout_->windows.front().size.width);
    EXPECT_EQ(picture_->height(), layout_->windows.front().size.height);
    for (const auto& placed : layout_->windows.front().gauges) {
        // This has to be an ASSERT, because the placement is dereferenced on the next line.
        ASSERT_NE(placed.placement, nullptr) << placed.problem;
        const host::GaugePlacement& g = *placed.placement;
        // The sum is one past the last column, so a gauge ending exactly at the picture's edge
        // fits.
        EXPECT_LE(g.at.x + g.DrawnSize().width, picture_->width()) << g.name;
        EXPECT_LE(g.at.y + g.DrawnSize().height, picture_->height()) << g.name;
    }
}

// The radio altimeter's needles turn about the centre of the pivot pixel; the
// height needle is the first needle of its tree.
class AltimeterFace : public DefaultPanelPicture {
protected:
    void SetUp() override {
        const auto needles = Elements(gauge, gauge::kNeedle);
        ASSERT_FALSE(needles.empty());
        // The cast is valid only because the kind was checked by Elements and the header is the
        // first member of a NeedleElement.
        const auto& needle = *reinterpret_cast<const gauge::NeedleElement*>(needles.front()->element);
        pivot_pixel = needle.header.position;
        // For the pivot pixel (67, 70) this gives (67.5, 70.5).
        pivot = {pivot_pixel.x + 0.5, pivot_pixel.y + 0.5};
        const gauge::PixelPoint tip = needle.tip, turn = needle.header.offset;
        // The turning point and the tip are both places in the needle's picture. With a tip of
        // {49, 2} and an offset of {1, 2} the reach is 48 pixels.
        reach = std::hypot(tip.x - turn.x, tip.y - turn.y);
        // The needle lies along the picture's rows, pointing right, so its first drawn column less
        // the turning column is a distance from the pivot.
        needle_from = DrawnExtent(*needles.front()->pictures.at(0)).left - turn.x;
        const gauge::NonlinearityPoint* points = needle.scale;
        scale.assign(points, points + needle.scale_size);
    }

    // Along and across the ray from the pivot through a scale point, in gauge pixels.
    Point OnRay(const gauge::NonlinearityPoint& p, double along, double across) const {
        // (ux, uy) is the unit vector along the ray, and (-uy, ux) the one across it. The mark at
        // (110, 48) is 43 right of the pivot and 22 above it, 48.3 pixels away; 48 along and 0
        // across then gives about (110.2, 48.6) in the gauge, before scaling to the panel.
        const double dx = p.x - pivot_pixel.x, dy = p.y - pivot_pixel.y;
        const double length = std::hypot(dx, dy);
        const double ux = dx / length, uy = dy / length;
        return shown.Panel(pivot.x + along * ux - across * uy, pivot.y + along * uy + across * ux);
    }
    // A scale point's distance from the pivot, pixel to pixel.
    double Out(const gauge::NonlinearityPoint& p) const { return std::hypot(p.x - pivot_pixel.x, p.y - pivot_pixel.y); }

    // Looked up while the fixture is constructed, after the suite has loaded the panel and before
    // SetUp runs. It must stay declared ahead of `shown`, which binds to it.
    const host::GaugePlacement& gauge = Gauge("Qarv.Lumo.Ralt");
    Shown shown{gauge};
    gauge::PixelPoint pivot_pixel{};
    Point pivot;  // its centre
    double reach = 0;
    double needle_from = 0;  // where the needle's picture begins to draw, from the pivot
    std::vector<gauge::NonlinearityPoint> scale;
};

TEST_F(AltimeterFace, EachScalePointHasAMarkOnItsRayWhereTheNeedlesTipReaches) {
    ASSERT_EQ(scale.size(), 12u);
    for (const gauge::NonlinearityPoint& p : scale) {
        SCOPED_TRACE(p.value);
        const double out = Out(p);
        ASSERT_GE(out, reach) << "scale points lie at or beyond the needle's reach";
        // Each mark is sampled at its two ends: where the needle's tip passes and at the scale
        // point itself.
        for (const double along : {reach, out}) {
            // Across the ray: brightest on it, plain face three pixels to either side.
            double brightest_at = 99;
            int brightest = -1;
            for (double across = -3; across <= 3; across += 0.5) {
                const int b = Brightness(At(OnRay(p, along, across)));
                // Of equally bright samples the first is kept, so a mark that is even from -0.5 to
                // 0.5 reports -0.5, which the tolerance of 1.0 below allows.
                if (b > brightest) {
                    brightest = b;
                    brightest_at = across;
                }
            }
            EXPECT_GE(brightest, 150) << "no mark " << along << " px out";
            EXPECT_LE(std::abs(brightest_at), 1.0) << "the mark " << along << " px out lies off the ray";
            EXPECT_TRUE(IsDark(At(OnRay(p, along, -3)))) << along << " px out";
            EXPECT_TRUE(IsDark(At(OnRay(p, along, 3)))) << along << " px out";
        }
        // The mark begins at the tip: it does not run in along the needle.
        EXPECT_TRUE(IsDark(At(OnRay(p, reach - 2.5, 0))));
    }
}

TEST_F(AltimeterFace, TheNeedleSweepsOverAPlainDarkFace) {
    int pixels = 0, dark = 0, ink = 0;
    for (int y = 0; y < gauge.Size().height; ++y)
        for (int x = 0; x < gauge.Size().width; ++x) {
            const double r = std::hypot(x + 0.5 - pivot.x, y + 0.5 - pivot.y);
            // Leaves a ring from the needle's root to 2 pixels short of its tip. The hub and the
            // marks, which are meant to be there, stay out of the count.
            if (r < needle_from || r > reach - 2) continue;
            const Rgb c = At(shown.Panel(x + 0.5, y + 0.5));
            ++pixels;
            dark += IsDark(c);
            ink += IsInk(c);
        }
    // A minimum count keeps the percentages meaningful. For 5000 pixels, more than 4250 must be
    // dark and fewer than 600 may be ink.
    ASSERT_GT(pixels, 4000);
    EXPECT_GT(dark, pixels * 85 / 100) << "the face must be dark where the white needle moves";
    EXPECT_LT(ink, pixels * 12 / 100) << "figures only, no bright areas under the needle";
}

// The arc ends where the scale begins, so it may graze the zero mark's edge.
TEST_F(AltimeterFace, NothingPrintedLiesUnderTheDangerArc) {
    // The marker's children are the lamp, then the arc.
    const auto icons = Elements(gauge, gauge::kIcon);
    ASSERT_EQ(icons.size(), 2u);
    const host::ElementRecord& arc = *icons[1];
    const host::Bitmap& picture = *arc.pictures.at(0);
    int covered = 0, dark = 0;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            if (!Drawn(picture, x, y)) continue;
            // Picture coordinates become gauge coordinates by adding the icon's position: pixel
            // (0, 0) of an arc at {34, 19} covers gauge pixel (34, 19). The half reaches that
            // pixel's centre.
            const Rgb below = At(shown.Panel(arc.element->position.x + x + 0.5, arc.element->position.y + y + 0.5));
            ++covered;
            dark += IsDark(below);
            EXPECT_FALSE(IsInk(below)) << "the arc would hide a mark or figure at gauge " << arc.element->position.x + x << ","
                                       << arc.element->position.y + y;
        }
    // An arc picture that draws next to nothing would pass the checks in the loop, so a minimum is
    // required.
    EXPECT_GT(covered, 50);
    EXPECT_GE(dark, covered * 95 / 100);
}

TEST_F(AltimeterFace, AHubIsCentredOnThePivotAndTheNeedleComesOutFromUnderIt) {
    // From the plain face just outside the needle's root, in toward the
    // pivot in sixteen directions, to where the face ends.
    const double from = needle_from + 2;
    std::vector<double> edges;
    for (int k = 0; k < 16; ++k) {
        // The directions are 22.5 degrees apart, clockwise from straight up, since y grows
        // downward: k = 0 gives (0, -1) and k = 4 gives (1, 0).
        const double sx = std::sin(k * std::numbers::pi / 8), sy = -std::cos(k * std::numbers::pi / 8);
        // The face's own brightness is taken afresh for each direction, so slow shading around the
        // dial is not mistaken for an edge. The loop below walks inward in quarter pixels until
        // the brightness differs by more than 2, or r reaches 0.
        const int face = Brightness(At(shown.Panel(pivot.x + from * sx, pivot.y + from * sy)));
        double r = from;
        while (r > 0 && std::abs(Brightness(At(shown.Panel(pivot.x + r * sx, pivot.y + r * sy))) - face) <= 2) r -= 0.25;
        edges.push_back(r);
    }
    const auto [least, most] = std::minmax_element(edges.begin(), edges.end());
    // The spread of the sixteen distances shows whether the hub is centred; the two bounds after
    // it show whether its size fits the needle's root.
    EXPECT_LE(*most - *least, 1.5) << "the hub's edge is as far from the pivot every way round";
    EXPECT_GE(*least, needle_from - 3) << "the needle's picture starts right at the hub's edge";
    EXPECT_LE(*most, needle_from + 0.5) << "the hub must not reach out past where the needle starts";
}

TEST_F(AltimeterFace, TheKnobCarriesAMinusOverItsTurnDownAreaAndAPlusOverItsTurnUpArea) {
    // Cursor 2 lowers a value, cursor 1 raises one.
    const auto areas = ChildAreas(gauge);
    ASSERT_EQ(areas.size(), 2u);
    // The areas are told apart by cursor, not by order. If neither has cursor 2, `down` falls to
    // the second one and the assertion below reports it.
    const host::MouseArea* down = areas[0]->rect->cursor == 2 ? areas[0] : areas[1];
    const host::MouseArea* up = down == areas[0] ? areas[1] : areas[0];
    ASSERT_EQ(down->rect->cursor, 2);
    ASSERT_EQ(up->rect->cursor, 1);

    // The knob's areas reach onto the dial: its marks are the ink beyond the scale.
    double scale_out = 0;
    // The farthest scale point is (24, 41), 43 and 29 pixels from the pivot at (67, 70), or 51.9
    // away. Ink then counts as the knob's from just beyond 53.9.
    for (const gauge::NonlinearityPoint& p : scale) scale_out = std::max(scale_out, Out(p));
    const auto knob_ink = [&](int x, int y) {
        const Point g = shown.Gauge(x + 0.5, y + 0.5);
        return IsInk(picture_->at(x, y)) && std::hypot(g.x - pivot.x, g.y - pivot.y) > scale_out + 2;
    };
    struct Ink {
        int pixels = 0, longest_row = 0, longest_column = 0;
    };
    // Measures the ink in one area: the total, and the longest unbroken run along a row and down a
    // column. Those three numbers are enough to tell a minus from a plus.
    const auto ink_in = [&](const host::AreaBounds& area) {
        Ink ink;
        const Point from = shown.Panel(double(area.x), double(area.y)), to = shown.Panel(double(area.x + area.width), double(area.y + area.height));
        for (int y = int(from.y); y < int(to.y); ++y) {
            int run = 0;
            for (int x = int(from.x); x < int(to.x); ++x) {
                // A gap resets the run: ink, ink, gap, ink, ink, ink makes a longest run of 3.
                run = knob_ink(x, y) ? run + 1 : 0;
                ink.longest_row = std::max(ink.longest_row, run);
                ink.pixels += knob_ink(x, y);
            }
        }
        // The second pass looks at columns only; adding to `pixels` again would count each one
        // twice.
        for (int x = int(from.x); x < int(to.x); ++x) {
            int run = 0;
            for (int y = int(from.y); y < int(to.y); ++y) {
                run = knob_ink(x, y) ? run + 1 : 0;
                ink.longest_column = std::max(ink.longest_column, run);
            }
        }
        return ink;
    };
    const Ink minus = ink_in(down->bounds), plus = ink_in(up->bounds);
    EXPECT_GE(minus.longest_row, 3);
    EXPECT_EQ(minus.longest_column, 1) << "a minus, not a plus";
    // If the total equals the longest row, there is no ink in the area apart from that one stroke.
    EXPECT_EQ(minus.pixels, minus.longest_row) << "one stroke";
    EXPECT_GE(plus.longest_row, 3);
    EXPECT_GE(plus.longest_column, 3);

    // Each mark lies wholly inside its area: no stroke runs on out of it.
    for (const host::MouseArea* area : {down, up})
        for (int y = 0; y < picture_->height(); ++y)
            for (int x = 0; x < picture_->width(); ++x) {
                // Only ink inside the area is followed. A stroke that crosses the border shows as
                // an ink pixel inside with an ink neighbour outside.
                if (!shown.Holds(area->bounds, x, y) || !knob_ink(x, y)) continue;
                for (const auto& [nx, ny] : {std::pair{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}})
                    EXPECT_FALSE(!shown.Holds(area->bounds, nx, ny) && knob_ink(nx, ny)) << "a mark runs out of its area at " << nx << "," << ny;
            }
}

TEST_F(AltimeterFace, ADarkRedLensLiesExactlyUnderTheLampsDisc) {
    const auto icons = Elements(gauge, gauge::kIcon);
    ASSERT_EQ(icons.size(), 2u);
    const host::ElementRecord& lamp = *icons[0];
    const host::Bitmap& disc = *lamp.pictures.at(0);
    // True when the disc draws anything in the square reaching `within` pixels each way; the loop
    // below uses it to leave the rim out.
    const auto near_disc = [&](int x, int y, int within) {
        for (int j = -within; j <= within; ++j)
            for (int i = -within; i <= within; ++i)
                if (Drawn(disc, x + i, y + j)) return true;
        return false;
    };
    int lens = 0;
    // Goes 4 pixels past the picture on each side, where Drawn answers false, so red spilling
    // beyond the picture's own edges is seen too.
    for (int y = -4; y < disc.height + 4; ++y)
        for (int x = -4; x < disc.width + 4; ++x) {
            const Rgb c = At(shown.Panel(lamp.element->position.x + x + 0.5, lamp.element->position.y + y + 0.5));
            if (Drawn(disc, x, y)) {
                ++lens;
                EXPECT_TRUE(IsReddish(c)) << "no lens under the lamp at " << x << "," << y;
                EXPECT_LT(Brightness(c), 120) << "the lens is dark while the lamp is out, at " << x << "," << y;
            } else if (!near_disc(x, y, 1)) {
                // Pixels touching the disc, diagonals included, are held to neither rule, which
                // leaves room for a softened edge one pixel wide.
                EXPECT_FALSE(IsReddish(c)) << "the lens spills past the lamp at " << x << "," << y;
            }
        }
    EXPECT_GT(lens, 100);
}

// The gear handle's two pictures, up then down, as its tree lists them.
class GearGate : public DefaultPanelPicture {
protected:
    void SetUp() override {
        const auto icons = Elements(gauge, gauge::kIcon);
        ASSERT_EQ(icons.size(), 2u);
        up = icons[0]->pictures.at(0);
        down = icons[1]->pictures.at(0);
        // The lever's root: between where the up picture's stem ends and the down picture's begins.
        const Extent up_extent = DrawnExtent(*up), down_extent = DrawnExtent(*down);
        // The up picture's last drawn row and the down picture's first enclose the root. `bottom`
        // is one past the last row, so the rows from root_top up to but not including root_bottom
        // belong to neither handle.
        root_top = up_extent.bottom;
        root_bottom = down_extent.top;
        // Only the lowest drawn row is measured, so the width is the stem's and not that of a
        // wider part higher up.
        stem = DrawnExtent(*up, up_extent.bottom - 1);
        const auto areas = ChildAreas(gauge);
        ASSERT_EQ(areas.size(), 1u);
        area = areas[0]->bounds;
    }

    // Whether either handle picture draws anything on this panel pixel.
    bool UnderTheHandle(int x, int y) const {
        // One panel pixel can cover several gauge pixels or part of one. At half size, the pixel 3
        // in from the gauge's edge covers gauge columns 6 and 7. The pictures are indexed with
        // gauge coordinates directly, which holds only while both icons sit at the gauge's corner.
        const Point from = shown.Gauge(x, y), to = shown.Gauge(x + 1, y + 1);
        for (int gy = int(std::floor(from.y)); gy < int(std::ceil(to.y)); ++gy)
            for (int gx = int(std::floor(from.x)); gx < int(std::ceil(to.x)); ++gx)
                if (Drawn(*up, gx, gy) || Drawn(*down, gx, gy)) return true;
        return false;
    }
    // Much stricter than IsDark, so ordinary dark paint between 12 and 39 is not taken for the
    // slot.
    static bool IsSlot(Rgb c) { return Brightness(c) < 12; }

    const host::GaugePlacement& gauge = Gauge("Zul_Gear_Handle");
    Shown shown{gauge};
    const host::Bitmap* up = nullptr;
    const host::Bitmap* down = nullptr;
    int root_top = 0, root_bottom = 0;
    Extent stem;
    host::AreaBounds area;
};

TEST_F(GearGate, TheSlotLiesWithinTheGearsAreaUnderTheLeversRoot) {
    ASSERT_LT(root_top, root_bottom);
    // Only x is used, so the 0 passed for y has no effect.
    const double stem_centre = shown.Panel((stem.left + stem.right) / 2.0, 0).x;
    int slot = 0;
    double left = 1e9, right = -1e9;
    for (int y = gauge.at.y; y < gauge.at.y + gauge.DrawnSize().height; ++y)
        for (int x = gauge.at.x; x < gauge.at.x + gauge.DrawnSize().width; ++x)
            if (IsSlot(picture_->at(x, y))) {
                ++slot;
                left = std::min(left, x + 0.0);
                // Edges rather than pixel numbers are kept: a slot over columns 10 to 19 runs from
                // 10 to 20 and is centred on 15.
                right = std::max(right, x + 1.0);
                EXPECT_TRUE(shown.Holds(area, x, y)) << "the slot leaves the gear's area at " << x << "," << y;
            }
    // Without slot pixels the checks in the loop would never have run, and left and right would
    // still hold their starting values.
    ASSERT_GT(slot, 100);
    EXPECT_LE(std::abs((left + right) / 2 - stem_centre), 1.0) << "the slot is centred under the stem";
    EXPECT_LE(left, shown.Panel(stem.left, 0).x);
    EXPECT_GE(right, shown.Panel(stem.right, 0).x) << "the stem fits the slot";
    for (double gy = root_top; gy < root_bottom; gy += 0.5)
        EXPECT_TRUE(IsSlot(At(stem_centre, shown.Panel(0, gy).y))) << "the lever's root is not over the slot at gauge row " << gy;
}

TEST_F(GearGate, UpAndDownStandBesideTheSlotAndNeitherHandlePictureHidesThem) {
    // Lettering in the rows the slot spans, right up to the panel's next gauge.
    int top = 1 << 20, bottom = -1;
    for (int y = 0; y < picture_->height(); ++y)
        if (IsSlot(At(shown.Panel((stem.left + stem.right) / 2.0, 0).x, y + 0.5)) && shown.Gauge(0, y).y >= 0 &&
            shown.Gauge(0, y).y < gauge.Size().height) {
            top = std::min(top, y);
            bottom = std::max(bottom, y + 1);
        }
    ASSERT_LT(top, bottom);
    // The middle of the root, as a panel row, divides the lettering into the word above and the
    // word below.
    const int root = int(shown.Panel(0, (root_top + root_bottom) / 2.0).y);
    Extent above, below;
    int above_pixels = 0, below_pixels = 0;
    for (int y = top - 2; y < bottom + 2; ++y)
        for (int x = gauge.at.x; x < Gauge("Qarv.Lumo.Ralt").at.x; ++x) {
            if (!IsInk(picture_->at(x, y))) continue;
            EXPECT_FALSE(UnderTheHandle(x, y)) << "a handle picture hides lettering at " << x << "," << y;
            Extent& e = y < root ? above : below;
            (y < root ? above_pixels : below_pixels) += 1;
            e.left = std::min(e.left, x);
            e.right = std::max(e.right, x + 1);
        }
    EXPECT_GT(above_pixels, 10) << "UP above the lever's root";
    EXPECT_GT(below_pixels, 10) << "DOWN below it";
    // The widths stand in for reading the words: DOWN has to span more columns than UP, which
    // fails if the two are swapped.
    EXPECT_GT(below.right - below.left, above.right - above.left) << "the longer word is the lower one";
}

TEST_F(DefaultPanelPicture, EachLightSwitchHasALabelUnderItsArea) {
    const host::GaugePlacement& lights = Gauge("Qarv.Lumo.Lights");
    const Shown shown{lights};
    const auto switches = Elements(lights, gauge::kIcon);
    const auto areas = ChildAreas(lights);
    ASSERT_EQ(switches.size(), 4u);
    ASSERT_EQ(areas.size(), 4u);
    // Below everything either lever picture draws.
    int lowest = 0;
    // The pictures' extents are relative to the icon, so its position is added. Taking the lowest
    // row over both lever positions keeps the levers themselves out of the label search.
    for (const host::ElementRecord* s : switches)
        for (const host::Bitmap* b : s->pictures) lowest = std::max(lowest, s->element->position.y + DrawnExtent(*b).bottom);
    const int band_top = int(std::ceil(shown.Panel(0, lowest).y));

    std::vector<Extent> labels(4);
    std::vector<int> pixels(4, 0);
    for (int y = band_top; y < picture_->height(); ++y)
        for (int x = lights.at.x; x < lights.at.x + lights.DrawnSize().width; ++x) {
            if (!IsInk(picture_->at(x, y))) continue;
            // Each pixel counts toward the switch whose area's centre is nearest.
            std::size_t nearest = 0;
            // The comparison is strict, so a pixel equally far from two centres goes to the switch
            // with the lower index.
            for (std::size_t i = 1; i < 4; ++i)
                if (std::abs(shown.Panel(double(areas[i]->bounds.x) + double(areas[i]->bounds.width) / 2.0, 0).x - x) <
                    std::abs(shown.Panel(double(areas[nearest]->bounds.x) + double(areas[nearest]->bounds.width) / 2.0, 0).x - x))
                    nearest = i;
            Extent& e = labels[nearest];
            e.left = std::min(e.left, x);
            e.right = std::max(e.right, x + 1);
            ++pixels[nearest];
        }
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i + 1);
        // Stops before the centre is worked out, since an empty extent has no meaningful left and
        // right.
        ASSERT_GT(pixels[i], 20) << "no label";
        const double centre = (labels[i].left + labels[i].right) / 2.0;
        const host::AreaBounds& a = areas[i]->bounds;
        EXPECT_GE(centre, shown.Panel(double(a.x), 0).x);
        EXPECT_LE(centre, shown.Panel(double(a.x + a.width), 0).x) << "the label is not under its area";
        // Centred under the lever the switch picture draws.
        const Extent lever = DrawnExtent(*switches[i]->pictures.at(0));
        EXPECT_LE(std::abs(centre - shown.Panel(switches[i]->element->position.x + (lever.left + lever.right) / 2.0, 0).x), 1.0);
        if (i > 0) {
            // The right side is one past the last column: a label ending at 50 and the next
            // starting at 53 have exactly 3 clear columns between them.
            EXPECT_GE(labels[i].left - labels[i - 1].right, 3) << "labels run together";
        }
    }
}

TEST_F(DefaultPanelPicture, TheFrequencySetterSitsInAFrameAllRound) {
    const host::GaugePlacement& setter = Gauge("KIVO_SET");
    const int left = setter.at.x, top = setter.at.y;
    const int right = left + setter.DrawnSize().width, bottom = top + setter.DrawnSize().height;
    // The pixels `d` out from the setter's edge, all four sides round.
    const auto ring = [&](int d, auto&& check) {
        // For d = 1 this covers the rows top - 1 and bottom, the first ones outside the setter.
        // The corners are visited by both loops, which only repeats the same check.
        for (int x = left - d; x < right + d; ++x) {
            check(x, top - d);
            check(x, bottom - 1 + d);
        }
        for (int y = top - d; y < bottom + d; ++y) {
            check(left - d, y);
            check(right - 1 + d, y);
        }
    };
    ring(1, [&](int x, int y) { EXPECT_LT(Brightness(picture_->at(x, y)), 25) << "no dark joint round the face at " << x << "," << y; });
    // Then the frame's black paint all round: darker along each side than the
    // panel beyond the frame on the sides no shadow falls on.
    const auto median = [](std::vector<int> v) {
        // Partly sorts its own copy, so the caller's samples keep their order. The list must not
        // be empty, and an even count takes the upper middle: {10, 20, 30, 40} gives 30.
        std::nth_element(v.begin(), v.begin() + long(v.size() / 2), v.end());
        return v[v.size() / 2];
    };
    std::vector<int> panel_near;
    // The plain panel is sampled 9 pixels out, above and to the left only, which takes it past the
    // frame and clear of its shadow.
    for (int x = left; x < right; ++x) panel_near.push_back(Brightness(picture_->at(x, top - 9)));
    for (int y = top; y < bottom; ++y) panel_near.push_back(Brightness(picture_->at(left - 9, y)));
    const int panel = median(panel_near);
    std::vector<int> sides[4];
    for (int x = left; x < right; ++x) {
        sides[0].push_back(Brightness(picture_->at(x, top - 2)));
        // As bottom is already one past the setter, bottom + 1 is the second row out, level with
        // top - 2 on the other side.
        sides[1].push_back(Brightness(picture_->at(x, bottom + 1)));
    }
    for (int y = top; y < bottom; ++y) {
        sides[2].push_back(Brightness(picture_->at(left - 2, y)));
        sides[3].push_back(Brightness(picture_->at(right + 1, y)));
    }
    // Each side is judged alone, so one missing edge fails: with the panel at 60, each median must
    // be 50 or less. Medians keep a few odd pixels from deciding it.
    for (const auto& side : sides) EXPECT_LE(median(side) + 10, panel);
}

}  // namespace
