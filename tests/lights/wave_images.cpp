/*
 * Assembles RIFF images in memory by appending tags, little-endian lengths and bodies to one byte
 * vector. The chunk makers supply bodies, and BuildWaveImage lays them out in order and records
 * where each body starts. A layout may override the stored lengths without changing the bytes
 * present, which is how malformed images are made.
 */
#include "wave_images.h"

namespace testing_support {
namespace {

void Put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void PutTag(std::vector<std::uint8_t>& out, const std::string& tag) {
    for (std::size_t i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(i < tag.size() ? tag[i] : ' '));
}

}  // namespace

WaveImage BuildWaveImage(const WaveImageLayout& layout) {
    WaveImage image;
    auto& out = image.bytes;
    PutTag(out, layout.tag);
    Put32(out, 0);
    PutTag(out, layout.form);
    for (const WaveChunk& chunk : layout.chunks) {
        PutTag(out, chunk.id);
        // An overriding length changes this field only: a 10-byte body claiming 11 still
        // contributes 10 bytes.
        Put32(out, chunk.length.value_or(static_cast<std::uint32_t>(chunk.body.size())));
        image.bodies.push_back(out.size());
        out.insert(out.end(), chunk.body.begin(), chunk.body.end());
        if (chunk.pad && chunk.body.size() % 2 == 1) out.push_back(0);
    }
    // Known only now, so it overwrites the zero stored earlier. The tag and the length field are
    // not counted: a 16-byte format and 10 bytes of data make 54 bytes, stored as 46.
    const auto riff_length = layout.riff_length.value_or(static_cast<std::uint32_t>(out.size() - 8));
    for (int i = 0; i < 4; ++i) out[4 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(riff_length >> (8 * i));
    return image;
}

WaveChunk FormatChunk(std::size_t size, std::uint16_t channels) {
    const std::uint32_t rate = 22050;
    const auto align = static_cast<std::uint16_t>(2 * channels);
    std::vector<std::uint8_t> body = {1, 0, static_cast<std::uint8_t>(channels), 0};
    Put32(body, rate);
    Put32(body, rate * align);
    body.insert(body.end(), {static_cast<std::uint8_t>(align), 0, 16, 0});
    // At 14 the bits-per-sample field is lost; at 22 six zeros follow it.
    body.resize(size, 0);
    return {"fmt ", body};
}

WaveChunk DataChunk(std::size_t size, std::uint8_t first) {
    WaveChunk chunk{"data", std::vector<std::uint8_t>(size)};
    for (std::size_t i = 0; i < size; ++i) chunk.body[i] = static_cast<std::uint8_t>(first + i);
    return chunk;
}

WaveChunk OtherChunk(const std::string& id, std::size_t size) { return {id, std::vector<std::uint8_t>(size, 0xEE)}; }

std::vector<std::uint8_t> PlayableWave(std::size_t samples) {
    return BuildWaveImage({.chunks = {FormatChunk(), DataChunk(2 * samples)}}).bytes;
}

}  // namespace testing_support
