// The record reader over a module's memory held as bytes of its own (the
// images the fuzz target's seeds are): the same records and findings as over
// the loaded module, and a fault for each record changed to break a rule.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "element_tree.h"
#include "host_error.h"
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

// The host acts on failure lists: each is read with its records' keys and
// actions, a list two elements share for both of them, and a list that does
// not end within its limit, its end included, refuses the tree by its path.
TEST(ElementTreeFailures, AreReadWholeSharedOrRefusedWhenTheyDoNotEnd) {
    gauge::FailureRecord shared[] = {{.key = 1, .action = 3}, {.key = 7, .action = 2}, {}};
    std::vector<gauge::FailureRecord> longest(host::kMaxFailures, {.key = 5, .action = 2});
    longest.back() = {};
    gauge::StaticImageElement first = {.header = {.kind = gauge::kStaticImage, .bitmap_id = 0x2000, .failures = shared}};
    gauge::StaticImageElement second = {.header = {.kind = gauge::kStaticImage, .bitmap_id = 0x2001, .failures = shared}};
    gauge::StaticImageElement third = {.header = {.kind = gauge::kStaticImage, .bitmap_id = 0x2002, .failures = longest.data()}};
    gauge::ElementHeader* children[] = {&first.header, &second.header, &third.header, nullptr};
    gauge::StaticImageElement background = {.header = {.kind = gauge::kStaticImage, .bitmap_id = 0x1000, .children = children}};

    const std::vector<host::ElementRecord> records = host::WalkElementTree(&background.header);
    ASSERT_EQ(records.size(), 4u);
    EXPECT_TRUE(records[0].failures.empty());
    for (const std::size_t i : {1u, 2u}) {
        ASSERT_EQ(records[i].failures.size(), 2u) << i;
        EXPECT_EQ(records[i].failures[0].key, 1u);
        EXPECT_EQ(records[i].failures[0].action, 3u);
        EXPECT_EQ(records[i].failures[1].key, 7u);
        EXPECT_EQ(records[i].failures[1].action, 2u);
    }
    EXPECT_EQ(records[3].failures.size(), static_cast<std::size_t>(host::kMaxFailures - 1));

    longest.back() = {.key = 5, .action = 2};
    try {
        host::WalkElementTree(&background.header);
        FAIL() << "a failure list without its end was read";
    } catch (const host::HostError& error) {
        EXPECT_NE(std::string(error.what()).find("static image 0x2002 [3].failures: no record of key 0 ends the list within 64 records"), std::string::npos)
            << error.what();
    }
}

}  // namespace
