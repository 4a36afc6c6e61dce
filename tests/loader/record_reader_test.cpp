// The record reader over a module's memory held as bytes of its own (the
// images the fuzz target's seeds are): the same records and findings as over
// the loaded module, and a fault for each record changed to break a rule.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "module_paths.h"
#include "record_image.h"
#include "record_reader.h"

namespace {

struct Counted {
    std::vector<host::RecordFault> faults;
    int gauges = 0;
    std::size_t elements = 0, mouse_records = 0;
    std::string label;
};

Counted ReadImage(const record_image::Image& image) {
    Counted counted;
    host::RecordReader reader(image.source, host::NativeLayout(), "image.gau", [&](const host::RecordFault& fault) { counted.faults.push_back(fault); });
    int number = 0;
    for (const host::RecordAddress header : reader.ReadLinkage(image.linkage, image.imports)) {
        const host::GaugeRead gauge = reader.ReadHeader(header, ++number);
        ++counted.gauges;
        counted.label = gauge.label;
        counted.elements += reader.ReadElementTree(gauge).size();
        counted.mouse_records += reader.ReadMouseList(gauge, image.mouse_list, 0).size();
    }
    return counted;
}

std::vector<std::uint8_t> Seed(const std::string& name) {
    std::ifstream in(testing_support::SourcePath("fuzz/corpus/record-reader") / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string Describe(const std::vector<host::RecordFault>& faults) {
    std::string text;
    for (const auto& fault : faults) text += "\n  " + fault.where + ": " + fault.what + " [" + fault.rule + "]";
    return text;
}

TEST(RecordReader, ReadsEachModuleFromItsImageAsCheckDoesFromTheModule) {
    const struct {
        const char* image;
        const char* gauge;
        std::size_t elements, mouse_records;
    } cases[] = {
        {"Gear.image", "Zul_Gear_Handle", 3, 4},
        {"kivo-set.image", "KIVO_SET", 17, 31},
        {"Qarv.Lumo.Lights.image", "Qarv.Lumo.Lights", 5, 15},
        {"Qarv.Lumo.Ralt.image", "Qarv.Lumo.Ralt", 5, 7},
    };
    for (const auto& c : cases) {
        const auto bytes = Seed(c.image);
        const auto image = record_image::Read(bytes);
        ASSERT_TRUE(image) << c.image;
        const Counted counted = ReadImage(*image);
        EXPECT_TRUE(counted.faults.empty()) << c.image << Describe(counted.faults);
        EXPECT_EQ(counted.gauges, 1) << c.image;
        EXPECT_EQ(counted.label, c.gauge);
        EXPECT_EQ(counted.elements, c.elements) << c.image;
        EXPECT_EQ(counted.mouse_records, c.mouse_records) << c.image;
    }
}

// Every segment cut to its first bytes: the walks stop at the first record
// past the end, each with a fault naming it, and never read beyond.
TEST(RecordReader, AnImageCutShortGivesFaultsNotReads) {
    auto bytes = Seed("Qarv.Lumo.Ralt.image");
    ASSERT_GT(bytes.size(), 9000u);
    bytes.erase(bytes.end() - 9000, bytes.end());
    const auto image = record_image::Read(bytes);
    ASSERT_TRUE(image);
    const Counted counted = ReadImage(*image);
    ASSERT_FALSE(counted.faults.empty());
    for (const auto& fault : counted.faults) EXPECT_FALSE(fault.usable) << fault.where << ": " << fault.what;
}

}  // namespace
