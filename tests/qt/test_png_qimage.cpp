// Our PNG writer's files read by a decoder that is not ours (Qt's, over libpng): every depth,
// widths that end mid-byte, no warning on the way.
#include <QImage>
#include <QtTest>

#include "picture/png_format.h"
#include "tests/png_builder.h"

namespace {

// Gathers over all depths and widths and is judged once, after the last picture, so a warning
// fails the test without naming the picture that raised it.
QStringList g_warnings;

void Collect(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    // Critical and fatal messages are kept along with warnings; only debug and info ones are
    // dropped.
    if (type != QtDebugMsg && type != QtInfoMsg) g_warnings << text;
}

} // namespace

class PngQImage : public QObject {
    Q_OBJECT

private slots:
    void ReadsEveryPixelAtEveryDepth()
    {
        qInstallMessageHandler(Collect);
        for (const int depth : {1, 2, 4, 8}) {
            // At 1 bit, 5 pixels leave three bits of their byte unused and 9 spill one bit into a
            // second byte.
            for (const std::uint32_t w : {1u, 5u, 9u, 13u}) {
                const std::uint32_t h = 3;
                std::vector<int> values;
                // The factor 7 is odd, so the values run through the whole range: at 2 bits and 5
                // wide they begin 1, 0, 3, 2.
                for (std::uint32_t i = 0; i < w * h; ++i)
                    values.push_back(static_cast<int>((7 * i + w) % (1u << depth)));
                PngPicture p = pngtest::Packed(w, h, depth, 3, values);
                // Red equals the index, so no two entries match and a wrongly unpacked index shows
                // up as a wrong colour.
                for (int i = 0; i < (1 << depth); ++i)
                    p.palette.push_back(RgbQuad{static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i),
                                                static_cast<std::uint8_t>(3 * i), 0});
                const std::string file = EncodePng(p);
                const QByteArray bytes(file.data(), static_cast<qsizetype>(file.size()));
                const QImage image = QImage::fromData(bytes, "PNG");
                const QByteArray what = QByteArray::number(depth) + "-bit, " + QByteArray::number(w) + " wide";
                QVERIFY2(!image.isNull(), what.constData());
                QCOMPARE(image.width(), static_cast<int>(w));
                QCOMPARE(image.height(), static_cast<int>(h));
                for (std::uint32_t y = 0; y < h; ++y)
                    for (std::uint32_t x = 0; x < w; ++x) {
                        // The expected colour comes from the unpacked values, not from p.rows, so
                        // the packing is checked along with the writer.
                        const RgbQuad q = p.palette[static_cast<std::size_t>(values[y * w + x])];
                        QCOMPARE(image.pixel(static_cast<int>(x), static_cast<int>(y)),
                                 qRgb(q.rgbRed, q.rgbGreen, q.rgbBlue));
                    }
            }
        }
        qInstallMessageHandler(nullptr);
        QVERIFY2(g_warnings.isEmpty(), qPrintable(g_warnings.join('\n')));
    }
};

QTEST_APPLESS_MAIN(PngQImage)
#include "test_png_qimage.moc"
