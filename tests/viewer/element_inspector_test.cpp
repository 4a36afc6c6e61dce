// The inspector: the element under a point is the topmost one that draws a
// pixel there (its box only where none does), it is told with what it showed
// at the last update and why, and the expectation it offers holds when a
// scenario checks it.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "condition.h"
#include "element_inspector.h"
#include "module_paths.h"
#include "panel_host.h"
#include "renderer.h"
#include "scenario.h"
#include "scenario_verbs.h"
#include "sim_model.h"

namespace {

// The tests share one simulated cockpit: four gauges at separate places on a panel, run for a few
// frames so that their elements have been updated before anything is inspected. Points are chosen
// in gauge coordinates and turned into panel coordinates only when the inspector is asked.
class Inspector : public ::testing::Test {
protected:
    void SetUp() override {
        model_.Start();
        Place("Qarv.Lumo.Ralt.gau", {0, 0});
        Place("kivo-set.gau", {200, 0});
        Place("Gear.gau", {400, 0});
        Place("Qarv.Lumo.Lights.gau", {0, 200});
        for (int i = 0; i < 3; ++i) {
            model_.Advance(1.0);
            host_.RunFrame();
        }
    }
    // This takes a module's file name, while Gauge takes the name of the gauge inside it:
    // kivo-set.gau is later found as KIVO_SET.
    host::GaugePlacement& Place(const char* module, gauge::PixelPoint at) {
        return host_.Place(host_.Load(testing_support::ModulePath(module)), "", at);
    }
    // The lookup's result is dereferenced at once, so the name must be that of a gauge SetUp has
    // placed.
    const host::GaugePlacement& Gauge(const char* name) const { return *host_.FindPlacement(name); }
    // A missing path is recorded as a failure but does not end the test, because a fatal assertion
    // cannot be used in a function that returns a value. The caller goes on with element 0.
    static std::size_t IndexOf(const host::GaugePlacement& placement, const std::string& path) {
        for (std::size_t i = 0; i < placement.elements.size(); ++i)
            if (placement.elements[i].path == path) return i;
        ADD_FAILURE() << "no element " << path;
        return 0;
    }
    // What one element draws alone, in gauge coordinates.
    static host::Canvas Alone(const host::GaugePlacement& placement, std::size_t index) {
        // The canvas starts fully clear, so a pixel that is not clear afterwards was drawn by this
        // element. An element with no step draws nothing and leaves the canvas as it was.
        host::Canvas alone(placement.picture.width, placement.picture.height, host::kClear);
        const auto steps = host::ElementSteps(placement);
        if (steps.at(index)) host::DrawStepOnto(alone, *steps[index]);
        return alone;
    }
    // A gauge pixel the element draws and no element after it does.
    static std::optional<gauge::PixelPoint> OwnPixel(const host::GaugePlacement& placement, std::size_t index) {
        // Elements are drawn in index order, so those with a higher index lie above this one. Each
        // is drawn on a canvas of its own, and the scan, row by row from the top left, takes the
        // first pixel where this one has colour and the others are clear.
        const host::Canvas mine = Alone(placement, index);
        std::vector<host::Canvas> above;
        for (std::size_t i = index + 1; i < placement.elements.size(); ++i) above.push_back(Alone(placement, i));
        for (int y = 0; y < mine.height; ++y)
            for (int x = 0; x < mine.width; ++x)
                if (!host::IsClear(mine.At(x, y)) &&
                    std::all_of(above.begin(), above.end(), [&](const host::Canvas& other) { return host::IsClear(other.At(x, y)); }))
                    return gauge::PixelPoint{x, y};
        return std::nullopt;
    }
    // InspectAt works on the whole panel, so the gauge's place has to be applied to the point
    // first.
    std::optional<host::InspectedElement> At(const host::GaugePlacement& placement, gauge::PixelPoint point) const {
        const gauge::PixelPoint panel = placement.GaugeToPanel(point.x, point.y);
        return host::InspectAt(host_, panel.x, panel.y);
    }
    // The element inspected at a pixel of its own: one it draws and no element over it does.
    std::optional<host::InspectedElement> AtOwnPixel(const host::GaugePlacement& placement, std::size_t index) const {
        const auto pixel = OwnPixel(placement, index);
        // The failure names the element here; the empty result then stops the caller at its
        // ASSERT_TRUE.
        if (!pixel) ADD_FAILURE() << placement.elements[index].path << " draws no pixel of its own";
        return pixel ? At(placement, *pixel) : std::nullopt;
    }
    static bool Has(const std::vector<host::InspectorLine>& lines, const std::string& text) {
        return std::any_of(lines.begin(), lines.end(), [&](const host::InspectorLine& line) { return line.text.find(text) != std::string::npos; });
    }
    // Whether a scenario line holds on this host now.
    bool Holds(const std::string& line) const {
        // The line is parsed as a whole scenario of one line and judged against the host as it
        // stands, with no frame run in between. It must be an expect line: std::get throws for
        // another kind of command.
        const auto scenario = host::ParseScenario(line + "\n", "inspector.txt", ".");
        const auto& expect = std::get<host::scenario::Expect>(scenario.lines.at(0).command);
        return host::scenario::Evaluate(expect.condition, host_).holds;
    }

