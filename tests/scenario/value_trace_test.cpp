// The value trace writes what the gauges computed exactly: the shortest
// decimal that reads back as the same double, and its 64 bits.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "module_paths.h"
#include "panel_host.h"
#include "renderer.h"
#include "scratch_folder.h"
#include "value_trace.h"

namespace {

std::string Read(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(ValueTrace, WritesInputsElementValuesAndNamedVariablesExactly) {
    const testing_support::ScratchFolder folder("gauge-host-trace");
    const auto file = folder / "trace.values";
    {
        host::PanelHost panel{host::DrawGauge};
        panel.Variables().SetRaw32(24, 0x1130);  // VOR1 111.3 MHz
        panel.Variables().Register("VOR1_FREQ", 0.0);
        panel.Variables().Register("NOT_THE_GAUGES", -0.0);
        panel.Place(panel.Load(testing_support::ModulePath("kivo-set.gau")), "", {0, 0});
        host::ValueTrace trace(file);
        panel.RunFrame();
        trace.Frame(panel, 1);
        EXPECT_FALSE(std::filesystem::exists(file)) << "the trace is in place only once it is finished";
        trace.Finish();
    }
    const std::string text = Read(file);
    for (const char* line : {
             "frame 1\n",
             "var 24 = 2.174e-320 [0x0000000000001130]\n",  // a BCD figure, as the double its bytes make
             "KIVO_SET #9 = 11 [0x4026000000000000]\n",      // VOR1 tens, with hundreds
             "KIVO_SET #11 = 3 [0x4008000000000000]\n",      // VOR1 tenths
             "VOR1_FREQ = 111.3 [0x405BD33333333333]\n",
             "NOT_THE_GAUGES = -0 [0x8000000000000000]\n",
         })
        EXPECT_NE(text.find(line), std::string::npos) << "no line " << line << "in\n" << text;
    EXPECT_EQ(text.find('\r'), std::string::npos) << "lines end alike on every system";
}

}  // namespace
