// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Kalkulator developers
// A reader for PNG files named *.png, built into the program.
//
// Asked for an image file without a format, Qt picks a plugin by the file's suffix, and
// when no plugin claims the suffix it loads every image format plugin (libjpeg with
// them) to ask each whether it can read the file, before it falls back to its own PNG
// reader. The style's images (the frame of a group box, the icons of a message box) are
// PNG files read that way, the first of them while the window is painted for the first
// time. This plugin claims the suffix and hands the file to Qt's own reader, so no other
// plugin is loaded for a PNG image. Gain, measured by taking it out alone (`make
// bench-startup`): 1.5 million instructions at start-up.
#include <QImage>
#include <QImageIOHandler>
#include <QImageIOPlugin>
#include <QImageReader>
#include <QScopedValueRollback>

namespace platform {
namespace {

bool startsAsPng(QIODevice *device)
{
    static constexpr char kSignature[] = "\x89PNG\r\n\x1a\n";
    return device && device->peek(8) == QByteArray::fromRawData(kSignature, 8);
}

class PngHandler : public QImageIOHandler
{
public:
    bool canRead() const override
    {
        if (!startsAsPng(device()))
            return false;
        setFormat("png");
        return true;
    }

    bool read(QImage *image) override
    {
        // The inner reader is given the format and no detection; so that it does not
        // come back to this plugin, which claims the format too, the plugin steps aside
        // while it runs.
        const QScopedValueRollback inside(s_reading, true);
        QImageReader reader(device(), "png");
        reader.setAutoDetectImageFormat(false);
        return reader.read(image);
    }

    static inline thread_local bool s_reading = false;
};

} // namespace

class PngReaderPlugin : public QImageIOPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QImageIOHandlerFactoryInterface_iid FILE "pngreader.json")

public:
    Capabilities capabilities(QIODevice *device, const QByteArray &format) const override
    {
        if (PngHandler::s_reading || format != "png")
            return {};
        if (device && (!device->isReadable() || !startsAsPng(device)))
            return {};
        return CanRead;
    }

    QImageIOHandler *create(QIODevice *device, const QByteArray &format) const override
    {
        auto *handler = new PngHandler;
        handler->setDevice(device);
        handler->setFormat(format);
        return handler;
    }
};

} // namespace platform

#include "pngreader.moc"