    // The model is built on the host, so the host is declared first: it is constructed before the
    // model and destroyed after it.
    host::PanelHost host_{host::DrawGauge};
    host::SimModel model_{host_};
};

TEST_F(Inspector, OverTheNeedlesPixelsItIsTheNeedleWithItsScalePointsAndDirection) {
    const host::GaugePlacement& ralt = Gauge("Qarv.Lumo.Ralt");
    const std::size_t needle = IndexOf(ralt, "background > height needle");
    const auto inspected = AtOwnPixel(ralt, needle);
    ASSERT_TRUE(inspected);
    EXPECT_EQ(inspected->gauge, "Qarv.Lumo.Ralt");
    EXPECT_EQ(inspected->index, needle);
    EXPECT_TRUE(inspected->by_pixels);

    const auto lines = host::DescribeElement(host_, *inspected);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0].text, "Qarv.Lumo.Ralt: background > height needle") << "the path as check names it";
    EXPECT_TRUE(Has(lines, "needle #" + std::to_string(needle) + ", bitmap 0x2000"));
    EXPECT_TRUE(Has(lines, "between scale points ")) << "the value lies between two points of the scale";
    EXPECT_TRUE(Has(lines, " deg clockwise from up, turning about "));
    EXPECT_TRUE(Has(lines, "reads var 73 = "));
    // The number goes through NumberText, as the expected text must match the inspector's own to
    // the character. Holds then parses that text back, which shows that the rounding in it does
    // not break the comparison.
    const std::string expectation = "expect value Qarv.Lumo.Ralt 0x2000 " + host::NumberText(ralt.elements[needle].value);
    EXPECT_EQ(lines[0].scenario_line, expectation);
    EXPECT_TRUE(Holds(expectation));
    const auto var = std::find_if(lines.begin(), lines.end(), [](const host::InspectorLine& line) { return line.text.starts_with("reads var 73"); });
    ASSERT_NE(var, lines.end());
    // The variable's line carries an expectation of its own, apart from the one for the element on
    // the first line.
    EXPECT_TRUE(Holds(var->scenario_line)) << var->scenario_line;
}

