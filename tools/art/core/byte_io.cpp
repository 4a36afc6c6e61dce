/*
 * Appends integers and four-character tags to a byte buffer, low byte first, reads such integers
 * back at a given offset, and moves whole files between disk and a buffer. The 32-bit functions
 * are built from two 16-bit calls, so byte order and the bounds check are each settled in one
 * place. Bad offsets and files that will not open are reported by exceptions.
 */
#include "byte_io.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace art {

void put_u16(Bytes& out, std::uint16_t value) {
    out.push_back(std::uint8_t(value & 0xFF));
    out.push_back(std::uint8_t(value >> 8));
}

void put_u32(Bytes& out, std::uint32_t value) {
    // The low half goes first: 0x12345678 is stored as 78 56 34 12.
    put_u16(out, std::uint16_t(value & 0xFFFF));
    put_u16(out, std::uint16_t(value >> 16));
}

void put_tag(Bytes& out, const char (&tag)[5]) {
    // The parameter type takes arrays of exactly five chars, so a four-letter literal fits and its
    // terminating zero is left out.
    for (int i = 0; i < 4; ++i) {
        out.push_back(std::uint8_t(tag[i]));
    }
}

std::uint16_t get_u16(const Bytes& in, std::size_t offset) {
    if (offset + 2 > in.size()) {
        throw std::out_of_range("read past the end of the data");
    }
    return std::uint16_t(in[offset] | (in[offset + 1] << 8));
}

std::uint32_t get_u32(const Bytes& in, std::size_t offset) {
    return std::uint32_t(get_u16(in, offset)) | (std::uint32_t(get_u16(in, offset + 2)) << 16);
}

Bytes read_file_bytes(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        throw std::runtime_error("cannot open " + path.string());
    }
    return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void write_file_bytes(const std::filesystem::path& path, const Bytes& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) {
        throw std::runtime_error("cannot create " + path.string());
    }
    file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!file) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

}  // namespace art
