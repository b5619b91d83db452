#pragma once
// What a test needs from a Windows executable's headers, read from its bytes with standard C++ only:
// the header fields the loader and Remote Desktop look at, and the names of the DLLs it imports,
// directly and delay-loaded. Every offset is checked against the file's size; a file that is no PE
// image gives nothing.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace snaprill::pe {

struct PeImage {
    std::uint16_t machine = 0;
    std::uint16_t subsystem = 0;
    std::uint16_t majorSubsystemVersion = 0;
    std::uint16_t minorSubsystemVersion = 0;
    std::uint16_t majorOperatingSystemVersion = 0;
    std::uint16_t minorOperatingSystemVersion = 0;
    std::uint16_t dllCharacteristics = 0;
    std::vector<std::string> imports;           // the DLLs, as the import directory spells them
    std::vector<std::string> importedFunctions; // "KERNEL32.dll!CreateFileW"; ordinals are left out
    std::vector<std::string> delayedImports;    // the DLLs of the delay-load directory
};

inline constexpr std::uint16_t MachineAmd64 = 0x8664;
inline constexpr std::uint16_t SubsystemWindowsGui = 2;
inline constexpr std::uint16_t DllCharacteristicTerminalServerAware = 0x8000;

namespace detail {

template <typename T>
std::optional<T> At(const std::vector<std::uint8_t>& bytes, std::size_t offset)
{
    if (offset > bytes.size() || bytes.size() - offset < sizeof(T))
        return std::nullopt;
    T value{};
    std::memcpy(&value, bytes.data() + offset, sizeof(T));
    return value;
}

struct Section {
    std::uint32_t virtualAddress = 0;
    std::uint32_t virtualSize = 0;
    std::uint32_t rawOffset = 0;
    std::uint32_t rawSize = 0;
};

// The file offset of a relative virtual address, through the section that holds it.
inline std::optional<std::size_t> FileOffset(const std::vector<Section>& sections, std::uint32_t rva)
{
    for (const Section& section : sections) {
        const std::uint32_t extent = std::max(section.virtualSize, section.rawSize);
        if (rva >= section.virtualAddress && rva - section.virtualAddress < extent &&
            rva - section.virtualAddress < section.rawSize)
            return std::size_t{section.rawOffset} + (rva - section.virtualAddress);
    }
    return std::nullopt;
}

inline std::optional<std::string> Text(const std::vector<std::uint8_t>& bytes, std::optional<std::size_t> offset)
{
    if (!offset || *offset >= bytes.size())
        return std::nullopt;
    const auto begin = bytes.begin() + static_cast<std::ptrdiff_t>(*offset);
    const auto end = std::find(begin, bytes.end(), std::uint8_t{0});
    if (end == bytes.end())
        return std::nullopt;
    return std::string(begin, end);
}

// The DLL names of a table of fixed-size descriptors whose name RVA sits at `nameField`, ending at
// the first all-zero descriptor; for each, `each(descriptorOffset, name)` may read more (false:
// the bytes are broken).
template <typename EachDescriptor>
std::optional<std::vector<std::string>> DllNames(const std::vector<std::uint8_t>& bytes,
                                                 const std::vector<Section>& sections, std::uint32_t tableRva,
                                                 std::size_t descriptorSize, std::size_t nameField, EachDescriptor each)
{
    std::vector<std::string> names;
    if (tableRva == 0)
        return names;
    const auto table = FileOffset(sections, tableRva);
    if (!table)
        return std::nullopt;
    for (std::size_t entry = *table;; entry += descriptorSize) {
        if (entry > bytes.size() || bytes.size() - entry < descriptorSize)
            return std::nullopt;
        if (std::all_of(bytes.begin() + static_cast<std::ptrdiff_t>(entry),
                        bytes.begin() + static_cast<std::ptrdiff_t>(entry + descriptorSize),
                        [](std::uint8_t byte) { return byte == 0; }))
            return names;
        const auto nameRva = At<std::uint32_t>(bytes, entry + nameField);
        const auto name = nameRva ? Text(bytes, FileOffset(sections, *nameRva)) : std::nullopt;
        if (!name || !each(entry, *name))
            return std::nullopt;
        names.push_back(*name);
    }
}

// The function names of one import descriptor's lookup table (64-bit thunks, ending at zero).
inline bool ImportedFunctions(const std::vector<std::uint8_t>& bytes, const std::vector<Section>& sections,
                              std::size_t descriptor, const std::string& dll, std::vector<std::string>& functions)
{
    // OriginalFirstThunk at 0, FirstThunk (the same table in the file when the first is absent) at 16.
    const std::uint32_t lookup = At<std::uint32_t>(bytes, descriptor).value_or(0);
    const auto thunks = FileOffset(sections, lookup ? lookup : At<std::uint32_t>(bytes, descriptor + 16).value_or(0));
    if (!thunks)
        return false;
    for (std::size_t thunk = *thunks;; thunk += 8) {
        const auto value = At<std::uint64_t>(bytes, thunk);
        if (!value)
            return false;
        if (*value == 0)
            return true;
        if (*value >> 63) // by ordinal
            continue;
        // A hint of two bytes, then the name.
        const auto name = Text(bytes, FileOffset(sections, static_cast<std::uint32_t>(*value + 2)));
        if (!name)
            return false;
        functions.push_back(dll + "!" + *name);
    }
}

} // namespace detail

