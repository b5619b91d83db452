#include "platform/PngChunks.h"

#include <algorithm>
#include <array>

namespace snaprill {
namespace {

constexpr std::array<std::uint8_t, 8> Signature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

struct Chunk {
    std::size_t start; // of its length field
    std::size_t end;   // after its CRC
    std::string type;
};

std::uint32_t BigEndian(const std::vector<std::uint8_t>& bytes, std::size_t at)
{
    return std::uint32_t{bytes[at]} << 24 | std::uint32_t{bytes[at + 1]} << 16 | std::uint32_t{bytes[at + 2]} << 8 |
           std::uint32_t{bytes[at + 3]};
}

std::optional<std::vector<Chunk>> Chunks(const std::vector<std::uint8_t>& png)
{
    if (png.size() < Signature.size() || !std::equal(Signature.begin(), Signature.end(), png.begin()))
        return std::nullopt;
    std::vector<Chunk> chunks;
    std::size_t at = Signature.size();
    while (at < png.size()) {
        // Length, type, data, CRC; the length alone may claim more than the file holds.
        if (png.size() - at < 12)
            return std::nullopt;
        const std::uint32_t length = BigEndian(png, at);
        if (length > png.size() - at - 12)
            return std::nullopt;
        const std::size_t end = at + 12 + length;
        chunks.push_back(Chunk{at, end, std::string(png.begin() + static_cast<std::ptrdiff_t>(at + 4),
                                                    png.begin() + static_cast<std::ptrdiff_t>(at + 8))});
        at = end;
        if (chunks.back().type == "IEND")
            break;
    }
    if (at != png.size() || chunks.empty() || chunks.front().type != "IHDR" || chunks.back().type != "IEND")
        return std::nullopt;
    return chunks;
}

bool ChangesColours(const std::string& type)
{
    return type == "gAMA" || type == "cHRM" || type == "iCCP" || type == "sRGB";
}

} // namespace

std::optional<std::vector<std::string>> PngChunkTypes(const std::vector<std::uint8_t>& png)
{
    const auto chunks = Chunks(png);
    if (!chunks)
        return std::nullopt;
    std::vector<std::string> types;
    for (const Chunk& chunk : *chunks)
        types.push_back(chunk.type);
    return types;
}

bool RemoveColourChunks(std::vector<std::uint8_t>& png)
{
    const auto chunks = Chunks(png);
    if (!chunks)
        return false;
    // From the last to the first, so that the earlier chunks' offsets still hold.
    for (auto chunk = chunks->rbegin(); chunk != chunks->rend(); ++chunk)
        if (ChangesColours(chunk->type))
            png.erase(png.begin() + static_cast<std::ptrdiff_t>(chunk->start),
                      png.begin() + static_cast<std::ptrdiff_t>(chunk->end));
    return true;
}

} // namespace snaprill
