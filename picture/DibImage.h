#pragma once
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "picture/bmp_format.h"
#include "picture/png_format.h"

class ColourRows;

// In-memory device-independent picture: headers, colour table and pixel array.
// Pixels change only in edit mode. The window renders its views from these blocks
// when a command has changed them.
class DibImage {
public:
    DibImage() = default;
    ~DibImage() { Release(); }
    DibImage(const DibImage&) = delete;
    DibImage& operator=(const DibImage&) = delete;

    void Release();
    // A BMP or a palette PNG, told apart by the file's first bytes; error gets the system's
    // error number when the file could not be read (0 otherwise).
    PictureRead ReadPicture(const std::string& path, int* error = nullptr);
    // The same, a truecolour picture read through the palette into an 8-bit one; an
    // indexed picture is read as it is. NotInPalette sets `miss`.
    PictureRead ReadPicture(const std::string& path, const PaletteMap& palette, PaletteMiss& miss,
                            int* error = nullptr);
    // The same, a truecolour picture's rows handed to `rows` (the picture is left all index 0
    // with a black table); an indexed picture is read as it is.
    PictureRead ReadPicture(const std::string& path, ColourRows& rows, int* error = nullptr);
    // The same for a road that takes only indexed pictures: a truecolour one is refused by
    // its headers, its pixels unread.
    PictureRead ReadIndexedPicture(const std::string& path, int* error = nullptr);
    // A picture file's size without its pixels, indexed or truecolour.
    static PictureRead ReadSize(const std::string& path, int& width, int& height, int* error = nullptr);
    [[nodiscard]] bool Create(int width, int height, int bits);
    [[nodiscard]] bool WriteBmp(const std::string& path) const;
    // The bytes of the picture and of its mask (the save step writes both through its
    // own files); empty when the holder is empty.
    std::string EncodeBmp() const;
    std::string EncodeMaskBmp() const;
    // An indexed PNG of the same pixels and table (bits <= 8); empty otherwise.
    std::string EncodePng() const;
    RgbQuad GetPixelColor(int x, int y) const;
    int GetPixelIndex(int x, int y) const;
    // Indices of pixels x0 to x0 + count - 1 of row y, which must all lie inside a picture
    // of 1, 4 or 8 bits: the bulk form of GetPixelIndex for the hot loops.
    void ReadIndices(int x0, int y, int count, std::uint8_t* out) const;
    bool SetPixelIndex(int x, int y, int index);
    void BeginEdit();
    void EndEdit();
    // Colour-table entry i, in edit mode only (the palette copy of a build).
    bool SetTableEntry(int i, RgbQuad colour);

    int Width() const { return m_bValid ? m_infoHeader.biWidth : 0; }
    int Height() const { return m_bValid ? m_infoHeader.biHeight : 0; }
    int BitCount() const { return m_bValid ? m_infoHeader.biBitCount : 0; }
    std::size_t RowBytes() const { return RowBytesFor(m_infoHeader.biWidth, m_infoHeader.biBitCount); }
    // A 24-bit pixel at (x, y), top-left origin, from 0x00RRGGBB; edit mode only.
    void SetPixelRgb(int x, int y, std::uint32_t rgb);

    bool IsValid() const { return m_bValid; }
    bool IsEditing() const { return m_bEditing; }
    // The file's pixel data ended early; the rest reads as zero.
    bool IsTruncated() const { return m_bTruncated; }
    // Table entries the file gave (2^bits for Create).
    int FileColorCount() const { return m_nColors; }
    // 2^bits entries for bits <= 8.
    const std::vector<RgbQuad>& ColorTable() const { return m_colorTable; }
    // What the file's pixel data decoded to, in bytes: the samples before they became this
    // picture's indices, at least the pixel array.
    std::uint64_t DecodedBytes() const { return std::max<std::uint64_t>(m_nDecodedBytes, m_bits.size()); }
    // The file held colours, mapped to these indices through a palette: its colours, not
    // its indices, are the picture.
    bool IsFromColours() const { return m_bFromColours; }
    // Rows bottom first, each RowBytes() long.
    const std::vector<std::uint8_t>& PixelBytes() const { return m_bits; }
    // Row y (top-left origin) of those, 0 <= y < Height().
    const std::uint8_t* Row(int y) const
    {
        return m_bits.data() + RowBytes() * static_cast<std::size_t>(Height() - 1 - y);
    }
    const BitmapFileHeader& FileHeader() const { return m_fileHeader; }
    const BitmapInfoHeader& InfoHeader() const { return m_infoHeader; }

private:
    bool m_bValid = false;
    bool m_bEditing = false;
    bool m_bTruncated = false;
    bool m_bFromColours = false;
    BitmapFileHeader m_fileHeader;
    BitmapInfoHeader m_infoHeader;
    int m_nColors = 0;
    std::uint64_t m_nDecodedBytes = 0;
    std::vector<RgbQuad> m_colorTable;
    std::vector<std::uint8_t> m_bits;

    PictureRead Read(const std::string& path, ColourRows* rows, int* error, bool indexedOnly = false);
};