// At every point of every gauge: the topmost element drawing a pixel there,
// and only where none does, the topmost element whose box holds the point,
// as a needle's box holds the dial's black around it.
TEST_F(Inspector, ThePixelsAnElementDrawsDecideBeforeTheBoxesThatHoldThePoint) {
    // These count the points where each rule made the difference. Without them the test would also
    // pass on gauges where pixels and boxes never disagree.
    int by_pixels = 0, by_box = 0;
    for (const char* name : {"Qarv.Lumo.Ralt", "KIVO_SET", "Zul_Gear_Handle", "Qarv.Lumo.Lights"}) {
        const host::GaugePlacement& gauge = Gauge(name);
        const auto steps = host::ElementSteps(gauge);
        std::vector<host::Canvas> drawn;
        std::vector<host::Rect> boxes;
        for (std::size_t i = 0; i < gauge.elements.size(); ++i) {
            drawn.push_back(Alone(gauge, i));
            // An element with no step still gets an entry, an empty box, so that drawn, boxes and
            // the gauge's elements share one index.
            boxes.push_back(steps[i] ? host::ElementBox(gauge, i, {}) : host::Rect{});
        }
        // Every second column and row is visited, about a quarter of the pixels.
        for (int y = 0; y < gauge.picture.height; y += 2)
            for (int x = 0; x < gauge.picture.width; x += 2) {
                std::optional<std::size_t> painted, boxed;
                for (std::size_t i = 0; i < drawn.size(); ++i) {
                    // Later elements overwrite earlier ones, so after the loop each holds the
                    // topmost index, or nothing if no element matched.
                    if (!host::IsClear(drawn[i].At(x, y))) painted = i;
                    if (boxes[i].Contains(x, y)) boxed = i;
                }
                const auto inspected = At(gauge, {x, y});
                ASSERT_TRUE(inspected) << name << " " << x << "," << y;
                // Outside the boxes the test asks only that something is found there, not which
                // element.
                if (!boxed) continue;
                const std::size_t wanted = painted ? *painted : *boxed;
                ASSERT_EQ(inspected->index, wanted) << name << " " << x << "," << y;
                ASSERT_EQ(inspected->by_pixels, painted.has_value());
                // A painted point counts only if the boxes alone would have chosen otherwise. With
                // a dial painted at index 0 and a needle's box at index 3 over it, the dial is
                // wanted and by_pixels grows.
                if (!painted) ++by_box;
                else if (*painted != *boxed) ++by_pixels;
            }
    }
    EXPECT_GT(by_pixels, 0) << "no point where a pixel below beats a box above";
    EXPECT_GT(by_box, 0) << "no point that only a box holds";
}

TEST_F(Inspector, OverADrumItIsTheDrumWithItsStripRow) {
    const host::GaugePlacement& radios = Gauge("KIVO_SET");
    const std::size_t drum = IndexOf(radios, "background > VOR1 units drum");
    const auto inspected = AtOwnPixel(radios, drum);
    ASSERT_TRUE(inspected);
    EXPECT_EQ(inspected->index, drum);
    const auto lines = host::DescribeElement(host_, *inspected);
    EXPECT_TRUE(Has(lines, "moving image #"));
    const auto steps = host::ElementSteps(radios);
    ASSERT_TRUE(steps[drum]);
    // The row is taken from the step that draws the drum, so the text is held to what is on the
    // screen and not to a fixed number.
    EXPECT_TRUE(Has(lines, "strip row " + std::to_string(steps[drum]->offset) + " at its window's top"));
    // Drums share their strip: the scenario names this one by its number.
    EXPECT_EQ(host::ElementSelectorText(radios, drum), "#" + std::to_string(drum));
    // The needle could be named by its bitmap, 0x2000. A shared strip would fit several drums, so
    // the expectation uses the element's number.
    EXPECT_EQ(lines[0].scenario_line, "expect value KIVO_SET #" + std::to_string(drum) + " 1");
    EXPECT_TRUE(Holds(lines[0].scenario_line));
}

