/*
 * Reads a version resource in two steps. ParseBlock turns the nested blocks into a tree of Block
 * values that hold offsets into the resource, not the value bytes themselves. ParseVersionInfo
 * then checks the root, takes the version numbers from its binary value and gathers the strings
 * two levels below each StringFileInfo block. Those offsets mean something only against the same
 * Bytes the tree was parsed from.
 */
#include "pe_version.h"

#include <vector>

#include "pe_bytes.h"

namespace host::pe {
namespace {

// The root is depth 0, so an ordinary string sits at depth 3; depth 4 is still taken and 5 throws.
constexpr int kDeepestBlock = 4;  // root, StringFileInfo, a table, a string, and one more for slack
constexpr std::uint32_t kFixedInfoSignature = 0xFEEF04BD;
constexpr std::size_t kFixedInfoSize = 52;

struct Block {
    std::string key;
    // Counts from the start of the resource, not of the block.
    std::size_t value_at = 0;
    std::size_t value_size = 0;  // bytes
    bool text = false;
    std::vector<Block> children;
};

// Rounds up to a multiple of four: 38 gives 40, and 40 stays 40.
std::size_t Align4(std::size_t n) { return (n + 3) & ~std::size_t{3}; }

// `end` is the parent's end, so a child cannot reach past the block that holds it.
Block ParseBlock(const Bytes& in, std::size_t at, std::size_t end, int depth) {
    if (depth > kDeepestBlock) throw PeError("the version resource nests deeper than " + std::to_string(kDeepestBlock) + " blocks");
    const std::size_t length = in.U16(at);
    const std::size_t value_length = in.U16(at + 2);
    Block block;
    block.text = in.U16(at + 4) == 1;
    // The minimum of 6 also makes the child loop below advance; a length of 0 would leave its
    // cursor where it was.
    if (length < 6 || length > end - at)
        throw PeError("a version block at offset " + Hex(at) + " gives a length of " + std::to_string(length) + " bytes, past the " +
                      std::to_string(end - at) + " its place holds");
    const std::size_t block_end = at + length;
    std::size_t cursor = at + 6;
    for (;; cursor += 2) {
        if (cursor + 2 > block_end) throw PeError("the key of the version block at offset " + Hex(at) + " does not end within the block");
        const std::uint16_t unit = in.U16(cursor);
        if (unit == 0) break;
        // Units outside printable ASCII become '?', so two different keys can come out alike.
        block.key.push_back(unit >= 0x20 && unit < 0x7F ? static_cast<char>(unit) : '?');
    }
    // For the root key of 15 units the NUL is at 6 + 30 = 36, and the value begins at 38 rounded
    // up to 40.
    cursor = Align4(cursor + 2);
    block.value_at = cursor;
    // A text block gives its value length in UTF-16 units, a binary one in bytes.
    block.value_size = block.text ? value_length * 2 : value_length;
    if (block.value_size > 0) {
        // Alignment can carry the cursor past the block's end, so that is tested before the
        // subtraction.
        if (cursor > block_end || block.value_size > block_end - cursor)
            throw PeError("the value of version block \"" + block.key + "\" runs past the block");
        cursor = Align4(cursor + block.value_size);
    }
    // Fewer than six bytes left cannot hold a block's three leading fields and are passed over.
    while (cursor + 6 <= block_end) {
        block.children.push_back(ParseBlock(in, cursor, block_end, depth + 1));
        cursor = Align4(cursor + in.U16(cursor));
    }
    return block;
}

}  // namespace

std::string VersionInfo::FileVersion() const {
    return std::to_string(file_version_ms >> 16) + "." + std::to_string(file_version_ms & 0xFFFF) + "." + std::to_string(file_version_ls >> 16) + "." +
           std::to_string(file_version_ls & 0xFFFF);
}

VersionInfo ParseVersionInfo(std::span<const unsigned char> data) {
    const Bytes in(data, "the version resource");
    const Block root = ParseBlock(in, 0, data.size(), 0);
    if (root.key != "VS_VERSION_INFO") throw PeError("the version resource's key is \"" + root.key + "\", not \"VS_VERSION_INFO\"");
    if (root.value_size < kFixedInfoSize || in.U32(root.value_at) != kFixedInfoSignature)
        throw PeError("the version resource has no fixed file information (signature " + Hex(kFixedInfoSignature) + ")");
    VersionInfo info;
    info.file_version_ms = in.U32(root.value_at + 8);
    info.file_version_ls = in.U32(root.value_at + 12);
    info.product_version_ms = in.U32(root.value_at + 16);
    info.product_version_ls = in.U32(root.value_at + 20);
    for (const Block& child : root.children) {
        if (child.key != "StringFileInfo") continue;
        for (const Block& table : child.children)
            for (const Block& string : table.children) {
                // A key found in more than one table keeps the value read last; a binary value is
                // stored as an empty string.
                info.strings[string.key] = string.text ? in.Utf16(string.value_at, string.value_size / 2) : std::string();
            }
    }
    return info;
}

}  // namespace host::pe
