// The host watches which tokens a gauge reads while it installs and which it
// reads since, and installs gauges again where they stand.
#include <gtest/gtest.h>

#include "module_paths.h"
#include "panel_host.h"
#include "renderer.h"
#include "sim_model.h"

namespace {

class Reinstall : public ::testing::Test {
protected:
    void SetUp() override { model_.Start(); }
    host::GaugePlacement& Place(const char* module, gauge::PixelPoint at) {
        return host_.Place(host_.Load(testing_support::ModulePath(module)), "", at);
    }
    host::PanelHost host_{host::DrawGauge};
    host::SimModel model_{host_};
};

TEST_F(Reinstall, TheTokensAGaugeReadsOnlyWhileItInstallsAreToldApartFromThoseItReadsSince) {
    host::GaugePlacement& radios = Place("kivo-set.gau", {0, 0});
    host::GaugePlacement& ralt = Place("Qarv.Lumo.Ralt.gau", {0, 200});
    host::GaugePlacement& gear = Place("Gear.gau", {300, 0});
    for (int i = 0; i < 3; ++i) host_.RunFrame();
    // The frequency setter decodes its receivers once; the radio altimeter reads
    // the ground and the units at install and at every update.
    EXPECT_EQ(host::TokensReadOnlyAtInstall(radios), (std::vector<std::uint32_t>{16, 18, 24, 27}));
    EXPECT_EQ(radios.tokens_read_running, std::vector<std::uint32_t>{});
    EXPECT_EQ(host::TokensReadOnlyAtInstall(ralt), std::vector<std::uint32_t>{});
    EXPECT_FALSE(ralt.tokens_read_at_install.empty());
    // The gear handle's own code reads its variable at install and again when
    // clicked; until then it is read at every update all the same, as an element's variable.
    EXPECT_EQ(gear.tokens_read_at_install, std::vector<std::uint32_t>{331});
    EXPECT_EQ(gear.tokens_read_running, std::vector<std::uint32_t>{});
    EXPECT_EQ(host::TokensReadOnlyAtInstall(gear), std::vector<std::uint32_t>{});
    const gauge::PixelPoint handle = gear.GaugeToPanel(30, 70);
    host_.Click(handle.x, handle.y);
    EXPECT_EQ(gear.tokens_read_running, std::vector<std::uint32_t>{331});
}

TEST_F(Reinstall, AGaugeInstalledAgainReadsWhatItReadsOnlyAtInstallAnewAndKeepsItsPlace) {
    host::GaugePlacement& radios = Place("kivo-set.gau", {5, 7});
    radios.shown_size = {150, 75};
    host::GaugePlacement& gear = Place("Gear.gau", {300, 0});
    host_.RunFrame();
    const double* vor1 = host_.Variables().Named("VOR1_FREQ");
    ASSERT_NE(vor1, nullptr);
    EXPECT_DOUBLE_EQ(*vor1, 111.3);
    host_.Variables().SetRaw32(host::sim::kVor1, 0x1390);
    host_.RunFrame();
    EXPECT_DOUBLE_EQ(*vor1, 111.3) << "the setter keeps what it read at install";

    host_.Reinstall({&radios, &gear});
    EXPECT_TRUE(radios.Live() && gear.Live());
    EXPECT_EQ(host_.Placements().size(), 2u);
    EXPECT_EQ(host_.FindPlacement("KIVO_SET"), &radios);
    EXPECT_EQ(radios.at.x, 5);
    EXPECT_EQ(radios.shown_size.width, 150);
    EXPECT_TRUE(radios.mouse_registered);
    host_.RunFrame();
    EXPECT_DOUBLE_EQ(*vor1, 113.9);
    EXPECT_EQ(host::TokensReadOnlyAtInstall(radios), (std::vector<std::uint32_t>{16, 18, 24, 27})) << "read again at the new install";
    // Clicks reach the gauges installed anew.
    const gauge::PixelPoint handle = gear.GaugeToPanel(30, 70);
    EXPECT_TRUE(host_.Click(handle.x, handle.y).called);
}

}  // namespace