// The 64-bit image in `bytes`; nothing when the bytes are no PE32+ image or a table lies outside them.
inline std::optional<PeImage> ReadPeImage(const std::vector<std::uint8_t>& bytes)
{
    using detail::At;
    if (At<std::uint16_t>(bytes, 0) != std::uint16_t{0x5A4D}) // "MZ"
        return std::nullopt;
    const auto peOffset = At<std::uint32_t>(bytes, 0x3C);
    if (!peOffset || At<std::uint32_t>(bytes, *peOffset) != std::uint32_t{0x00004550}) // "PE\0\0"
        return std::nullopt;
    const std::size_t fileHeader = std::size_t{*peOffset} + 4;
    const std::size_t optionalHeader = fileHeader + 20;
    const auto sectionCount = At<std::uint16_t>(bytes, fileHeader + 2);
    const auto optionalSize = At<std::uint16_t>(bytes, fileHeader + 16);
    if (!sectionCount || !optionalSize || At<std::uint16_t>(bytes, optionalHeader) != std::uint16_t{0x20B}) // PE32+
        return std::nullopt;

    PeImage image;
    image.machine = At<std::uint16_t>(bytes, fileHeader).value_or(0);
    image.majorOperatingSystemVersion = At<std::uint16_t>(bytes, optionalHeader + 40).value_or(0);
    image.minorOperatingSystemVersion = At<std::uint16_t>(bytes, optionalHeader + 42).value_or(0);
    image.majorSubsystemVersion = At<std::uint16_t>(bytes, optionalHeader + 48).value_or(0);
    image.minorSubsystemVersion = At<std::uint16_t>(bytes, optionalHeader + 50).value_or(0);
    image.subsystem = At<std::uint16_t>(bytes, optionalHeader + 68).value_or(0);
    image.dllCharacteristics = At<std::uint16_t>(bytes, optionalHeader + 70).value_or(0);

    // Data directories follow the 112 bytes of PE32+ fields: import is the second, delay import the
    // fourteenth.
    const auto directoryCount = At<std::uint32_t>(bytes, optionalHeader + 108).value_or(0);
    auto directoryRva = [&](std::uint32_t index) -> std::uint32_t {
        return index < directoryCount ? At<std::uint32_t>(bytes, optionalHeader + 112 + 8 * std::size_t{index}).value_or(0) : 0;
    };

    std::vector<detail::Section> sections;
    const std::size_t sectionTable = optionalHeader + *optionalSize;
    for (std::size_t index = 0; index < *sectionCount; ++index) {
        const std::size_t header = sectionTable + 40 * index;
        const auto virtualSize = At<std::uint32_t>(bytes, header + 8);
        const auto virtualAddress = At<std::uint32_t>(bytes, header + 12);
        const auto rawSize = At<std::uint32_t>(bytes, header + 16);
        const auto rawOffset = At<std::uint32_t>(bytes, header + 20);
        if (!virtualSize || !virtualAddress || !rawSize || !rawOffset)
            return std::nullopt;
        sections.push_back({*virtualAddress, *virtualSize, *rawOffset, *rawSize});
    }

    // IMAGE_IMPORT_DESCRIPTOR: 20 bytes, the name at 12; IMAGE_DELAYLOAD_DESCRIPTOR: 32 bytes, the
    // name at 4.
    auto imports = detail::DllNames(bytes, sections, directoryRva(1), 20, 12, [&](std::size_t entry, const std::string& dll) {
        return detail::ImportedFunctions(bytes, sections, entry, dll, image.importedFunctions);
    });
    auto delayed = detail::DllNames(bytes, sections, directoryRva(13), 32, 4,
                                    [](std::size_t, const std::string&) { return true; });
    if (!imports || !delayed)
        return std::nullopt;
    image.imports = std::move(*imports);
    image.delayedImports = std::move(*delayed);
    return image;
}

} // namespace snaprill::pe
