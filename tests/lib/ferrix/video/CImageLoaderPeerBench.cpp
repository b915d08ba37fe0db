// Our TGA and PNG loaders against stb_image on the same files in memory, and our texture loading
// and pixel conversions against the plain work they do, timed alternately.
#include "ferrix/io/IReadFile.h"
#include "ferrix/video/CImage.h"
#include "ferrix/video/IImageLoader.h"
#include "ferrix/video/IImageWriter.h"
#include "ferrix/video/ITexture.h"
#include "ferrix/video/pixelFormatConversion.h"
#include "io/XmlTestSupport.h"
#include "support/PeerComparison.h"
#include "support/video/ImageFixtures.h"
#include "video/pngDirectReading.h"

#include <benchmark/benchmark.h>
#include <stb_image.h>

#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace
{

using namespace ferrix;
using namespace ferrix::video;

constexpr core::u32 SIDE = 2048;

/// A picture with long horizontal runs and a noisy band, so run-length and deflate both have
/// work to do; blue-green-red, bottom row first, as TGA stores it.
std::string pixelsBGR()
{
    std::string pixels(static_cast<std::size_t>(SIDE) * SIDE * 3, '\0');
    unsigned state = 1;
    for (core::u32 y = 0; y < SIDE; ++y)
    {
        for (core::u32 x = 0; x < SIDE; ++x)
        {
            char* p = &pixels[(static_cast<std::size_t>(y) * SIDE + x) * 3];
            state = state * 1103515245u + 12345u;
            const bool noisy = (y / 64) % 4 == 0;
            p[0] = static_cast<char>(noisy ? state >> 16 : x / 32);
            p[1] = static_cast<char>(noisy ? state >> 20 : y / 8);
            p[2] = static_cast<char>(noisy ? state >> 24 : (x + y) / 64);
        }
    }
    return pixels;
}

/// How a posterised picture is laid out along each row: runs of one colour between shortest and
/// longest pixels (uniformly), and single noise pixels, chosen in place of a run one time in
/// literalShare (percent).
struct Posterising
{
    core::u32 shortest, longest, literalShare;
};

/// A posterised picture, blue-green-red, bottom row first: colour runs of a 16-level palette
/// (each unlike the one before) and noise pixels, as Posterising says.
std::string posterisedBGR(const Posterising& layout)
{
    std::string pixels(static_cast<std::size_t>(SIDE) * SIDE * 3, '\0');
    unsigned state = 7;
    const auto next = [&state]()
    {
        state = state * 1103515245u + 12345u;
        return state >> 8;
    };
    unsigned colour = 0;
    for (core::u32 y = 0; y < SIDE; ++y)
    {
        for (core::u32 x = 0; x < SIDE;)
        {
            const bool noise = next() % 100 < layout.literalShare;
            const core::u32 length =
                noise ? 1 : layout.shortest + next() % (layout.longest - layout.shortest + 1);
            colour = noise ? next() : colour + 1 + next() % 4095;
            for (core::u32 i = 0; i < length && x < SIDE; ++i, ++x)
            {
                char* p = &pixels[(static_cast<std::size_t>(y) * SIDE + x) * 3];
                p[0] = static_cast<char>(noise ? colour : (colour & 15) * 17);
                p[1] = static_cast<char>(noise ? colour >> 8 : (colour >> 4 & 15) * 17);
                p[2] = static_cast<char>(noise ? colour >> 16 : (colour >> 8 & 15) * 17);
            }
        }
    }
    return pixels;
}

/// Run-length packets of 3-byte pixels, never across a row end.
std::string runLengthEncode(const std::string& pixels)
{
    std::string out;
    const std::size_t rowBytes = SIDE * 3;
    for (std::size_t row = 0; row < pixels.size(); row += rowBytes)
    {
        std::size_t x = 0;
        while (x < SIDE)
        {
            const char* p = &pixels[row + x * 3];
            std::size_t run = 1;
            while (x + run < SIDE && run < 128 &&
                   std::string_view(p, 3) == std::string_view(p + run * 3, 3))
            {
                ++run;
            }
            if (run > 1)
            {
                out += static_cast<char>(0x80 | (run - 1));
                out.append(p, 3);
                x += run;
                continue;
            }
            std::size_t literal = 1;
            while (x + literal < SIDE && literal < 128 &&
                   std::string_view(p + (literal - 1) * 3, 3) !=
                       std::string_view(p + literal * 3, 3))
            {
                ++literal;
            }
            out += static_cast<char>(literal - 1);
            out.append(p, literal * 3);
            x += literal;
        }
    }
    return out;
}

std::string pngBytes(const std::string& pixelsBottomUpBGR)
{
    boost::intrusive_ptr<CImage> image =
        new CImage(EPF_R8G8B8, core::dimension2d<core::s32>(SIDE, SIDE));
    core::u8* out = image->getData();
    for (std::size_t i = 0; i < pixelsBottomUpBGR.size(); i += 3)
    {
        out[i] = static_cast<core::u8>(pixelsBottomUpBGR[i + 2]);
        out[i + 1] = static_cast<core::u8>(pixelsBottomUpBGR[i + 1]);
        out[i + 2] = static_cast<core::u8>(pixelsBottomUpBGR[i]);
    }
    const boost::intrusive_ptr<IImageWriter> writer = createImageWriterPNG();
    testing_support::BytesWriteFile file;
    return writer->writeImage(&file, image, 0) ? file.bytes : std::string();
}

/// Ours through a memory file, stb_image from the same bytes.
void compareLoaders(benchmark::State& state, const char* what,
                    const boost::intrusive_ptr<IImageLoader>& loader, const std::string& bytes)
{
    testing_support::PeerComparison comparison;
    for (auto _ : state)
    {
        const bool ok = comparison.round(
            [&]
            {
                const boost::intrusive_ptr<io::IReadFile> file = io::createMemoryReadFile(
                    const_cast<char*>(bytes.data()), static_cast<long>(bytes.size()), "in", false);
                const boost::intrusive_ptr<CImage> image = loader->loadImage(file.get());
                return image != nullptr;
            },
            [&]
            {
                int width = 0;
                int height = 0;
                int components = 0;
                stbi_uc* pixels = stbi_load_from_memory(
                    reinterpret_cast<const stbi_uc*>(bytes.data()), static_cast<int>(bytes.size()),
                    &width, &height, &components, 0);
                stbi_image_free(pixels);
                return pixels != nullptr;
            });
        if (!ok)
        {
            state.SkipWithError("an image did not load");
            return;
        }
    }
    comparison.report(state, what, "stb_image");
}

void BM_TgaUncompressed24Bit(benchmark::State& state)
{
    const std::string bytes = testing_support::tgaHeader(2, SIDE, SIDE, 24, 0) + pixelsBGR();
    compareLoaders(state, "TGA 2048x2048 24-bit", createImageLoaderTGA(), bytes);
}
BENCHMARK(BM_TgaUncompressed24Bit)->Unit(benchmark::kMillisecond);

void BM_TgaRunLength24Bit(benchmark::State& state)
{
    const std::string bytes =
        testing_support::tgaHeader(10, SIDE, SIDE, 24, 0) + runLengthEncode(pixelsBGR());
    compareLoaders(state, "TGA 2048x2048 24-bit run-length", createImageLoaderTGA(), bytes);
}
BENCHMARK(BM_TgaRunLength24Bit)->Unit(benchmark::kMillisecond);

/// Posterised pictures run-length encoded: long runs (34 pixels on average, 99% of the pixels in
/// runs), short runs (3 on average, 96%) and mostly literal packets (78% of the pixels).
void BM_TgaRunLengthPosterised24Bit(benchmark::State& state)
{
    const Posterising layouts[] = {{20, 48, 25}, {2, 4, 10}, {2, 3, 90}};
    const char* names[] = {"TGA 2048x2048 24-bit run-length, long runs",
                           "TGA 2048x2048 24-bit run-length, short runs",
                           "TGA 2048x2048 24-bit run-length, mostly literal"};
    const auto kind = static_cast<std::size_t>(state.range(0));
    const std::string bytes = testing_support::tgaHeader(10, SIDE, SIDE, 24, 0) +
                              runLengthEncode(posterisedBGR(layouts[kind]));
    compareLoaders(state, names[kind], createImageLoaderTGA(), bytes);
}
BENCHMARK(BM_TgaRunLengthPosterised24Bit)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void BM_Png24Bit(benchmark::State& state)
{
    const std::string bytes = pngBytes(pixelsBGR());
    if (bytes.empty())
    {
        state.SkipWithError("the PNG could not be written");
        return;
    }
    compareLoaders(state, "PNG 2048x2048 24-bit", createImageLoaderPNG(), bytes);
}
BENCHMARK(BM_Png24Bit)->Unit(benchmark::kMillisecond);

void BM_Png24BitThroughLibpng(benchmark::State& state)
{
    // The same file read the way every PNG file was read before plain files had a reader of
    // their own.
    const std::string bytes = pngBytes(pixelsBGR());
    compareLoaders(state, "PNG 2048x2048 24-bit through libpng",
                   detail::createImageLoaderPNGByLibpng(), bytes);
}
BENCHMARK(BM_Png24BitThroughLibpng)->Unit(benchmark::kMillisecond);

/// stb_image decoding bytes; false when it fails.
bool stbDecode(const std::string& bytes)
{
    int width = 0;
    int height = 0;
    int components = 0;
    stbi_uc* pixels =
        stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                              static_cast<int>(bytes.size()), &width, &height, &components, 0);
    stbi_image_free(pixels);
    return pixels != nullptr;
}

