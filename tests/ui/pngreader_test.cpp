// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Kalkulator developers
// PNG files named *.png go to the program's own PNG reader; what it cannot read is left to
// Qt's detection as before.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

namespace {

// Channels stay within 0 to 255 (at x = 6, y = 4 they are 180, 200 and 176) and no two pixels
// match, so a shifted or swapped pixel breaks the comparison.
QImage sample()
{
    QImage image(7, 5, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x * 30, y * 50, 200 - x * y));
    return image;
}

QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

TEST(PngReader, ReadsPngFilesAndLeavesOtherContentToDetection)
{
    const QImage image = sample();
    // Both damaged cases are cut from these bytes; the first 8 are the PNG signature, with no
    // chunk after it.
    const QByteArray png = encoded(image, "PNG");
    const struct
    {
        const char *name;
        QByteArray content;
        bool readable;
    } cases[] = {
        {"png", png, true},
        {"bmp named png", encoded(image, "BMP"), true},
        {"truncated png", png.left(png.size() / 2), false},
        {"signature only", png.left(8), false},
        {"empty", QByteArray(), false},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The name stays the same for each case, so only the content decides the outcome.
        const QString path = dir.filePath(QStringLiteral("image.png"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.content);
        // Closing flushes the buffered bytes before the image is read back by path.
        file.close();

        const QImage read(path);
        // QImage equality also compares pixel formats, hence the conversion to the sample's RGB32.
        if (c.readable)
            EXPECT_EQ(read.convertToFormat(QImage::Format_RGB32), image);
        else
            EXPECT_TRUE(read.isNull());
    }
}

} // namespace
