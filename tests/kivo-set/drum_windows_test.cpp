// What a drum window shows at each whole value: the strips as the module
// carries them, slid the way the host slides them.
#include <map>
#include <vector>

#include "frequency_setter_fixture.h"
#include "moving_image_drawing.h"

namespace kivo_testing {
namespace {

struct StripCase {
    const char* what;
    int drum;  // a drum that shows the strip
};

void PrintTo(const StripCase& c, std::ostream* out) { *out << c.what; }

struct RowSpan {
    int first;
    int end;
};

host::Rgb BareDrum(const host::Bitmap& strip) {
    std::map<host::Rgb, int> counts;
    for (host::Rgb c : strip.pixels) ++counts[c];
    auto most = counts.begin();
    for (auto it = counts.begin(); it != counts.end(); ++it)
        if (it->second > most->second) most = it;
    return most->first;
}

// Whether row y holds anything but bare drum: a numeral's ink or a stray pixel.
std::vector<bool> InkedRows(const host::Bitmap& strip) {
    const host::Rgb bare = BareDrum(strip);
    std::vector<bool> inked(static_cast<std::size_t>(strip.height), false);
    for (int y = 0; y < strip.height; ++y)
        for (int x = 0; x < strip.width; ++x)
            if (strip.At(x, y) != bare) inked[static_cast<std::size_t>(y)] = true;
    return inked;
}

// Runs of inked rows, top to bottom: one per entry, as entries lie apart by bare rows.
std::vector<RowSpan> InkBands(const std::vector<bool>& inked) {
    std::vector<RowSpan> bands;
    for (int y = 0; y < static_cast<int>(inked.size()); ++y) {
        if (!inked[static_cast<std::size_t>(y)]) continue;
        if (!bands.empty() && bands.back().end == y) {
            bands.back().end = y + 1;
        } else {
            bands.push_back({y, y + 1});
        }
    }
    return bands;
}

class DrumWindows : public FrequencySetter, public ::testing::WithParamInterface<StripCase> {};

// Neighbouring windows of the narrow strip share rows (its entries lie 98 / 9
// rows apart, the window is 13 high), so a numeral must keep to the rows only
// its own window shows.
TEST_P(DrumWindows, EachWholeValueShowsItsOwnNumeralAlone) {
    Place({});
    const host::ElementRecord& record = gauge->elements.at(static_cast<std::size_t>(GetParam().drum));
    ASSERT_EQ(record.element->kind, gauge::kMovingImage);
    const auto& drum = reinterpret_cast<const gauge::MovingImageElement&>(*record.element);
    ASSERT_EQ(record.pictures.size(), 2u);
    const host::Bitmap& strip = *record.pictures[0];
    const host::Bitmap& mask = *record.pictures[1];

    const std::vector<bool> inked = InkedRows(strip);
    const std::vector<RowSpan> bands = InkBands(inked);
    const int entries = static_cast<int>(drum.max_value - drum.min_value) + 1;
    ASSERT_EQ(static_cast<int>(bands.size()), entries) << "entries lying apart by bare rows";
    for (int k = 0; k < entries; ++k) {
        const double value = drum.min_value + k;
        const int top = host::StripOffset(strip.height, mask.height, value, drum.min_value, drum.max_value);
        std::vector<int> shown, own;
        for (int y = top; y < top + mask.height; ++y)
            if (inked[static_cast<std::size_t>(y)]) shown.push_back(y);
        for (int y = bands[static_cast<std::size_t>(k)].first; y < bands[static_cast<std::size_t>(k)].end; ++y) own.push_back(y);
        EXPECT_EQ(shown, own) << "value " << value << ": the window shows strip rows " << top << " to " << top + mask.height - 1;
    }
}

INSTANTIATE_TEST_SUITE_P(FrequencySetter, DrumWindows,
                         ::testing::Values(StripCase{"narrow strip, 0 to 9", 2}, StripCase{"wide strip, 1 to 17", 1}));

}  // namespace
}  // namespace kivo_testing