/// Times ours against the peer operation named peerName, alternately.
template <class Ours, class Peer>
void compareWith(benchmark::State& state, const char* what, Ours&& ours, const char* peerName,
                 Peer&& peer)
{
    testing_support::PeerComparison comparison;
    for (auto _ : state)
    {
        if (!comparison.round(ours, peer))
        {
            state.SkipWithError("an operation failed");
            return;
        }
    }
    comparison.report(state, what, peerName);
}

void BM_PvrTexture(benchmark::State& state)
{
    // The picture as an R8G8B8 PVR file (pixel type 21), streamed into a texture, against
    // copying the same pixel bytes into a new buffer: the work no loader can skip.
    std::string bytes(52, '\0');
    const core::u32 fields[] = {52, SIDE, SIDE, 0, 21, SIDE * SIDE * 3};
    for (std::size_t f = 0; f < 6; ++f)
    {
        for (std::size_t i = 0; i < 4; ++i)
        {
            bytes[4 * f + i] = static_cast<char>(fields[f] >> (8 * i));
        }
    }
    bytes.replace(44, 4, "PVR!");
    bytes[48] = 1;
    bytes += pixelsBGR();
    const boost::intrusive_ptr<IImageLoader> loader = createImageLoaderPVR();
    compareWith(
        state, "PVR 2048x2048 R8G8B8 texture load",
        [&]
        {
            const boost::intrusive_ptr<io::IReadFile> file = io::createMemoryReadFile(
                const_cast<char*>(bytes.data()), static_cast<long>(bytes.size()), "in.pvr", false);
            STextureDesc desc;
            bool ok = loader->loadTextureHeader(file.get(), desc);
            const boost::intrusive_ptr<ITexture> texture = new ITexture("bench", nullptr, desc);
            ok = ok && loader->loadTextureData(file.get(), texture, desc);
            return ok;
        },
        "memcpy",
        [&]
        {
            const std::size_t size = bytes.size() - 52;
            const std::unique_ptr<char[]> copy(new char[size]);
            std::memcpy(copy.get(), bytes.data() + 52, size);
            benchmark::DoNotOptimize(copy.get());
            return true;
        });
}
BENCHMARK(BM_PvrTexture)->Unit(benchmark::kMillisecond);

