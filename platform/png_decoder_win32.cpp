/*
 * Turns a PNG held in memory into pixels through the Windows Imaging Component, either as packed
 * palette rows copied in one call or as RGBA rows passed one by one to a callback. Both ways enter
 * COM, create the imaging factory and open the first frame, then compare its size with the
 * caller's before copying pixels. The COM scope is declared ahead of the interface holders, so
 * these are released before COM is closed. A failure at any step gives false, without a cause.
 */
#include "platform/png_decoder.h"

#include <climits>
#include <vector>
#include <wincodec.h>
#include <windows.h>
#include <objbase.h>

namespace platform {
namespace {

// COM for this thread while the decode runs; a thread that already has it keeps its own.
class ComScope {
public:
    ComScope() : m_result(CoInitializeEx(nullptr, COINIT_MULTITHREADED)) {}
    ~ComScope()
    {
        // A successful CoInitializeEx must be balanced, also when it found COM already running
        // (S_FALSE). A failed one must not be, or the thread would lose a count that belongs to
        // other code.
        if (SUCCEEDED(m_result)) CoUninitialize();
    }
    ComScope(const ComScope&) = delete;
    ComScope& operator=(const ComScope&) = delete;
    // RPC_E_CHANGED_MODE means the thread already runs COM in another threading mode, which still
    // serves for the calls here.
    bool Usable() const { return SUCCEEDED(m_result) || m_result == RPC_E_CHANGED_MODE; }

private:
    HRESULT m_result;
};

// Owns one COM reference and releases it at the end of the scope, so early returns need no
// clean-up. Copying is barred because there is no AddRef: two holders would release the same
// reference twice.
template <class T>
class Ref {
public:
    Ref() = default;
    ~Ref()
    {
        if (m_p) m_p->Release();
    }
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    // For a call that fills in the pointer. It does not release what is held, so use it on an
    // empty Ref.
    T** Out() { return &m_p; }
    T* operator->() const { return m_p; }
    T* Get() const { return m_p; }

private:
    T* m_p = nullptr;
};

bool IndexedFormatOf(int depth, WICPixelFormatGUID& format)
{
    switch (depth) {
    case 1: format = GUID_WICPixelFormat1bppIndexed; return true;
    case 2: format = GUID_WICPixelFormat2bppIndexed; return true;
    case 4: format = GUID_WICPixelFormat4bppIndexed; return true;
    case 8: format = GUID_WICPixelFormat8bppIndexed; return true;
    // Other depths are refused and leave `format` unset, so callers must test the result before
    // using it.
    default: return false;
    }
}

} // namespace

namespace {

// The && chain stops at the first failure, so no step uses an interface that an earlier one failed
// to create. The size is tested before its cast to DWORD could cut it. The stream reads the
// caller's bytes in place, so `file` must stay alive while the frame is in use.
bool OpenFrame(std::string_view file, IWICImagingFactory* factory, Ref<IWICStream>& stream,
               Ref<IWICBitmapDecoder>& decoder, Ref<IWICBitmapFrameDecode>& frame)
{
    // WIC only reads the bytes; its interface is not const-correct.
    return file.size() <= UINT_MAX && SUCCEEDED(factory->CreateStream(stream.Out()))
           && SUCCEEDED(stream->InitializeFromMemory(reinterpret_cast<BYTE*>(const_cast<char*>(file.data())),
                                                     static_cast<DWORD>(file.size())))
           && SUCCEEDED(factory->CreateDecoder(GUID_ContainerFormatPng, nullptr, decoder.Out()))
           && SUCCEEDED(decoder->Initialize(stream.Get(), WICDecodeMetadataCacheOnDemand))
           && SUCCEEDED(decoder->GetFrame(0, frame.Out()));
}

} // namespace

// Row by row through a format converter, so the picture is never held whole in colour.
bool DecodePngRgbaRows(std::string_view file, std::uint32_t width, std::uint32_t height, PngRgbaRowSink take,
                       void* context)
{
    // width * 4 must fit a UINT, which allows up to 1073741823 pixels, and WICRect holds signed
    // numbers, hence the INT_MAX bounds.
    if (width > UINT_MAX / 4 || height > INT_MAX || width > INT_MAX) return false;
    ComScope com;
    if (!com.Usable()) return false;
    Ref<IWICImagingFactory> factory;
    Ref<IWICStream> stream;
    Ref<IWICBitmapDecoder> decoder;
    Ref<IWICBitmapFrameDecode> frame;
    Ref<IWICFormatConverter> converter;
    if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                reinterpret_cast<void**>(factory.Out())))
        || !OpenFrame(file, factory.Get(), stream, decoder, frame)
        || FAILED(factory->CreateFormatConverter(converter.Out()))
        || FAILED(converter->Initialize(frame.Get(), GUID_WICPixelFormat32bppRGBA, WICBitmapDitherTypeNone, nullptr,
                                        0.0, WICBitmapPaletteTypeCustom)))
        return false;
    UINT w = 0, h = 0;
    // The row buffer and the rectangles are built from the caller's width and height, so a frame
    // of another size is refused.
    if (FAILED(frame->GetSize(&w, &h)) || w != width || h != height) return false;
    std::vector<std::uint8_t> row(static_cast<std::size_t>(width) * 4);
    for (std::uint32_t y = 0; y < height; ++y) {
        // One row high and moved down by y; for a width of 3, each copy fills 12 bytes.
        const WICRect rect{0, static_cast<INT>(y), static_cast<INT>(width), 1};
        if (FAILED(converter->CopyPixels(&rect, width * 4, width * 4, row.data()))) return false;
        // The buffer is reused for the next row, so `take` must finish with it or copy it before
        // returning. Rows handed over before a stop or a failure are not taken back.
        if (!take(context, y, 0, 1, row.data(), width)) return false;
    }
    return true;
}

bool DecodeIndexedPng(std::string_view file, std::uint32_t width, std::uint32_t height, int depth, std::uint8_t* rows,
                      std::size_t rowBytes)
{
    WICPixelFormatGUID wanted;
    // Multiplied in 64 bits so the test below sees the true size: 100000 bytes by 50000 rows is
    // 5000000000, above UINT_MAX, and is refused instead of wrapping.
    const std::uint64_t total = static_cast<std::uint64_t>(rowBytes) * height;
    if (!IndexedFormatOf(depth, wanted) || file.size() > UINT_MAX || rowBytes > UINT_MAX || total > UINT_MAX)
        return false;
    ComScope com;
    if (!com.Usable()) return false;
    Ref<IWICImagingFactory> factory;
    Ref<IWICStream> stream;
    Ref<IWICBitmapDecoder> decoder;
    Ref<IWICBitmapFrameDecode> frame;
    if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                reinterpret_cast<void**>(factory.Out())))
        || !OpenFrame(file, factory.Get(), stream, decoder, frame))
        return false;
    UINT w = 0, h = 0;
    WICPixelFormatGUID format;
    // No converter runs here, so the frame's own format must match the wanted depth; otherwise the
    // packing would differ from what the caller expects.
    if (FAILED(frame->GetSize(&w, &h)) || w != width || h != height || FAILED(frame->GetPixelFormat(&format))
        || !IsEqualGUID(format, wanted))
        return false;
    // A null rectangle means the whole picture; `rows` must have room for rowBytes * height bytes.
    return SUCCEEDED(frame->CopyPixels(nullptr, static_cast<UINT>(rowBytes), static_cast<UINT>(total), rows));
}

} // namespace platform
