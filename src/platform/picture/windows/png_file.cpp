// PNG files through the Windows Imaging Component: its 4-bit palette
// encoder for screenshots (no row filters, as they do not help palette
// pictures), and its decoder, which turns any PNG into 32-bit BGRA.
#include "platform/picture/png_file.h"

#include <windows.h>
#include <wincodec.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace vren {
namespace {

// Holds one COM interface and releases it.
template <typename T>
class Com {
public:
    Com() = default;
    ~Com() {
        if (p_) p_->Release();
    }
    // A copy would release the same reference a second time.
    Com(const Com&) = delete;
    Com& operator=(const Com&) = delete;
    T* operator->() const { return p_; }
    T* get() const { return p_; }
    // For calls that store a new interface pointer. Use it on an empty holder only: a pointer
    // already held would be overwritten without being released.
    T** out() { return &p_; }

private:
    T* p_ = nullptr;
};

// COM for as long as it lives; a thread that has it already keeps its own.
class ComUse {
public:
    // A thread already initialized in the same mode reports S_FALSE, which counts as success and
    // needs its own CoUninitialize. A thread in another mode reports a failure, and then the
    // destructor must leave COM alone.
    ComUse() : initialized_(SUCCEEDED(::CoInitializeEx(nullptr, COINIT_MULTITHREADED))) {}
    ~ComUse() {
        if (initialized_) ::CoUninitialize();
    }
    ComUse(const ComUse&) = delete;
    ComUse& operator=(const ComUse&) = delete;

private:
    bool initialized_;
};

// Any success code passes, S_FALSE included. A failure is shown as eight hex digits, such as
// 0x80070005, which with "0x" and the closing NUL takes 11 of the 16 characters.
void check(HRESULT result, const std::filesystem::path& file, const char* what) {
    if (SUCCEEDED(result)) return;
    char code[16];
    std::snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(result));
    throw PngError(file.string() + ": " + what + ": error " + code);
}

// Needs COM running on this thread, so both callers create their ComUse first; `factory` must come
// in empty.
void makeFactory(Com<IWICImagingFactory>& factory, const std::filesystem::path& file) {
    check(::CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                             reinterpret_cast<void**>(factory.out())),
          file, "the imaging component");
}

// No row filters: they do not help palette pictures.
void chooseNoFilter(IPropertyBag2* options, const std::filesystem::path& file) {
    // The bag is only read by the frame's Initialize, so this has to run between CreateNewFrame
    // and that call.
    PROPBAG2 option{};
    option.pstrName = const_cast<LPOLESTR>(L"FilterOption");
    VARIANT value;
    ::VariantInit(&value);
    // The encoder takes this option as a single unsigned byte, so the variant's type and the
    // member filled must both say so.
    value.vt = VT_UI1;
    value.bVal = WICPngFilterNone;
    check(options->Write(1, &option, &value), file, "filter");
}

void setPalette(IWICImagingFactory* factory, IWICBitmapFrameEncode* frame, const std::filesystem::path& file) {
    WICColor colours[16];
    // WIC colours carry alpha in the top byte; 0xFF makes each entry opaque, so 0x0000AA becomes
    // 0xFF0000AA.
    for (int i = 0; i < 16; ++i) colours[i] = 0xFF000000u | kPalette[i];
    Com<IWICPalette> palette;
    check(factory->CreatePalette(palette.out()), file, "palette");
    check(palette->InitializeCustom(colours, 16), file, "palette");
    check(frame->SetPalette(palette.get()), file, "palette");
}

// A file that cannot be read, or is no PNG at all, is refused in the words
// the Linux build uses, before the imaging component sees it.
void checkSignature(const std::filesystem::path& file) {
    // Plain char, as ifstream reads char; memcmp compares the bytes whatever their sign.
    static constexpr char kSignature[8] = {'\x89', 'P', 'N', 'G', '\r', '\n', '\x1A', '\n'};
    std::ifstream in(file, std::ios::binary);
    if (!in) throw PngError(file.string() + ": cannot open: " + std::strerror(errno));
    char head[sizeof kSignature] = {};
    in.read(head, sizeof head);
    // A file shorter than eight bytes makes the read fail, but gcount still tells how many bytes
    // arrived.
    const auto got = static_cast<std::size_t>(in.gcount());
    // The order of the two tests matters: a short file with other bytes is no PNG, while one that
    // holds only the first bytes of the signature gets the message below about ending too early.
    if (got == 0 || std::memcmp(head, kSignature, got) != 0) {
        throw PngError(file.string() + ": not a PNG file (no PNG signature at its start)");
    }
    if (got < sizeof head) throw PngError(file.string() + ": the file ends before its picture does");
}

}  // namespace