using core::u8;

/// Three bytes of a pixel, read and stored as one value so the plain loop moves whole pixels.
struct Bytes3
{
    u8 b[3];
};

/// The type a plain loop reads a pixel in as.
template <class In>
constexpr std::type_identity<In> FROM{};

/// A 2048x2048 conversion through pixel_format::convert against the simplest fast loop for the
/// pair: each pixel read as one value of its own type (16 or 32 bits, three or two bytes) from
/// an array of that type and stored as one into an array of the output's, through unaliased
/// pointers; both outputs are compared once before timing.
template <class In, class Pixel>
void BM_Convert(benchmark::State& state, E_PIXEL_FORMAT from, E_PIXEL_FORMAT to,
                std::type_identity<In> /*in*/, Pixel pixel)
{
    using Out = std::invoke_result_t<Pixel, In>;
    const std::size_t count = static_cast<std::size_t>(SIDE) * SIDE;
    if (pixel_format::getBytesPerPixel(from) != sizeof(In) ||
        pixel_format::getBytesPerPixel(to) != sizeof(Out))
    {
        state.SkipWithError("the plain loop's pixel sizes are not the formats'");
        return;
    }
    std::string bytes = pixelsBGR();
    bytes.resize(count * sizeof(In), '\x5a');
    std::vector<In> pixels(count);
    std::memcpy(pixels.data(), bytes.data(), bytes.size());
    std::string ours(count * sizeof(Out), '\0');
    std::vector<Out> theirs(count);
    const auto convertOurs = [&] {
        return pixel_format::convert(from, pixels.data(), 0, to, ours.data(), 0, SIDE, SIDE, false);
    };
    const auto convertPlain = [&]
    {
        const In* __restrict in = pixels.data();
        Out* __restrict out = theirs.data();
        for (std::size_t i = 0; i < count; ++i)
        {
            out[i] = pixel(in[i]);
        }
        return true;
    };
    if (!convertOurs() || !convertPlain() ||
        std::memcmp(ours.data(), theirs.data(), ours.size()) != 0)
    {
        state.SkipWithError("the plain loop does not give the same pixels");
        return;
    }
    const std::string what = std::string("convert 2048x2048 ") + getPixelFormatName(from) + " to " +
                             getPixelFormatName(to);
    compareWith(state, what.c_str(), convertOurs, "plain loop", convertPlain);
}

