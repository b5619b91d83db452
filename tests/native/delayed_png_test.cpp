#include "common/Error.h"
#include "platform/DelayedPng.h"
#include "platform/PngChunks.h"

#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

namespace snaprill {
namespace {

// A clipboard and an encoder that write down what was asked of them, in order.
class RecordingPort : public DelayedPngPort {
public:
    std::vector<std::uint8_t> EncodeKeptCopy() override
    {
        calls.push_back("encode");
        if (!kept)
            throw Error(L"encoded without a kept copy");
        if (encodeFailure == Failure::Error)
            throw Error(L"stand-in encoder error");
        if (encodeFailure == Failure::NoMemory)
            throw std::bad_alloc();
        return {1, 2, 3};
    }
    void PutPng(std::vector<std::uint8_t> png) override
    {
        calls.push_back("put");
        if (putRefused)
            throw Error(L"refused");
        put.push_back(std::move(png));
    }
    void FreeKeptCopy() noexcept override
    {
        calls.push_back("free");
        kept = false;
    }
    void OpenClipboard() override
    {
        calls.push_back("open");
        if (openRefused)
            throw Error(L"Cannot open clipboard");
    }
    void CloseClipboard() noexcept override { calls.push_back("close"); }
    bool OwnsClipboard() noexcept override
    {
        calls.push_back("owns?");
        return owner;
    }
    void DebugOutput(const std::wstring& line) override { debug.push_back(line); }

    enum class Failure { None, Error, NoMemory };
    Failure encodeFailure = Failure::None;
    bool putRefused = false;
    bool openRefused = false;
    bool owner = true;
    bool kept = false;

