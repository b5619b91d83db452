#pragma once
// The chunks of a PNG file. An encoder may add chunks that tell a reader to change the colours
// (gamma, chromaticities, an ICC profile, the sRGB rendering intent); a screenshot's pixels are the
// screen's own values, which a reader must show as they are. Standard headers only.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace snaprill {

// The chunk types of a PNG file in their order, or nothing when the bytes are no well-formed PNG
// (signature, lengths within the file, IHDR first, IEND last and nothing after it). CRCs are not
// checked: the file comes from an encoder, not from outside.
std::optional<std::vector<std::string>> PngChunkTypes(const std::vector<std::uint8_t>& png);

// Removes the gAMA, cHRM, iCCP and sRGB chunks. False, and the file unchanged, when it is no
// well-formed PNG.
bool RemoveColourChunks(std::vector<std::uint8_t>& png);

} // namespace snaprill
