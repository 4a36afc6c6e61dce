/*
 * Checks the committed pictures of a gauge's background, needle, danger marker, lamp and danger
 * band by size, colour and drawn shape. Needle and marker are measured column by column along
 * their length, and the lamp by distance from its centre. The band is measured by angle and radius
 * about the pivot, after its pixels are moved to their place on the gauge. A pixel that is not
 * black counts as drawn.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "art_test_support.h"

namespace art {
namespace {

using testing::brightness;
using testing::committed_bitmap;
using testing::is_black;

struct FileCase {
    const char* file;
    int width;
    int height;

    friend void PrintTo(const FileCase& c, std::ostream* os) { *os << c.file; }
};

class RaltFile : public ::testing::TestWithParam<FileCase> {};

TEST_P(RaltFile, HasItsSizeAnd119Colours) {
    const IndexedBitmap b = committed_bitmap(GetParam().file);
    EXPECT_EQ(b.width(), GetParam().width);
    EXPECT_EQ(b.height(), GetParam().height);
    EXPECT_EQ(b.palette().size(), 119u);
}

// The name generator skips the nine characters of "ralt/art/" and keeps the six of the id, such as
// 0x2000, since a test name cannot hold slashes, dots or dashes. Test names must be unique, so the
// ids have to differ.
INSTANTIATE_TEST_SUITE_P(AllFiles, RaltFile,
                         ::testing::Values(FileCase{"ralt/art/0x1000-background.bmp", 128, 128},
                                           FileCase{"ralt/art/0x2000-needle.bmp", 50, 5},
                                           FileCase{"ralt/art/0x2100-danger-marker.bmp", 53, 5},
                                           FileCase{"ralt/art/0x2200-lamp.bmp", 17, 17},
                                           FileCase{"ralt/art/0x2300-danger-band.bmp", 29, 19}),
                         [](const auto& test) { return std::string(test.param.file).substr(9, 6); });

TEST(RaltBackground, IsBlackAllOver) {
    const IndexedBitmap b = committed_bitmap("ralt/art/0x1000-background.bmp");
    for (int y = 0; y < b.height(); ++y) {
        for (int x = 0; x < b.width(); ++x) {
            ASSERT_TRUE(is_black(b.colour_at(x, y))) << x << "," << y;
        }
    }
}

TEST(RaltNeedle, WhiteRootTaperingToACentredPoint) {
    const IndexedBitmap b = committed_bitmap("ralt/art/0x2000-needle.bmp");
    int previous_height = 5;
    for (int x = 0; x < b.width(); ++x) {
        int height = 0;
        for (int y = 0; y < 5; ++y) {
            const Rgb p = b.colour_at(x, y);
            if (!is_black(p)) {
                ++height;
                EXPECT_TRUE(p.r == p.g && p.g == p.b) << "white and greys only, at " << x << "," << y;
            }
            if (x < 16) {
                EXPECT_TRUE(is_black(p)) << "clear of the hub at " << x << "," << y;
            }
        }
        // Blank columns stay out of the comparison: the height 0 of column 15 would otherwise cap
        // column 16 at 0.
        if (x >= 16) {
            EXPECT_LE(height, previous_height) << "never widens, column " << x;
            EXPECT_FALSE(is_black(b.colour_at(x, 2))) << "centre row unbroken, column " << x;
            previous_height = height;
        }
    }
    for (int y = 0; y < 5; ++y) {
        EXPECT_GT(brightness(b.colour_at(16, y)), 200) << "full-height white root, row " << y;
        EXPECT_EQ(is_black(b.colour_at(49, y)), y != 2) << "only the centre row reaches the tip, row " << y;
    }
}

TEST(RaltDangerMarker, RedArrowheadAtTheOuterEndPointingInward) {
    const IndexedBitmap b = committed_bitmap("ralt/art/0x2100-danger-marker.bmp");
    const Rgb fill{168, 40, 40};
    const Rgb edge{105, 25, 25};
    int filled = 0;
    int edged = 0;
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 53; ++x) {
            const Rgb p = b.colour_at(x, y);
            if (x <= 48) {
                EXPECT_TRUE(is_black(p)) << x << "," << y;
            }
            if (!is_black(p)) {
                EXPECT_TRUE(p == fill || p == edge) << x << "," << y;
                filled += p == fill;
                edged += p == edge;
            }
        }
        EXPECT_FALSE(is_black(b.colour_at(52, y))) << "base fills the last column, row " << y;
        EXPECT_EQ(is_black(b.colour_at(49, y)), y != 2) << "point on the centre row, row " << y;
    }
    // Both colours must occur, as the loop above would also accept an arrowhead drawn in one of
    // them alone.
    EXPECT_GT(filled, 0);
    EXPECT_GT(edged, 0);
    // Narrower toward the pivot: each column no taller than the one outside it.
    for (int x = 49; x < 52; ++x) {
        int here = 0;
        int outside = 0;
        for (int y = 0; y < 5; ++y) {
            here += !is_black(b.colour_at(x, y));
            outside += !is_black(b.colour_at(x + 1, y));
        }
        EXPECT_LE(here, outside) << "column " << x;
    }
}

TEST(RaltLamp, RedDiscThirteenAcrossWithARim) {
    const IndexedBitmap b = committed_bitmap("ralt/art/0x2200-lamp.bmp");
    const Rgb fill{255, 6, 6};
    const Rgb rim{210, 50, 50};
    for (int y = 0; y < 17; ++y) {
        for (int x = 0; x < 17; ++x) {
            const Rgb p = b.colour_at(x, y);
            // Distance from the centre pixel (8, 8), which sets how strict the check is: plain
            // fill up to 5, fill or rim up to 6, rim or black up to 7, black beyond. Pixel (12,
            // 12) at about 5.66 may be either red, while (13, 13) at about 7.07 must be black.
            const double r = std::hypot(x - 8.0, y - 8.0);
            // The square is tested as well as the radius: (1, 8) is exactly 7.0 away, so x < 2 is
            // what makes it black.
            if (x < 2 || x > 14 || y < 2 || y > 14 || r > 7.0) {
                EXPECT_TRUE(is_black(p)) << x << "," << y;
            } else if (r <= 5.0) {
                EXPECT_EQ(p, fill) << x << "," << y;
            } else if (r <= 6.0) {
                EXPECT_TRUE(p == fill || p == rim) << x << "," << y;
            } else {
                EXPECT_TRUE(is_black(p) || p == rim) << x << "," << y;
            }
        }
    }
    // Reaches all four sides of its 13 px square, and the rim goes all round.
    for (auto [x, y] : {std::pair{2, 8}, {14, 8}, {8, 2}, {8, 14}}) {
        // These four pixels lie 6.0 from the centre, where the loop above would also accept the
        // fill colour.
        EXPECT_EQ(b.colour_at(x, y), rim) << x << "," << y;
    }
}

struct Polar {
    double degrees;  // clockwise from straight up
    double radius;
};

// Arc pixel (x, y) placed at gauge (34, 19), seen from the pivot at (67, 70).
Polar from_pivot(int x, int y) {
    const double dx = 34 + x - 67;
    const double dy = 19 + y - 70;
    // Picture rows grow downward, so -dy points up, and passing dx first makes the angle grow
    // clockwise from there. Pixel (14, 9) has dx = -19 and dy = -42: atan2 gives about -24.3
    // degrees, wrapped to 335.7, at a radius of about 46.1.
    double degrees = std::atan2(dx, -dy) * 180 / 3.14159265358979323846;
    if (degrees < 0) {
        degrees += 360;
    }
    return {degrees, std::hypot(dx, dy)};
}

TEST(RaltDangerBand, LiesOnTheDialFrom320To354Degrees) {
    const IndexedBitmap b = committed_bitmap("ralt/art/0x2300-danger-band.bmp");
    // Each extreme starts beyond the value it is later held to, so a picture with nothing drawn
    // fails the span checks.
    double least_angle = 360;
    double most_angle = 0;
    double least_radius = 100;
    double most_radius = 0;
    for (int y = 0; y < b.height(); ++y) {
        for (int x = 0; x < b.width(); ++x) {
            const Rgb p = b.colour_at(x, y);
            if (is_black(p)) {
                continue;
            }
            const Polar at = from_pivot(x, y);
            // The limits allow 2 degrees beyond 320 and 354 on either side.
            EXPECT_GE(at.degrees, 318) << x << "," << y;
            EXPECT_LE(at.degrees, 356) << x << "," << y;
            EXPECT_GE(at.radius, 41.5) << x << "," << y;
            EXPECT_LE(at.radius, 52.5) << x << "," << y;
            // Green and blue must each stay below a third of red: at red 84 they may reach 27, at
            // red 20 only 6.
            EXPECT_TRUE(p.r <= 84 && p.r >= 20 && p.g * 3 < p.r && p.b * 3 < p.r) << "dark red at " << x << "," << y;
            least_angle = std::min(least_angle, at.degrees);
            most_angle = std::max(most_angle, at.degrees);
            least_radius = std::min(least_radius, at.radius);
            most_radius = std::max(most_radius, at.radius);
        }
    }
    // The band must actually span its range, not just stay inside it.
    EXPECT_LE(least_angle, 323);
    EXPECT_GE(most_angle, 351);
    EXPECT_LE(least_radius, 44);
    EXPECT_GE(most_radius, 50);
}

TEST(RaltDangerBand, SolidAlongItsMiddleAndDarkerAtItsEdges) {
    const IndexedBitmap b = committed_bitmap("ralt/art/0x2300-danger-band.bmp");
    int middle_red = 0;
    int edge_red = 0;
    for (int y = 0; y < b.height(); ++y) {
        for (int x = 0; x < b.width(); ++x) {
            const Polar at = from_pivot(x, y);
            const Rgb p = b.colour_at(x, y);
            // Keeps 4 degrees clear of both ends of the band, so the way the ends are drawn cannot
            // count as a gap.
            if (at.degrees > 324 && at.degrees < 350 && at.radius > 45.5 && at.radius < 48.5) {
                EXPECT_FALSE(is_black(p)) << "gap in the band at " << x << "," << y;
                middle_red = std::max<int>(middle_red, p.r);
            }
            if (!is_black(p) && (at.radius < 43.5 || at.radius > 51)) {
                edge_red = std::max<int>(edge_red, p.r);
            }
        }
    }
    EXPECT_EQ(middle_red, 84);
    // Without this, a band with no pixels in the edge zone would pass the next check with edge_red
    // still 0.
    EXPECT_GT(edge_red, 0);
    EXPECT_LT(edge_red, middle_red);
}

}  // namespace
}  // namespace art