void writeIndexedPng(const std::filesystem::path& file, int width, int height,
                     std::span<const std::uint8_t> indices) {
    // Refused before the stream is opened for writing, so bad input leaves an existing file as it
    // was.
    if (const std::string fault = screenshotFault(width, height, indices); !fault.empty()) {
        throw PngError(file.string() + ": " + fault);
    }
    const std::vector<std::uint8_t> packedRows = packFourBitRows(width, height, indices);
    // Declared before every Com holder, hence destroyed last: the interfaces must be released
    // before CoUninitialize.
    const ComUse com;
    Com<IWICImagingFactory> factory;
    makeFactory(factory, file);
    Com<IWICStream> stream;
    check(factory->CreateStream(stream.out()), file, "cannot open");
    if (FAILED(stream->InitializeFromFilename(file.wstring().c_str(), GENERIC_WRITE))) {
        throw PngError(file.string() + ": cannot open");
    }
    Com<IWICBitmapEncoder> encoder;
    check(factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, encoder.out()), file, "encoder");
    check(encoder->Initialize(stream.get(), WICBitmapEncoderNoCache), file, "writing");

    Com<IWICBitmapFrameEncode> frame;
    Com<IPropertyBag2> options;
    check(encoder->CreateNewFrame(frame.out(), options.out()), file, "frame");
    // Must come before the frame's Initialize, which takes the options over.
    chooseNoFilter(options.get(), file);
    check(frame->Initialize(options.get()), file, "frame");
    check(frame->SetSize(static_cast<UINT>(width), static_cast<UINT>(height)), file, "header");
    // SetPixelFormat writes back the format the encoder will really use, possibly another one. The
    // packed rows fit only the 4-bit format, so the answer is compared before any pixels are sent.
    WICPixelFormatGUID format = GUID_WICPixelFormat4bppIndexed;
    check(frame->SetPixelFormat(&format), file, "header");
    if (!IsEqualGUID(format, GUID_WICPixelFormat4bppIndexed)) {
        throw PngError(file.string() + ": header: the encoder has no 4-bit palette pictures");
    }
    setPalette(factory.get(), frame.get(), file);

    // Two pixels share a byte and an odd width is rounded up: 640 gives 320 bytes a row, 641 gives
    // 321. It must match the layout packFourBitRows produced.
    const UINT stride = static_cast<UINT>((width + 1) / 2);
    check(frame->WritePixels(static_cast<UINT>(height), stride, static_cast<UINT>(packedRows.size()),
                             const_cast<BYTE*>(packedRows.data())),
          file, "encoding");
    // The frame is committed before the encoder; the encoder's commit then completes the file.
    check(frame->Commit(), file, "encoding");
    check(encoder->Commit(), file, "cannot write");
}

RgbImage readPng(const std::filesystem::path& file) {
    // A check that accepts any size.
    return readPng(file, [](int, int) {});
}

RgbImage readPng(const std::filesystem::path& file, const std::function<void(int width, int height)>& checkSize) {
    const ComUse com;
    Com<IWICImagingFactory> factory;
    makeFactory(factory, file);
    // Runs before the decoder is created, so an unreadable file or one of another kind gets these
    // messages and not an HRESULT.
    checkSignature(file);
    Com<IWICBitmapDecoder> decoder;
    check(factory->CreateDecoderFromFilename(file.wstring().c_str(), nullptr, GENERIC_READ,
                                             WICDecodeMetadataCacheOnDemand, decoder.out()),
          file, "reading");
    GUID container{};
    check(decoder->GetContainerFormat(&container), file, "reading");
    // The decoder is chosen by the imaging component, so its format is confirmed here.
    if (!IsEqualGUID(container, GUID_ContainerFormatPng)) throw PngError(file.string() + ": reading: not a PNG");
    Com<IWICBitmapFrameDecode> frame;
    check(decoder->GetFrame(0, frame.out()), file, "decoding");
    UINT width = 0;
    UINT height = 0;
    check(frame->GetSize(&width, &height), file, "header");
    // The copy below counts its bytes in 32 bits.
    if (std::uint64_t{width} * height * 4 > 0xFFFFFFFFu) throw PngError(file.string() + ": header: too large");
    // The caller may throw here, before the pixel memory is allocated.
    checkSize(static_cast<int>(width), static_cast<int>(height));

    Com<IWICFormatConverter> converter;
    check(factory->CreateFormatConverter(converter.out()), file, "decoding");
    // Palette, grey and 16-bit pictures all come out as four bytes a pixel, so a single copy
    // serves them all.
    check(converter->Initialize(frame.get(), GUID_WICPixelFormat32bppBGRA, WICBitmapDitherTypeNone, nullptr, 0.0,
                                WICBitmapPaletteTypeCustom),
          file, "decoding");
    RgbImage image;
    image.width = static_cast<int>(width);
    image.height = static_cast<int>(height);
    image.pixels.resize(static_cast<std::size_t>(width) * height);
    // The null rectangle means the whole picture. For 640 x 350 the row stride is 2560 bytes and
    // the buffer 896000.
    check(converter->CopyPixels(nullptr, width * 4, static_cast<UINT>(image.pixels.size() * 4),
                                reinterpret_cast<BYTE*>(image.pixels.data())),
          file, "decoding");
    // Clearing alpha leaves 0xRRGGBB.
    for (std::uint32_t& pixel : image.pixels) pixel &= 0xFFFFFF;  // BGRA in memory is 0xAARRGGBB
    return image;
}

}  // namespace vren
