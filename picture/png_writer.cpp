#include <png.h>

#include <csetjmp>
#include <new>

#include "picture/png_format.h"

// As in the reader: libpng's calls run where a longjmp skips no destructor.
namespace {

void WriteToString(png_structp png, png_bytep data, std::size_t n)
{
    auto* out = static_cast<std::string*>(png_get_io_ptr(png));
    try {
        out->append(reinterpret_cast<const char*>(data), n);
    } catch (const std::bad_alloc&) {
        png_error(png, "out of memory");
    }
}

void Flush(png_structp) {}
[[noreturn]] void OnError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void OnWarning(png_structp, png_const_charp) {}

int Interlace(const PngPicture& p) { return p.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE; }

bool Write(png_structp png, png_infop info, const PngPicture* p, png_colorp palette, int paletteSize, png_textp text,
           png_bytepp rows)
{
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_IHDR(png, info, p->width, p->height, p->bitDepth, p->colourType, Interlace(*p),
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (paletteSize > 0) png_set_PLTE(png, info, palette, paletteSize);
    if (!p->transparency.empty())
        png_set_tRNS(png, info, p->transparency.data(), static_cast<int>(p->transparency.size()), nullptr);
    if (text) png_set_text(png, info, text, 1);
    png_write_info(png, info);
    png_set_interlace_handling(png);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    return true;
}

class WriteSession {
public:
    WriteSession()
    {
        m_png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
        if (m_png) m_info = png_create_info_struct(m_png);
    }
    ~WriteSession() { png_destroy_write_struct(&m_png, m_info ? &m_info : nullptr); }
    WriteSession(const WriteSession&) = delete;
    WriteSession& operator=(const WriteSession&) = delete;

    png_structp png() const { return m_png; }
    png_infop info() const { return m_info; }

private:
    png_structp m_png = nullptr;
    png_infop m_info = nullptr;
};

} // namespace

std::string EncodePng(const PngPicture& p)
{
    try {
        const std::size_t rowBytes = p.height == 0 ? 0 : p.rows.size() / p.height;
        if (p.width == 0 || p.height == 0 || p.palette.size() > 256 || rowBytes == 0) return {};
        WriteSession s;
        if (!s.png() || !s.info()) return {};
        std::string out;
        png_set_write_fn(s.png(), &out, WriteToString, Flush);
        std::vector<png_color> palette;
        for (const RgbQuad& q : p.palette) palette.push_back(png_color{q.rgbRed, q.rgbGreen, q.rgbBlue});
        std::vector<png_bytep> rows(p.height);
        std::vector<std::uint8_t> pixels(p.rows);
        for (std::size_t y = 0; y < p.height; ++y) rows[y] = pixels.data() + y * rowBytes;
        std::string key = "Comment";
        std::string value = p.text;
        png_text text{};
        text.compression = PNG_TEXT_COMPRESSION_NONE;
        text.key = key.data();
        text.text = value.data();
        const bool written = Write(s.png(), s.info(), &p, palette.data(), static_cast<int>(palette.size()),
                                   p.text.empty() ? nullptr : &text, rows.data());
        return written ? out : std::string();
    } catch (const std::bad_alloc&) {
        return {};
    }
}

bool CanEncodePng() { return true; }
