// Where the viewer's window shows the panel: zoomed by whole window pixels
// where one fits, by a fraction where not, and every window point mapped back
// onto the panel pixel it shows.
#include <gtest/gtest.h>

#include "viewer_layout.h"

namespace {

TEST(ViewerLayout, ThePanelIsZoomedByTheLargestWholeNumberThatFitsAndByAFractionBelowOne) {
    const struct {
        gauge::PixelSize panel, room;
        double zoom;
    } cases[] = {
        {{420, 152}, {990, 792}, 2.0},   // the width decides
        {{420, 152}, {1400, 400}, 2.0},  // the height decides
        {{420, 152}, {1260, 456}, 3.0},  // exactly three times
        {{420, 152}, {1259, 456}, 2.0},
        {{65, 149}, {960, 960}, 6.0},
        {{1024, 768}, {512, 800}, 0.5},  // larger than the room
        {{1000, 100}, {300, 300}, 0.3},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(host::FitZoom(c.panel, c.room), c.zoom) << c.panel.width << "x" << c.panel.height << " in " << c.room.width;
    const host::ViewerLayout layout = host::LayOutViewer({1456, 792}, {420, 152}, 466);
    EXPECT_EQ(layout.panel_room.width, 990);
    EXPECT_EQ(layout.sidebar_left, 998);
    EXPECT_EQ(layout.panel.shown.width, 840);
    EXPECT_EQ(layout.panel.shown.height, 304);
    EXPECT_EQ(host::LayOutViewer({800, 600}, {420, 152}, 0).sidebar_left, 800) << "without a side bar";
}

// Each window pixel maps onto one panel pixel, and the window rectangle of a
// panel pixel is exactly the window pixels that map onto it.
TEST(ViewerLayout, AWindowPointMapsOntoThePanelPixelThatIsDrawnThere) {
    for (const double zoom : {1.0, 2.0, 3.0, 0.5, 0.37}) {
        host::PanelOnWindow view{.size = {37, 23}, .shown = {5, 7, static_cast<int>(37 * zoom), static_cast<int>(23 * zoom)}};
        if (view.shown.width < 1 || view.shown.height < 1) continue;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 50; ++x) {
                const auto at = view.PanelPoint(x, y);
                ASSERT_EQ(at.has_value(), view.shown.Contains(x, y)) << zoom << ": " << x << "," << y;
                if (!at) continue;
                ASSERT_TRUE(at->x >= 0 && at->x < 37 && at->y >= 0 && at->y < 23);
                if (zoom < 1) continue;  // below one a panel pixel may show on no window pixel at all
                const host::Rect pixel = view.WindowRect({at->x, at->y, 1, 1});
                ASSERT_TRUE(pixel.Contains(x, y)) << zoom << ": " << x << "," << y;
                ASSERT_EQ(pixel.width, static_cast<int>(zoom));
            }
    }
}

}  // namespace