core::u16 word16(unsigned value)
{
    return static_cast<core::u16>(value);
}

/// Byte i of a 32-bit word.
unsigned byteOf(core::u32 word, unsigned i)
{
    return word >> (8 * i) & 0xffu;
}

// The conversions of image loading, texture creation and image writing.
BENCHMARK_CAPTURE(BM_Convert, BGRToR5G6B5, EPF_B8G8R8, EPF_R5G6B5, FROM<Bytes3>,
                  [](Bytes3 p) -> core::u16
                  { return word16((p.b[2] >> 3) << 11 | (p.b[1] >> 2) << 5 | p.b[0] >> 3); })
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Convert, RGBToR5G6B5, EPF_R8G8B8, EPF_R5G6B5, FROM<Bytes3>,
                  [](Bytes3 p) -> core::u16
                  { return word16((p.b[0] >> 3) << 11 | (p.b[1] >> 2) << 5 | p.b[2] >> 3); })
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Convert, RGBAToR4G4B4A4, EPF_R8G8B8A8, EPF_R4G4B4A4, FROM<core::u32>,
                  [](core::u32 w) -> core::u16
                  {
                      return word16((byteOf(w, 0) >> 4) << 12 | (byteOf(w, 1) >> 4) << 8 |
                                    (byteOf(w, 2) >> 4) << 4 | byteOf(w, 3) >> 4);
                  })
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Convert, RGBAToR5G5B5A1, EPF_R8G8B8A8, EPF_R5G5B5A1, FROM<core::u32>,
                  [](core::u32 w) -> core::u16
                  {
                      return word16((byteOf(w, 0) >> 3) << 11 | (byteOf(w, 1) >> 3) << 6 |
                                    (byteOf(w, 2) >> 3) << 1 | byteOf(w, 3) >> 7);
                  })
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Convert, BGRAToR5G5B5A1, EPF_B8G8R8A8, EPF_R5G5B5A1, FROM<core::u32>,
                  [](core::u32 w) -> core::u16
                  {
                      return word16((byteOf(w, 2) >> 3) << 11 | (byteOf(w, 1) >> 3) << 6 |
                                    (byteOf(w, 0) >> 3) << 1 | byteOf(w, 3) >> 7);
                  })
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Convert, A1R5G5B5ToR5G5B5A1, EPF_A1R5G5B5, EPF_R5G5B5A1, FROM<core::u16>,
                  [](core::u16 w) -> core::u16 { return word16(w << 1 | w >> 15); })
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Convert, A4R4G4B4ToR4G4B4A4, EPF_A4R4G4B4, EPF_R4G4B4A4, FROM<core::u16>,
                  [](core::u16 w) -> core::u16 { return word16(w << 4 | w >> 12); })
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Convert, RGBToRGBA, EPF_R8G8B8, EPF_R8G8B8A8, FROM<Bytes3>,
                  [](Bytes3 p) -> core::u32
                  { return core::u32{p.b[0]} | p.b[1] << 8 | p.b[2] << 16 | 0xffu << 24; })
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Convert, BGRToRGBA, EPF_B8G8R8, EPF_R8G8B8A8, FROM<Bytes3>,
                  [](Bytes3 p) -> core::u32
                  { return core::u32{p.b[2]} | p.b[1] << 8 | p.b[0] << 16 | 0xffu << 24; })
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Convert, A2B10G10R10ToRGBA, EPF_A2B10G10R10, EPF_R8G8B8A8, FROM<core::u32>,
                  [](core::u32 w) -> core::u32
                  {
                      return byteOf(w >> 2, 0) | byteOf(w >> 12, 0) << 8 |
                             byteOf(w >> 22, 0) << 16 | ((w >> 30) * 0x55) << 24;
                  })
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Convert, L16ToL8, EPF_L16, EPF_L8, FROM<core::u16>,
                  [](core::u16 w) -> u8 { return static_cast<u8>(w >> 8); })
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Convert, BGRToRGB, EPF_B8G8R8, EPF_R8G8B8, FROM<Bytes3>,
                  [](Bytes3 p) -> Bytes3 {
                      return Bytes3{{p.b[2], p.b[1], p.b[0]}};
                  })
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Convert, ARGBToRGBA, EPF_A8R8G8B8, EPF_R8G8B8A8, FROM<core::u32>,
                  [](core::u32 w) -> core::u32 { return w >> 8 | w << 24; })
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Convert, BGRAToRGBA, EPF_B8G8R8A8, EPF_R8G8B8A8, FROM<core::u32>,
                  [](core::u32 w) -> core::u32
                  { return (w & 0xff00ff00u) | byteOf(w, 2) | byteOf(w, 0) << 16; })
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Convert, ABGRToRGBA, EPF_A8B8G8R8, EPF_R8G8B8A8, FROM<core::u32>,
                  [](core::u32 w) -> core::u32 {
                      return byteOf(w, 3) | byteOf(w, 2) << 8 | byteOf(w, 1) << 16 |
                             byteOf(w, 0) << 24;
                  })
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(
    BM_Convert, RGBAToRGB, EPF_R8G8B8A8, EPF_R8G8B8, FROM<core::u32>,
    [](core::u32 w) -> Bytes3 {
        return Bytes3{{static_cast<u8>(w), static_cast<u8>(w >> 8), static_cast<u8>(w >> 16)}};
    })
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Convert, A8L8ToL8A8, EPF_A8L8, EPF_L8A8, FROM<core::u16>,
                  [](core::u16 w) -> core::u16 { return word16(w >> 8 | w << 8); })
    ->Unit(benchmark::kMillisecond);

void BM_ConvertPVRTCToRGBA(benchmark::State& state)
{
    // No peer decodes PVRTC: stb_image decoding the PNG of the same picture gives the scale.
    const std::string png = pngBytes(pixelsBGR());
    const std::string blocks = pixelsBGR().substr(0, static_cast<std::size_t>(SIDE) * SIDE / 2);
    std::string out(static_cast<std::size_t>(SIDE) * SIDE * 4, '\0');
    compareWith(
        state, "decode 2048x2048 PVRTC 4 bpp to R8G8B8A8, beside a PNG decode",
        [&]
        {
            return pixel_format::convert(EPF_COMPRESSED_RGBA_PVRTC_4BPP, blocks.data(), 0,
                                         EPF_R8G8B8A8, out.data(), 0, SIDE, SIDE, false);
        },
        "stb_image PNG decode", [&] { return stbDecode(png); });
}
BENCHMARK(BM_ConvertPVRTCToRGBA)->Unit(benchmark::kMillisecond);

}  // namespace