    std::vector<std::string> calls;
    std::vector<std::vector<std::uint8_t>> put;
    std::vector<std::wstring> debug;
};

// The port keeps a copy, the rule is told of the announcement.
void Announce(DelayedPng& rule, RecordingPort& port)
{
    port.kept = true;
    rule.Announced();
}

using Calls = std::vector<std::string>;

TEST(CaptureFormats, TheBitmapComesFirstThenThePaletteThenThePng)
{
    using F = CaptureFormat;
    const struct {
        bool palette, png;
        std::vector<F> expected;
    } cases[] = {
        {false, false, {F::Bitmap}},
        {true, false, {F::Bitmap, F::Palette}},
        {false, true, {F::Bitmap, F::Png}},
        {true, true, {F::Bitmap, F::Palette, F::Png}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CaptureFormats(c.palette, c.png), c.expected) << c.palette << c.png;
}

TEST(DelayedPng, ARequestEncodesOnceHandsTheFileOverAndFreesTheCopy)
{
    RecordingPort port;
    DelayedPng rule(port);
    Announce(rule, port);
    EXPECT_TRUE(port.calls.empty()) << "the announcement alone must not encode";
    rule.RenderRequested();
    EXPECT_EQ(port.calls, (Calls{"encode", "put", "free"}));
    EXPECT_EQ(port.put, (std::vector<std::vector<std::uint8_t>>{{1, 2, 3}}));
    EXPECT_FALSE(rule.Pending());

    // Made once: neither a repeated request nor the program's end makes it again.
    port.calls.clear();
    rule.RenderRequested();
    rule.RenderBeforeEnd();
    rule.ClipboardEmptied();
    EXPECT_TRUE(port.calls.empty());
    EXPECT_TRUE(port.debug.empty());
}

TEST(DelayedPng, AFailedRenderPutsNothingTellsTheDebugOutputAndLetsALaterPasteTryAgain)
{
    const struct {
        const char* name;
        RecordingPort::Failure encode;
        bool putRefused;
        Calls calls;
        std::wstring reason;
    } cases[] = {
        {"encoder error", RecordingPort::Failure::Error, false, {"encode"}, L"stand-in encoder error"},
        {"no memory", RecordingPort::Failure::NoMemory, false, {"encode"}, L"Not enough memory"},
        {"clipboard refuses", RecordingPort::Failure::None, true, {"encode", "put"}, L"refused"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingPort port;
        port.encodeFailure = c.encode;
        port.putRefused = c.putRefused;
        DelayedPng rule(port);
        Announce(rule, port);
        rule.RenderRequested();
        EXPECT_EQ(port.calls, c.calls) << "the copy must stay for another try";
        EXPECT_TRUE(port.put.empty());
        ASSERT_EQ(port.debug.size(), 1u);
        EXPECT_EQ(port.debug.front(), L"Snaprill: the PNG for the clipboard could not be made: " + c.reason);
        EXPECT_TRUE(rule.Pending());

        // The next paste finds a working encoder.
        port.calls.clear();
        port.encodeFailure = RecordingPort::Failure::None;
        port.putRefused = false;
        rule.RenderRequested();
        EXPECT_EQ(port.calls, (Calls{"encode", "put", "free"}));
        EXPECT_EQ(port.put.size(), 1u);
    }
}

TEST(DelayedPng, TheEndRendersOnlyWhileTheCaptureIsStillTheClipboards)
{
    const struct {
        const char* name;
        bool owner;
        bool openRefused;
        RecordingPort::Failure encode;
        Calls calls;
        std::size_t debugLines;
    } cases[] = {
        {"still the owner", true, false, RecordingPort::Failure::None, {"open", "owns?", "encode", "put", "close", "free"}, 0},
        {"another program's content", false, false, RecordingPort::Failure::None, {"open", "owns?", "close", "free"}, 0},
        {"the clipboard stays held", true, true, RecordingPort::Failure::None, {"open", "free"}, 1},
        {"the encoder fails", true, false, RecordingPort::Failure::Error, {"open", "owns?", "encode", "close", "free"}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingPort port;
        port.owner = c.owner;
        port.openRefused = c.openRefused;
        port.encodeFailure = c.encode;
        DelayedPng rule(port);
        Announce(rule, port);
        rule.RenderBeforeEnd();
        EXPECT_EQ(port.calls, c.calls);
        EXPECT_EQ(port.debug.size(), c.debugLines);
        EXPECT_FALSE(rule.Pending()) << "the copy outlived the end";
        // A second end (the system's WM_RENDERALLFORMATS after the program's own) does nothing.
        port.calls.clear();
        rule.RenderBeforeEnd();
        EXPECT_TRUE(port.calls.empty());
    }
}

TEST(DelayedPng, EmptyingTheClipboardFreesTheCopyAndNothingIsMadeAfterwards)
{
    RecordingPort port;
    DelayedPng rule(port);
    rule.ClipboardEmptied();
    rule.RenderBeforeEnd();
    EXPECT_TRUE(port.calls.empty()) << "nothing was announced yet";

    Announce(rule, port);
    rule.ClipboardEmptied();
    EXPECT_EQ(port.calls, (Calls{"free"}));
    EXPECT_FALSE(port.kept);
    rule.RenderRequested();
    rule.RenderBeforeEnd();
    EXPECT_EQ(port.calls, (Calls{"free"}));

    // The next capture's announcement is rendered from its own copy.
    Announce(rule, port);
    rule.RenderRequested();
    EXPECT_EQ(port.calls, (Calls{"free", "encode", "put", "free"}));
}

// A PNG file from chunks given as (type, data length); data bytes are the chunk's index, CRCs zero.
std::vector<std::uint8_t> PngOf(const std::vector<std::pair<std::string, std::uint32_t>>& chunks)
{
    std::vector<std::uint8_t> file{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::uint8_t index = 0;
    for (const auto& [type, length] : chunks) {
        for (int shift = 24; shift >= 0; shift -= 8)
            file.push_back(static_cast<std::uint8_t>(length >> shift));
        file.insert(file.end(), type.begin(), type.end());
        file.insert(file.end(), length, index++);
        file.insert(file.end(), 4, 0);
    }
    return file;
}

TEST(PngChunks, TheColourChunksAreRemovedAndEveryOtherChunkKeptByteForByte)
{
    const auto png = PngOf({{"IHDR", 13}, {"sRGB", 1}, {"gAMA", 4}, {"cHRM", 32}, {"pHYs", 9}, {"iCCP", 20},
                            {"IDAT", 100}, {"IDAT", 0}, {"IEND", 0}});
    const auto types = PngChunkTypes(png);
    ASSERT_TRUE(types);
    EXPECT_EQ(*types, (std::vector<std::string>{"IHDR", "sRGB", "gAMA", "cHRM", "pHYs", "iCCP", "IDAT", "IDAT", "IEND"}));

    auto stripped = png;
    ASSERT_TRUE(RemoveColourChunks(stripped));
    // Made independently: the same file without those chunks, their indices skipped.
    std::vector<std::uint8_t> expected = PngOf({{"IHDR", 13}});
    const auto append = [&](const std::vector<std::uint8_t>& from, std::size_t offset, std::size_t length) {
        expected.insert(expected.end(), from.begin() + static_cast<std::ptrdiff_t>(offset),
                        from.begin() + static_cast<std::ptrdiff_t>(offset + length));
    };
    // pHYs starts after the signature and IHDR(25), sRGB(13), gAMA(16), cHRM(44); iCCP is 32 long.
    const std::size_t pHYs = 8 + 25 + 13 + 16 + 44;
    append(png, pHYs, 21);
    append(png, pHYs + 21 + 32, png.size() - (pHYs + 21 + 32));
    EXPECT_EQ(stripped, expected);
    EXPECT_EQ(*PngChunkTypes(stripped), (std::vector<std::string>{"IHDR", "pHYs", "IDAT", "IDAT", "IEND"}));
}

TEST(PngChunks, AnythingButAWellFormedFileIsRefusedAndLeftUnchanged)
{
    const auto good = PngOf({{"IHDR", 13}, {"gAMA", 4}, {"IDAT", 5}, {"IEND", 0}});
    auto noSignature = good;
    noSignature[1] = 'X';
    auto lengthPastTheEnd = good;
    lengthPastTheEnd[8 + 25 + 3] = 200; // gAMA claims 200 bytes
    auto trailing = good;
    trailing.push_back(0);
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"empty", {}},
        {"no signature", noSignature},
        {"a length past the end", lengthPastTheEnd},
        {"cut inside a chunk", std::vector<std::uint8_t>(good.begin(), good.end() - 3)},
        {"no IEND", PngOf({{"IHDR", 13}, {"IDAT", 5}})},
        {"IHDR not first", PngOf({{"gAMA", 4}, {"IHDR", 13}, {"IEND", 0}})},
        {"bytes after IEND", trailing},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(PngChunkTypes(c.bytes));
        auto copy = c.bytes;
        EXPECT_FALSE(RemoveColourChunks(copy));
        EXPECT_EQ(copy, c.bytes);
    }
    EXPECT_TRUE(PngChunkTypes(good)) << "the well-formed file itself is taken";
}

} // namespace
} // namespace snaprill
