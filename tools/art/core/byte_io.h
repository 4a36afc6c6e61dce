#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

namespace art {

using Bytes = std::vector<std::uint8_t>;

// Little-endian field writers shared by the BMP and WAV encoders.
void put_u16(Bytes& out, std::uint16_t value);
void put_u32(Bytes& out, std::uint32_t value);
void put_tag(Bytes& out, const char (&tag)[5]);

std::uint16_t get_u16(const Bytes& in, std::size_t offset);
std::uint32_t get_u32(const Bytes& in, std::size_t offset);

Bytes read_file_bytes(const std::filesystem::path& path);
void write_file_bytes(const std::filesystem::path& path, const Bytes& bytes);

}  // namespace art
