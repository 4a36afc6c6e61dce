// What the gauges computed, frame by frame: the token variables they read,
// every element's value as of the frame's update and every named variable,
// each as the shortest decimal that reads back as the same number and as its
// 64 bits, in lines that end alike on every system. Runs whose modules
// computed alike write the same file, whatever machine they ran on.
#pragma once

#include <cstdint>
#include <filesystem>

#include "file_writer.h"

namespace host {

class PanelHost;

class ValueTrace {
public:
    // Throws HostError when the file cannot be written.
    explicit ValueTrace(const std::filesystem::path& file);

    // Appends what the host holds after frame number `frame`.
    void Frame(const PanelHost& host, std::uint64_t frame);
    // Puts the file in place; until then it is not there. Throws HostError.
    void Finish();

private:
    FileWriter out_;
};

}  // namespace host