TEST_F(Inspector, OverTheHandleItIsTheIconShownWithThePictureItChoseAndTheHiddenOneBelow) {
    const host::GaugePlacement& gear = Gauge("Zul_Gear_Handle");
    // This point lies within both handle pictures, the shown one and the hidden one, which the
    // rest of the test depends on.
    const auto inspected = At(gear, {30, 70});
    ASSERT_TRUE(inspected);
    const host::ElementRecord& record = gear.elements[inspected->index];
    EXPECT_EQ(record.element->kind, gauge::kIcon);
    EXPECT_EQ(record.element->image_flags & gauge::kImageHidden, 0u) << "the hidden handle is never the one under the pointer";
    const auto lines = host::DescribeElement(host_, *inspected);
    EXPECT_TRUE(Has(lines, "shows picture "));
    EXPECT_TRUE(Has(lines, "failures: key 1 "));
    // The other handle picture lies here too, hidden: the inspector offers it.
    const auto hidden = std::find_if(lines.begin(), lines.end(), [](const host::InspectorLine& line) { return line.text.find("(hidden)") != std::string::npos; });
    ASSERT_NE(hidden, lines.end());
    // The line's select holds the index of the element it offers, and it is dereferenced below, so
    // it must be there.
    ASSERT_TRUE(hidden->select);
    // Choosing the offered line is played by hand: same gauge and point, another index. by_pixels
    // is false because a hidden element draws nothing at the point.
    const host::InspectedElement other{.gauge = inspected->gauge, .index = *hidden->select, .point = inspected->point, .by_pixels = false};
    const auto other_lines = host::DescribeElement(host_, other);
    EXPECT_TRUE(Has(other_lines, "hidden; not drawn: its hidden flag is set"));
    // The expectation for an element that is not drawn must hold as well.
    EXPECT_TRUE(Holds(host::ElementExpectation(gear, *hidden->select)));
    // Off every gauge there is nothing to inspect.
    EXPECT_FALSE(host::InspectAt(host_, 1000, 1000));
}

TEST_F(Inspector, AnElementLeftOutByAFailureIsSaidToBe) {
    host_.Fail(1);
    host_.RunFrame();
    const host::GaugePlacement& ralt = Gauge("Qarv.Lumo.Ralt");
    bool told = false;
    for (std::size_t i = 0; i < ralt.elements.size(); ++i) {
        // Only elements that have a failure list and get no step under the present failures are of
        // interest; the others are passed over.
        if (ralt.elements[i].failures.empty() || host::ElementSteps(ralt, host_.Conditions())[i]) continue;
        const auto lines = host::DescribeElement(host_, {.gauge = ralt.name, .index = i, .point = {0, 0}, .by_pixels = false});
        // An element may be left out by its own list or because of one it lies below, so either
        // reason will do. One such element is enough for told, while the mark on the failed key is
        // required of each.
        told = told || Has(lines, "not drawn: a failure key of its list is failed") || Has(lines, "not drawn: it lies below ");
        EXPECT_TRUE(Has(lines, "(failed now)")) << ralt.elements[i].path;
    }
    EXPECT_TRUE(told) << "no element of the radio altimeter is left out by key 1";
}

// A needle a failure leaves out points nowhere: it has no box to outline, where drawn it has one.
TEST_F(Inspector, ANeedleLeftOutByAFailureHasNoBox) {
    // The failure list is changed below, so the placement is fetched from the host directly; Gauge
    // gives a const one.
    host::GaugePlacement& ralt = *host_.FindPlacement("Qarv.Lumo.Ralt");
    const auto found = std::find_if(ralt.elements.begin(), ralt.elements.end(), [](const host::ElementRecord& record) { return record.element->kind == gauge::kNeedle && !record.failures.empty(); });
    ASSERT_NE(found, ralt.elements.end()) << "the radio altimeter's danger marker";
    const auto marker = static_cast<std::size_t>(found - ralt.elements.begin());
    // The module's own list is replaced by a single entry, so the outcome depends on key 7 alone.
    ralt.elements[marker].failures = {{.key = 7, .action = static_cast<std::uint32_t>(host::FailureAction::kUndrawn)}};
    EXPECT_GT(host::ElementBox(ralt, marker, host_.Conditions()).width, 0);
    host_.Fail(7);
    // No frame has run since the failure: the box follows from the conditions passed in, not from
    // what was last drawn.
    EXPECT_EQ(host::ElementBox(ralt, marker, host_.Conditions()).width, 0);
    // Empty conditions give the box back although key 7 is still failed on the host.
    EXPECT_GT(host::ElementBox(ralt, marker, {}).width, 0) << "without the failure it is drawn";
}

}  // namespace
